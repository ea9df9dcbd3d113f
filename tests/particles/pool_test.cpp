// The particle pools: where each spawn goes, full pools, the clean record,
// the aura rule, the update pass (life, hit-stop, crowding, the high-water
// mark) and the removal of a character's particles.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "character/Character.h"
#include "tests/particles/ParticleFixture.h"
#include "tests/support/AllocCounter.h"

namespace particletest {
namespace {

using PM = ParticleManager;
using PC = ParticleCatalog;
using AddFn = int (*)(int, Vector2, Vector2, float, float, int, int);

TEST_F(ParticleTest, EachSpawnGoesToItsPoolOfTheRightSize) {
  struct Case {
    AddFn add;
    int pool, records;
  } cases[] = {
      {PM::AddBackSubtractiveParticle, PM::BACK_SUB, 1024}, {PM::AddBackNormalParticle, PM::BACK_NORMAL, 512},
      {PM::AddBackAdditiveParticle, PM::BACK_ADD, 1024},    {PM::AddSubtractiveParticle, PM::FORE_SUB, 1024},
      {PM::AddNormalParticle, PM::FORE_NORMAL, 512},        {PM::AddAdditiveParticle, PM::FORE_ADD, 1024},
      {PM::AddBackRefractParticle, PM::BACK_REFRACT, 512},  {PM::AddRefractParticle, PM::FORE_REFRACT, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    World::Reset();
    ASSERT_EQ(Pool(c.pool).particle.size(), static_cast<size_t>(c.records));
    for (int i = 0; i < c.records; ++i) ASSERT_EQ(c.add(kProbe, Vector2(1, 2), Vector2(), 1, 0, 7, -1), i);
    for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool)
      EXPECT_EQ(Pool(pool).totalParticles, pool == c.pool ? c.records : 0) << "pool " << pool;
    const Particle& last = At(c.pool, c.records - 1);
    EXPECT_EQ(last.ID, c.records - 1);
    EXPECT_EQ(last.particleType, c.pool);
    EXPECT_EQ(last.flags, 7);
    // Full: the spawn is dropped.
    EXPECT_EQ(c.add(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), -1);
  }
}

TEST_F(ParticleTest, FullPoolDropsTheSpawnAndChangesNothing) {
  for (int i = 0; i < 512; ++i)
    ASSERT_EQ(PM::AddNormalParticle(kProbe, Vector2(static_cast<float>(i), 0), Vector2(), 1, 0, i, 3), i);
  const int initsBefore = probe_.inits;
  EXPECT_EQ(PM::AddNormalParticle(kProbe, Vector2(-1, -1), Vector2(5, 5), 9, 1, 999, 4), -1);
  EXPECT_EQ(PM::AddNormalParticle(PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, 0, -1), -1);  // no aura rule here
  EXPECT_EQ(probe_.inits, initsBefore);
  EXPECT_EQ(Pool(PM::FORE_NORMAL).totalParticles, 512);
  for (int i = 0; i < 512; ++i) {
    const Particle& p = At(PM::FORE_NORMAL, i);
    ASSERT_TRUE(p.exists);
    ASSERT_EQ(p.flags, i);
    ASSERT_EQ(p.owner, 3);
    ASSERT_EQ(p.loc, Vector2(static_cast<float>(i), 0));
  }
}

TEST_F(ParticleTest, EveryCatalogueIdSpawnsAndNothingElseDoes) {
  for (int t = 0; t < PC::TOTAL_PARTICLES; ++t) {
    const int slot = PM::AddBackSubtractiveParticle(t, Vector2(), Vector2(), 1, 0, 0, -1);
    ASSERT_EQ(slot, t) << "type " << t;
    EXPECT_EQ(At(PM::BACK_SUB, slot).type, t);
  }
  for (int bad : {-1, PC::TOTAL_PARTICLES, 100000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(PM::AddNormalParticle(bad, Vector2(), Vector2(), 1, 0, 0, -1), -1);
    EXPECT_EQ(Pool(PM::FORE_NORMAL).totalParticles, 0);
  }
  EXPECT_EQ(PM::AddParticle(8, kProbe, Vector2(), Vector2(), 1, 0, 0, -1), -1);
  EXPECT_EQ(PM::AddParticle(-1, kProbe, Vector2(), Vector2(), 1, 0, 0, -1), -1);
}

TEST_F(ParticleTest, SpawnStartsFromACleanRecord) {
  // A slot last used by a particle that set every field, then freed.
  ASSERT_EQ(PM::AddAdditiveParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, 5), 0);
  Particle& old = At(PM::FORE_ADD, 0);
  old.aux = 12;
  old.face = 1;
  old.rDir = 3;
  old.rotation = 2;
  old.grounded = true;
  old.size = 8;
  old.flags = 77;
  old.traj = Vector2(4, 4);
  old.frame = 0.5f;
  old.exists = false;

  ASSERT_EQ(PM::AddAdditiveParticle(kProbe, Vector2(10, 20), Vector2(), 1, 0, 0, -1), 0);
  const Particle& s = probe_.seen;  // as the behaviour's Init found it
  EXPECT_EQ(s.aux, -1);
  EXPECT_EQ(s.face, 0);
  EXPECT_EQ(s.rDir, 0);
  EXPECT_EQ(s.rotation, 0);
  EXPECT_FALSE(s.grounded);
  EXPECT_EQ(s.size, 0);
  EXPECT_EQ(s.flags, 0);
  EXPECT_EQ(s.owner, -1);
  EXPECT_EQ(s.frame, 0);
  EXPECT_EQ(s.traj, Vector2());
  EXPECT_EQ(s.type, kProbe);
  EXPECT_EQ(s.ID, 0);
  EXPECT_EQ(s.particleType, PM::FORE_ADD);
  // A behaviour that sets nothing but life leaves the clean fields clean.
  EXPECT_EQ(At(PM::FORE_ADD, 0).aux, -1);
  EXPECT_EQ(At(PM::FORE_ADD, 0).loc, Vector2(10, 20));
}

TEST_F(ParticleTest, AurasReplaceFireAndSpellSmokeInTheBackAdditivePool) {
  struct Case {
    int filler;     // what fills slots 10.. (slots 0..9 hold dust)
    int spawned;
    bool viaBackAdd;  // AddBackAdditiveParticle, else AddAdditiveParticle
    int want;
  } cases[] = {
      {PC::FIRE, PC::HEAL_AURA, true, 10},          // the lowest fire slot gives way
      {PC::SPELL_SMOKE, PC::MAGIC_AURA, true, 10},
      {PC::FIRE, PC::SMOKE, true, -1},              // any other kind is dropped
      {PC::SMOKE, PC::HEAL_AURA, true, -1},         // nothing to give way
      {PC::FIRE, PC::HEAL_AURA, false, -1},         // only the back additive pool has the rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.filler << " -> " << c.spawned << " back " << c.viaBackAdd);
    World::Reset();
    const int pool = c.viaBackAdd ? PM::BACK_ADD : PM::FORE_ADD;
    const int n = static_cast<int>(Pool(pool).particle.size());
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(PM::AddParticle(pool, i < 10 ? kProbe : c.filler, Vector2(), Vector2(), 1, 0, 0, -1), i);
    At(pool, 10).aux = 42;  // left over from the fire
    const int got = c.viaBackAdd ? PM::AddBackAdditiveParticle(c.spawned, Vector2(), Vector2(), 1, 0, 3, 9)
                                 : PM::AddAdditiveParticle(c.spawned, Vector2(), Vector2(), 1, 0, 3, 9);
    EXPECT_EQ(got, c.want);
    if (c.want >= 0) {
      EXPECT_EQ(At(pool, c.want).type, c.spawned);
      EXPECT_NE(At(pool, c.want).aux, 42);  // nothing left over from the fire
      EXPECT_EQ(At(pool, c.want + 1).type, c.filler);
    } else {
      EXPECT_EQ(At(pool, 10).type, c.filler);
    }
  }
  // The first slot that is free or holds fire wins, even with room further up.
  World::Reset();
  PM::AddBackAdditiveParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1);
  PM::AddBackAdditiveParticle(PC::FIRE, Vector2(), Vector2(), 1, 0, 0, -1);
  EXPECT_EQ(PM::AddBackAdditiveParticle(PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, 0, -1), 1);
  EXPECT_EQ(Pool(PM::BACK_ADD).totalParticles, 2);
}

TEST_F(ParticleTest, LifeRunningOutFreesTheSlotAndLowersTheMark) {
  probe_.life = 2.5f * kDt;
  ASSERT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(60, 0), 1, 0, 0, -1), 0);
  probe_.life = 100;
  ASSERT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), 1);
  probe_.life = 3.5f * kDt;
  ASSERT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), 2);
  // A behaviour that sets no life lives for one update only.
  ASSERT_EQ(PM::AddNormalParticle(kLifeless, Vector2(), Vector2(), 1, 0, 0, -1), 3);

  struct Frame {
    bool live[4];
    int mark;
  } frames[] = {
      {{true, true, true, false}, 4},   // slot 3 freed in the pass still counts
      {{true, true, true, false}, 3},
      {{false, true, true, false}, 3},
      {{false, true, false, false}, 3},
      {{false, true, false, false}, 2},
  };
  for (const Frame& f : frames) {
    PM::UpdateParticles();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(PM::FORE_NORMAL, i).exists, f.live[i]) << "slot " << i;
    EXPECT_EQ(Pool(PM::FORE_NORMAL).totalParticles, f.mark);
  }
  EXPECT_NEAR(At(PM::FORE_NORMAL, 0).loc.X, 3.0f, 1e-4f);  // moved 60 px/s for three updates
  // The freed slot is the first one a spawn finds.
  EXPECT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), 0);
}

