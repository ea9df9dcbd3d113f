#pragma once
// Player statistics and the boss win/loss statistics. The plain stats and
// the bosses named by the map's boss candles are registered once; the global
// totals of every registered stat come in after each global stats request
// and light the boss candles.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

struct SteamStat {
  static constexpr int TYPE_PLAIN = 0;
  static constexpr int TYPE_BOSS = 1;
  std::string statName;
  int type = TYPE_PLAIN;
  // For bosses, the win and loss stat names: statName + "_WIN", "_LOSS".
  std::string win, loss;
  int64_t value = 0, wins = 0, losses = 0;
  bool operator==(const SteamStat&) const = default;
};

struct StatsState;

class Stats {
 public:
  // The running program's stats (the current program's).
  static StatsState& State();

  // Registers "deaths" and "boss_kills" (once per program: a later map build
  // registers nothing again).
  static void Init();
  // Registers the boss of a boss-candle text "boss NAME" under the whole
  // text, its stat name NAME upper-cased; nothing after Finalize, for other
  // texts or for a text already registered.
  static void AddBoss(std::string_view text);
  // Closes registration for the program.
  static void Finalize();
  // Wins / (wins + losses) of the boss registered under the candle text, in
  // 0..1; 0 when it is not registered or both counts are 0.
  static float GetBossProg(std::string_view text);
  // The online service's global totals arrived: copied in, counts clamped to
  // 0 or more (only once registration is closed).
  static void OnGlobalStatsReceived();
};

// The stats as the running program holds them: none registered, registration
// open.
struct StatsState {
  // Friendly name -> stat; guarded by statsLock.
  std::map<std::string, SteamStat, std::less<>> stats;
  // The map is read while drawing and by the online pump, and filled by the
  // map build, which may run on the loader thread. The lock guards this
  // part's map and nothing else, so it lives beside it: a second program's
  // stats have a lock of their own.
  std::mutex statsLock;
  // Registration is closed.
  bool inited = false;
  // The plain stats are registered.
  bool initRun = false;
};
