#pragma once
// The monster catalogue (monsters/data/monsters.zox): every character kind
// of the world in file order. A character's kind is its index here. One
// instance lives in Loaded::State().monsterCatalog.
#include <span>
#include <string_view>
#include <vector>

#include "base/Loaded.h"
#include "content/MonsterDef.h"

class BinaryReader;
class CharDef;

class MonsterCatalog {
 public:
  static constexpr const char* PATH = "monsters/data/monsters.zox";

  std::vector<MonsterDef> catalog;

  // Reads the catalogue file through the shared reader, after the character
  // definitions (CharDefMgr) are loaded. A missing or damaged file throws
  // (FileNotFoundError / DataError) naming the file and leaves the
  // catalogue as it was.
  void ReadMaster();
  // Reads kinds from `reader` and resolves them against
  // CharDefMgr::State().charDefList. On a DataError (naming the file, the kind and
  // the field) the catalogue is left as it was.
  void ReadMaster(BinaryReader& reader);

  // Index of the first kind with this name, -1 when none.
  int GetIdxFromString(std::string_view name) const;
  // The kind at `idx`, null when there is none.
  const MonsterDef* Kind(int idx) const {
    return idx >= 0 && idx < static_cast<int>(catalog.size()) ? &catalog[static_cast<size_t>(idx)] : nullptr;
  }

  // For every kind: defIdx becomes the index of the last definition whose
  // path equals the kind's `def` and canJump whether that definition has a
  // "jump" animation. A kind whose `def` names no definition is logged
  // (naming `source`, the kind and the name) and gets defIdx -1: it cannot
  // be used, rather than animating as definition 0.
  static void ResolveDefs(std::vector<MonsterDef>& kinds, std::span<const CharDef> defs,
                          std::string_view source = PATH);
};
