#include "content/GlyphData.h"

#include <algorithm>
#include <string>

#include "core/FileMgr.h"

GlyphData::GlyphData(const std::string& path) {
  BinaryReader reader = BinaryReader::FromFile(path);
  Read(reader);
}

GlyphData::GlyphData(BinaryReader& reader) { Read(reader); }

void GlyphData::Read(BinaryReader& r) {
  int32_t n = r.ReadCount(8);  // int32 code + float32 width
  std::vector<Glyph> list;
  list.reserve(static_cast<size_t>(n));
  int32_t highest = -1;
  for (int32_t i = 0; i < n; i++) {
    Glyph g;
    g.idx = r.ReadInt32InRange(0, MAX_CHAR_CODE, "glyph character code");
    g.width = r.ReadSingle();
    g.ID = i;
    highest = std::max(highest, g.idx);
    list.push_back(g);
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
  return &glyphList[static_cast<size_t>(pos)];
}

float GlyphData::GetGlyphLength(int c) const {
  const Glyph* g = GetGlyph(c);
  return g ? g->width : 0.0f;
}
