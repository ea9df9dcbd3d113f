// The world update with every moving part of the map busy: the full 32
// platforms moving (16 elevators, two spin hubs of four arms, a water wheel
// of six planks, two skiffs sailing again and again) with riders, the full
// 320 rot-wood pieces trodden, broken and regrown, the blink clock and
// sixteen rune blocks beside a rune owner. Reports the frame time and the
// heap allocations per frame (expected 0).
#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/BlinkPlatMgr.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/Textures.h"
#include "shell/Program.h"
#include "tests/character/CharWorld.h"
#include "tests/character/PlatformWorld.h"
#include "tests/support/AllocCounter.h"
#include "world/World.h"

namespace {

class Scene {
 public:
  Scene() {
    benchworld::Start(world_, platworld::kCols, platworld::kRows);
    Player& p = *PlayerMgr::State().player[0];
    p.runes[BlinkPlatMgr::RUNE_RED] = p.runes[BlinkPlatMgr::RUNE_BLUE] = true;
    p.camMgr.scroll = platworld::CellLoc(120, 100);
    platworld::InstallSheet();
    platworld::Build(*world_.map);
    const int hero = CharMgr::AddCharacter("hero", platworld::CellLoc(124, 111), Character::FACE_RIGHT, 0,
                                           Character::TEAM_GOOD_GUYS);
    if (hero > -1) {
      CharMgr::State().character[hero].SetPlayerIdx(0);
      CharMgr::State().character[hero].buffs.torch = 1;
    }
    // A rider on every fourth platform.
    for (int i = 0; i < MapEntityMgr::State().platformCount; i += 4) {
      const int c = CharMgr::AddCharacter("soldier", MapEntityMgr::State().platform[static_cast<size_t>(i)].segLoc,
                                          Character::FACE_RIGHT, -1, Character::TEAM_BAD_GUYS);
      if (c > -1) CharMgr::State().character[c].platform = i;
    }
  }
  ~Scene() { benchworld::Stop(); }
  Map& GetMap() { return *world_.map; }

 private:
  // The benchmark's own world: made fresh with it and dropped after it.
  OwnProgram program_;
  OwnWorld own_;
  chartest::TestWorld world_;
};

void BM_WorldUpdateEveryPlatformBusy(benchmark::State& state) {
  Scene scene;
  Map& map = scene.GetMap();
  int frame = 0;
  for (; frame < 120; ++frame) {
    platworld::KeepBusy(map, frame);
    MapMgr::Update();
  }
  int64_t allocs = 0;
  int64_t broken = 0;
  for (auto _ : state) {
    AllocScope scope;
    platworld::KeepBusy(map, frame++);
    MapMgr::Update();
    allocs += scope.Count();
    for (int i = 0; i < MapEntityMgr::State().rotWoodCount; ++i)
      broken += MapEntityMgr::State().rotWood[static_cast<size_t>(i)].phase == RotWood::PHASE_DESTROYED ? 1 : 0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["platforms"] = MapEntityMgr::State().platformCount;
  state.counters["rot_wood"] = MapEntityMgr::State().rotWoodCount;
  state.counters["broken_per_frame"] = static_cast<double>(broken) / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
}
BENCHMARK(BM_WorldUpdateEveryPlatformBusy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
