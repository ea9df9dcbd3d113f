/*
 * Keeps a table of named counters and turns global win and loss totals into a share per boss.
 * Registration runs Init and AddBoss, then Finalize; until Finalize, arriving totals are ignored,
 * and after it AddBoss adds nothing. Each method takes statsLock for its whole body, so the map
 * can be filled, refreshed and read from different threads.
 */
#include "online/Stats.h"

#include <algorithm>
#include <cctype>

#include "online/SteamServiceMgr.h"

void Stats::Init() {
  StatsState& st = State();
  std::lock_guard<std::mutex> hold(st.statsLock);
  if (st.initRun) return;
  st.initRun = true;
  st.stats["deaths"] = SteamStat{"DEATHS", SteamStat::TYPE_PLAIN, "", "", 0, 0, 0};
  st.stats["boss_kills"] = SteamStat{"BOSS_KILLS", SteamStat::TYPE_PLAIN, "", "", 0, 0, 0};
}

void Stats::AddBoss(std::string_view text) {
  StatsState& st = State();
  static constexpr std::string_view kPrefix = "boss ";
  std::lock_guard<std::mutex> hold(st.statsLock);
  // The text must be longer than the prefix, so "boss " alone is refused. "boss abc" is stored
  // under that whole text, with the stat names ABC, ABC_WIN and ABC_LOSS.
  if (st.inited || text.size() <= kPrefix.size() || text.substr(0, kPrefix.size()) != kPrefix) return;
  if (st.stats.find(text) != st.stats.end()) return;
  std::string statName(text.substr(kPrefix.size()));
  for (char& c : statName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  SteamStat s;
  s.statName = statName;
  s.type = SteamStat::TYPE_BOSS;
  s.win = statName + "_WIN";
  s.loss = statName + "_LOSS";
  st.stats.emplace(std::string(text), std::move(s));
}

void Stats::Finalize() {
  StatsState& st = State();
  std::lock_guard<std::mutex> hold(st.statsLock);
  st.inited = true;
}

float Stats::GetBossProg(std::string_view text) {
  StatsState& st = State();
  std::lock_guard<std::mutex> hold(st.statsLock);
  auto it = st.stats.find(text);
  if (it == st.stats.end() || it->second.type != SteamStat::TYPE_BOSS) return 0.0f;
  // Totals come from every player and may be as large as 64 bits hold: the
  // share is taken in doubles, where their sum cannot overflow.
  const double wins = static_cast<double>(it->second.wins);
  const double total = wins + static_cast<double>(it->second.losses);
  if (total <= 0) return 0.0f;
  return std::clamp(static_cast<float>(wins / total), 0.0f, 1.0f);
}

void Stats::OnGlobalStatsReceived() {
  StatsState& st = State();
  std::lock_guard<std::mutex> hold(st.statsLock);
  if (!st.inited) return;
  // Totals come from every player: a store that reports a negative count
  // counts as none.
  auto total = [](const std::string& name, int64_t& into) {
    int64_t v = 0;
    // A total that cannot be had leaves the previous one standing. The lock is not recursive and
    // is held across this call, so nothing reached from it may call back into Stats.
    if (SteamServiceMgr::GetGlobalStat(name, v)) into = std::max<int64_t>(v, 0);
  };
  for (auto& [friendly, s] : st.stats) {
    if (s.type == SteamStat::TYPE_BOSS) {
      total(s.win, s.wins);
      total(s.loss, s.losses);
    } else {
      total(s.statName, s.value);
    }
  }
}
