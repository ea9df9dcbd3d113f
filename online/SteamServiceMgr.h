#pragma once
// The online service (identity, stats, leaderboards). Until the online code
// exists the game runs offline: these entry points do nothing.
#include <atomic>

class SteamServiceMgr {
 public:
  // Set when the main player enters another zone; the board refresh reads
  // the new zone's boards and clears it.
  static inline std::atomic<bool> newArea{false};
  static void Init();
  static void Update();  // per-frame callbacks
  static void Shutdown();
  // Adds to a user statistic ("DEATHS", boss wins and losses); offline it
  // does nothing.
  static void IncrementStat(const char*, int) {}
};
