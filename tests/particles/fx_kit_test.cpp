// The effect library's toolkit: life ticks and crossings, spawning that
// answers with the live record or nothing, sub-steps and the tent alpha.
#include "particles/fx/FxKit.h"
#include "tests/particles/ParticleFixture.h"

namespace particletest {
namespace {

// A tick means that life times rate, cut to a whole number, changed. Cutting goes toward zero, so
// everything between -1 and 1 counts as 0 and passing zero alone gives no tick. A step over
// several whole numbers, such as 294 to 292, still answers a single true.
TEST(FxKit, TicksAndCrossingsFollowTheWholePartOfTheLife) {
  struct Case {
    float before, after, perSecond;
    bool tick;
  } ticks[] = {
      {0.52f, 0.49f, 10, true},    // 5 -> 4
      {0.59f, 0.51f, 10, false},   // both 5
      {0.05f, -0.05f, 10, false},  // 0 and -0.5 both truncate to 0
      {0.01f, -0.11f, 10, true},   // 0 -> -1
      {4.9f, 4.88f, 60, true},     // 294 -> 292
      {1.0f, 0.999f, 1, true},
  };
  for (const Case& c : ticks) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after << " per " << c.perSecond);
    EXPECT_EQ(fx::Tick(c.before, c.after, c.perSecond), c.tick);
  }
  // The life must start above the mark and end on or below it, so a falling life crosses a mark in
  // one step only: 0.21 to 0.2 counts, and the next step from 0.2 does not.
  EXPECT_TRUE(fx::Crossed(0.21f, 0.2f, 0.2f));
  EXPECT_FALSE(fx::Crossed(0.2f, 0.19f, 0.2f));  // was not above
  EXPECT_FALSE(fx::Crossed(0.3f, 0.21f, 0.2f));
}

