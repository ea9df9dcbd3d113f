#pragma once
// Writes the item catalogue (loot/data/loot.zlx) in the field order the game
// reads it.
#include <cstdint>
#include <string>
#include <vector>

class BinaryWriter;
class LootCatalog;
class LootDef;

class LootWriter {
 public:
  // One definition: exactly as many values and paths as its category
  // stores (missing ones written as 0 / absent, extra ones dropped); an
  // empty path is written as absent. Throws std::invalid_argument for a
  // category outside 0..7.
  static void WriteDef(BinaryWriter& writer, const LootDef& def);
  // The eight category lists in order, each its count and definitions.
  static void Write(BinaryWriter& writer, const LootCatalog& catalog);
  static std::vector<uint8_t> ToBytes(const LootCatalog& catalog);
  static bool WriteFile(const std::string& path, const LootCatalog& catalog);
};
