#pragma once
// The online service (identity, stats, leaderboards). Until the online code
// exists the game runs offline: these entry points do nothing.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/math/Math.h"

class Player;

class SteamServiceMgr {
 public:
  // Set when the main player enters another zone; the board refresh reads
  // the new zone's boards and clears it.
  static inline std::atomic<bool> newArea{false};
  // The boss flags shared with the service's refresh thread: a win and a
  // loss byte for each of 23 bosses. Gameplay fills it only under
  // flagsBufferLock taken with a 1 s time-out, and skips the copy when the
  // lock is not had by then.
  static constexpr int TOTAL_BOSS_FLAGS = 46;
  static inline std::array<uint8_t, TOTAL_BOSS_FLAGS> flagsBuffer{};
  static inline std::timed_mutex flagsBufferLock;
  static void Init();
  static void Update();  // per-frame callbacks
  static void Shutdown();
  // Adds to a user statistic ("DEATHS", boss wins and losses); offline it
  // does nothing.
  static void IncrementStat(const char*, int) {}
  // Leaves player p's message at loc as a bottle and, with writeToServer,
  // uploads it to the area's message board. Comes with the online message
  // traffic; until then nothing happens (as when the service is busy).
  static void AddMessageToWrite(Player*, Vector2, const std::string&, const std::string&, bool) {}
  // Will request board `name` (board traffic state `state`); empty until
  // the board traffic is built (offline nothing is requested).
  static void GetLeaderboard(const std::string&, int) {}
  // The player's persona name on the online service; empty offline (empty
  // until the online identity is built).
  static std::string GetPersonaName() { return {}; }
};
