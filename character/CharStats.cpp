#include "character/CharStats.h"

#include <string>

#include "audio/Sound.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "core/DebugMgr.h"
#include "core/Game1.h"
#include "core/GameStateManager.h"

namespace {

const LootDef* Item(const EquippedLoot& e, int category) {
  const LootCatalog* loot = Game1::lootCatalog;
  if (!loot || e.catalogIdx < 0 || e.category != category) return nullptr;
  return loot->GetLootDef(category, e.catalogIdx);
}

}  // namespace

float CharStats::GetMaxHP() const {
  if (c->playerIdx > -1) {
    const float h = FRESH_PLAYER_HP;
    if (c->hpCapDmg > h / 2) c->hpCapDmg = h / 2;
    return h - c->hpCapDmg;
  }
  const MonsterDef* kind = c->GetDef();
  if (!kind) return 0;
  float h = kind->hp;
  if (kind->name == "veskbat") return static_cast<float>(FRESH_PLAYER_LEVEL);
  if (GameStateManager::coopPlayerIdx > -1) h *= 1.5f;
  const float n = static_cast<float>(GameStateManager::playthroughCount);
  if (n > 0) {
    h = 1.5f * h + 0.1f * h * n + 50 * n + 80;
    if (c->boss) h += 2000 + 500 * n;
  }
  return h;
}

float CharStats::GetMaxSP() const {
  if (c->playerIdx > -1) {
    if (DebugMgr::godMode) c->spCapDmg = 0;
    const float cap = GetRingFlag(Rings::RING_MP_MOAT) ? c->spCapDmg / 2 : c->spCapDmg;
    return FRESH_PLAYER_SP - cap;
  }
  const MonsterDef* kind = c->GetDef();
  return kind ? kind->stamina : 0;
}

float CharStats::GetMaxPoise() const {
  if (c->playerIdx > -1) {
    if (!c->equipment.active) return 0;
    float sum = 0;
    for (const EquippedLoot* e : {&c->equipment.helm, &c->equipment.armor, &c->equipment.gloves, &c->equipment.boots})
      if (const LootDef* d = Item(*e, LootCatalog::CATEGORY_ARMOR)) sum += d->GetValue(LootDef::ARMOR_POISE);
    return sum / 2;
  }
  const MonsterDef* kind = c->GetDef();
  return kind ? kind->poise : 0;
}

float CharStats::GetEquipWeight() const {
  if (c->playerIdx < 0) return 0;
  const CharEquipment& eq = c->equipment;
  float w = 0;
  for (const EquippedLoot* e : {&eq.helm, &eq.armor, &eq.gloves, &eq.boots})
    if (const LootDef* d = Item(*e, LootCatalog::CATEGORY_ARMOR)) w += d->weight;
  if (const LootDef* main = eq.GetMainWeapon()) w += main->weight;
  // The off-hand item counts for loadouts that take a shield.
  const int mainType = eq.GetMainWeaponType();
  const bool takesShield = !(mainType == LootDef::WEAP_TYPE_BOW || mainType == LootDef::WEAP_TYPE_CROSSBOW ||
                             mainType == LootDef::WEAP_TYPE_STAFF || mainType == LootDef::WEAP_TYPE_FLINTLOCK ||
                             mainType == LootDef::WEAP_TYPE_TORCH ||
                             (mainType == LootDef::WEAP_TYPE_GUNBLADE &&
                              eq.Slot(CharEquipment::LOADOUT_SHIELD).category == LootCatalog::CATEGORY_CONSUMABLE));
  if (takesShield) {
    const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
    const LootCatalog* loot = Game1::lootCatalog;
    if (loot && off.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) {
      if (const LootDef* d = loot->GetLootDef(LootCatalog::CATEGORY_WEAPON,
                                              off.catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX))
        w += d->weight;
    } else if (const LootDef* d = Item(off, LootCatalog::CATEGORY_SHIELD)) {
      w += d->weight;
    }
  }
  return w;
}

float CharStats::GetMaxEquipWeight() const { return c->playerIdx > -1 ? FRESH_PLAYER_MAX_EQUIP_WEIGHT : 30.0f; }

float CharStats::GetWeightPerc() const {
  const float m = GetMaxEquipWeight();
  return m > 0 ? GetEquipWeight() / m : 0;
}

int CharStats::WeightClassOf(float w, float m) {
  if (w <= 0.25f * m) return WEIGHT_LIGHT;
  if (w <= 0.5f * m) return WEIGHT_MID;
  if (w <= 0.75f * m) return WEIGHT_MID_HEAVY;
  if (w <= m) return WEIGHT_HEAVY;
  return WEIGHT_OVERBURDENED;
}

int CharStats::GetWeightClass() const {
  if (c->playerIdx < 0) return WEIGHT_LIGHT;
  return WeightClassOf(GetEquipWeight(), GetMaxEquipWeight());
}

bool CharStats::GetCharmFlag(int flag) const {
  const LootDef* d = Item(c->equipment.Slot(CharEquipment::LOADOUT_CHARM), LootCatalog::CATEGORY_RING);
  return d && d->flags == flag;
}

bool CharStats::GetRingFlag(int flag) const {
  if (!c->equipment.active) return false;
  for (const EquippedLoot& r : c->equipment.ring)
    if (const LootDef* d = Item(r, LootCatalog::CATEGORY_RING); d && d->flags == flag) return true;
  // Armour and shield specials also count for players once their
  // requirement check exists (player statistics); until then only rings.
  return false;
}

void CharStats::PlayStep() const {
  const MonsterDef* kind = c->GetDef();
  if (!kind) return;
  if (kind->type == MonsterDef::TYPE_NPC) {
    const int wc = GetWeightClass();
    Sound::Play3DSound(wc == 0 ? "footstep" : (wc == 1 ? "mfootstep" : "hfootstep"), c->loc, 0);
  } else if (!kind->stepSnd.empty()) {
    Sound::Play3DSound(kind->stepSnd, c->loc, 0);
  }
}
