// Gibs: the launch of the pieces, the head of a decapitation, landing and
// bouncing, blood and ash by kind, slow time, and the stump that bleeds.
#include <memory>
#include <string>

#include "character/gibs/CharGib.h"
#include "content/Triggers.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using PM = ParticleManager;
using PC = ParticleCatalog;

// Breaks a soldier made of hand-built sheet cells, poses and animations into gib pieces and checks
// what flies, how it moves and what it bleeds. SetUp fills shared stores (the texture list, the
// sheet index, a character definition); the tests then spawn with Soldier, call CharGib::Init,
// mostly step the gibs, and read the pieces in part[]. Piece numbers are the part numbers of the
// pose showing at Init, so the order in which SetUp adds parts decides which index is the head or
// the arm. Blood and ash are counted in the particle pools, which are global as well.
class GibTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    ParticleCatalog::Init();
    ParticleManager::Init();
    // The soldier's sheet: cell names decide the head.
    std::vector<std::optional<XSprite>> cells;
    // A cell's place in this list is the idx a pose part refers to: torso 0, head 1, arm 2,
    // headgear 3, leg 4. The cells lie 16 px apart with the origin at the centre, so the arm has
    // srcRect x 32 and origin x 40.
    for (const char* n : {"torso", "head", "arm", "headgear", "leg"}) {
      XSprite s;
      s.name = n;
      s.srcRect = Rectangle(static_cast<int>(cells.size()) * 16, 0, 16, 16);
      s.origin = Vector2(static_cast<float>(cells.size()) * 16 + 8, 8);
      cells.emplace_back(s);
    }
    Textures::State().tex.push_back(std::make_unique<XTexture>("soldierbody", XTexture::TYPE_CHAR, std::move(cells)));
    SheetIndex::State().textures["soldierbody"] = 0;
    Kind("soldier").texture = "soldierbody";

    // Pose 2: torso (root) with the head, an arm and a leg hanging from
    // it; pose 3: the same with the head inside a skipped stretch.
    CharDef& d = Def();
    // Part numbers differ between the two poses, and the tests rely on them. Pose 2 is torso 0,
    // head 1, arm 2, leg 3; pose 3 is torso 0, start marker 1, head 2, end marker 3, arm 4, leg 5.
    for (int f = 2; f <= 3; ++f) {
      auto fr = std::make_unique<Frame>();
      // A part's offset is taken from its parent's location, so the parent must be added first.
      // The head at (0, -90) under the torso at (0, -60) gets the offset (0, -30).
      auto add = [&](int idx, int parent, Vector2 at) {
        Part& p = fr->part[static_cast<size_t>(fr->parts++)];
        p.idx = idx;
        p.parent = parent;
        p.location = at;
        if (parent >= 0) p.parentLocOffset = at - fr->part[static_cast<size_t>(parent)].location;
      };
      add(0, -1, Vector2(0, -60));
      if (f == 3) add(CharGib::MARKER_SKIP_START, -1, Vector2());
      add(1, 0, Vector2(0, -90));
      if (f == 3) add(CharGib::MARKER_SKIP_END, -1, Vector2());
      add(2, 0, Vector2(10, -70));
      add(4, 0, Vector2(0, -30));
      d.frame[static_cast<size_t>(f)] = std::move(fr);
    }
    // Rag poses 4 (minimum), 5 (base), 6 (maximum).
    for (int f = 4; f <= 6; ++f) {
      // Copies of pose 2, so that one must exist by now. The joint offsets become -0.5, 0 and 0.5
      // for poses 4, 5 and 6, which gives the limits the launch test expects.
      auto fr = std::make_unique<Frame>(*d.frame[2]);
      for (Part& p : fr->part) p.parentRotationOffset = 0.5f * static_cast<float>(f - 5);
      d.frame[static_cast<size_t>(f)] = std::move(fr);
    }
    AddAnim(d, d.GetAnimationIdx("idle"), "idle", {{10, 2}, {10, 2}});
    AddAnim(d, 20, "gibbed", {{10, 2}, {10, 2}});
    AddAnim(d, 21, "gibcap", {{10, 2}, {10, 2}});
    AddAnim(d, 22, "gibbedrag", {{1, 4}, {1, 5}, {1, 6}});
    AddAnim(d, 23, "headless", {{10, 3}, {10, 3}});
  }
  CharDef& Def() { return CharDefMgr::State().charDefList[1]; }
  Character& Soldier(Vector2 at, int state = Character::STATE_GROUND) {
    Character& s = Spawn("soldier", at);
    s.state = state;
    s.aggrod = true;
    s.anim.SetAnimation("idle");
    return s;
  }
  int Pieces(const CharGib& g) const {
    int n = 0;
    for (int i = 0; i < CharGib::MAX_PARTS; ++i) n += g.PartExists(i) ? 1 : 0;
    return n;
  }
  // Tests exists as well as type, because a free pool slot may still carry the type of an earlier
  // particle.
  static int Count(int pool, int type) {
    int n = 0;
    for (const Particle& p : PM::State().particleList[static_cast<size_t>(pool)].particle)
      n += p.exists && p.type == type;
    return n;
  }

  OwnContent content_;
};

