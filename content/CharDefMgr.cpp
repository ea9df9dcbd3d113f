/*
 * Builds definition paths and loads the full set into a local list, which replaces the shared one
 * only once every read has succeeded.
 */
#include "content/CharDefMgr.h"

#include <stdexcept>
#include <utility>

std::string CharDefMgr::GetDefPath(int idx, std::string_view dataRoot) {
  if (idx < 0 || idx >= TOTAL_DEFS) throw std::out_of_range("character definition index out of range");
  std::string path(dataRoot);
  path += "character/data/";
  path += DEF_NAMES[idx];
  path += ".zsx";
  return path;
}

void CharDefMgr::Init(std::string_view dataRoot) {
  std::vector<CharDef> list;
  list.reserve(TOTAL_DEFS);
  for (int i = 0; i < TOTAL_DEFS; ++i) {
    // Read replaces the pose table, so none is allocated here.
    CharDef& def = list.emplace_back(CharDef(CharDef::NoPoseTable{}));
    def.Read(GetDefPath(i, dataRoot));
  }
  State().charDefList = std::move(list);
}