TEST(FxKit, RandomIntegerRangesIncludeBothEnds) {
  bool seen[4] = {};
  // With four equally likely values, 400 draws leave practically no chance of missing one.
  for (int i = 0; i < 400; ++i) {
    const int v = fx::Ri(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    seen[v - 1] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

// The arguments are the life left, the full life, the rise time and the fall time. At 2.9 of 3 s,
// 0.1 s has passed of a 0.2 s rise, giving 0.5; at 0.25 s left of a 1 s fall it gives 0.25. Lives
// below zero give 0, and ramps of zero length leave the full value 1.
TEST(FxKit, TentRisesAndFalls) {
  EXPECT_FLOAT_EQ(fx::Tent(3, 3, 0.2f, 1), 0);
  EXPECT_NEAR(fx::Tent(2.9f, 3, 0.2f, 1), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(fx::Tent(2, 3, 0.2f, 1), 1);
  EXPECT_FLOAT_EQ(fx::Tent(0.25f, 3, 0.2f, 1), 0.25f);
  EXPECT_FLOAT_EQ(fx::Tent(-1, 3, 0.2f, 1), 0);
  EXPECT_FLOAT_EQ(fx::Tent(0.5f, 1, 0, 0), 1);
}

TEST(FxKit, MotionsPullAsTheLifeRunsOut) {
  constexpr float dt = 0.01f;
  struct Case {
    const char* what;
    float life, vy;
    bool late;
    float wantVy;
  } drops[] = {
      {"young drop: gravity only", 0.6f, -300, true, -295},
      {"rising fast below 0.5 s: braked", 0.4f, -300, true, -280},
      {"below 0.2 s: pulled down harder", 0.15f, 0, true, 15},
      {"a glob has no late pull", 0.15f, 0, false, 5},
  };
  // With dt 0.01, gravity adds 5 to the vertical speed. The brake on a fast rise adds 15 more, so
  // -300 becomes -280, and the late pull adds 10, so 0 becomes 15.
  for (const Case& c : drops) {
    SCOPED_TRACE(c.what);
    Particle p;
    p.exists = true;
    p.frame = c.life;
    p.traj = Vector2(100, c.vy);
    p.rDir = 2;
    fx::BloodDropMotion(p, dt, c.late);
    EXPECT_NEAR(p.traj.Y, c.wantVy, 1e-3f);
    EXPECT_NEAR(p.rotation, 0.02f, 1e-6f);
    EXPECT_NEAR(p.loc.X, 1, 1e-5f);  // moved after the pull
    EXPECT_NEAR(p.frame, c.life - dt, 1e-6f);
  }
  struct Damp {
    float life, vy, wantVy;
  } damps[] = {{0.6f, -300, -300}, {0.4f, -300, -285}, {0.4f, 300, 285}, {0.4f, 40, 40}};
  // The damping takes 1500 x 0.01 = 15 off the speed, rising or falling alike, but only below 0.5
  // s of life. A slow 40 is left as it is.
  for (const Damp& d : damps) {
    Particle p;
    p.frame = d.life;
    p.traj.Y = d.vy;
    fx::DampRise(p, 0.5f, 1500, dt);
    EXPECT_FLOAT_EQ(p.traj.Y, d.wantVy) << d.life << " " << d.vy;
  }
  // A step of 100 stops at the target instead of passing it, from either side.
  EXPECT_FLOAT_EQ(fx::MoveToward(150, 0, 100), 50);
  EXPECT_FLOAT_EQ(fx::MoveToward(50, 0, 100), 0);
  EXPECT_FLOAT_EQ(fx::MoveToward(-50, 0, 100), 0);
}

// A behaviour that declines spawns of size 0 in its Init.
class Picky : public Probe {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // Size 0 skips the base setup, which is how this behaviour refuses a spawn.
    if (size != 0) Probe::Init(p, loc, traj, size, rotation, flags, owner);
  }
};

TEST_F(ParticleTest, SpawnAnswersTheLiveRecordOrNothing) {
  Picky picky;
  ParticleCatalog::State().particle[kProbe] = &picky;
  Particle* p = fx::Spawn(ParticleManager::FORE_ADD, kProbe, Vector2(1, 2), Vector2(), 1, 0, 5, -1);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->exists);
  EXPECT_EQ(p, &At(ParticleManager::FORE_ADD, 0));
  // Declined: no record, and the pool's mark did not move past it.
  EXPECT_EQ(fx::Spawn(ParticleManager::FORE_ADD, kProbe, Vector2(), Vector2(), 0, 0, 0, -1), nullptr);
  EXPECT_FALSE(At(ParticleManager::FORE_ADD, 1).exists);
  EXPECT_EQ(Pool(ParticleManager::FORE_ADD).totalParticles, 1);
  // A full pool and a pool that does not exist.
  while (ParticleManager::AddParticle(ParticleManager::FORE_NORMAL, kProbe, Vector2(), Vector2(), 1, 0, 0, -1) >= 0) {
  }
  // The loop above fills the pool until AddParticle answers with a negative slot. It uses size 1,
  // which Picky accepts, so the null here comes from the full pool and not from a refusal.
  EXPECT_EQ(fx::Spawn(ParticleManager::FORE_NORMAL, kProbe, Vector2(), Vector2(), 1, 0, 0, -1), nullptr);
  EXPECT_EQ(fx::Spawn(9, kProbe, Vector2(), Vector2(), 1, 0, 0, -1), nullptr);
}

TEST_F(ParticleTest, SubStepsStopWithTheLifeOnlyWhenAsked) {
  Particle p;
  p.exists = true;
  p.frame = 0.03f;
  for (bool stop : {true, false}) {
    // Each pass works on its own copy, so both start with the same 0.03 s of life.
    Particle q = p;
    int steps = 0;
    // The life goes 0.03, 0.01, -0.01, so the record dies in the second step. With stop set the
    // loop ends there; without it the remaining two steps still run on the dead record.
    fx::SubSteps(q, 4, stop, [&](int) {
      ++steps;
      fx::Age(q, 0.02f);
    });
    EXPECT_EQ(steps, stop ? 2 : 4);
    EXPECT_FALSE(q.exists);
  }
}

}  // namespace
}  // namespace particletest