TEST(CharGibLaunch, VelocityTable) {
  struct Case {
    int type;
    float dir;
    bool grounded;
    float trajY;
    Vector2 want;
  } cases[] = {
      {CharGib::TYPE_GIBBED, 1, true, 0, {2000, -120}},
      {CharGib::TYPE_GROUND_DECAPPED, 1, true, 0, {1000, -1200}},
      {CharGib::TYPE_GIBBED, -1, false, 0, {-1000, -120}},       // falling or level in the air
      {CharGib::TYPE_GIBBED, -1, false, -150, {-1000, -1200}},   // rising fast keeps its lift
      {CharGib::TYPE_DECAPPED, 0, false, 50, {-1000, -120}},     // no push reads as leftward
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.type << " " << k.dir << " " << k.grounded << " " << k.trajY);
    const Vector2 v = CharGib::LaunchVelocity(k.type, Vector2(k.dir, 0), k.grounded, k.trajY);
    EXPECT_NEAR(v.X, k.want.X, 1e-2f);
    EXPECT_NEAR(v.Y, k.want.Y, 1e-2f);
  }
}

TEST_F(GibTest, GroundedFullGibLaunchesEveryPartWithinTheSpread) {
  for (int seed = 1; seed <= 20; ++seed) {
    Rand::Seed(static_cast<uint64_t>(seed));
    Character& s = Soldier(Vector2(500, 500));
    s.draw.charGib.Init(&s, CharGib::TYPE_GIBBED, Vector2(1, 0), s.ID);
    const CharGib& g = s.draw.charGib;
    ASSERT_TRUE(g.active);
    EXPECT_EQ(Pieces(g), 4);
    EXPECT_EQ(s.anim.animName, "gibbed");
    for (int i = 0; i < 4; ++i) {
      const CharGibPart& p = g.part[static_cast<size_t>(i)];
      // The spread scales the (2000, -120) of a grounded full gib: X between a quarter and the
      // whole, Y between half and the whole.
      EXPECT_GE(p.traj.X, 500);
      EXPECT_LT(p.traj.X, 2000);
      EXPECT_GE(p.traj.Y, -120);
      EXPECT_LE(p.traj.Y, -60);
      // Joint limits from the rag poses: base 0, -0.5 .. 0.5.
      EXPECT_NEAR(p.minRotation, -0.5f, 1e-5f);
      EXPECT_NEAR(p.maxRotation, 0.5f, 1e-5f);
    }
    EXPECT_EQ(g.part[0].parentIdx, -1);  // the torso hangs from nothing
    for (int i = 1; i < 4; ++i) {
      const CharGibPart& p = g.part[static_cast<size_t>(i)];
      EXPECT_EQ(p.originParentIdx, p.parentIdx < 0 ? -1 : 0) << i;
    }
    s.exists = false;
  }
}

