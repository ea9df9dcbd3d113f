#include "base/SheetIndex.h"

int SheetIndex::GetTextureIdx(std::string_view name) {
  auto it = textures.find(std::string(name));
  return it == textures.end() ? 0 : it->second;
}