TEST_F(ParticleTest, SpawnsDuringThePassPastTheMarkWaitForTheNextFrame) {
  // A behaviour that spawns a probe into its own pool on every update.
  struct Emitter : Probe {
    void Update(Particle& p, float ft) override {
      Probe::Update(p, ft);
      ParticleManager::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1);
    }
  } emitter;
  ParticleCatalog::State().particle[PC::SMOKE] = &emitter;
  probe_.life = 100;
  ASSERT_EQ(PM::AddNormalParticle(PC::SMOKE, Vector2(), Vector2(), 1, 0, 0, -1), 0);
  PM::UpdateParticles();
  EXPECT_EQ(probe_.updates, 0);  // the child in slot 1 is not updated this frame...
  EXPECT_EQ(Pool(PM::FORE_NORMAL).totalParticles, 2);  // ...but counts, so it is drawn
  PM::UpdateParticles();
  EXPECT_EQ(probe_.updates, 1);
  EXPECT_EQ(Pool(PM::FORE_NORMAL).totalParticles, 3);
}

TEST_F(ParticleTest, HitStoppedOwnersParticlesAgeAtAQuarterSpeed) {
  Character& stopped = CharMgr::State().character[3];
  stopped.exists = true;
  stopped.update.slowTime = 0.5f;
  Character& free = CharMgr::State().character[4];
  free.exists = true;
  Character& gone = CharMgr::State().character[5];
  gone.exists = false;
  gone.update.slowTime = 0.5f;

  struct Case {
    int owner;
    float aged;
  } cases[] = {
      {3, kDt / 4}, {4, kDt}, {5, kDt}, {-1, kDt}, {CharMgr::MAX_CHARS, kDt}, {100000, kDt},
  };
  probe_.life = 1;
  for (const Case& c : cases) PM::AddAdditiveParticle(kProbe, Vector2(), Vector2(100, 0), 1, 0, 0, c.owner);
  PM::UpdateParticles();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].owner);
    const Particle& p = At(PM::FORE_ADD, static_cast<int>(i));
    EXPECT_NEAR(p.frame, 1 - cases[i].aged, 1e-6f);
    EXPECT_NEAR(p.loc.X, 100 * cases[i].aged, 1e-4f);
  }
  // Once the hit-stop ends the particle ages normally again.
  stopped.update.slowTime = 0;
  PM::UpdateParticles();
  EXPECT_NEAR(At(PM::FORE_ADD, 0).frame, 1 - kDt / 4 - kDt, 1e-6f);
}

