/*
 * Fills, saves and transmits the equipment slots of a character. An item name is looked up in the
 * loot catalogue and becomes a category and index; for a player the slot also keeps the inventory
 * position, and the inventory's marks are refreshed after the slot has changed. Saving and loading
 * share one slot walker, so both use the same order. The online text carries only appearance,
 * armour, the current main and off-hand items and a creed, and its reader checks each value
 * against its table. An index below zero means an empty slot throughout.
 */
#include "character/CharEquipment.h"

#include <charconv>
#include <string>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/MonsterDef.h"
#include "menu/AppearanceCatalog.h"
#include "online/SteamDataConversion.h"
#include "player/Creeds.h"
#include "player/Player.h"

namespace {

// The owner player of a character, null for NPCs and previews.
Player* OwnerPlayer(const Character* c) { return c ? c->GetPlayer() : nullptr; }

// The inventory's "equipped" marks follow the character's slots.
void RefreshInventoryMarks(Character* c) {
  // NPCs and previews have no player, so for them this does nothing and callers need no check of
  // their own.
  Player* p = OwnerPlayer(c);
  if (p) p->playerInv.UpdateEquipped();
}

// The first item of that name in category `cat` (-1: every category in
// order); false when none.
bool FindItem(int cat, std::string_view name, int& catOut, int& idxOut) {
  // Duplicate names resolve to the lowest category, then the lowest index within it. The outputs
  // are written only on a match, so callers may rely on them only after true.
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot) return false;
  for (int k = 0; k < LootCatalog::TOTAL_CATEGORIES; ++k) {
    if (cat != -1 && k != cat) continue;
    const auto& list = loot->category[static_cast<size_t>(k)].loot;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].name == name) {
        catOut = k;
        idxOut = static_cast<int>(i);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

const LootDef* EquippedLoot::GetDef() const {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || catalogIdx < 0) return nullptr;
  int idx = catalogIdx;
  // Only the weapon category carries the off-hand offset. For example, 131 is looked up as weapon
  // 3, while 5 stays 5.
  if (category == LootCatalog::CATEGORY_WEAPON && idx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX)
    idx -= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
  return loot->GetLootDef(category, idx);
}

void EquippedLoot::SetFromInventory(int invIndex, Character* c) {
  Player* p = OwnerPlayer(c);
  // The item is fetched before any field is written, so a missing player or an empty inventory
  // slot leaves this slot whole.
  const InvLoot* item = p ? p->playerInv.GetLoot(invIndex) : nullptr;
  if (!item) return;
  catalogIdx = item->catalogIdx;
  category = item->category;
  invIdx = invIndex;
  RefreshInventoryMarks(c);
}

void EquippedLoot::Remove(Character* c) {
  // The slot is cleared before the marks are refreshed, so that the refresh already finds it
  // empty.
  Reset();
  RefreshInventoryMarks(c);
}

void EquippedLoot::SetForNPC(int cat, std::string_view item) {
  if (item.empty()) {
    // The category keeps its old value here; the negative index alone makes the slot count as
    // empty.
    catalogIdx = -1;
    invIdx = -1;
    return;
  }
  // A count suffix is cut off before the lookup, since catalogue names are compared whole: "x/20"
  // is searched as "x".
  const size_t slash = item.find('/');
  if (slash != std::string_view::npos) item = item.substr(0, slash);
  int foundCat = 0, foundIdx = -1;
  if (!FindItem(cat, item, foundCat, foundIdx)) return;
  category = foundCat;
  catalogIdx = foundIdx;
  invIdx = -1;
}

