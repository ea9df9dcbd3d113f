/*
 * Stores the glyph table as a count followed by code and width pairs, built in memory and then
 * written as one file; reordering the list would change the glyph IDs.
 */
#include "tools/formats/GlyphWriter.h"

#include "base/FileMgr.h"

void GlyphWriter::Write(BinaryWriter& w, const std::vector<Glyph>& glyphs) {
  w.Write(static_cast<int32_t>(glyphs.size()));
  for (const Glyph& g : glyphs) {
    w.Write(static_cast<int32_t>(g.idx));
    w.Write(g.width);
  }
}

std::vector<uint8_t> GlyphWriter::ToBytes(const std::vector<Glyph>& glyphs) {
  BinaryWriter w;
  Write(w, glyphs);
  return w.Bytes();
}

bool GlyphWriter::WriteFile(const std::string& path, const std::vector<Glyph>& glyphs) {
  return FileMgr::WriteFileAtomic(path, ToBytes(glyphs));
}
