/*
 * Loads glyph widths from a binary stream and finds them by character code through a direct index
 * table. Read builds both lists in locals and stores them only once the whole stream has passed
 * its checks.
 */
#include "content/GlyphData.h"

#include <algorithm>
#include <string>

#include "base/FileMgr.h"
#include "content/RecordContext.h"

GlyphData::GlyphData(const std::string& path) {
  BinaryReader reader = BinaryReader::FromFile(path);
  Read(reader);
}

GlyphData::GlyphData(BinaryReader& reader) { Read(reader); }

void GlyphData::Read(BinaryReader& r) {
  RecordContext ctx;
  std::vector<Glyph> list;
  // Starting at -1 makes the map empty for a file without glyphs, so each lookup then stops at the
  // bounds check. A highest code of 65 gives 66 entries.
  int32_t highest = -1;
  try {
    ctx.Field("glyph count");
    int32_t n = r.ReadCount(8);  // int32 code + float32 width
    list.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
      ctx.Record(0, "glyph", i);
      Glyph g;
      ctx.Field("idx");
      // Bounded, so the code map below cannot be sized past Unicode.
      g.idx = r.ReadInt32InRange(0, MAX_CHAR_CODE, "glyph character code");
      ctx.Field("width");
      g.width = r.ReadSingle();
      g.ID = i;
      highest = std::max(highest, g.idx);
      list.push_back(g);
    }
    ctx.Clear();
    r.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  std::vector<int> map(static_cast<size_t>(highest + 1), -1);
  // A repeated code keeps the later glyph.
  for (const Glyph& g : list) map[static_cast<size_t>(g.idx)] = g.ID;
  glyphList = std::move(list);
  glyphMap = std::move(map);
}

const Glyph* GlyphData::GetGlyph(int c) const {
  if (c < 0 || static_cast<size_t>(c) >= glyphMap.size()) return nullptr;
  int pos = glyphMap[static_cast<size_t>(c)];
  if (pos < 0) return nullptr;
  // The pointer refers into glyphList and is valid only while that list is unchanged.
  return &glyphList[static_cast<size_t>(pos)];
}

float GlyphData::GetGlyphLength(int c) const {
  const Glyph* g = GetGlyph(c);
  return g ? g->width : 0.0f;
}
