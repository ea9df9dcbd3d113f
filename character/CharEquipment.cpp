#include "character/CharEquipment.h"

#include <string>

#include "base/Loaded.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/MonsterDef.h"
#include "player/Player.h"

void EquippedLoot::SetForNPC(int cat, std::string_view item) {
  if (item.empty()) {
    catalogIdx = -1;
    invIdx = -1;
    return;
  }
  const size_t slash = item.find('/');
  if (slash != std::string_view::npos) item = item.substr(0, slash);
  const LootCatalog* loot = Loaded::lootCatalog;
  if (!loot) return;
  for (int c = 0; c < LootCatalog::TOTAL_CATEGORIES; ++c) {
    if (cat != -1 && c != cat) continue;
    const auto& list = loot->category[static_cast<size_t>(c)].loot;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].name == item) {
        category = c;
        catalogIdx = static_cast<int>(i);
        invIdx = -1;
        return;
      }
    }
  }
}

void CharEquipment::SetForNPC(const MonsterDef& mDef) {
  for (EquippedLoot* e : {&helm, &armor, &gloves, &boots}) e->catalogIdx = -1;
  for (auto& lo : loadout)
    for (EquippedLoot& e : lo) e.catalogIdx = -1;
  if (!mDef.armor.empty()) armor.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.armor);
  if (!mDef.helm.empty()) helm.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.helm);
  if (!mDef.gloves.empty()) gloves.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.gloves);
  if (!mDef.boots.empty()) boots.SetForNPC(LootCatalog::CATEGORY_ARMOR, mDef.boots);
  if (!mDef.shield.empty()) loadout[0][LOADOUT_SHIELD].SetForNPC(LootCatalog::CATEGORY_SHIELD, mDef.shield);
  if (!mDef.weapon.empty()) loadout[0][LOADOUT_WEAPON].SetForNPC(LootCatalog::CATEGORY_WEAPON, mDef.weapon);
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
    twoHanded[l] = main.catalogIdx >= 0 &&
                   (off.catalogIdx < 0 || off.category == LootCatalog::CATEGORY_CONSUMABLE);
  }
}

const LootDef* CharEquipment::GetMainWeapon() const {
  const LootCatalog* loot = Loaded::lootCatalog;
  const EquippedLoot& main = Slot(LOADOUT_WEAPON);
  if (!loot || main.catalogIdx < 0) return nullptr;
  return loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, main.catalogIdx);
}

int CharEquipment::GetMainWeaponType() const {
  const LootDef* w = GetMainWeapon();
  return w ? w->type : -1;
}

bool CharEquipment::Crossbow() const { return active && Slot(LOADOUT_SHIELD).catalogIdx >= LOADOUT_OFFHAND_WEAP_IDX; }

bool CharEquipment::CanOffhandAttack() const {
  if (!c || c->playerIdx < 0) return true;
  const EquippedLoot& off = Slot(LOADOUT_SHIELD);
  if (off.catalogIdx < LOADOUT_OFFHAND_WEAP_IDX) return true;
  const LootCatalog* loot = Loaded::lootCatalog;
  const LootDef* w = loot ? loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, off.catalogIdx - LOADOUT_OFFHAND_WEAP_IDX) : nullptr;
  if (!w) return true;
  const Player* p = c->GetPlayer();
  const EquippedLoot& third = Slot(LOADOUT_CHARM);
  const InvLoot* thirdItem = p && p->playerInv.Holds(third) ? p->playerInv.GetLoot(third.invIdx) : nullptr;
  const auto usable = [p](const LootDef* d) {
    return p && d && p->stats.Equippable(d) == PlayerStats::EQUIPPABLE_TRUE;
  };
  switch (w->type) {
    case LootDef::WEAP_TYPE_TORCH:
      return false;
    case LootDef::WEAP_TYPE_CROSSBOW:
    case LootDef::WEAP_TYPE_FLINTLOCK:
      return thirdItem && third.category == LootCatalog::CATEGORY_CONSUMABLE && thirdItem->count > 0 && usable(w);
    case LootDef::WEAP_TYPE_WAND:
      return thirdItem && third.category == LootCatalog::CATEGORY_MAGIC && usable(w) && usable(thirdItem->GetDef());
    default:
      return true;
  }
}

namespace {

// The inventory item a slot refers to, null without one.
const InvLoot* InvItem(const Player* p, const EquippedLoot& slot) {
  return p ? p->playerInv.GetLoot(slot.invIdx) : nullptr;
}

}  // namespace

bool CharEquipment::CanBlock() const {
  const Player* p = c ? c->GetPlayer() : nullptr;
  const bool blockChallenge =
      p && p->challenges.category[PlayerChallenges::CATEGORY_SHIELDS].activeChallenge == 0;
  if (!p || !HasSwordShieldLoadout()) return !blockChallenge;
  if (blockChallenge) return false;
  const EquippedLoot& off = Slot(LOADOUT_SHIELD);
  if (off.catalogIdx >= LOADOUT_OFFHAND_WEAP_IDX) return false;
  if (off.catalogIdx < 0) return true;
  const LootCatalog* loot = Loaded::lootCatalog;
  const LootDef* shield = loot ? loot->GetLootDef(LootCatalog::CATEGORY_SHIELD, off.catalogIdx) : nullptr;
  if (!shield) return false;
  const int restriction = p->challenges.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge;
  if (restriction >= 0 && restriction <= 2) return false;
  return p->stats.Equippable(shield) == PlayerStats::EQUIPPABLE_TRUE;
}

bool CharEquipment::CanBuff() const {
  const Player* p = c ? c->GetPlayer() : nullptr;
  if (!p || !HasSwordShieldLoadout()) return true;
  const EquippedLoot& main = Slot(LOADOUT_WEAPON);
  if (main.catalogIdx < 0) return false;
  const InvLoot* item = InvItem(p, main);
  if (!item) return false;
  return item->elemental <= 0;
}
