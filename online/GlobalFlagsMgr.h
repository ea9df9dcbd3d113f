#pragma once
// The boss flags the online service reports for the player: which bosses the
// player has beaten and how often each has killed the player.
#include <array>
#include <cstdint>

#include "online/SteamServiceMgr.h"

class Player;

class GlobalFlagsMgr {
 public:
  // Will fill `buffer` from p's bestiary (the caller holds the buffer's
  // lock; empty until the boss flags are built).
  static void SetBossFlagsFromPlayer(const Player&, std::array<uint8_t, SteamServiceMgr::TOTAL_BOSS_FLAGS>&) {}
};
