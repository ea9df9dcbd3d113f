// Death statues: which strikes break a statue, a death with no killer to
// hold the Vesk leaving a statue that holds all of it, the strike paying it
// back, and the statue's last second.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/GameState.h"
#include "map/VeskStatueMgr.h"
#include "particles/Particle.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"

namespace {

// The ground height used throughout; heroes placed at it have to stand on the floor that SetUp
// paints.
constexpr float kFloorY = 1600;
constexpr float kDt = 1.0f / 60.0f;

// Drives the statues through the players that own them. A strike is a hand-made particle, and a
// payout is read from the player's queue before it reaches the player's vesk.
class StatueTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    ParticleManager::Init();
    Paint(0, 50, 99, 52, Map::COL_FULL);
    for (int i = 0; i < 2; ++i) P(i).active = true;
  }
  // A row's world of its own, with both players in, as the set-up leaves it.
  void NewWorld() {
    // Hides the base version, so tests with several rows get both players active again after each
    // fresh world.
    CharTest::NewWorld();
    for (int i = 0; i < 2; ++i) P(i).active = true;
  }
  void TearDown() override { CharTest::TearDown(); }
  Player& P(int i) { return *PlayerMgr::State().player[i]; }
  // Sets just the owner, by which a statue tells whose swing it is. The place of the strike is
  // passed to DoHit separately.
  static Particle SwingBy(const Character& c) {
    Particle q;
    q.exists = true;
    q.owner = c.ID;
    return q;
  }
  // The Vesk queued for player p.
  static int Queued(const Player& p) {
    // Adds up the entries whose frame is still above 0. An entry that has run out counts as
    // nothing, even if its count is still set.
    int n = 0;
    for (const VeskAdd& a : p.veskAdd) n += a.frame > 0 ? a.count : 0;
    return n;
  }
};

