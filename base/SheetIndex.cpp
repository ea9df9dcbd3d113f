#include "base/SheetIndex.h"

#include "base/SheetHandle.h"

int SheetIndex::GetTextureIdx(std::string_view name) {
  const int idx = FindSheet(name);
  return idx < 0 ? 0 : idx;
}

int FindSheet(std::string_view name) {
  auto it = SheetIndex::textures.find(std::string(name));
  return it == SheetIndex::textures.end() ? -1 : it->second;
}