void EquippedLoot::SetAndAddToInventory(int cat, std::string_view item, Character* c, bool canDupe) {
  Player* p = OwnerPlayer(c);
  if (!p) return;
  if (item.empty()) {
    Remove(c);
    return;
  }
  std::string_view name = item;
  int count = 1;
  // The count is parsed before anything is looked up or changed, so a malformed one has no effect.
  // The whole text after the slash must be a number: "x/20" gives 20, while "x/20b", "x/" and a
  // value too large for an int are refused.
  if (const size_t slash = item.find('/'); slash != std::string_view::npos) {
    name = item.substr(0, slash);
    const std::string_view digits = item.substr(slash + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (ec != std::errc() || end != digits.data() + digits.size()) return;
  }
  int foundCat = 0, foundIdx = -1;
  // The second search is needed only when the caller asked for consumables; -1 has already gone
  // through every category. On a hit there, the slot takes the magic category, not the one asked
  // for.
  if (!FindItem(cat, name, foundCat, foundIdx) &&
      !(cat == LootCatalog::CATEGORY_CONSUMABLE && FindItem(LootCatalog::CATEGORY_MAGIC, name, foundCat, foundIdx)))
    return;
  // The catalogue pointer needs no null check, because FindItem returns true only when a catalogue
  // is loaded.
  const LootDef* def = Loaded::State().lootCatalog->GetLootDef(foundCat, foundIdx);
  InvLoot loot;
  loot.name = std::string(name);
  loot.category = foundCat;
  loot.catalogIdx = foundIdx;
  loot.count = 1;
  loot.durability = def ? def->durability : 0.0f;
  category = foundCat;
  catalogIdx = foundIdx;
  // With canDupe the match is skipped and a new entry is always requested. The parsed count goes
  // only to Add; when an existing instance is reused it is not applied.
  const int match = canDupe ? -1 : p->playerInv.Match(loot);
  invIdx = match >= 0 ? match : p->playerInv.Add(loot, true, count);
  RefreshInventoryMarks(c);
}

void EquippedLoot::Write(BinaryWriter& w) const {
  w.Write(static_cast<int32_t>(catalogIdx));
  w.Write(static_cast<int32_t>(category));
  w.Write(static_cast<int32_t>(invIdx));
}

void EquippedLoot::Read(BinaryReader& r, const std::string& slotName) {
  // The catalogue index is read without a range check because its limit depends on the category
  // and the off-hand offset. CharEquipment::Read tests it afterwards through GetDef.
  catalogIdx = r.ReadInt32();
  category = r.ReadInt32InRange(-1, LootCatalog::TOTAL_CATEGORIES - 1, (slotName + " category").c_str());
  invIdx = r.ReadInt32InRange(-1, PlayerInv::TOTAL_INVENTORY - 1, (slotName + " inventory index").c_str());
}

void CharEquipment::SetForNPC(const MonsterDef& mDef) {
  // The slots are emptied first because a name that is not found leaves its slot untouched;
  // without this, an item from the previous kind could stay on.
  for (EquippedLoot* e : {&helm, &armor, &gloves, &boots}) e->catalogIdx = -1;
  for (auto& lo : loadout)
    for (EquippedLoot& e : lo) e.catalogIdx = -1;
  if (!mDef.armor.empty()) armor.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.armor);
  if (!mDef.helm.empty()) helm.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.helm);
  if (!mDef.gloves.empty()) gloves.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.gloves);
  if (!mDef.boots.empty()) boots.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.boots);
  if (!mDef.shield.empty()) loadout[0][LOADOUT_SHIELD].SetForNPC(LootCatalog::CATEGORY_SHIELD, mDef.shield);
  if (!mDef.weapon.empty()) loadout[0][LOADOUT_WEAPON].SetForNPC(LootCatalog::CATEGORY_WEAPON, mDef.weapon);
  // Only loadout 0 is filled from the definition, so it must be the selected one.
  loadoutIdx = 0;
  twoHanded[0] = false;
  hair = mDef.hair;
  hairColor = mDef.hairColor;
  beard = mDef.beard;
  beardColor = mDef.beardColor;
  skinClass = mDef.skinClass;
  skinIdx = mDef.skinIdx;
  eyeColor = mDef.eyes;
  active = true;
}

void CharEquipment::SetTwoHandeds() {
  for (size_t l = 0; l < LOADOUT_TOTAL; ++l) {
    const EquippedLoot& main = loadout[l][LOADOUT_WEAPON];
    const EquippedLoot& off = loadout[l][LOADOUT_SHIELD];
    // A main weapon with an empty off hand gives true, and so does one with a consumable there; a
    // shield or a second weapon gives false, as does a loadout without a main weapon.
    twoHanded[l] = main.catalogIdx >= 0 &&
                   (off.catalogIdx < 0 || off.category == LootCatalog::CATEGORY_CONSUMABLE);
  }
}

