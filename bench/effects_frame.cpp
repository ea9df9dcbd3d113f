// A dense fight frame with the heavy effects live on top of the combat
// effects of fx_frame: four dragons breathing chained fire streams (with
// their middle flames and licks), gas blasts, sorcery bolts of every kind,
// blunderbuss volleys with their pellets and flint shots, rolling boulders
// and burning ground. Argument 0 runs the combat effects alone, 1 adds the
// heavy ones, so the two rows of one run give their cost as a ratio.
// Reports the update pass and the three draw passes per frame and heap
// allocations per frame (expected 0), headless (the game's side of the
// drawing, not the GPU's).
//
//   build/bench/bench_effects_frame --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
#include <array>

#include "bench/FxFrame.h"
#include "particles/fx/BreathFx.h"
#include "particles/fx/FxKit.h"

namespace {

using fxbench::PC;
using fxbench::PM;
using fxbench::Spot;

constexpr int kBlows = 12;
constexpr int kDragons = 4;

// The last flame of each dragon's stream (-1: the stream starts again).
std::array<int, kDragons> g_lastFlame;

// One dragon's breath this frame: a flame chained to the last one through
// a middle flame, and three licks, as the frame trigger makes them.
void Breathe(int dragon, int frame) {
  const Vector2 mouth(-800.0f + 500.0f * static_cast<float>(dragon), -200);
  const Vector2 v(dragon % 2 ? -500.0f : 500.0f, 150.0f + static_cast<float>(frame % 7) * 20);
  int& last = g_lastFlame[static_cast<size_t>(dragon)];
  if (frame % 90 == 0) last = -1;  // a new breath
  const int head = PM::AddAdditiveParticle(PC::DRAGON_FIRE, mouth, v, 1, 0, dragon % 2, -1);
  for (int i = 0; i < 3; ++i) PM::AddAdditiveParticle(PC::DRAGON_FIRE_BIT, mouth, v, 0.5f, 0, dragon % 2, -1);
  Particle* now = fx::At(PM::FORE_ADD, head);
  if (!now) {
    last = -1;
    return;
  }
  if (const Particle* prev = fx::At(PM::FORE_ADD, last); prev && prev->exists && prev->type == PC::DRAGON_FIRE) {
    const int mid = PM::AddAdditiveParticle(PC::DRAGON_FIRE, (now->loc + prev->loc) * 0.5f,
                                            (now->traj + prev->traj) * 0.5f, 1, 0, dragon % 2, -1);
    if (Particle* m = fx::At(PM::FORE_ADD, mid)) {
      fx::LinkFlame(*m, PM::FORE_ADD, last);
      fx::LinkFlame(*now, PM::FORE_ADD, mid);
    }
  }
  last = head;
}

void HeavyWave(int frame) {
  for (int d = 0; d < kDragons; ++d) Breathe(d, frame);
  const Vector2 at = Spot(frame * 7);
  for (int i = 0; i < 2; ++i) {
    const int kind = (frame * 2 + i) % 10;
    PM::AddAdditiveParticle(PC::SORCEROR_BOLT, at, Vector2(i ? 600.0f : -600.0f, -100), 1, 0, kind, -1);
  }
  if (frame % 60 == 0) {
    PM::AddNormalParticle(PC::GAS_BLAST_FARM, Spot(frame), Vector2(), 1, 0, 0, -1);
    PM::AddNormalParticle(PC::GAS_BLAST_FARM, Spot(frame + 3), Vector2(), 1, 0, 0, -1);
  }
  if (frame % 20 == 0) {
    for (int i = 0; i < 5; ++i)
      PM::AddAdditiveParticle(PC::BLUNDER_SHOT, at, Vector2(1500, -100.0f + 50.0f * static_cast<float>(i)), 1, 0, 0,
                              -1);
    for (int i = 0; i < 15; ++i) {
      const int s = PM::AddAdditiveParticle(
          PC::MUZZLE_FLASH, at, Vector2(2000, -300.0f + 40.0f * static_cast<float>(i)), 0.6f, 0, 13 + i % 2, -1);
      if (Particle* p = fx::At(PM::FORE_ADD, s)) p->grounded = true;
    }
    PM::AddNormalParticle(PC::FLINT_SHOT, at, Vector2(1200, 0), 1, 0, 10, -1);
  }
  if (frame % 15 == 0)
    for (int i = 0; i < 4; ++i)
      PM::AddAdditiveParticle(PC::FLAME_TRAIL, at, Vector2(-300.0f + 200.0f * static_cast<float>(i), -200), 0.5f, 0, -1,
                              -1);
  if (frame % 120 == 0) PM::AddNormalParticle(PC::BOULDER, Vector2(-900, 300), Vector2(300, -10), 1, 0, 0, -1);
}

void BM_EffectsFrame(benchmark::State& state) {
  const bool heavy = state.range(0) != 0;
  g_lastFlame.fill(-1);
  fxbench::RunFrames(state, [heavy](int frame) {
    fxbench::CombatWave(frame, kBlows);
    if (heavy) HeavyWave(frame);
  });
}
BENCHMARK(BM_EffectsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
