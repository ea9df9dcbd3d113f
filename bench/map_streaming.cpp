// The map manager's streaming with a full reserve: 1536 spawn records over a
// map 64 chunks wide, the camera crossing one chunk per iteration (the
// column left behind parked, the one entered unparked), and the world
// update of a steady frame (camera still: nothing moves between pool and
// reserve). Allocations per iteration are reported.
#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "map/Layer.h"
#include "map/MapMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "tests/character/CharWorld.h"
#include "tests/support/AllocCounter.h"
#include "world/World.h"

namespace {

constexpr int kChunks = 64;
constexpr int kRecords = ReserveEntities::RESERVE_CHAR_MAX;
constexpr float kW = ReserveEntities::CHUNK_W, kH = ReserveEntities::CHUNK_H;

class Scene {
 public:
  Scene() {
    benchworld::Start(world_, static_cast<int>(kChunks * kW / 64), static_cast<int>(3 * kH / 32));
    // Records spread evenly over row 1: 24 per chunk column, so a 3 x 3
    // block holds 72 live characters and the rest wait in the reserve.
    auto& recs = world_.map->layer[Layer::LAYER_ENTITIES].seg;
    for (int i = 0; i < kRecords; ++i) {
      Seg s;
      s.texture = i % 4 ? "soldier" : "hero";
      s.loc = Vector2((static_cast<float>(i) + 0.5f) * (kChunks * kW / kRecords), kH * 1.5f);
      s.strFlag = i % 2 ? "drop ring\nflag f" + std::to_string(i) : "npcstyle 1";
      recs.push_back(s);
    }
    Look(0);
    MapMgr::CreateMonsters(false, false);
  }
  ~Scene() { benchworld::Stop(); }
  static void Look(int chunk) {
    PlayerMgr::State().player[0]->camMgr.scroll = Vector2((static_cast<float>(chunk) + 0.5f) * kW, 1.5f * kH);
  }

 private:
  // The benchmark's own world: made fresh with it and dropped after it.
  OwnProgram program_;
  OwnWorld own_;
  chartest::TestWorld world_;
};

void BM_CameraCrossesChunks(benchmark::State& state) {
  Scene scene;
  int chunk = 0, dir = 1;
  int64_t allocs = 0;
  for (auto _ : state) {
    chunk += dir;
    if (chunk == kChunks - 1 || chunk == 0) dir = -dir;
    Scene::Look(chunk);
    AllocScope scope;
    MapMgr::State().reserveEntities.Update();
    allocs += scope.Count();
  }
  state.counters["parked"] = MapMgr::State().reserveEntities.ParkedCount();
  state.counters["allocs_per_crossing"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CameraCrossesChunks)->Unit(benchmark::kMicrosecond);

void BM_WorldUpdateSteadyFrame(benchmark::State& state) {
  Scene scene;
  Scene::Look(20);
  for (int i = 0; i < 10; ++i) MapMgr::Update();
  int64_t allocs = 0;
  for (auto _ : state) {
    AllocScope scope;
    MapMgr::Update();
    allocs += scope.Count();
  }
  state.counters["parked"] = MapMgr::State().reserveEntities.ParkedCount();
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorldUpdateSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
