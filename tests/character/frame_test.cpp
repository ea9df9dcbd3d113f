// Whole frames on a small built map: the hero walks, runs, jumps, lands,
// climbs a ladder and falls to its death, driven by its virtual keys with a
// fixed seed; and a full pool of 128 characters updates without allocating.
#include <cmath>
#include <functional>

#include "tests/character/CharFixture.h"
#include "tests/support/AllocCounter.h"

namespace chartest {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kGroundY = 80 * 32;    // the ground's top (row 80)
constexpr float kShelfY = 49 * 32;     // the shelf the ladder leads to (where its top rung steps off)
constexpr float kCliffY = 20 * 32;     // the cliff top

class FrameTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    Paint(0, 80, 99, 81, Map::COL_FULL);               // ground
    Paint(40, 50, 40, 79, Map::COL_LADDER_RIGHT);      // a ladder up to the shelf
    Paint(41, 49, 55, 50, Map::COL_FULL);              // the shelf
    Paint(20, 70, 30, 70, Map::COL_LEDGE);             // a one-way ledge
    Paint(70, 20, 80, 21, Map::COL_FULL);              // a high cliff over the ground
  }
  // One frame of the hero's own update (animation, then the state machine)
  // with these keys pressed in place of the player's input.
  void Frame(Character& c, const std::function<void(CharKeys&)>& keys) {
    c.anim.Update(kDt, false);
    c.keys.Clear();
    if (keys) keys(c.keys);
    c.update.Update(kDt);
    c.buffs.Update(kDt);
  }
  void Frames(Character& c, int n, const std::function<void(CharKeys&)>& keys) {
    for (int i = 0; i < n; ++i) Frame(c, keys);
  }
};

TEST_F(FrameTest, TheHeroWalksRunsJumpsLandsClimbsAndFallsToItsDeath) {
  Character& hero = Hero(Vector2(200, kGroundY));
  hero.anim.SetAnimation("idle");

  // Walk, then run, to the right: a second of each at full pace after the
  // start-up steps.
  Frames(hero, 30, [](CharKeys& k) { k.keyRightWalk = true; });
  float x0 = hero.loc.X;
  Frames(hero, 60, [](CharKeys& k) { k.keyRightWalk = true; });
  EXPECT_NEAR(hero.loc.X - x0, 0.24f * 500, 10);
  EXPECT_EQ(hero.loc.Y, kGroundY);
  Frames(hero, 30, [](CharKeys& k) { k.keyRightRun = true; });
  x0 = hero.loc.X;
  Frames(hero, 60, [](CharKeys& k) { k.keyRightRun = true; });
  EXPECT_NEAR(hero.loc.X - x0, 500, 15);
  EXPECT_EQ(hero.face, Character::FACE_RIGHT);

  // Jump in place: up, down, and back on the ground in "land".
  Frames(hero, 10, nullptr);
  Frame(hero, [](CharKeys& k) { k.keyJump = true; });
  EXPECT_EQ(hero.state, Character::STATE_AIR);
  float top = hero.loc.Y;
  for (int i = 0; i < 120 && hero.state == Character::STATE_AIR; ++i) {
    Frame(hero, nullptr);
    top = std::min(top, hero.loc.Y);
  }
  EXPECT_EQ(hero.state, Character::STATE_GROUND);
  EXPECT_EQ(hero.loc.Y, kGroundY);
  EXPECT_EQ(hero.anim.animName, "land");
  EXPECT_NEAR(kGroundY - top, 850.0f * 850.0f / (2 * Character::GRAVITY), 20) << "the jump's height";
  EXPECT_EQ(hero.hp, 100);

  // Onto the ladder: jump at its foot and hold up in the air (which catches
  // the rungs and climbs on at once), then climb to the shelf.
  hero.loc.X = 40 * 64 + 32;
  Frames(hero, 30, nullptr);
  Frame(hero, [](CharKeys& k) { k.keyJump = true; });
  auto onLadder = [&hero] { return hero.anim.animName == "ladder" || hero.anim.animName == "ladderup"; };
  for (int i = 0; i < 30 && !onLadder(); ++i) Frame(hero, [](CharKeys& k) { k.keyUp = true; });
  ASSERT_TRUE(onLadder()) << hero.anim.animName;
  EXPECT_EQ(hero.loc.X, 41 * 64);
  for (int i = 0; i < 300 && !(hero.state == Character::STATE_GROUND && hero.loc.Y <= kShelfY); ++i)
    Frame(hero, [](CharKeys& k) { k.keyUp = true; });
  EXPECT_EQ(hero.state, Character::STATE_GROUND);
  EXPECT_EQ(hero.loc.Y, kShelfY) << "standing on the shelf";
  EXPECT_EQ(hero.hp, 100);

  // The cliff: walk off its edge and fall 1920 px to the ground.
  hero.loc = Vector2(75 * 64, kCliffY);
  hero.state = Character::STATE_GROUND;
  hero.update.lastGroundedLoc = hero.loc;
  hero.anim.SetAnimation("idle");
  for (int i = 0; i < 600 && hero.state == Character::STATE_GROUND && hero.hp > 0; ++i)
    Frame(hero, [](CharKeys& k) { k.keyRightRun = true; });
  for (int i = 0; i < 600 && hero.state == Character::STATE_AIR; ++i) Frame(hero, nullptr);
  EXPECT_EQ(hero.loc.Y, kGroundY);
  EXPECT_EQ(hero.hp, 0);
  EXPECT_EQ(hero.anim.animName, "hitlanddie");
}

TEST_F(FrameTest, AFullPoolUpdatesWithoutAllocating) {
  // The player reads the (headless) keyboard; the others get scripted keys.
  Character& hero = Hero(Vector2(100, kGroundY));
  for (int i = 1; i < CharMgr::MAX_CHARS; ++i) {
    Character& c = Spawn(i % 3 ? "hero" : "soldier", Vector2(static_cast<float>(100 + (i * 47) % 6000), kGroundY - 200));
    c.aggrod = true;
  }
  ASSERT_EQ(CharMgr::State().maxChars, CharMgr::MAX_CHARS);
  int frame = 0;
  auto step = [&] {
    for (int i = 1; i < CharMgr::MAX_CHARS; ++i) {
      CharKeys& k = CharMgr::State().character[i].keys;
      const int phase = (frame + i * 13) % 240;
      k.Clear();
      k.keyRightRun = phase < 100;
      k.keyLeftRun = phase >= 120 && phase < 220;
      k.keyJump = phase == 60;
      k.keyUp = phase > 200;
      k.keyDown = phase == 150;
    }
    CharMgr::Update(kDt, kDt);
    ++frame;
  };
  for (int i = 0; i < 240; ++i) step();  // every path once, tables built
  AllocScope scope;
  for (int i = 0; i < 600; ++i) step();
  EXPECT_EQ(scope.Count(), 0) << scope.Bytes() << " bytes";
  EXPECT_TRUE(hero.exists);
  int moved = 0;
  for (int i = 1; i < CharMgr::MAX_CHARS; ++i) moved += CharMgr::State().character[i].state == Character::STATE_GROUND;
  EXPECT_GT(moved, 0) << "the characters landed and ran about";
}

}  // namespace
}  // namespace chartest
