/*
 * Both lookups share one map search: FindSheet reports a miss as -1, while GetTextureIdx's 0 can
 * mean a miss or the first sheet.
 */
#include "base/SheetIndex.h"

#include "base/SheetHandle.h"

SheetIndexState::SheetIndexState() { SheetListChanged(); }

SheetIndexState::~SheetIndexState() { SheetListChanged(); }

int SheetIndex::GetTextureIdx(std::string_view name) {
  const int idx = FindSheet(name);
  return idx < 0 ? 0 : idx;
}

int FindSheet(std::string_view name) {
  const auto& textures = SheetIndex::State().textures;
  auto it = textures.find(std::string(name));
  return it == textures.end() ? -1 : it->second;
}