TEST_F(GibTest, DecapitationTakesTheHeadUnlessItIsSkipped) {
  Character& s = Soldier(Vector2(500, 500));
  s.draw.charGib.Init(&s, CharGib::TYPE_GROUND_DECAPPED, Vector2(1, 0), s.ID);
  const CharGib& g = s.draw.charGib;
  ASSERT_TRUE(g.active);
  EXPECT_EQ(s.anim.animName, "gibcap");
  EXPECT_EQ(Pieces(g), 1);
  ASSERT_TRUE(g.PartExists(1));
  EXPECT_TRUE(g.part[1].trailer);
  // Here the base is (1000, -1200): the head gets between an eighth and a half of it sideways, and
  // between half and the whole of the lift.
  EXPECT_GE(g.part[1].traj.X, 125);
  EXPECT_LT(g.part[1].traj.X, 500);
  EXPECT_GE(g.part[1].traj.Y, -1200);
  EXPECT_LE(g.part[1].traj.Y, -600);

  // The head inside a 1165..1166 stretch: no head, so every part outside the
  // stretch flies (the markers themselves never do).
  Character& t = Soldier(Vector2(800, 500));
  t.anim.SetAnimation("headless");
  t.draw.charGib.Init(&t, CharGib::TYPE_DECAPPED, Vector2(-1, 0), t.ID);
  const CharGib& h = t.draw.charGib;
  ASSERT_TRUE(h.active);
  // Torso 0, arm 4 and leg 5. The count of three also rules out the end marker, part 3, which is
  // not tested by index.
  EXPECT_EQ(Pieces(h), 3);
  EXPECT_FALSE(h.PartExists(1));
  EXPECT_FALSE(h.PartExists(2));
  for (int i : {0, 4, 5}) EXPECT_TRUE(h.PartExists(i)) << i;
}

TEST_F(GibTest, KindWithoutRagPosesStaysWhole) {
  // Slot 22 holds gibbedrag, the source of the joint limits. Without it Init must leave the
  // soldier as it was: gib inactive, no pieces, still in idle.
  Def().animation[22].reset();
  Character& s = Soldier(Vector2(500, 500));
  s.draw.charGib.Init(&s, CharGib::TYPE_GIBBED, Vector2(1, 0), s.ID);
  EXPECT_FALSE(s.draw.charGib.active);
  EXPECT_EQ(Pieces(s.draw.charGib), 0);
  EXPECT_EQ(s.anim.animName, "idle");
}

TEST_F(GibTest, LandingSlowRestsAndFastBouncesWithAChunk) {
  // Floor: cells from row 16 down (world Y 512).
  Paint(0, 16, 99, 20, Map::COL_FULL);
  // With gravity's 2500 / 60 added, the downward speeds are about 142, 442 and 72, so the limit
  // for resting lies somewhere between 142 and 442. The third row shows that a sideways speed of
  // 120 does not prevent rest.
  struct Case {
    Vector2 vel;
    bool rests;
  } cases[] = {{{0, 100}, true}, {{0, 400}, false}, {{120, 30}, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.vel.Y);
    Character& s = Soldier(Vector2(500, 500), Character::STATE_AIR);
    s.draw.charGib.Init(&s, CharGib::TYPE_GIBBED, Vector2(1, 0), s.ID);
    CharGib& g = s.draw.charGib;
    // One free piece just above the floor.
    for (int i = 1; i < CharGib::MAX_PARTS; ++i) g.part[static_cast<size_t>(i)].exists = false;
    CharGibPart& p = g.part[0];
    p.loc = Vector2(500, 511);
    p.traj = k.vel;
    p.rDir = 4;
    // chunksPlayed is a running total shared by the gibs, so the cases compare it with its value
    // before the frame.
    const int chunks = CharGib::State().chunksPlayed;
    const float dt = 1.0f / 60;
    g.Update(dt);
    if (k.rests) {
      EXPECT_EQ(p.state, CharGibPart::STATE_GROUND);
      EXPECT_EQ(CharGib::State().chunksPlayed, chunks);
    } else {
      EXPECT_EQ(p.state, CharGibPart::STATE_LANDING);
      // For 400 this is -0.25 * (400 + 41.67), about -110.4: upward at a quarter of the impact
      // speed.
      EXPECT_NEAR(p.traj.Y, -0.25f * (k.vel.Y + 2500 * dt), 1e-3f);
      EXPECT_NEAR(p.traj.X, 0.5f * k.vel.X, 1e-3f);
      EXPECT_LT(p.rDir, 0);  // the spin turns over
      EXPECT_EQ(CharGib::State().chunksPlayed, chunks + 1);
    }
    EXPECT_LT(p.loc.Y, 512);  // held out of the floor
    s.exists = false;
  }
}

