// Fire breath, burning ground and boulders: how flames meet floors and hold
// on to their stream, whom burning ground sets alight, and how a boulder
// rolls, bounces and rumbles.
#include "character/CharBuffs.h"
#include "content/MonsterDef.h"
#include "particles/fx/BreathFx.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

class BreathTest : public FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    Paint(0, 0, 99, 99, Map::COL_NONE);
    Paint(0, 33, 99, 35, Map::COL_FULL);  // floor at y 1056
  }
  static bool Burning(const Character& c) {
    const CharBuff& b = c.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_FIRE];
    return b.totalVal > 0 || b.buildup > 0;
  }
};

TEST_F(BreathTest, AFlameMeetingAFloorSpreadsAlongItTheWayItWasGoing) {
  for (float dir : {1.0f, -1.0f}) {
    SCOPED_TRACE(dir > 0 ? "going right" : "going left");
    NewWorld();
    Particle& flame = Add(PM::FORE_ADD, PC::DRAGON_FIRE, Vector2(1000, 1000), Vector2(100 * dir, 600), 1, 0, 0, -1);
    int frames = 0;
    while (flame.traj.Y > 0 && frames < 20) Run(1), ++frames;
    ASSERT_LT(frames, 20);
    EXPECT_EQ(flame.traj.X, 600 * dir);  // its fall speed, now sideways
    EXPECT_GE(flame.traj.Y, -300);
    EXPECT_LT(flame.loc.Y, 1056);  // it stays above the floor
  }
}

// A flame is drawn stretched back to the flame before it in its stream
// while that slot still holds the same spawn, even once it has burnt out; a
// newcomer in the slot, of any type, is not its predecessor.
TEST_F(BreathTest, AFlameHoldsOnToItsPredecessorOnlyWhileItsSlotHoldsTheSameSpawn) {
  enum Then { LIVE, BURNT_OUT, NEW_FLAME, OTHER_TYPE };
  struct Case {
    const char* name;
    Then then;
    bool anchored;
  } cases[] = {{"still burning", LIVE, true},
               {"burnt out", BURNT_OUT, true},
               {"slot taken by another flame", NEW_FLAME, false},
               {"slot taken by another type", OTHER_TYPE, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    Particle& first = Add(PM::FORE_ADD, PC::DRAGON_FIRE, Vector2(1000, 900), Vector2(), 1, 0, 0, -1);
    Particle& second = Add(PM::FORE_ADD, PC::DRAGON_FIRE, Vector2(1100, 900), Vector2(), 1, 0, 0, -1);
    fx::LinkFlame(second, PM::FORE_ADD, first.ID);
    if (k.then != LIVE) first.exists = false;
    if (k.then == NEW_FLAME) {
      ASSERT_EQ(&Add(PM::FORE_ADD, PC::DRAGON_FIRE, Vector2(3000, 900), Vector2(), 1, 0, 0, -1), &first);
    }
    if (k.then == OTHER_TYPE) {
      ASSERT_EQ(&Add(PM::FORE_ADD, PC::MUZZLE_FLASH, Vector2(3000, 900), Vector2(), 1, 0, 0, -1), &first);
    }
    EXPECT_EQ(fx::LinkedFlame(second, PM::FORE_ADD) == &first, k.anchored);
  }
}

TEST_F(BreathTest, BurningGroundLandsAtTheFirstSolidPointAndDriftsOnSlowing) {
  Particle& trail = Add(PM::FORE_ADD, PC::FLAME_TRAIL, Vector2(1000, 1030), Vector2(300, 0), 0.5f, 0, -1, -1);
  int frames = 0;
  while (trail.aux == 1 && frames < 30) Run(1), ++frames;
  ASSERT_LT(frames, 30);
  const Vector2 landed = trail.loc;
  EXPECT_LT(landed.Y, 1056);
  EXPECT_GT(landed.Y, 1056 - 30);
  Run(20);
  ASSERT_TRUE(trail.exists);
  EXPECT_EQ(trail.loc.Y, landed.Y);
  EXPECT_GT(trail.loc.X, landed.X);
  EXPECT_LT(trail.traj.X, 300 * 0.6f);  // slowed at each half second of its life
}

TEST_F(BreathTest, BurningGroundSetsFoesAlightButNeverChestsTrapsOrItsOwnSide) {
  AddKind("chest", 1, MonsterDef::TYPE_CHEST);
  AddKind("trap", 1, MonsterDef::TYPE_TRAP);
  AddKind("switch", 1, MonsterDef::TYPE_SWITCH);
  struct Case {
    const char* kind;
    int team;
    bool burns;
  } cases[] = {{"soldier", Character::TEAM_BAD_GUYS, true},
               {"chest", Character::TEAM_BAD_GUYS, false},
               {"trap", Character::TEAM_BAD_GUYS, false},
               {"switch", Character::TEAM_BAD_GUYS, false},
               {"soldier", Character::TEAM_GOOD_GUYS, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.kind << " of team " << k.team);
    NewWorld();
    ParticleCatalog::Init();
    Character& thrower = Player0(Vector2(600, 1056));
    Character& c = Body(k.kind, Vector2(1000, 1056), k.team);
    Add(PM::FORE_ADD, PC::FLAME_TRAIL, Vector2(1000, 1040), Vector2(), 0.5f, 0, -1, thrower.ID);
    Run(30);
    EXPECT_EQ(Burning(c), k.burns);
  }
}

TEST_F(BreathTest, ABoulderBouncesOffAWallAtATenthOfItsSpeedAndFadesWithinASecond) {
  Wall(1600, 600, 1700, 1055);
  Particle& stone = Add(PM::FORE_NORMAL, PC::BOULDER, Vector2(1000, 946), Vector2(300, -10), 1, 0, 0, -1);
  int frames = 0;
  while (stone.traj.X > 0 && frames < 200) Run(1), ++frames;
  ASSERT_LT(frames, 200);
  EXPECT_NEAR(stone.traj.X, -30, 0.01f);
  EXPECT_LE(stone.frame, 1);
  EXPECT_LE(FramesToDie(stone, 100), 61);
}

TEST_F(BreathTest, ABoulderGainsSpeedOnEveryUpdateItTouchesASlope) {
  Paint(0, 33, 99, 33, Map::COL_FALL);  // a row of falling slopes over the floor
  Particle& stone = Add(PM::FORE_NORMAL, PC::BOULDER, Vector2(1000, 900), Vector2(0, -10), 1, 0, 0, -1);
  int touches = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const float was = stone.traj.X;
    Run(1);
    if (stone.traj.Y != -200) continue;  // not grounded this update
    ++touches;
    EXPECT_FLOAT_EQ(stone.traj.X, std::max(was, 0.0f) + 200);
  }
  EXPECT_GT(touches, 2);
}

// Rolling fast along a floor it touches down several times a second; its
// rumble and dust come at most four times a second, but keep coming.
TEST_F(BreathTest, ARollingBouldersDustComesAtMostFourTimesASecond) {
  Counter& dust = Count(PC::DUST_FARM);
  Add(PM::FORE_NORMAL, PC::BOULDER, Vector2(300, 946), Vector2(1200, -10), 1, 0, 0, -1);
  Run(4 * 60);
  EXPECT_LE(dust.spawns, 4 * 4 + 1);
  EXPECT_GE(dust.spawns, 8);
}

}  // namespace
}  // namespace fxtest
