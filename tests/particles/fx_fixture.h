#pragma once
// The world of the effect library tests: the hit test world (a map grid to
// paint, struck characters, breakable and statue strikes counted), seeded
// random numbers and helpers that run the pools and count records.
#include <list>
#include <vector>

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

// The characters a row of an effect table plays with: a player who casts
// (standing at (1000, 1000)), a monster caster far to its right (at (5000,
// 1000)) and, where the row places one, a foe of the player.
struct RowCast {
  Character* player = nullptr;
  Character* monster = nullptr;
  Character* foe = nullptr;
};

// One row of an effect table: what is cast, then what it must have done
// within `frames` updates at 60 a second. Unless the row measures something
// of its own, it counts the spawns of `counted` (a child type, swapped for
// a counter) and expects [lo, hi] of them; it expects the foe hurt or not
// (`struck`) and the cast record gone after [dieLo, dieHi] updates (dieLo
// 0: not checked).
struct FxRow {
  const char* name;
  Particle& (*cast)(const RowCast& who);
  int frames;
  int counted = -1;
  int lo = 0, hi = 0;
  Vector2 foeAt{};  // (0, 0): no foe
  bool struck = false;
  int dieLo = 0, dieHi = 0;
  // A measure of the row's own in place of the count: it runs the frames
  // itself and returns what is compared with [lo, hi].
  int (*measure)(Particle& cast, const RowCast& who) = nullptr;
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
    FrameClock::State().frameTime = dt;
    for (int i = 0; i < frames; ++i) PM::UpdateParticles();
    ran_ += frames;
  }
  static inline int ran_ = 0;  // updates run since a table row began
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
    for (const Particle& p : PM::State().particleList[static_cast<size_t>(pool)].particle)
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
  // Plays every row in a fresh world: open air above a floor at y 1024.
  void PlayRows(const std::vector<FxRow>& rows) {
    for (const FxRow& r : rows) {
      SCOPED_TRACE(r.name);
      NewWorld();
      ParticleCatalog::Init();
      hittest::g_statues.clear();
      Rand::Seed(7);
      Paint(0, 0, 99, 31, Map::COL_NONE);
      Paint(0, 32, 99, 99, Map::COL_FULL);
      RowCast who;
      who.player = &Player0(Vector2(1000, 1000));
      who.monster = &Foe(Vector2(5000, 1000));
      if (r.foeAt != Vector2()) who.foe = &Foe(r.foeAt);
      const float foeHp = who.foe ? who.foe->hp : 0;
      Counter* count = r.counted >= 0 ? &Count(r.counted) : nullptr;
      Particle& p = r.cast(who);
      ASSERT_TRUE(p.exists);
      const int type = p.type;
      auto gone = [&] { return !(p.exists && p.type == type); };
      ran_ = 0;
      int got = r.measure ? r.measure(p, who) : 0;
      int died = gone() ? ran_ : 0;
      while (!died && ran_ < r.frames) {
        Run(1);
        if (gone()) died = ran_;
      }
      if (!r.measure) got = count ? count->spawns : 0;
      EXPECT_GE(got, r.lo);
      EXPECT_LE(got, r.hi);
      if (who.foe) {
        EXPECT_EQ(who.foe->hp < foeHp, r.struck) << "the foe struck";
      }
      if (r.dieLo > 0) {
        EXPECT_GE(died, r.dieLo) << "updates until it ended (0: never)";
        EXPECT_LE(died, r.dieHi) << "updates until it ended (0: never)";
      }
    }
  }

  // Swaps in a counting behaviour for `type` for the rest of the test.
  Counter& Count(int type) {
    counters_.emplace_back();
    ParticleCatalog::State().particle[static_cast<size_t>(type)] = &counters_.back();
    return counters_.back();
  }

 private:
  int (*savedBlood_)(Vector2, int) = nullptr;
  std::list<Counter> counters_;
};

}  // namespace fxtest