TEST_F(GibTest, BloodByKindAndAshWhileFast) {
  struct Case {
    int creature;
    bool blood;
  } cases[] = {{MonsterDef::CREATURE_HUMAN, true}, {MonsterDef::CREATURE_SKELETON, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.creature);
    // The counts below are totals, so each case has to start with empty pools; the human's blood,
    // if left over, would fail the skeleton's case.
    NewWorld();
    Kind("soldier").creature = k.creature;
    Character& s = Soldier(Vector2(500, 300), Character::STATE_AIR);
    s.draw.charGib.Init(&s, CharGib::TYPE_GIBBED, Vector2(1, 0), s.ID);
    for (int f = 0; f < 30; ++f) s.draw.charGib.Update(1.0f / 60);
    const int blood = Count(PM::FORE_SUB, PC::GLOB_SUB) + Count(PM::FORE_SUB, PC::SPURT_SUB) +
                      Count(PM::FORE_NORMAL, PC::SPLASH_NORM) + Count(PM::FORE_SUB, PC::BLOOD_SPRAY);
    const int ash = Count(PM::BACK_SUB, PC::ASH) + Count(PM::FORE_SUB, PC::ASH);
    EXPECT_EQ(blood > 0, k.blood) << blood;
    EXPECT_GT(ash, 0);
  }
}

TEST_F(GibTest, SlowTimeQuartersThePieces) {
  auto travelled = [&](float slow) {
    Rand::Seed(3);
    Character& s = Soldier(Vector2(500, 300), Character::STATE_AIR);
    s.draw.charGib.Init(&s, CharGib::TYPE_GIBBED, Vector2(1, 0), s.ID);
    // Replaces the random launch so that both runs move alike: 600 px/s for 1/60 s is 10 px, and a
    // quarter of that is 2.5 px.
    for (CharGibPart& p : s.draw.charGib.part) p.traj = Vector2(600, 0);
    const float x0 = s.draw.charGib.part[0].loc.X;
    s.update.slowTime = slow;
    s.Update(1.0f / 60, 0);
    const float dx = s.draw.charGib.part[0].loc.X - x0;
    s.exists = false;
    return dx;
  };
  const float normal = travelled(0);
  const float slowed = travelled(1);
  // Guards the ratio below, which two pieces that never moved would also satisfy.
  EXPECT_GT(normal, 5);
  EXPECT_NEAR(slowed, normal / 4, 0.05f * normal);
}

TEST_F(GibTest, LimbTornFromItsPieceBleedsAtTheStump) {
  Character& s = Soldier(Vector2(500, 300), Character::STATE_AIR);
  // The blood one trigger pass adds (the gibs' own launch blood stays
  // where it is: nothing updates the pools here).
  auto bleed = [&] {
    auto blood = [] { return Count(PM::FORE_SUB, PC::SPURT_SUB) + Count(PM::FORE_NORMAL, PC::SPLASH_NORM); };
    const int before = blood();
    s.trigs.UpdateTrigs(s.loc, 1, s.face, 2, &s, s.ID, true, -1, 0, 0, 1.0f / 60);
    return blood() - before;
  };
  EXPECT_EQ(bleed(), 0);  // the pose itself has no trigger part
  s.draw.charGib.Init(&s, CharGib::TYPE_GIBBED, Vector2(1, 0), s.ID);
  CharGib& g = s.draw.charGib;
  ASSERT_TRUE(g.active);
  // The torso stays with the body; the arm flies from the stump.
  g.part[0].exists = false;
  // Head and leg go too, so the arm, part 2, is the sole piece left that can bleed at a stump.
  g.part[1].exists = g.part[3].exists = false;
  ASSERT_TRUE(g.PartExists(2));
  EXPECT_EQ(bleed(), 1);
  // With its torso flying too, the arm has no stump.
  g.part[0].exists = true;
  EXPECT_EQ(bleed(), 0);
}

}  // namespace
}  // namespace chartest