// The reach is a box around the statue's feet, its limits included: 60 px to each side, 100 px up
// and 10 px down. The rows one pixel further must miss.
TEST_F(StatueTest, OnlyTheOwnersStrikeWithinReachBreaksAnIntactStatue) {
  const Vector2 place(2000, kFloorY);
  enum Who { OWNER, OTHER_PLAYER, MONSTER };
  const struct Case {
    const char* what;
    Who who;
    Vector2 offset;
    bool struckBefore;
    bool breaks;
  } cases[] = {
      {"at its feet", OWNER, {0, 0}, false, true},
      {"60 px right", OWNER, {60, -50}, false, true},
      {"60 px left", OWNER, {-60, -50}, false, true},
      {"61 px right", OWNER, {61, -50}, false, false},
      {"61 px left", OWNER, {-61, -50}, false, false},
      {"100 px up", OWNER, {0, -100}, false, true},
      {"101 px up", OWNER, {0, -101}, false, false},
      {"10 px down", OWNER, {0, 10}, false, true},
      {"11 px down", OWNER, {0, 11}, false, false},
      {"already struck", OWNER, {0, -40}, true, false},
      {"the other player's swing", OTHER_PLAYER, {0, -40}, false, false},
      {"a monster's swing", MONSTER, {0, -40}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewWorld();
    for (int i = 0; i < 2; ++i) P(i).active = true;
    Character& owner = Hero(place + Vector2(-40, 0));
    Character& other = Spawn("hero", place + Vector2(40, 0), 1, Character::TEAM_GOOD_GUYS);
    Character& monster = Spawn("soldier", place + Vector2(80, 0));
    Player& p = P(0);
    p.statue.Place(place);
    p.statue.vesk = 300;
    // Any value of 0 or more marks a struck statue; an intact one has -1. A fresh strike sets
    // exactly 0, so 0.2 staying as it is shows that the second strike was ignored.
    if (k.struckBefore) p.statue.destroyFrame = 0.2f;
    const Character& striker = k.who == OWNER ? owner : (k.who == OTHER_PLAYER ? other : monster);
    VeskStatueMgr::DoHit(SwingBy(striker), place + k.offset);
    EXPECT_EQ(p.statue.destroyFrame == 0, k.breaks);
    // The Vesk moves as a whole from statue to queue, so the two add up to 300 in every row.
    EXPECT_EQ(Queued(p), k.breaks ? 300 : 0);
    EXPECT_EQ(p.statue.vesk, k.breaks ? 0 : 300);
    EXPECT_EQ(Queued(P(1)), 0);
  }
}

TEST_F(StatueTest, ADeathWithNoKillerLeavesAStatueHoldingTheWholeVeskAndStrikingItGivesItBack) {
  Player& p = P(0);
  p.vesk = 1234;
  Character& hero = Hero(Vector2(2000, kFloorY));
  hero.hp = 0;
  // At most 120 steps of 1/60 s, two seconds; it stops at the step in which the statue appears.
  for (int i = 0; i < 120 && !p.statue.exists; ++i) hero.update.Update(kDt);
  ASSERT_TRUE(p.statue.exists) << "no statue two seconds into dying";
  EXPECT_EQ(p.statue.vesk, 1234);
  EXPECT_EQ(p.vesk, 0);
  EXPECT_EQ(p.statue.loc, hero.update.lastSafeGroundedLoc) << "where it last stood safely";
  EXPECT_EQ(p.statue.loc, Vector2(2000, kFloorY));
  EXPECT_EQ(p.veskStatueFace, hero.face);
  EXPECT_EQ(p.veskStatueAnim, hero.anim.anim) << "the pose it died in";
  EXPECT_TRUE(VeskStatueMgr::State().needsVeskStatue);

  // Risen again, the hero strikes its statue.
  hero.hp = 100;
  // Clearing hp's loss alone is not enough to undo a death: dyingFrame is put back as well before
  // the hero strikes.
  hero.dyingFrame = 0;
  VeskStatueMgr::DoHit(SwingBy(hero), p.statue.loc - Vector2(20, 50));
  EXPECT_EQ(p.statue.vesk, 0);
  EXPECT_EQ(Queued(p), 1234);
  // 62 steps are about 1.03 s, just past the one-second delay of the payout.
  for (int i = 0; i < 62; ++i) p.Update(kDt, kDt);
  EXPECT_EQ(p.vesk, 1234) << "paid a second later";
  // The struck statue lasts one more second.
  VeskStatueMgr::Update(0.5f);
  EXPECT_TRUE(p.statue.exists);
  // Together with the 0.5 s above this makes 1.01 s since the strike, just over the statue's last
  // second.
  VeskStatueMgr::Update(0.51f);
  EXPECT_FALSE(p.statue.exists);
}

// A player has one statue. Creating it takes the player's Vesk, hence the new amount set before
// the second call, and overwrites place, contents and state without paying out the first.
TEST_F(StatueTest, ANewDeathReplacesTheStatue) {
  Player& p = P(0);
  Character& hero = Hero(Vector2(2000, kFloorY));
  p.vesk = 50;
  p.CreateVeskStatue(hero, Vector2(1000, kFloorY));
  p.vesk = 70;
  p.CreateVeskStatue(hero, Vector2(3000, kFloorY));
  EXPECT_EQ(p.statue.loc, Vector2(3000, kFloorY));
  EXPECT_EQ(p.statue.vesk, 70) << "what the first statue held is lost with it";
  EXPECT_EQ(p.statue.destroyFrame, -1);
}

TEST_F(StatueTest, ClockWrapsAndWispsRiseOnlyNearTheCamera) {
  Player& p = P(0);
  p.statue.Place(Vector2(2000, kFloorY));
  // The clock wraps back by 100 pi, not to 0: 200 pi - 0.001 plus 0.01 passes 200 pi by 0.009 and
  // becomes 100 pi + 0.009.
  p.statue.frame = 200 * std::numbers::pi_v<float> - 0.001f;
  p.statue.Update(0.01f, p.statue.loc);
  EXPECT_NEAR(p.statue.frame, 100 * std::numbers::pi_v<float> + 0.009f, 1e-3f);

  const int add = ParticleManager::FORE_ADD, sub = ParticleManager::BACK_SUB;
  auto count = [](int pool) { return ParticleManager::State().particleList[pool].totalParticles; };
  const struct {
    Vector2 camera;
    bool wisps;
  } cases[] = {
      {{2000 + 800, kFloorY + 500}, true},
      {{2000 - 801, kFloorY}, false},
      {{2000, kFloorY - 501}, false},
  };
  for (const auto& k : cases) {
    // Empties the particle pools, so each row counts its own wisps. The camera may be up to 800 px
    // away across and 500 px up or down, limits included.
    NewWorld();
    VeskStatue& statue = P(0).statue;
    statue.Place(Vector2(2000, kFloorY));  // its clock at 0
    // One second of updates at a wisp every 0.1 s gives about 10 in each of the two pools; 9 to 11
    // leaves room for rounding in the summed steps.
    for (int i = 0; i < 60; ++i) statue.Update(kDt, k.camera);
    EXPECT_EQ(count(add) >= 9 && count(sub) >= 9, k.wisps) << k.camera.X << "," << k.camera.Y;
    if (k.wisps) {
      EXPECT_LE(count(add), 11) << "one every 0.1 s";
    }
  }
}

// With a the smaller of the two numbers, the rows fit x = a - b / 2 and y = b - 100. So b picks
// the height and a the place across: (50, 100) gives 50 - 50 = 0 and y 0, the middle of the base.
TEST_F(StatueTest, TrianglePointsFillATriangleStandingOnThePlace) {
  const struct {
    float a, b;
    Vector2 point;
  } cases[] = {
      {0, 0, {0, -100}},    // the apex
      {0, 100, {-50, 0}},   // the base's left end
      {100, 100, {50, 0}},  // the base's right end
      {100, 0, {-50, 0}},   // swapped to a <= b
      {50, 100, {0, 0}},
  };
  for (const auto& k : cases) EXPECT_EQ(VeskStatue::TrianglePoint(k.a, k.b), k.point) << k.a << "," << k.b;
}

}  // namespace
