#pragma once
// What the start-up loader made that every module reads: the catalogues and
// the 1 x 1 white texture. The shell sets them; each is null until loaded.

class LootCatalog;
class MonsterCatalog;
class DialogMgr;
class CharSaveList;
class Texture2D;

// Pointers to what their owners made (the owners free it): the loaded
// content's member (base/BaseContent.h).
struct LoadedState {
  LootCatalog* lootCatalog = nullptr;
  MonsterCatalog* monsterCatalog = nullptr;
  DialogMgr* dialog = nullptr;
  CharSaveList* charSaveList = nullptr;
  Texture2D* nullTex = nullptr;

  bool operator==(const LoadedState&) const = default;
};

struct Loaded {
  static LoadedState& State();
};
