// Loot on the ground: all 256 pickup slots live on a floor, each holding a
// few items, stepped once a frame with their glow and smoke and the particle
// pass that ages them. Half the pickups are still falling when timing
// starts. Reports the time per frame and the heap allocations per frame
// (expected 0), and the cost of filling a full table again through Drop
// (which recycles the oldest ordinary pickup).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "content/LootCatalog.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/AllocCounter.h"
#include "world/World.h"

namespace {

using PM = ParticleManager;

constexpr int kFloorRow = 60;

// A world of its own with a 200 x 100 cell map with a floor, and a
// catalogue of three items.
struct PickupWorld {
  OwnProgram program;
  OwnWorld own;
  LootCatalog loot;
  std::unique_ptr<Map> map = std::make_unique<Map>();
  PickupWorld() {
    FrameClock::State().frameTime = 1.0f / 60.0f;
    for (const char* name : {"sword", "arrow", "health_shard"}) {
      LootDef d(name[0] == 's' ? LootCatalog::CATEGORY_WEAPON : LootCatalog::CATEGORY_CONSUMABLE);
      d.name = name;
      loot.category[static_cast<size_t>(d.category)].loot.push_back(d);
    }
    Loaded::State().lootCatalog = &loot;
    map->AllocGrid(200, 100);
    for (int x = 0; x < 200; ++x)
      for (int y = kFloorRow; y < 100; ++y) map->GetCell(x, y).col = Map::COL_FULL;
    MapMgr::Content().map = map.get();
    ParticleCatalog::Init();
    PM::Init();
  }
  ~PickupWorld() { WorldReset::Unload(); }
  static void FillTable() {
    const std::vector<std::string> drops = {"sword", "arrow/12", "health_shard/3"};
    for (int i = 0; i < PickupMgr::MAX_PICKUPS; ++i) {
      // Every other pickup starts high and falls through the timed frames.
      const float y = kFloorRow * 32.0f - (i % 2 ? 600.0f : 50.0f);
      PickupMgr::Drop(drops, Vector2(100.0f + 48.0f * static_cast<float>(i), y), "");
    }
  }
};

void BM_PickupsFullTableFrame(benchmark::State& state) {
  const PickupWorld world;
  PickupWorld::FillTable();
  PickupMgr::Update(FrameClock::State().frameTime * 1.01f);
  PM::UpdateParticles();
  const AllocScope allocScope;
  long long frames = 0;
  for (auto _ : state) {
    PickupMgr::Update(FrameClock::State().frameTime * 1.01f);
    PM::UpdateParticles();
    ++frames;
  }
  const long long allocs = allocScope.Count();
  state.counters["pickups"] = PickupMgr::Count();
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_PickupsFullTableFrame)->Unit(benchmark::kMicrosecond);

void BM_PickupsDropIntoAFullTable(benchmark::State& state) {
  const PickupWorld world;
  PickupWorld::FillTable();
  const std::vector<std::string> drops = {"sword", "arrow/12"};
  for (auto _ : state) benchmark::DoNotOptimize(PickupMgr::Drop(drops, Vector2(500, 1000), ""));
  state.counters["pickups"] = PickupMgr::Count();
}
BENCHMARK(BM_PickupsDropIntoAFullTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
