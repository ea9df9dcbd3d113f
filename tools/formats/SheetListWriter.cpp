/*
 * Flattens texture sheets into a byte stream: a count, then for each sheet its name, type and
 * cells. Write does the work on borrowed pointers; the other entry points adapt owned sheets to it
 * or pass its bytes on to a file. Each sheet pointer is dereferenced and must not be null, while a
 * cell may be empty.
 */
#include "tools/formats/SheetListWriter.h"

#include "base/FileMgr.h"
#include "services/XTexture.h"

void SheetListWriter::Write(BinaryWriter& w, const std::vector<const XTexture*>& sheets) {
  w.Write(static_cast<int32_t>(sheets.size()));
  for (const XTexture* sheet : sheets) {
    w.Write(std::string_view(sheet->name));
    w.Write(static_cast<int32_t>(sheet->type));
    w.Write(static_cast<int32_t>(sheet->cell.size()));
    for (const auto& c : sheet->cell) {
      // An empty cell is stored as a lone 0 byte and keeps its place, so the cells after it keep
      // their indexes.
      w.Write(static_cast<uint8_t>(c ? 1 : 0));
      if (!c) continue;
      w.Write(std::string_view(c->name));
      w.Write(static_cast<int32_t>(c->srcRect.X));
      w.Write(static_cast<int32_t>(c->srcRect.Y));
      w.Write(static_cast<int32_t>(c->srcRect.Width));
      w.Write(static_cast<int32_t>(c->srcRect.Height));
      w.Write(c->origin);
      // The tail depends on the sheet type written above: two integers, one or none.
      switch (sheet->type) {
        case XTexture::TYPE_CLOTHES:
          w.Write(static_cast<int32_t>(0));
          w.Write(static_cast<int32_t>(c->flags));
          break;
        case XTexture::TYPE_MAP:
        case XTexture::TYPE_CHAR:
          w.Write(static_cast<int32_t>(c->flags));
          break;
        default:
          break;
      }
    }
  }
}

std::vector<uint8_t> SheetListWriter::ToBytes(const std::vector<const XTexture*>& sheets) {
  BinaryWriter w;
  Write(w, sheets);
  return w.Bytes();
}

std::vector<uint8_t> SheetListWriter::ToBytes(const std::vector<std::unique_ptr<XTexture>>& sheets) {
  std::vector<const XTexture*> view;
  view.reserve(sheets.size());
  for (const auto& s : sheets) view.push_back(s.get());
  return ToBytes(view);
}

bool SheetListWriter::WriteFile(const std::string& path, const std::vector<const XTexture*>& sheets) {
  return FileMgr::WriteFileAtomic(path, ToBytes(sheets));
}