TEST_F(ParticleTest, CrowdingReadsTheMarkFromBeforeTheUpdatePass) {
  // The trimming particle sits in slot 0, so while the pass runs the live
  // mark has only reached 1 when it trims.
  struct Case {
    int live;  // particles in the pool, the trimmer included
    int speed;  // life lost per update, in frame times
  } cases[] = {{50, 1}, {100, 1}, {101, 2}, {150, 2}, {200, 2}, {201, 3}, {250, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    World::Reset();
    trimmer_.life = 1;
    probe_.life = 100;
    ASSERT_EQ(PM::AddSubtractiveParticle(kTrimmer, Vector2(), Vector2(), 1, 0, 0, -1), 0);
    for (int i = 1; i < c.live; ++i) PM::AddSubtractiveParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1);
    PM::UpdateParticles();
    EXPECT_NEAR(At(PM::FORE_SUB, 0).frame, 1 - c.speed * kDt, 1e-5f);
  }
  // Outside a pass the trim reads the mark as it stands.
  Particle& p = At(PM::FORE_SUB, 0);
  p.frame = 1;
  BaseParticle::TrimFrame(p, kDt);
  EXPECT_NEAR(p.frame, 1 - 2 * kDt, 1e-6f);
}

TEST_F(ParticleTest, CrowdedTrimmerLivesHalfOrAThirdAsLong) {
  struct Case {
    int live, frames;
  } cases[] = {{1, 60}, {150, 30}, {250, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    World::Reset();
    trimmer_.life = 1 + kDt / 2;
    probe_.life = 100;
    ASSERT_EQ(PM::AddBackSubtractiveParticle(kTrimmer, Vector2(), Vector2(), 1, 0, 0, -1), 0);
    for (int i = 1; i < c.live; ++i) PM::AddBackSubtractiveParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1);
    int frames = 0;
    while (At(PM::BACK_SUB, 0).exists && frames < 1000) {
      PM::UpdateParticles();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames + 1);
  }
}

