#pragma once
// Equipping a player's character by hand in tests: an item put into the
// player's inventory and an equipment slot pointed at it, as the game's
// inventory screen would leave them.
#include <gtest/gtest.h>

#include <string>

#include "character/CharEquipment.h"
#include "player/Player.h"
#include "player/PlayerInv.h"

namespace equip {

// Adds `count` of the catalogue's item `name` to player `p`'s inventory the
// game's way (PlayerInv::Add) and points `slot` at it. The loaded loot
// catalogue must know the item; an unknown item or a full inventory fails
// the calling test (fatal: call through ASSERT_NO_FATAL_FAILURE where the
// test goes on).
inline void Equip(Player& p, EquippedLoot& slot, const std::string& name, int count = 1) {
  InvLoot l;
  l.InitFromName(name);
  ASSERT_FALSE(l.Empty()) << "the loot catalogue has no \"" << name << "\"";
  const int at = p.playerInv.Add(l, false, count);
  ASSERT_GE(at, 0) << "no room in the inventory for " << name;
  const InvLoot& held = p.playerInv.inventory[static_cast<size_t>(at)];
  slot = {held.catalogIdx, held.category, at};
}

// For catalogues a test makes by hand (items without names): `count` of item
// `catalogIdx` of `category` written into the first empty entry of player
// `p`'s inventory, and `slot` pointed at it. A full inventory fails the
// calling test.
inline void Equip(Player& p, EquippedLoot& slot, int category, int catalogIdx, int count = 1) {
  size_t at = 0;
  while (at < p.playerInv.inventory.size() && !p.playerInv.inventory[at].Empty()) ++at;
  ASSERT_LT(at, p.playerInv.inventory.size()) << "no room in the inventory";
  InvLoot& l = p.playerInv.inventory[at];
  l.category = category;
  l.catalogIdx = catalogIdx;
  l.count = count;
  slot = {catalogIdx, category, static_cast<int>(at)};
}

}  // namespace equip
