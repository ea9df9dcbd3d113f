#pragma once
// Advance widths of the bitmap font's glyphs (hud/glyph.zgx), looked up by
// character code for the text renderer.
#include <cstdint>
#include <string>
#include <vector>

class BinaryReader;

struct Glyph {
  int idx = 0;        // character code
  float width = 0;    // advance width in font pixels
  int ID = 0;         // position in the file (the glyph's cell)
  bool operator==(const Glyph&) const = default;
};

class GlyphData {
 public:
  // Highest character code a glyph file may name (the last Unicode code
  // point); the code map is sized by the highest code, so a larger one is a
  // damaged file rather than a huge allocation.
  static constexpr int32_t MAX_CHAR_CODE = 0x10FFFF;

  // Reads the glyph file; throws FileNotFoundError or DataError.
  explicit GlyphData(const std::string& path);
  // Reads glyphs from `reader`; throws DataError.
  explicit GlyphData(BinaryReader& reader);

  // The glyph of character code c, or null when c is past the map or has
  // no glyph.
  const Glyph* GetGlyph(int c) const;
  // Its advance width, 0 when unmapped.
  float GetGlyphLength(int c) const;

  std::vector<Glyph> glyphList;  // file order
  std::vector<int> glyphMap;     // by character code: position in glyphList or -1

 private:
  void Read(BinaryReader& reader);
};
