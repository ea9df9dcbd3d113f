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
};

class Stats {
 public:
  // Friendly name -> stat; guarded by statsLock.
  static inline std::map<std::string, SteamStat, std::less<>> stats;
  static inline std::mutex statsLock;
  // Registration is closed.
  static inline bool inited = false;

  // Registers "deaths" and "boss_kills" (once per process: a later map build
  // registers nothing again).
  static void Init();
  // Registers the boss of a boss-candle text "boss NAME" under the whole
  // text, its stat name NAME upper-cased; nothing after Finalize, for other
  // texts or for a text already registered.
  static void AddBoss(std::string_view text);
  // Closes registration for the process.
  static void Finalize();
  // Wins / (wins + losses) of the boss registered under the candle text, in
  // 0..1; 0 when it is not registered or both counts are 0.
  static float GetBossProg(std::string_view text);
  // The online service's global totals arrived: copied in, counts clamped to
  // 0 or more (only once registration is closed).
  static void OnGlobalStatsReceived();
  // Tests: registration open and empty again.
  static void Reset();

 private:
  static inline bool initRun = false;
};
