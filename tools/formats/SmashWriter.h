#pragma once
// Writes the breakable-prop catalogue (smash/data/master.zsx) in the field
// order the game reads it.
#include <cstdint>
#include <string>
#include <vector>

class BinaryWriter;
class SmashCatalog;

class SmashWriter {
 public:
  // Throws std::invalid_argument for a definition whose totalSpawns lies
  // outside 0..32.
  static void Write(BinaryWriter& writer, const SmashCatalog& catalog);
  static std::vector<uint8_t> ToBytes(const SmashCatalog& catalog);
  // Writes the file atomically; false on failure.
  static bool WriteFile(const std::string& path, const SmashCatalog& catalog);
};
