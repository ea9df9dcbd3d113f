#pragma once
// What the particle-frame benchmarks share: a headless screen with a
// "sprites" sheet, fresh pools, a fight's worth of combat effects landing
// every frame, and the timed frame loop that reports the update pass and the
// three draw passes per frame and the heap allocations per frame. The draw
// figure is the game's side of the drawing (culling, sprite batching), not
// the GPU's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/Rand.h"
#include "particles/HitManager.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/headless/Headless.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/HeadlessSprites.h"
#include "world/World.h"

namespace fxbench {

using PC = ParticleCatalog;
using PM = ParticleManager;

// The screen spans -960..960 x -540..540 around the origin.
inline Vector2 Spot(int i) {
  return Vector2(static_cast<float>((i * 397) % 1700 - 850), static_cast<float>((i * 211) % 900 - 450));
}

// One frame's new melee and projectile effects, with `blows` blows landing
// (blood arcs of four kinds, slashes, damage numbers, elemental sparks,
// arrows, bolts, daggers, pots and bombs, shock waves, rune circles).
inline void CombatWave(int frame, int blows) {
  static constexpr int kArcKinds[] = {3, 5, 10, 7, 6, 8, 2, 0};
  for (int i = 0; i < blows; ++i) {
    const int n = frame * blows + i;
    const Vector2 at = Spot(n);
    HitManager::AddArc(at, Vector2((i % 2 ? 1.5f : -1.5f), 1.0f), 0.3f * static_cast<float>(i), -1, kArcKinds[n % 8],
                       i % 3 == 0);
    PM::AddNormalParticle(PC::SLASH, at, Vector2(2, 1.2f), 0, 0.2f, i % 2, -1);
    PM::AddNormalParticle(PC::HIT_NUMBER, at, Vector2(), 12.5f, 0, 0, 40 + n % 60);
    PM::AddAdditiveParticle(PC::ELEMENTAL_BIT, at, Vector2(30, -20), 0.3f, 0, 1 + n % 6, -1);
    PM::AddAdditiveParticle(PC::ELEMENTAL_DECAY, at, Vector2(), 1, 0, 1 + n % 6, -1);
    PM::AddSubtractiveParticle(PC::BLOOD_SPRAY, at, Vector2(200, -300), 1, 0, 0, -1);
  }
  const Vector2 at = Spot(frame);
  if (frame % 2 == 0) PM::AddNormalParticle(PC::ARROW, at, Vector2(1200, -100), 1, 0, 12, -1);
  if (frame % 3 == 0) PM::AddNormalParticle(PC::BOLT, at, Vector2(-1200, -50), 1, 0, 14, -1);
  if (frame % 4 == 0) PM::AddNormalParticle(PC::DAGGER, at, Vector2(800, -300), 1, 0, 63, -1);
  if (frame % 10 == 0) {
    static constexpr int kThrown[] = {PC::FIREPOT, PC::WATERPOT, PC::BLOOD_POT, PC::GRENADO, PC::POTS_AUX, PC::HOOK};
    PM::AddNormalParticle(kThrown[(frame / 10) % 6], at, Vector2(400, -600), 1, 0, 0, -1);
    PM::AddSubtractiveParticle(PC::BRAIN_BIT, at, Vector2(100, -400), 1, 0, 0, -1);
  }
  if (frame % 30 == 0) {
    PM::AddNormalParticle(PC::MEGA_SMASH_FARM, at, Vector2(-1000, 0), 0, 0, -1, -1);
    PM::AddNormalParticle(PC::MEGA_SMASH_FARM_TALL, at, Vector2(1000, 0), 0, 0, -1, -1);
    PM::AddNormalParticle(PC::SWORD_RUNE_CIRCLE, at, Vector2(), 0, 0, 1, -1);
  }
}

// Live records in all pools.
inline long long LiveRecords() {
  long long n = 0;
  for (const ParticleList& l : PM::State().particleList)
    for (int i = 0; i < l.totalParticles; ++i) n += l.particle[static_cast<size_t>(i)].exists ? 1 : 0;
  return n;
}

// A world of its own (no characters, fresh pools), a headless screen and a
// fixed seed.
struct Stage {
  OwnProgram program;
  OwnWorld own;
  HeadlessSprites sprites{false};

  Stage() {
    FrameClock::State().frameTime = 1.0f / 60.0f;
    Rand::Seed(11);
    ParticleCatalog::Init();
    PM::Init();
  }
  ~Stage() { WorldReset::Unload(); }
};

// The timed frames: one iteration is one frame, update() timed apart from
// draw(). Counters: update_us, draw_us, live_records and allocs_per_frame
// (heap allocations in both).
template <class Update, class Draw>
void TimeFrames(benchmark::State& state, Update&& update, Draw&& draw) {
  using Clock = std::chrono::steady_clock;
  double updateNs = 0, drawNs = 0;
  long long live = 0, frames = 0;
  const AllocScope allocScope;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    update();
    const auto t1 = Clock::now();
    draw();
    const auto t2 = Clock::now();
    updateNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    drawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    state.PauseTiming();
    live += LiveRecords();
    state.ResumeTiming();
    ++frames;
  }
  const long long allocs = allocScope.Count();
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["update_us"] = updateNs / n / 1000;
  state.counters["draw_us"] = drawNs / n / 1000;
  state.counters["live_records"] = static_cast<double>(live) / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
}

// The particle frame on the headless screen: wave(frame) and the update
// pass, then the back, refraction and front passes, after three seconds of
// warming up (the pools reach their steady fill and the sprite batch its
// working size). Adds the counter sprites (one frame's).
template <class Wave>
void RunFrames(benchmark::State& state, Wave&& wave) {
  Stage stage;
  int frame = 0;
  auto update = [&] {
    wave(frame++);
    PM::UpdateParticles();
  };
  auto draw = [] {
    PM::DrawBack();
    PM::DrawRefract();
    PM::DrawFore();
  };
  while (frame < 180) {
    update();
    draw();
  }
  const int sprites = stage.sprites.CountFrame();
  if (sprites == 0) state.SkipWithError("no effect reached the sprite batch");
  TimeFrames(state, update, draw);
  state.counters["sprites"] = static_cast<double>(sprites);
}

}  // namespace fxbench
