/*
 * Reads the item catalogue category by category and answers lookups by name, by position and by
 * the categories a set of items spans. Loading from PATH also turns texture names into sheet
 * indices, which needs the sheet list in place; reading from a given reader leaves that step to
 * the caller. An item is identified by its category and its position in that category's list, so
 * the stored order must be kept.
 */
#include "content/LootCatalog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Locale.h"
#include "base/SheetHandle.h"
#include "base/SheetIndex.h"
#include "content/LootCodes.h"
#include "content/RecordContext.h"

namespace {

// Smallest stored definition: name, 14 titles and descriptions, texture
// (one byte each when empty), ten 4-byte fields, at least one value and
// one path byte.
constexpr size_t kMinLootDefBytes = 1 + 14 + 1 + 10 * 4 + 4 + 1;

// Keeps the order of first appearance: 3, 1, 3 gives 3, 1.
void AddDistinct(std::vector<int>& cats, int cat) {
  if (std::find(cats.begin(), cats.end(), cat) == cats.end()) cats.push_back(cat);
}

}  // namespace

void LootCatalog::ReadMaster() {
  {
    FileMgrScope file(PATH);
    ReadMaster(*FileMgr::reader);
  }
  // The sheet list is read before the catalogue.
  ResolveTextureIdx([](const std::string& name) { return FindSheet(name); });
}

void LootCatalog::ReadMaster(BinaryReader& r) {
  // A language outside 0..6 falls back to 0, which keeps the title index below within the array.
  int language = Locale::State().language >= 0 && Locale::State().language < 7 ? Locale::State().language : 0;
  LootCatalog read;
  RecordContext ctx;
  try {
    for (int cat = 0; cat < TOTAL_CATEGORIES; cat++) {
      ctx.Record(0, "category", cat);
      ctx.Field("item count");
      int32_t n = r.ReadCount(kMinLootDefBytes);
      std::vector<LootDef>& list = read.category[static_cast<size_t>(cat)].loot;
      list.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; i++) {
        ctx.Record(1, "item", i);
        LootDef def;
        def.Read(r, cat, &ctx);
        def.titleStr = def.title[static_cast<size_t>(language)];
        list.push_back(std::move(def));
      }
    }
    ctx.Clear();
    r.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  // The indices are found in the new lists before the move, so they arrive together with the lists
  // they refer to. A bad file throws before this point and leaves the current catalogue untouched.
  read.FindSmallclothes();
  *this = std::move(read);
}

// Both indices are reset first, so -1 means the item is absent. The loop runs to the end, so the
// last of several equal names wins.
void LootCatalog::FindSmallclothes() {
  smallclothesBootsIdx = -1;
  smallclothesArmorIdx = -1;
  const auto& armor = category[CATEGORY_ARMOR].loot;
  for (size_t i = 0; i < armor.size(); i++) {
    if (armor[i].name == "smallclothes_boots") smallclothesBootsIdx = static_cast<int>(i);
    if (armor[i].name == "smallclothes_armor") smallclothesArmorIdx = static_cast<int>(i);
  }
}

void LootCatalog::ResolveTextureIdx(const std::function<int(const std::string&)>& getTextureIdx) {
  // A sheet that is not found is logged and replaced by index 0, so texIdx never receives a
  // negative value here.
  auto lookUp = [&](const LootDef& def, int cat, const std::string& sheet) {
    const int idx = getTextureIdx(sheet);
    if (idx >= 0) return idx;
    GameConsole::WriteLine(std::string(PATH) + ": item \"" + def.name + "\" (category " + std::to_string(cat) +
                           ") names texture \"" + sheet + "\", which is not in the sheet list; it draws from sheet 0");
    return 0;
  };
  for (int cat = 0; cat < TOTAL_CATEGORIES; cat++) {
    for (LootDef& def : category[static_cast<size_t>(cat)].loot) {
      def.texIdx = lookUp(def, cat, def.texture);
      // Only armour can have a second sheet, named by adding "2": texture "plate" also looks up
      // "plate2". Other categories leave texIdx2 as it was.
      if (cat == CATEGORY_ARMOR && LootDef::HasSecondSheet(def.flags)) {
        def.texIdx2 = lookUp(def, cat, def.texture + "2");
      }
    }
  }
}

bool LootCatalog::CanSell(const LootDef& def) {
  switch (def.category) {
    case CATEGORY_WEAPON:
      return def.type != LootDef::WEAP_TYPE_TORCH;
    case CATEGORY_RING:
      return def.type != Rings::TYPE_RUNE;
    case CATEGORY_SHIELD:
      return def.type != LootDef::SHIELD_TYPE_1H_HACK;
    case CATEGORY_CONSUMABLE:
      // The icon flags are compared as plain numbers, both ends included, not as bits. Their
      // constants must therefore stay contiguous for this test to hold.
      return !(def.flags >= Consumables::FLAGS_ICON_IRON && def.flags <= Consumables::FLAGS_ICON_BONES) &&
             def.flags != Consumables::FLAGS_TORCH_CONSUMABLE;
    default:
      return true;
  }
}

std::vector<int> LootCatalog::GetCategories(std::span<const LootRef> inventory) const {
  std::vector<int> cats;
  for (const LootRef& item : inventory) {
    // These two categories are skipped here because CanSell has no case for them and would answer
    // true.
    if (item.category == CATEGORY_MAGIC || item.category == CATEGORY_KEYS) continue;
    const LootDef* def = GetLootDef(item.category, item.catalogIdx);
    if (!def || !CanSell(*def)) continue;
    AddDistinct(cats, item.category);
  }
  return cats;
}

std::vector<int> LootCatalog::GetCategories(std::span<const std::string> names) const {
  std::vector<int> cats;
  for (const std::string& name : names) {
    int found = -1;
    for (int cat = 0; cat < TOTAL_CATEGORIES; cat++) {
      for (const LootDef& def : category[static_cast<size_t>(cat)].loot) {
        if (def.name == name) {
          found = cat;
          // Leaves only the inner loop, so the remaining categories are still searched and the
          // last match counts. A name present in categories 1 and 4 gives 4, whereas FindLoot
          // stops at 1.
          break;
        }
      }
    }
    if (found >= 0) AddDistinct(cats, found);
  }
  return cats;
}

// Searches in category order and returns the first match. The out values are written only on a
// hit, so after a miss they still hold what the caller put there.
const LootDef* LootCatalog::FindLoot(std::string_view name, int* categoryOut, int* idxOut) const {
  for (int cat = 0; cat < TOTAL_CATEGORIES; cat++) {
    const auto& list = category[static_cast<size_t>(cat)].loot;
    for (size_t i = 0; i < list.size(); i++) {
      if (list[i].name == name) {
        if (categoryOut) *categoryOut = cat;
        if (idxOut) *idxOut = static_cast<int>(i);
        return &list[i];
      }
    }
  }
  return nullptr;
}

// The pointer refers into the catalogue's own list and must not be kept across another ReadMaster,
// which replaces the lists.
const LootDef* LootCatalog::GetLootDef(int cat, int idx) const {
  if (cat < 0 || cat >= TOTAL_CATEGORIES || idx < 0) return nullptr;
  const auto& list = category[static_cast<size_t>(cat)].loot;
  if (static_cast<size_t>(idx) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(idx)];
}