TEST_F(ParticleTest, DebugSwitchStopsEveryUpdate) {
  probe_.life = 1;
  PM::AddNormalParticle(kProbe, Vector2(), Vector2(10, 0), 1, 0, 0, -1);
  PM::AddNormalParticle(kLifeless, Vector2(), Vector2(), 1, 0, 0, -1);
  DebugMgr::State().disableParticleUpdates = true;
  PM::UpdateParticles();
  EXPECT_EQ(probe_.updates, 0);
  EXPECT_TRUE(At(PM::FORE_NORMAL, 1).exists);
  DebugMgr::State().disableParticleUpdates = false;
  PM::UpdateParticles();
  EXPECT_EQ(probe_.updates, 1);
  EXPECT_FALSE(At(PM::FORE_NORMAL, 1).exists);
}

// A behaviour whose Init declines: the record is left free.
class Decliner : public BaseParticle {
 public:
  void Init(Particle&, Vector2, Vector2, float, float, int, int) override {}
};

// A spawn finds the lowest free slot however the slots came free, and a full
// pool drops it, wherever the last search ended.
TEST_F(ParticleTest, ASpawnTakesTheLowestFreeSlotHoweverItCameFree) {
  Decliner decliner;
  constexpr int kDecliner = PC::SMOKE;
  ParticleCatalog::State().particle[kDecliner] = &decliner;
  constexpr int kOwner = 5;
  struct Case {
    const char* how;
    std::vector<int> freed;  // slots freed, in this order
    void (*free)(int slot);
  } cases[] = {
      {"its life ran out",
       {300, 100},
       [](int slot) {
         At(PM::FORE_NORMAL, slot).frame = kDt / 2;
         PM::UpdateParticles();
       }},
      {"its owner was removed",
       {7, 400},
       [](int slot) {
         At(PM::FORE_NORMAL, slot).owner = kOwner;
         PM::RemoveCharacterParticles(kOwner);
       }},
      {"after a declined spawn",
       {250},
       [](int slot) {
         At(PM::FORE_NORMAL, slot).owner = kOwner;
         PM::RemoveCharacterParticles(kOwner);
         EXPECT_EQ(PM::AddNormalParticle(kDecliner, Vector2(), Vector2(), 1, 0, 0, -1), -1);
       }},
      {"its flag was cleared directly", {450, 20, 21}, [](int slot) { At(PM::FORE_NORMAL, slot).exists = false; }},
      {"a copy of it is not the slot",
       {60},
       [](int slot) {
         Particle copy = At(PM::FORE_NORMAL, 61);
         copy.exists = false;
         At(PM::FORE_NORMAL, slot) = copy;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    World::Reset();
    for (int i = 0; i < 512; ++i) ASSERT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), i);
    EXPECT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), -1);
    for (int slot : c.freed) c.free(slot);
    std::vector<int> want = c.freed;
    std::sort(want.begin(), want.end());
    for (int slot : want) EXPECT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), slot);
    EXPECT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), -1);
  }
  // A reset frees everything: the search starts over at slot 0.
  World::Reset();
  EXPECT_EQ(PM::AddNormalParticle(kProbe, Vector2(), Vector2(), 1, 0, 0, -1), 0);
}

