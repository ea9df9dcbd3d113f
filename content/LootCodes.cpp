/*
 * Works out what spells cost and how strongly a caster's stats scale a value, and stores the sheet
 * index that consumables draw from. One cost rule uses a definition handed in, the other searches
 * the loaded catalogue; scaling and the ownership test depend on their arguments alone.
 */
#include "content/LootCodes.h"

#include <algorithm>

#include "base/Loaded.h"
#include "base/SheetIndex.h"
#include "content/LootCatalog.h"

void Consumables::Init() {
  Init([](const std::string& name) { return SheetIndex::GetTextureIdx(name); });
}

void Consumables::Init(const std::function<int(const std::string&)>& getTextureIdx) {
  State().consumableTexIdx = getTextureIdx ? getTextureIdx("consumables") : 0;
}

float Magic::GetCost(const LootDef& spell, bool equipmentActive, bool wornCheapMagic,
                     bool wornCheapPrayers) {
  float cost = spell.GetValue(LootDef::MAGIC_COST);
  if (equipmentActive) {
    bool spellType = spell.type >= TYPE_ELEMENTAL_SPELL && spell.type <= TYPE_BLOOD_INCANTATION;
    bool prayerType = spell.type == TYPE_HOLY_SPELL || spell.type == TYPE_HOLY_INCANTATION;
    // The two type groups do not overlap, so the discount applies at most once: a cost of 20
    // becomes 18 even with both flags set.
    if ((spellType && wornCheapMagic) || (prayerType && wornCheapPrayers)) cost *= 0.9f;
  }
  return cost;
}

float Magic::GetCost(int type, int flags) {
  if (Loaded::State().lootCatalog) {
    for (const LootDef& def : Loaded::State().lootCatalog->category[LootCatalog::CATEGORY_MAGIC].loot) {
      if (def.type == type && def.flags == flags) return def.GetValue(LootDef::MAGIC_COST);
    }
  }
  return 5.0f;
}

float Magic::GetScaledValue(float value, int scale, float cappedMag, float cappedWis,
                            bool priestBonus, bool mageBonus) {
  switch (scale) {
    case SCALE_WISDOM: {
      float v = value * (1.0f + 0.02f * cappedWis);
      return priestBonus ? v * 1.1f : v;
    }
    case SCALE_MAGIC: {
      // Magic 25 turns 10 into 15, or 16.5 with the mage bonus.
      float v = value * (1.0f + 0.02f * cappedMag);
      return mageBonus ? v * 1.1f : v;
    }
    case SCALE_BALANCED:
      return value * (1.0f + 0.01f * cappedMag + 0.01f * cappedWis);
    case SCALE_SPIRIT:
      // The weaker stat decides, so raising just the stronger one gains nothing.
      return value * (1.0f + 0.02f * std::min(cappedMag, cappedWis));
    default:
      return value;
  }
}

bool Magic::GetPlayerAlreadyHas(std::span<const LootRef> inventory, int index) {
  // Indices restart in each category, so the index alone could match a weapon.
  return std::any_of(inventory.begin(), inventory.end(), [index](const LootRef& item) {
    return item.category == LootCatalog::CATEGORY_MAGIC && item.catalogIdx == index;
  });
}
