// Gore: the blood arc's ageing and layers, chained trails, drops and sprays.
#include "particles/fx/GoreFx.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

// Records the pool of every spawn and the watched record's life then.
class Recorder : public BaseParticle {
 public:
  // May stay null, in which case each spawn is recorded with life 0.
  const Particle* watched = nullptr;
  struct Spawned {
    int pool;
    float life;
  };
  std::vector<Spawned> seen;
  // Only notes the spawn. The pool is read from the record itself and the life from the watched
  // record at that very moment, since by the end of the update the watched life has moved on.
  void Init(Particle& p, Vector2, Vector2, float, float, int, int) override {
    seen.push_back({p.particleType, watched ? watched->frame : 0});
  }
};

// Adds an arc straight to FORE_NORMAL and then overwrites its kind (face) and layer (aux), so both
// must be set before the first update runs. AddNormalParticle answers with a slot index that is
// used unchecked, so the pool needs a free slot, as it has after NewWorld.
Particle& Arc(int kind, int layer, float sweep = 300) {
  const int slot = PM::AddNormalParticle(PC::BLOOD_ARC, Vector2(1000, 1000), Vector2(sweep, 1), 0, 0.3f, 1, -1);
  Particle& arc = PM::State().particleList[PM::FORE_NORMAL].particle[static_cast<size_t>(slot)];
  arc.face = kind;
  arc.aux = layer;
  return arc;
}

TEST_F(FxTest, BloodArcsAgeAndEmitByKind) {
  struct Case {
    int kind, child, frames;
    int minChildren, maxChildren;
  } cases[] = {
      {fx::BLOOD_DUST, PC::BONE_DUST, 4, 12, 16},    // 2 x dt a frame, 60 points a second of life
      {fx::BLOOD_SWOOSH, PC::WOOSH, 3, 52, 72},      // 3 x dt, 240 a second
      {fx::BLOOD_GLOW, PC::JUMP_GLOW, 8, 52, 70},    // 1 x dt, 240 a second
  };
  // The three frame counts agree with one starting life between 7/60 and 8/60 s: 8 steps of 1/60,
  // 4 of 2/60 or 3 of 3/60 are each the first to use it up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    NewWorld();
    ParticleCatalog::Init();
    // The counter goes in after ParticleCatalog::Init, so that it is the entry in place when the
    // arc emits.
    Counter& children = Count(c.child);
    const Particle& arc = Arc(c.kind, 0);
    EXPECT_EQ(FramesToDie(arc, 50), c.frames);
    EXPECT_GE(children.spawns, c.minChildren);
    EXPECT_LE(children.spawns, c.maxChildren);
  }
}

TEST_F(FxTest, BloodArcsPassBehindTheBodyForPartOfTheSweep) {
  for (int layer : {0, 1}) {
    SCOPED_TRACE(layer);
    NewWorld();
    ParticleCatalog::Init();
    Recorder rec;
    ParticleCatalog::State().particle[PC::METAL_SPURT] = &rec;
    // Set only once the arc exists; the recorder keeps a pointer into the pool, so it reads the
    // live value during each update.
    rec.watched = &Arc(fx::BLOOD_METAL, layer);
    Run(5);
    ASSERT_GE(rec.seen.size(), 8u);
    int front = 0;
    for (const auto& s : rec.seen) {
      // The two layers are mirror images around life 0.06. At life 0.10 layer 0 emits into
      // BACK_ADD and layer 1 into FORE_ADD; at 0.03 it is the other way round.
      const bool wantFront = layer == 0 ? s.life < 0.06f : s.life >= 0.06f;
      EXPECT_EQ(s.pool, wantFront ? PM::FORE_ADD : PM::BACK_ADD) << "at life " << s.life;
      front += wantFront;
    }
    // The sweep must use both pools; without these two checks a run that stayed on one side of
    // 0.06 would pass.
    EXPECT_GT(front, 0);
    EXPECT_LT(front, static_cast<int>(rec.seen.size()));
  }
}

