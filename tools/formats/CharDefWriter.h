#pragma once
// Writes character definitions (character/data/<name>.zsx) in the field
// order the game reads them.
#include <cstdint>
#include <string>
#include <vector>

class BinaryWriter;
class CharDef;

class CharDefWriter {
 public:
  // Animation slots up to the last used one are written (an empty slot as
  // an empty name); keys up to the last one that is not a default unused
  // key; the whole pose table. Throws std::invalid_argument for a pose
  // with a part count outside 0..32.
  static void Write(BinaryWriter& writer, const CharDef& def);
  static std::vector<uint8_t> ToBytes(const CharDef& def);
  // Writes the file atomically; false on failure.
  static bool WriteFile(const std::string& path, const CharDef& def);
};