void CharEquipment::CopyFrom(const CharEquipment& o) {
  // The owner pointer, the active flag and the fields of the item being used stay as they are,
  // besides the appearance.
  helm = o.helm;
  armor = o.armor;
  gloves = o.gloves;
  boots = o.boots;
  loadout = o.loadout;
  consumable = o.consumable;
  incantation = o.incantation;
  ring = o.ring;
  twoHanded = o.twoHanded;
  selConsumable = o.selConsumable;
  selIncantation = o.selIncantation;
  selectedUseRow = o.selectedUseRow;
  loadoutIdx = o.loadoutIdx;
  usePickerConsumableInvIdx = -1;
}

namespace {

// Every slot of the save block, in its order, with the name a read error
// gives it.
template <typename Eq, typename F>
void ForEachSavedSlot(Eq& e, F&& f) {
  // This order is the save format, and the block holds no slot labels: moving, adding or dropping
  // a slot shifts everything read after it. Eq is deduced const for writing and non-const for
  // reading, so one walker serves both.
  f(e.helm, "helm");
  f(e.armor, "armor");
  f(e.gloves, "gloves");
  f(e.boots, "boots");
  for (size_t l = 0; l < CharEquipment::LOADOUT_TOTAL; ++l)
    for (size_t s = 0; s < CharEquipment::LOADOUT_ITEMS; ++s)
      f(e.loadout[l][s], "loadout " + std::to_string(l) + " slot " + std::to_string(s));
  for (size_t i = 0; i < e.consumable.size(); ++i) f(e.consumable[i], "consumable " + std::to_string(i));
  for (size_t i = 0; i < e.incantation.size(); ++i) f(e.incantation[i], "incantation " + std::to_string(i));
  for (size_t i = 0; i < e.ring.size(); ++i) f(e.ring[i], "ring " + std::to_string(i));
}

}  // namespace

void CharEquipment::Write(BinaryWriter& w) const {
  // The flags and the four integers follow the slots in the order Read expects; change both
  // together.
  ForEachSavedSlot(*this, [&w](const EquippedLoot& slot, const std::string&) { slot.Write(w); });
  for (bool t : twoHanded) w.Write(t);
  w.Write(static_cast<int32_t>(selConsumable));
  w.Write(static_cast<int32_t>(selIncantation));
  w.Write(static_cast<int32_t>(selectedUseRow));
  w.Write(static_cast<int32_t>(loadoutIdx));
}

void CharEquipment::Read(BinaryReader& r) {
  // Reading goes into a copy that replaces this object only at the end, so an exception thrown
  // halfway leaves the current equipment intact.
  CharEquipment in = *this;
  ForEachSavedSlot(in, [&r](EquippedLoot& slot, const std::string& name) {
    slot.Read(r, name);
    // An item the catalogue does not hold (another version's save, a
    // damaged one) is an empty slot.
    if (Loaded::State().lootCatalog && slot.catalogIdx >= 0 && !slot.GetDef()) slot.Reset();
  });
  for (bool& t : in.twoHanded) t = r.ReadBoolean();
  // The selections index six-entry arrays, so only 0 to 5 is accepted; the loadout choice must
  // likewise be 0 or 1.
  in.selConsumable = r.ReadInt32InRange(0, CONSUMABLE_TOTAL - 1, "selected consumable");
  in.selIncantation = r.ReadInt32InRange(0, INCANTATION_TOTAL - 1, "selected incantation");
  in.selectedUseRow = r.ReadInt32InRange(SELECTED_USE_CONSUMABLE, SELECTED_USE_INCANTATION, "selected use row");
  in.loadoutIdx = r.ReadInt32InRange(0, LOADOUT_TOTAL - 1, "loadoutIdx");
  in.usePickerConsumableInvIdx = -1;
  *this = in;
}

