#pragma once
// Loot lying in the world: drops of killed monsters, opened chests, thrown
// away items and items that did not fit into an inventory. A pickup is made
// of drop strings (an item id, optionally "/" and a count) and waits in one
// of 256 slots, glowing and falling to the ground, until a player collects
// it. Boss rewards skip the ground and go straight to the players.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"
#include "player/PlayerInv.h"

class Map;
class ParticleList;
class Player;

class Pickup {
 public:
  // Pickup flags: only the main / only the co-op player may take it.
  static constexpr const char* MAIN_PLAYER_FLAG = "#mhp#";
  static constexpr const char* COOP_PLAYER_FLAG = "#chp#";
  // Suffix of the story flag recording that a flagged pickup was taken.
  static constexpr const char* PICKED_UP = "_pkp";

  int ID = 0;
  bool exists = false;
  Vector2 loc{};
  // One item instance per accepted drop string.
  std::vector<InvLoot> loot;
  // A story key (remembered as picked up), MAIN_PLAYER_FLAG,
  // COOP_PLAYER_FLAG, or empty.
  std::string flag;
  // Both co-op players receive the real items.
  bool isSharedDrop = false;
  // Dropped by a player from the inventory: the partner gets nothing.
  bool droppedByCharacter = false;
  // When it was set, for recycling the oldest.
  uint64_t serial = 0;
  bool operator==(const Pickup&) const = default;

  // Turns the drop strings into items (a malformed count or an unknown id
  // is logged and that string skipped), walks the position out of solid
  // ground toward the main player's character, and works out whether the
  // drop is shared (it holds a key or a story material). False when no
  // string gave an item.
  bool Set(const std::vector<std::string>& drops, Vector2 at, std::string_view pickupFlag);
  // Gives the items to player p and removes the pickup. False, with nothing
  // given and the pickup left where it is, when its owner flag names the
  // other player. Works on the slot's items even after an earlier player
  // took it (the co-op partner's share).
  bool AddToInv(Player* p);
  // One 60 Hz step: glow, smoke and a 3 px fall unless the ground is near.
  // `map` is the current map, `back` and `fore` the additive particle pools
  // behind and in front (read once by the step over every pickup).
  void Step(const Map* map, ParticleList& back, ParticleList& fore);

  // A story key rather than an owner flag or nothing.
  bool HasStoryFlag() const;
  // Neither a key nor an item that did not fit into an inventory: may be
  // recycled when every slot is in use.
  bool IsOrdinary() const;

 private:
  void GiveItem(Player& p, const InvLoot& item);
};

struct PickupMgrState {
  static constexpr int MAX_PICKUPS = 256;
  std::array<Pickup, MAX_PICKUPS> pickup = [] {
    std::array<Pickup, MAX_PICKUPS> a{};
    for (int i = 0; i < MAX_PICKUPS; ++i) a[static_cast<size_t>(i)].ID = i;
    return a;
  }();
  // 60 Hz step accumulator (seconds).
  float frame = 0;
  // The slot being collected: never reused by a re-drop while it gives.
  int held = -1;
  uint64_t nextSerial = 1;
  bool operator==(const PickupMgrState&) const = default;
};

class PickupMgr {
 public:
  static constexpr int MAX_PICKUPS = PickupMgrState::MAX_PICKUPS;
  // The current world's pickups.
  static PickupMgrState& State();

  // Sets the drops into the first free slot at loc with the pickup flag.
  // With every slot in use the oldest ordinary pickup makes room (never a
  // key or an inventory overflow). The slot, or -1 when the drop holds no
  // item or no slot can be had (logged).
  static int Drop(const std::vector<std::string>& drops, Vector2 loc, const std::string& flag);
  // Boss rewards: the drops go straight to the main player's inventory and
  // then the co-op player's (the partner gets the consolation item), with no
  // slot involved.
  static void DropAndPickup(const std::vector<std::string>& drops, const std::string& flag);
  // The pickup player p can take now, -1 none: only while p's character
  // stands on the ground, the first in slot order less than 64 px above or
  // below its feet and less than 120 px to either side.
  static int GetPickup(const Player* p);
  // Gives pickup `slot` to player p (Pickup::AddToInv); false when refused
  // or out of range.
  static bool AddToInv(int slot, Player* p);
  static bool IsSharedDrop(int slot) { return Valid(slot) && State().pickup[static_cast<size_t>(slot)].isSharedDrop; }
  // Dropped from an inventory: the partner gets nothing.
  static bool IsCharacterDrop(int slot) { return Valid(slot) && State().pickup[static_cast<size_t>(slot)].droppedByCharacter; }
  // Once per frame from the map update: one 60 Hz step when more than 1/60 s
  // has gathered.
  static void Update(float frameTime);
  static int Count();

 private:
  static bool Valid(int slot) { return slot >= 0 && slot < MAX_PICKUPS; }
  static int FreeSlot();
};
