#include "player/PlayerInv.h"

#include "content/LootCatalog.h"
#include "core/Game1.h"

const LootDef* InvLoot::GetDef() const {
  const LootCatalog* loot = Game1::lootCatalog;
  return loot && catalogIdx >= 0 ? loot->GetLootDef(category, catalogIdx) : nullptr;
}

float InvLoot::GetValue(int value, const Player*) const {
  const LootDef* d = GetDef();
  return d ? d->GetValue(value) : 0.0f;
}

float InvLoot::GetScaledValue(int value, const Player* p, const PlayerStats*, bool) const { return GetValue(value, p); }

InvLoot* PlayerInv::GetLoot(int idx) {
  if (idx < 0 || idx >= TOTAL_INVENTORY) return nullptr;
  InvLoot& l = inventory[static_cast<size_t>(idx)];
  return l.Empty() ? nullptr : &l;
}

const InvLoot* PlayerInv::GetLoot(int idx) const {
  if (idx < 0 || idx >= TOTAL_INVENTORY) return nullptr;
  const InvLoot& l = inventory[static_cast<size_t>(idx)];
  return l.Empty() ? nullptr : &l;
}

// Resolving ids and adding to the inventory come with the inventory code.
void InvLoot::InitFromName(std::string_view) {}
int PlayerInv::Add(const InvLoot&, bool, int) { return -1; }
