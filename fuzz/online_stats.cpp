// The stats and achievements a store hands over, as other players and other
// machines left them (totals of every player, the user's own stats and
// achievements: names of any bytes, values of any size), read through the
// online service into the game's stats. Nothing may crash, and what the game
// shows keeps its ranges: no negative count, a boss's share of wins within
// 0..1, a user's stat within 32 bits.
//
// Input: records, each a kind byte (0 a stat of the user, 1 a total, 2 an
// achievement), a name-length byte, the name, and for stats eight bytes of
// value (little-endian).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "base/GameConsole.h"
#include "online/Stats.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineStore.h"
#include "shell/Program.h"

namespace {

// A store that answers every call at once, reading from what it was given.
class GivenStore final : public online::OnlineStore {
 public:
  std::map<std::string, int64_t> mine, totals;
  std::set<std::string> held;

  std::string Kind() const override { return "given"; }
  bool FindOrCreateBoard(const std::string&, online::BoardInfo&, std::string&) override { return false; }
  bool UploadScore(const std::string&, online::UserId, const std::string&, int32_t, std::span<const int32_t>, bool,
                   std::string&) override {
    return false;
  }
  bool ReadGlobal(const std::string&, int, int, std::vector<online::StoredEntry>& out, std::string&) override {
    out.clear();
    return true;
  }
  bool RankOf(const std::string&, online::UserId, int& rank, std::string&) override {
    rank = 0;
    return true;
  }
  bool EntryCount(const std::string&, int& count, std::string&) override {
    count = 0;
    return true;
  }
  bool AddStats(online::UserId, const std::map<std::string, int64_t>&, std::string&) override { return true; }
  bool ReadUserStats(online::UserId, std::map<std::string, int64_t>& out, std::string&) override {
    out = mine;
    return true;
  }
  bool ReadGlobalStats(std::map<std::string, int64_t>& out, std::string&) override {
    out = totals;
    return true;
  }
  bool SetAchievement(online::UserId, const std::string&, std::string&) override { return true; }
  bool ReadAchievements(online::UserId, std::set<std::string>& out, std::string&) override {
    out = held;
    return true;
  }
  bool ResetUser(online::UserId, bool, std::string&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameConsole::SetSink([](std::string_view) {});
  auto store = std::make_unique<GivenStore>();
  std::set<std::string> names = {"DEATHS", "BOSS_KILLS", "GRIFFIN_WIN", "GRIFFIN_LOSS"};
  size_t at = 0;
  while (size - at >= 2) {
    const int kind = data[at] % 3;
    const size_t len = std::min<size_t>(data[at + 1], size - at - 2);
    const std::string name(reinterpret_cast<const char*>(data + at + 2), len);
    at += 2 + len;
    names.insert(name);
    if (kind == 2) {
      store->held.insert(name);
      continue;
    }
    uint64_t v = 0;
    for (int k = 0; k < 8 && at < size; ++k) v |= uint64_t{data[at++]} << (8 * k);
    (kind == 0 ? store->mine : store->totals)[name] = static_cast<int64_t>(v);
  }

  OwnProgram program;  // each input's stats and service of its own
  Stats::Init();
  Stats::AddBoss("boss griffin");
  Stats::Finalize();
  SteamServiceMgr::Start(std::move(store), online::Identity{1, "fuzz"}, false);
  SteamServiceMgr::Service()->WaitIdle();
  SteamServiceMgr::Update();
  for (const std::string& name : names) {
    int32_t value = 0;
    SteamServiceMgr::Service()->GetStat(name, value);
    SteamServiceMgr::GetHasAchievement(name);
  }
  SteamServiceMgr::IncrementStat("DEATHS", 1);
  SteamServiceMgr::IncrementStat("BOSS_KILLS", -1);
  {
    std::lock_guard<std::mutex> hold(Stats::State().statsLock);
    for (const auto& [friendly, s] : Stats::State().stats)
      if (s.value < 0 || s.wins < 0 || s.losses < 0) std::abort();
  }
  const float share = Stats::GetBossProg("boss griffin");
  if (!(share >= 0.0f && share <= 1.0f)) std::abort();
  SteamServiceMgr::Shutdown();
  return 0;
}