TEST_F(ParticleTest, RemoveCharacterParticlesClearsPoolsZeroToFive) {
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) {
    PM::AddParticle(pool, kProbe, Vector2(), Vector2(), 1, 0, 0, 7);
    PM::AddParticle(pool, kProbe, Vector2(), Vector2(), 1, 0, 0, 8);
  }
  PM::RemoveCharacterParticles(7);
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) {
    SCOPED_TRACE(pool);
    EXPECT_EQ(At(pool, 0).exists, pool >= PM::BACK_REFRACT);
    EXPECT_TRUE(At(pool, 1).exists);
  }
}

TEST_F(ParticleTest, ResetFreesEverySlot) {
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) PM::AddParticle(pool, kProbe, Vector2(), Vector2(), 1, 0, 0, -1);
  World::Reset();
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) {
    EXPECT_FALSE(At(pool, 0).exists);
    EXPECT_EQ(Pool(pool).totalParticles, 0);
  }
}

TEST(ParticleManagerTraj, FaceAndRotationTable) {
  constexpr float kPi = std::numbers::pi_v<float>;
  struct Case {
    int face;
    float rotation;
    Vector2 want;
  } cases[] = {
      {0, 0, {32, 0}}, {1, 0, {-32, 0}}, {0, kPi / 2, {0, -32}}, {1, kPi / 2, {0, 32}}, {0, kPi, {-32, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.rotation);
    const Vector2 v = ParticleManager::GetTrajFromFaceRot(c.face, c.rotation);
    EXPECT_NEAR(v.X, c.want.X, 1e-4f);
    EXPECT_NEAR(v.Y, c.want.Y, 1e-4f);
  }
}

TEST_F(ParticleTest, SteadyFramesWithFullPoolsAllocateNothing) {
  probe_.life = 0.25f;
  trimmer_.life = 0.1f;
  AllocScope scope;
  for (int frame = 0; frame < 120; ++frame) {
    // Refill whatever died: full pools, constant churn.
    for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool)
      while (PM::AddParticle(pool, frame % 2 ? kProbe : kTrimmer, Vector2(), Vector2(1, 1), 1, 0, 0, frame % 130) >=
             0) {
      }
    PM::UpdateParticles();
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace
}  // namespace particletest
