#pragma once
// Writes the monster catalogue (monsters/data/monsters.zox) in the field
// order the game reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "content/MonsterDef.h"

class BinaryWriter;

class MonsterWriter {
 public:
  // One kind; the fields resolved at load (defIdx, canJump) and those not
  // stored (bloodType, scale, titleStr) are left out. The box size is
  // stored as whole numbers (truncated, clamped to the int32 range).
  static void WriteDef(BinaryWriter& writer, const MonsterDef& def);
  static void Write(BinaryWriter& writer, const std::vector<MonsterDef>& kinds);
  static std::vector<uint8_t> ToBytes(const std::vector<MonsterDef>& kinds);
  static bool WriteFile(const std::string& path, const std::vector<MonsterDef>& kinds);
};
