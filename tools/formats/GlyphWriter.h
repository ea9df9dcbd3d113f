#pragma once
// Writes the glyph-width table (hud/glyph.zgx) in the field order the game
// reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "content/GlyphData.h"

class BinaryWriter;

class GlyphWriter {
 public:
  // Each glyph's code and width, in list order (a glyph's ID is its
  // position, so it is not stored).
  static void Write(BinaryWriter& writer, const std::vector<Glyph>& glyphs);
  static std::vector<uint8_t> ToBytes(const std::vector<Glyph>& glyphs);
  static bool WriteFile(const std::string& path, const std::vector<Glyph>& glyphs);
};
