// The online stores: board uploads and range reads per second through the
// service (queued to its worker, answered, delivered by the pump), for the
// memory store, an SQLite file and a real redis-server on loopback; and the
// longest frame of a game whose store answers slowly, which must stay what
// it is with a fast store (the frame never waits on the store).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineService.h"
#include "tests/support/RedisServer.h"

namespace {

enum Backend { MEMORY, SQLITE, REDIS };

// One folder and one server for the whole run.
struct Places {
  std::filesystem::path dir;
  std::unique_ptr<RedisServer> redis;
  std::map<std::string, std::shared_ptr<online::MemoryData>> memory;
  Places() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vi_bench_online_XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~Places() {
    redis.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Places& GetPlaces() {
  static Places p;
  return p;
}

std::unique_ptr<online::OnlineStore> Open(Backend b, const std::string& name, std::string& error) {
  Places& p = GetPlaces();
  switch (b) {
    case MEMORY: {
      auto& data = p.memory[name];
      if (!data) data = online::NewMemoryData();
      return online::CreateMemoryStore(data);
    }
    case SQLITE:
      return online::CreateSqliteStore((p.dir / (name + ".db")).string(), error);
    case REDIS:
      if (!p.redis) p.redis = std::make_unique<RedisServer>();
      if (!p.redis->Error().empty()) {
        error = p.redis->Error();
        return nullptr;
      }
      return online::CreateRedisStore("127.0.0.1", p.redis->Port(), name + ":");
  }
  return nullptr;
}

// Waits for the worker, then delivers: one request's round trip.
void Settle(online::OnlineService& s) {
  s.WaitIdle();
  s.Pump();
}

void BM_Upload(benchmark::State& state) {
  std::string error;
  auto store = Open(static_cast<Backend>(state.range(0)), "upload" + std::to_string(state.range(0)), error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  online::OnlineService s(std::move(store), {1, "bench"});
  std::vector<int32_t> details(51, 7);
  int32_t score = 0;
  for (auto _ : state) {
    bool ok = false;
    s.UploadScore("SEQ_BENCH_0", ++score, details, true, [&](bool r) { ok = r; });
    Settle(s);
    if (!ok) state.SkipWithError("an upload failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RangeRead(benchmark::State& state) {
  std::string error;
  const auto backend = static_cast<Backend>(state.range(0));
  const std::string name = "read" + std::to_string(state.range(0));
  // A board of 200 players, read 11 entries from its middle as the game does.
  {
    for (int k = 0; k < 200; ++k) {
      auto store = Open(backend, name, error);
      if (!store) {
        state.SkipWithError(error.c_str());
        return;
      }
      online::OnlineService writer(std::move(store), {static_cast<online::UserId>(100 + k), "w"});
      writer.UploadScore("MSG_BENCH_0", k, std::vector<int32_t>(27, k), true, [](bool) {});
      Settle(writer);
    }
  }
  online::OnlineService s(Open(backend, name, error), {1, "bench"});
  size_t entries = 0;
  for (auto _ : state) {
    s.DownloadEntries("MSG_BENCH_0", online::DataRequest::Global, 100, 110,
                      [&](bool, const online::Download& d) { entries += d.entries.size(); });
    Settle(s);
  }
  if (entries != 11 * static_cast<size_t>(state.iterations())) state.SkipWithError("short read");
  state.SetItemsProcessed(state.iterations());
}

// A memory store that takes `delay` for every call.
class SlowStore final : public online::OnlineStore {
 public:
  explicit SlowStore(std::chrono::milliseconds delay)
      : inner_(online::CreateMemoryStore(online::NewMemoryData())), delay_(delay) {}
  std::string Kind() const override { return "slow"; }
  bool FindOrCreateBoard(const std::string& n, online::BoardInfo& o, std::string& e) override {
    return Wait(), inner_->FindOrCreateBoard(n, o, e);
  }
  bool UploadScore(const std::string& b, online::UserId u, const std::string& p, int32_t s, std::span<const int32_t> d,
                   bool f, std::string& e) override {
    return Wait(), inner_->UploadScore(b, u, p, s, d, f, e);
  }
  bool ReadGlobal(const std::string& b, int f, int l, std::vector<online::StoredEntry>& o, std::string& e) override {
    return Wait(), inner_->ReadGlobal(b, f, l, o, e);
  }
  bool RankOf(const std::string& b, online::UserId u, int& r, std::string& e) override {
    return Wait(), inner_->RankOf(b, u, r, e);
  }
  bool EntryCount(const std::string& b, int& c, std::string& e) override { return Wait(), inner_->EntryCount(b, c, e); }
  bool AddStats(online::UserId u, const std::map<std::string, int64_t>& d, std::string& e) override {
    return Wait(), inner_->AddStats(u, d, e);
  }
  bool ReadUserStats(online::UserId u, std::map<std::string, int64_t>& o, std::string& e) override {
    return Wait(), inner_->ReadUserStats(u, o, e);
  }
  bool ReadGlobalStats(std::map<std::string, int64_t>& o, std::string& e) override {
    return Wait(), inner_->ReadGlobalStats(o, e);
  }
  bool SetAchievement(online::UserId u, const std::string& n, std::string& e) override {
    return Wait(), inner_->SetAchievement(u, n, e);
  }
  bool ReadAchievements(online::UserId u, std::set<std::string>& o, std::string& e) override {
    return Wait(), inner_->ReadAchievements(u, o, e);
  }
  bool ResetUser(online::UserId u, bool a, std::string& e) override { return Wait(), inner_->ResetUser(u, a, e); }

 private:
  void Wait() const { std::this_thread::sleep_for(delay_); }
  std::unique_ptr<online::OnlineStore> inner_;
  std::chrono::milliseconds delay_;
};

// 600 frames of the service's part of a game, 2 ms apart: a board read, a
// stat and a message upload asked for now and then, the pump every frame. Reports the
// longest frame in microseconds; arg 0: the store's delay per call in ms.
void BM_FrameWithSlowStore(benchmark::State& state) {
  double longest = 0;
  for (auto _ : state) {
    SteamServiceMgr::Start(std::make_unique<SlowStore>(std::chrono::milliseconds(state.range(0))), {1, "bench"}, false);
    for (int frame = 0; frame < 600; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      if (frame % 60 == 0)
        SteamServiceMgr::GetLeaderboard("SEQ_BENCH_0", SteamServiceMgr::LEADER_STATE_FINDING_SEQ_FOR_READ);
      if (frame % 90 == 0) SteamServiceMgr::IncrementStat("DEATHS", 1);
      if (frame % 120 == 0)
        SteamServiceMgr::GetLeaderboard("MSG_BENCH_0", SteamServiceMgr::LEADER_STATE_FINDING_MSG_FOR_WRITE);
      SteamServiceMgr::Update();
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, us);
      // The rest of a (short) frame: the store answers meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    state.PauseTiming();
    SteamServiceMgr::Shutdown();
    state.ResumeTiming();
  }
  state.counters["longest_frame_us"] = longest;
}

}  // namespace

// Real time: the work is on the service's worker thread (and the server).
BENCHMARK(BM_Upload)->ArgName("store")->Arg(MEMORY)->Arg(SQLITE)->Arg(REDIS)->UseRealTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_RangeRead)
    ->ArgName("store")
    ->Arg(MEMORY)
    ->Arg(SQLITE)
    ->Arg(REDIS)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithSlowStore)->ArgName("delay_ms")->Arg(0)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
