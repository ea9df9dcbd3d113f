#pragma once
// The item catalogue (loot/data/loot.zlx): every item definition, in eight
// categories. Items are referred to by their id text or by (category, index
// in that category). One instance lives in Loaded::State().lootCatalog.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Loaded.h"
#include "content/LootDef.h"

class BinaryReader;

struct LootCategory {
  std::vector<LootDef> loot;
  bool operator==(const LootCategory&) const = default;
};

class LootCatalog {
 public:
  static constexpr const char* PATH = "loot/data/loot.zlx";

  static constexpr int CATEGORY_WEAPON = 0;
  static constexpr int CATEGORY_SHIELD = 1;
  static constexpr int CATEGORY_ARMOR = 2;
  static constexpr int CATEGORY_RING = 3;
  static constexpr int CATEGORY_CONSUMABLE = 4;
  static constexpr int CATEGORY_MAGIC = 5;
  static constexpr int CATEGORY_KEYS = 6;
  static constexpr int CATEGORY_MATERIALS = 7;
  static constexpr int TOTAL_CATEGORIES = 8;

  std::array<LootCategory, TOTAL_CATEGORIES> category;
  // Armour indices of "smallclothes_boots" and "smallclothes_armor" (the
  // bare outfit); -1 when the catalogue has no such item.
  int smallclothesBootsIdx = -1;
  int smallclothesArmorIdx = -1;

  // Reads the catalogue file through the shared reader, then looks up the
  // sheet indices in the texture-sheet list (Textures, read before). A
  // missing or damaged file throws (FileNotFoundError / DataError) naming
  // the file and leaves the catalogue as it was.
  void ReadMaster();
  // Reads a catalogue from `reader`; on a DataError (naming the file, the
  // category, the item and the field) the catalogue is left as it was.
  // Every record's category field must be 0..7 and equal to the list it is
  // stored in. Sheet indices are left at 0 (see ResolveTextureIdx).
  void ReadMaster(BinaryReader& reader);
  // Looks every definition's sheet up by its texture name; armour variants
  // with a second sheet (flags 3, 6, 8, 10, 13, 15, 16) also look up
  // texture + "2". `getTextureIdx` answers -1 for a name the sheet list does
  // not hold: that is logged (naming the item and the texture) and the item
  // draws from sheet 0.
  void ResolveTextureIdx(const std::function<int(const std::string&)>& getTextureIdx);

  // Whether an item may be sold: not a torch, a rune, a one-handed hack
  // shield, a creed idol or the torch consumable.
  static bool CanSell(const LootDef& def);
  // The distinct categories, in order of first appearance, of the sellable
  // items of an inventory (its items in slot order), leaving out magic and
  // keys. Items with an unknown index are skipped.
  std::vector<int> GetCategories(std::span<const LootRef> inventory) const;
  // The distinct categories, in order of first appearance, of the named
  // items; a name found in several categories counts in the last one and
  // unknown names are skipped.
  std::vector<int> GetCategories(std::span<const std::string> names) const;

  // The first definition with this id, searching the categories in order;
  // null when none. Its category and index are stored where asked.
  const LootDef* FindLoot(std::string_view name, int* categoryOut = nullptr,
                          int* idxOut = nullptr) const;
  // The definition at (category, idx), null when either is out of range.
  const LootDef* GetLootDef(int cat, int idx) const;

  bool operator==(const LootCatalog&) const = default;

 private:
  void FindSmallclothes();
};
