#pragma once
// What the start-up loader made that every module reads: the catalogues and
// the 1 x 1 white texture. The shell sets them; each is null until loaded.

class LootCatalog;
class MonsterCatalog;
class DialogMgr;
class CharSaveList;
class Texture2D;

struct Loaded {
  static inline LootCatalog* lootCatalog = nullptr;
  static inline MonsterCatalog* monsterCatalog = nullptr;
  static inline DialogMgr* dialog = nullptr;
  static inline CharSaveList* charSaveList = nullptr;
  static inline Texture2D* nullTex = nullptr;

  // Every pointer null again (the unload; the owners free what they made).
  static void Clear() {
    lootCatalog = nullptr;
    monsterCatalog = nullptr;
    dialog = nullptr;
    charSaveList = nullptr;
    nullTex = nullptr;
  }
};
