#pragma once
// Loot lying in the world: drop strings (an item id, optionally "/" and a
// count) set into one of 256 pickup slots. The slots, collecting and
// drawing come with the pickup code.
#include <string>
#include <vector>

#include "platform/math/Vector.h"

class PickupMgr {
 public:
  static constexpr int MAX_PICKUPS = 256;
  // Will mark all 256 pickups gone when a game starts (empty until the
  // pickup code is built).
  static void Reset() {}
  // Sets the drops into the first free slot at loc with the pickup flag;
  // the slot, or -1 when none is free (the drop is lost). Until the pickup
  // code exists no slot is ever free.
  static int Drop(const std::vector<std::string>&, Vector2, const std::string&) { return -1; }
  // Both co-op players receive the real items of pickup `slot`.
  static bool IsSharedDrop(int) { return false; }
  // Will give the pickup player p can take now, -1 none.
  static int GetPickup(const class Player*) { return -1; }
  // Will give pickup `slot` to player p and remove it.
  static void AddToInv(int, class Player*) {}
  // Whether pickup `slot` was dropped by a character (not world loot).
  static bool IsCharacterDrop(int) { return true; }
  // Will give the drops at once to the main player and then the co-op
  // player (boss rewards); empty until the pickup code is built.
  static void DropAndPickup(const std::vector<std::string>&, const std::string&) {}
};
