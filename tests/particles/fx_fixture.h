#pragma once
// The world of the effect library tests: the hit test world (a map grid to
// paint, struck characters, breakable and statue strikes counted), seeded
// random numbers and helpers that run the pools and count records.
#include <list>

#include "base/Rand.h"
#include "particles/BaseParticle.h"
#include "particles/fx/FxKit.h"
#include "tests/support/HeadlessSprites.h"
#include "tests/particles/hit_fixture.h"

namespace fxtest {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kDt = 1.0f / 60.0f;

// A behaviour that only counts its spawns, put in place of a child type to
// see what an effect emits.
class Counter : public BaseParticle {
 public:
  int spawns = 0;
  void Init(Particle&, Vector2, Vector2, float, float, int, int) override { ++spawns; }
};

class FxTest : public hittest::HitTest {
 protected:
  void SetUp() override {
    HitTest::SetUp();
    Rand::Seed(7);
    savedBlood_ = fx::addMapBlood;
  }
  void TearDown() override {
    fx::addMapBlood = savedBlood_;
    HitTest::TearDown();
  }

  // Every pool's update pass, n times with the game's frame time dt.
  static void Run(int frames, float dt = kDt) {
    FrameClock::frameTime = dt;
    for (int i = 0; i < frames; ++i) PM::UpdateParticles();
  }
  // Frames until `p` is no longer live (at most `limit`); a slot taken over
  // by another type (a child spawned into it once it was freed) counts as
  // freed.
  static int FramesToDie(const Particle& p, int limit, float dt = kDt) {
    int n = 0;
    const int type = p.type;
    while (p.exists && p.type == type && n < limit) {
      Run(1, dt);
      ++n;
    }
    return n;
  }
  static int Live(int pool, int type) {
    int n = 0;
    for (const Particle& p : PM::particleList[static_cast<size_t>(pool)].particle)
      if (p.exists && p.type == type) ++n;
    return n;
  }
  static Particle& Add(int pool, int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                       int owner) {
    Particle* p = fx::Spawn(pool, type, loc, traj, size, rotation, flags, owner);
    EXPECT_NE(p, nullptr) << type;
    static Particle none;
    return p ? *p : none;
  }
  // CheckHit calls made with an owner (each tests the statues once).
  static int Checks() { return static_cast<int>(hittest::g_statues.size()); }
  // Paints solid cells covering the world rectangle [x0, x1] x [y0, y1].
  void Wall(float x0, float y0, float x1, float y1) {
    Paint(static_cast<int>(x0 / 64), static_cast<int>(y0 / 32), static_cast<int>(x1 / 64), static_cast<int>(y1 / 32),
          Map::COL_FULL);
  }
  // Swaps in a counting behaviour for `type` for the rest of the test.
  Counter& Count(int type) {
    counters_.emplace_back();
    ParticleCatalog::particle[static_cast<size_t>(type)] = &counters_.back();
    return counters_.back();
  }

 private:
  int (*savedBlood_)(Vector2, int) = nullptr;
  std::list<Counter> counters_;
};

}  // namespace fxtest