TEST_F(FxTest, ATrailPointDrawsOnlyToItsOwnPredecessor) {
  HeadlessSprites sprites;
  enum Pred { OLDER_TRAIL, DEAD, OTHER_TYPE, NEWER_TRAIL };
  struct Case {
    Pred pred;
    int sprites;
  } cases[] = {{OLDER_TRAIL, 1}, {DEAD, 0}, {OTHER_TYPE, 0}, {NEWER_TRAIL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pred);
    NewWorld();
    Particle& first = Add(PM::BACK_REFRACT, PC::BLOOD_TRAIL, Vector2(1000, 1000), Vector2(100, -100), 1, 0, 0, -1);
    Run(3);
    Particle& second = Add(PM::BACK_REFRACT, PC::BLOOD_TRAIL, Vector2(1010, 990), Vector2(100, -100), 1, 0, 0, -1);
    // The link to the predecessor is only a slot ID, so the slot may since have been freed or
    // taken by another record. The cases below try each of these.
    second.aux = first.ID;
    Run(2);
    if (c.pred == DEAD) first.exists = false;
    if (c.pred == OTHER_TYPE || c.pred == NEWER_TRAIL) {
      // Freeing the slot first makes the newcomer land in it, so the second point's link now names
      // a different particle. The ID check below confirms the reuse.
      first.exists = false;
      Particle& newcomer = Add(PM::BACK_REFRACT, c.pred == OTHER_TYPE ? PC::BLOOD_ARC : PC::BLOOD_TRAIL,  // the arc draws nothing itself
                               Vector2(1200, 900), Vector2(), 1, 0, 0, -1);
      ASSERT_EQ(newcomer.ID, first.ID);
      // Both reuse cases get the same life, so they differ only in the newcomer's type.
      newcomer.frame = 0.29f;
    }
    EXPECT_EQ(sprites.DrawPool(PM::BACK_REFRACT), c.sprites);
  }
}

TEST_F(FxTest, SpraysTakeTheColouringOfTheirPoolNotOfTheSlotsLastLife) {
  for (int pool : {PM::FORE_SUB, PM::FORE_NORMAL}) {
    NewWorld();
    Particle& old = Add(pool, PC::BLOOD_SPRAY, Vector2(), Vector2(), 1, 0, 0, -1);
    // Leaves a stale value in the slot. The next spawn takes the same slot, so the right colouring
    // can only come from its own setup.
    old.aux = pool == PM::FORE_SUB ? 0 : 1;  // the wrong colouring
    old.exists = false;
    Particle& fresh = Add(pool, PC::BLOOD_SPRAY, Vector2(), Vector2(), 1, 0, 0, -1);
    ASSERT_EQ(&fresh, &old);
    EXPECT_EQ(fresh.aux, pool == PM::FORE_SUB ? 1 : 0);
  }
}

TEST_F(FxTest, DropsMarkTheMapWithTheirKind) {
  // Static because fx::addMapBlood is a plain function pointer: the lambda put there cannot
  // capture a local. The list therefore outlives the test and is cleared first. TearDown puts the
  // old hook back.
  static std::vector<int> marks;
  marks.clear();
  fx::addMapBlood = [](Vector2, int kind) {
    marks.push_back(kind);
    return 0;
  };
  struct Case {
    int type, kind;
  } cases[] = {{PC::SPURT_SUB, 3}, {PC::GOO_GLOB, 6}, {PC::DEMON_SPLASH, 8}, {PC::METAL_SPURT, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    marks.clear();
    NewWorld();
    for (int i = 0; i < 400; ++i) {
      Particle& p = Add(PM::FORE_SUB, c.type, Vector2(1000, 1000), Vector2(0, -100), 1, 0, 0, -1);
      p.frame = 10;  // long enough to roll many times
    }
    Run(10);
    // Kind -1 in the table means that the type must leave no marks at all.
    if (c.kind < 0) {
      EXPECT_TRUE(marks.empty());
      continue;
    }
    EXPECT_GT(marks.size(), 10u);
    for (int k : marks) EXPECT_EQ(k, c.kind);
  }
}

}  // namespace
}  // namespace fxtest
