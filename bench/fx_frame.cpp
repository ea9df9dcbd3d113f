// The particle frame with the combat effects live: every frame a fight's
// worth of blows lands (blood arcs of four kinds, slashes, damage numbers),
// arrows, bolts and daggers fly, pots and bombs burst, shock waves run and
// enchanted swings shed sparks, so the pools stay busy with the real
// behaviours. Reports the update pass and the three draw passes per frame
// (budget: 2 ms update, 3 ms draw) and heap allocations per frame (expected
// 0). Uses the headless backend: the draw figure is the game's side of the
// drawing (culling, sprite batching), not the GPU's.
#include "bench/FxFrame.h"

namespace {

// One iteration is one frame; the argument is the number of blows landing
// each frame.
void BM_FxFrame(benchmark::State& state) {
  const int blows = static_cast<int>(state.range(0));
  fxbench::RunFrames(state, [blows](int frame) { fxbench::CombatWave(frame, blows); });
}
BENCHMARK(BM_FxFrame)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
