// The glyph-width reader over arbitrary bytes: it may only fail with
// DataError; every glyph it accepts is found again by its code, and the
// table writes back to bytes that read to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/FileMgr.h"
#include "content/GlyphData.h"
#include "tools/formats/GlyphWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BinaryReader r(std::vector<uint8_t>(data, data + size), "glyph.zgx");
  std::optional<GlyphData> glyphs;
  try {
    glyphs.emplace(r);
  } catch (const DataError&) {
    return 0;
  }
  for (const Glyph& g : glyphs->glyphList) {
    const Glyph* found = glyphs->GetGlyph(g.idx);
    if (!found || found->idx != g.idx) std::abort();
  }
  glyphs->GetGlyphLength(-1);
  glyphs->GetGlyphLength(static_cast<int>(glyphs->glyphMap.size()));
  std::vector<uint8_t> bytes = GlyphWriter::ToBytes(glyphs->glyphList);
  BinaryReader r2(bytes, "glyph.zgx");
  GlyphData again(r2);
  if (GlyphWriter::ToBytes(again.glyphList) != bytes) std::abort();
  return 0;
}
