// The equipment rules the combat numbers and the frame triggers ask:
// whether the loadout takes a shield, whether an attack is allowed, and the
// cost of a spell.
#include "base/Loaded.h"
#include "character/CharEquipment.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "player/Player.h"

namespace {

const LootDef* LoadoutDef(const EquippedLoot& e, int category) {
  const LootCatalog* loot = Loaded::lootCatalog;
  if (!loot || e.category != category || e.catalogIdx < 0) return nullptr;
  return loot->GetLootDef(category, e.catalogIdx);
}

}  // namespace

bool CharEquipment::HasSwordShieldLoadout() const {
  switch (GetMainWeaponType()) {
    case LootDef::WEAP_TYPE_BOW:
    case LootDef::WEAP_TYPE_CROSSBOW:
    case LootDef::WEAP_TYPE_STAFF:
    case LootDef::WEAP_TYPE_FLINTLOCK:
    case LootDef::WEAP_TYPE_TORCH:
      return false;
    case LootDef::WEAP_TYPE_GUNBLADE:
      return Slot(LOADOUT_SHIELD).category != LootCatalog::CATEGORY_CONSUMABLE ||
             Slot(LOADOUT_SHIELD).catalogIdx < 0;
    default:
      return true;
  }
}

bool CharEquipment::CanAttack(int attackIdx) const {
  if (!c || c->playerIdx < 0) return true;
  const Player* p = c->GetPlayer();
  const LootDef* weapon = GetMainWeapon();
  if (!p || !weapon) return true;
  // Weapon restrictions of the challenges come with the challenges code.
  const PlayerStats& stats = p->stats;
  const int slot = attackIdx + 1;
  const bool slotOk = slot >= 1 && slot < LOADOUT_ITEMS;
  switch (weapon->type) {
    case LootDef::WEAP_TYPE_STAFF: {
      if (stats.Equippable(weapon) == PlayerStats::EQUIPPABLE_FALSE || !slotOk) return false;
      const LootDef* spell = LoadoutDef(Slot(slot), LootCatalog::CATEGORY_MAGIC);
      return spell && stats.Equippable(spell) == PlayerStats::EQUIPPABLE_TRUE;
    }
    case LootDef::WEAP_TYPE_BOW: {
      if (!slotOk) return false;
      const EquippedLoot& ammo = Slot(slot);
      const InvLoot* entry = ammo.category == LootCatalog::CATEGORY_CONSUMABLE ? p->playerInv.GetLoot(ammo.invIdx) : nullptr;
      return entry && entry->count > 0 && stats.Equippable(weapon) == PlayerStats::EQUIPPABLE_TRUE;
    }
    default: {
      const int e = stats.Equippable(weapon);
      if (e == PlayerStats::EQUIPPABLE_FALSE) return false;
      if (weapon->type == LootDef::WEAP_TYPE_GUNBLADE && attackIdx == 1 && twoHanded[static_cast<size_t>(loadoutIdx & 1)]) {
        const EquippedLoot& off = Slot(LOADOUT_SHIELD);
        if (off.catalogIdx < 0) {
          if (c->anim.animName != "dlattack") return false;
        } else {
          const InvLoot* shot = p->playerInv.GetLoot(off.invIdx);
          if (!shot || shot->count <= 0) return false;
        }
      }
      if (e == PlayerStats::EQUIPPABLE_TWO_HANDED) return twoHanded[static_cast<size_t>(loadoutIdx & 1)];
      return true;
    }
  }
}

float CharEquipment::GetSpellCost(int spellIdx) const {
  const int type = GetMainWeaponType();
  const LootDef* spell = nullptr;
  if (type == LootDef::WEAP_TYPE_STAFF || type == LootDef::WEAP_TYPE_WAND) {
    const int slot = spellIdx + 1;
    if (slot >= 1 && slot < LOADOUT_ITEMS) spell = LoadoutDef(Slot(slot), LootCatalog::CATEGORY_MAGIC);
  } else if (spellIdx == 1 && Slot(LOADOUT_SHIELD).catalogIdx >= LOADOUT_OFFHAND_WEAP_IDX) {
    const LootCatalog* loot = Loaded::lootCatalog;
    const LootDef* off =
        loot ? loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, Slot(LOADOUT_SHIELD).catalogIdx - LOADOUT_OFFHAND_WEAP_IDX)
             : nullptr;
    if (off && off->type == LootDef::WEAP_TYPE_WAND) spell = LoadoutDef(Slot(2), LootCatalog::CATEGORY_MAGIC);
  }
  if (!spell) return 0;
  const bool eqActive = active && c;
  return Magic::GetCost(*spell, eqActive, eqActive && c->stats.GetRingFlag(Rings::RING_CHEAP_MAGIC),
                        eqActive && c->stats.GetRingFlag(Rings::RING_CHEAP_PRAYERS));
}