std::string CharEquipment::SerializeToString() const {
  // Values are shifted up by one so that an empty slot, -1, travels as 0. The position in this
  // list is the k that InitFromString reads, so both must keep the same order. Slot() picks the
  // current loadout, and an off-hand weapon keeps its 128 offset.
  const int values[] = {hair + 1,
                        hairColor + 1,
                        beard + 1,
                        beardColor + 1,
                        skinIdx + 1,
                        skinClass + 1,
                        eyeColor + 1,
                        helm.catalogIdx + 1,
                        armor.catalogIdx + 1,
                        gloves.catalogIdx + 1,
                        boots.catalogIdx + 1,
                        Slot(LOADOUT_WEAPON).catalogIdx + 1,
                        Slot(LOADOUT_SHIELD).catalogIdx + 1,
                        propCreed};
  std::string s;
  s.reserve(ONLINE_TEXT_LENGTH);
  for (int v : values) s += SteamDataConversion::Int16ToString(v);
  return s;
}

void CharEquipment::InitFromString(std::string_view s) {
  if (s.size() < ONLINE_TEXT_MIN_LENGTH) return;
  // Value k occupies characters 2k and 2k + 1, and the sender's shift is undone here. A helm index
  // of 4 is sent as 5 in characters 14 and 15 and comes back as 4.
  auto value = [s](size_t k) { return SteamDataConversion::StringToInt16(s, 2 * k) - 1; };
  // Each value comes from another player: anything outside its table is
  // the table's first entry (appearance) or an empty slot (items).
  auto inTable = [](int v, size_t count) { return appearance::InTable(v, count) ? v : 0; };
  hair = inTable(value(0), HairCatalog::State().hairType.size());
  hairColor = inTable(value(1), HairCatalog::State().hairColor.size());
  beard = inTable(value(2), BeardCatalog::State().beardType.size());
  beardColor = inTable(value(3), HairCatalog::State().hairColor.size());
  skinIdx = inTable(value(4), SkinCatalog::State().skin.size());
  skinClass = inTable(value(5), SkinCatalog::TOTAL_SKIN_CLASSES);
  eyeColor = inTable(value(6), EyeCatalog::State().eyeColor.size());

  const LootCatalog* loot = Loaded::State().lootCatalog;
  // Without a catalogue the size is 0, so no index lies inside it and the item slots end up empty.
  auto count = [loot](int cat) { return loot ? loot->category[static_cast<size_t>(cat)].loot.size() : size_t{0}; };
  auto item = [](int v, size_t n) { return appearance::InTable(v, n) ? v : -1; };
  const size_t armorCount = count(LootCatalog::CATEGORY_ARMOR);
  const size_t weaponCount = count(LootCatalog::CATEGORY_WEAPON);
  EquippedLoot* armourSlots[] = {&helm, &armor, &gloves, &boots};
  for (size_t k = 0; k < 4; ++k) {
    armourSlots[k]->category = LootCatalog::CATEGORY_ARMOR;
    armourSlots[k]->catalogIdx = item(value(7 + k), armorCount);
  }
  // The text holds just the sender's current loadout, whichever it was, and it is stored here as
  // loadout 0.
  loadoutIdx = 0;
  EquippedLoot& main = loadout[0][LOADOUT_WEAPON];
  main.category = LootCatalog::CATEGORY_WEAPON;
  main.catalogIdx = item(value(11), weaponCount);
  EquippedLoot& off = loadout[0][LOADOUT_SHIELD];
  const int offValue = value(12);
  // The offset tells a weapon from a shield. A value of 131 is checked as weapon 3 but stored as
  // 131, because GetDef expects the offset in the slot.
  if (offValue >= LOADOUT_OFFHAND_WEAP_IDX) {
    off.category = LootCatalog::CATEGORY_WEAPON;
    off.catalogIdx = item(offValue - LOADOUT_OFFHAND_WEAP_IDX, weaponCount) < 0 ? -1 : offValue;
  } else {
    off.category = LootCatalog::CATEGORY_SHIELD;
    off.catalogIdx = item(offValue, count(LootCatalog::CATEGORY_SHIELD));
  }
  // The creed is written as it is (no + 1).
  const int creed = s.size() >= ONLINE_TEXT_LENGTH ? SteamDataConversion::StringToInt16(s, 26) : 0;
  // The creed is the fourteenth pair, at character 26, and is read only when all 28 characters are
  // there. A shorter text or an unknown creed gives 0.
  propCreed = appearance::InTable(creed, Creeds::TOTAL_CREEDS) ? creed : 0;
}
