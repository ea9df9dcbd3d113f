// The hero on the demo world "fortress": it lands on the rampart where a new
// game starts, walks, runs, jumps and lands in the hall, drops through the rampart's planks into the shaft and dies at
// the bottom, and climbs the long ladder from the hall. Headless, driven by
// its virtual keys, with a fixed seed, on the build's shared demo world (a
// missing one fails the test).
#include <functional>
#include <string>

#include "player/PlayerMgr.h"
#include "tests/character/DemoWorld.h"

namespace chartest {
namespace {

constexpr float kDt = kDemoDt;
constexpr int kShaftCol = 63;   // the shaft beside the ladder: planks on top, nothing below
constexpr int kLadderCol = 62;  // the ladder from the hall up to the rampart

class DemoTest : public DemoWorldTest {
 protected:
  void SetUp() override {
    DemoWorldTest::SetUp();
    if (HasFatalFailure()) return;
    hero_ = Add("hero", Vector2(3377, kRampartY), Character::FACE_RIGHT, 0, 0);
    ASSERT_NE(hero_, nullptr);
  }

  // One frame of the hero's own update (animation, then the state machine)
  // with these keys pressed in place of the player's input.
  void Frame(const std::function<void(CharKeys&)>& keys) {
    hero_->anim.Update(kDt, false);
    hero_->keys.Clear();
    if (keys) keys(hero_->keys);
    hero_->update.Update(kDt);
    hero_->buffs.Update(kDt);
  }
  // Frames until `done` (or `limit` frames); the number of frames run.
  int Until(int limit, const std::function<bool()>& done, const std::function<void(CharKeys&)>& keys = nullptr) {
    int n = 0;
    while (n < limit && !done()) {
      Frame(keys);
      ++n;
    }
    return n;
  }
  // Puts the hero in the air just above `at`, its fall starting there.
  void Teleport(Vector2 at) {
    hero_->loc = at - Vector2(0, 40);
    hero_->state = Character::STATE_AIR;
    hero_->traj = Vector2();
    hero_->update.lastGroundedLoc = hero_->loc;
    hero_->anim.SetAnimation("fly");
  }
  // Lands the hero from where it stands.
  void Settle() {
    Until(300, [this] { return hero_->state == Character::STATE_GROUND; });
    Until(120, [this] { return hero_->anim.animName == "idle"; });
  }

  Character* hero_ = nullptr;
};

TEST_F(DemoTest, TheHeroWalksRunsJumpsAndLands) {
  // The new game's start on the rampart.
  Settle();
  ASSERT_EQ(hero_->state, Character::STATE_GROUND);
  EXPECT_EQ(hero_->loc.Y, kRampartY);
  EXPECT_EQ(hero_->anim.animName, "idle") << "the landing chains back to standing";

  // The hall's long flat floor, from under the balcony toward the shaft.
  Teleport(Vector2(50 * 64, kHallY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kHallY);
  // Half a second each at full pace, after the start-up steps.
  auto walk = [](CharKeys& k) { k.keyRightWalk = true; };
  auto run = [](CharKeys& k) { k.keyRightRun = true; };
  Until(30, [] { return false; }, walk);
  EXPECT_EQ(hero_->anim.animName, "walk");
  float x0 = hero_->loc.X;
  Until(30, [] { return false; }, walk);
  const float walked = hero_->loc.X - x0;
  Until(30, [] { return false; }, run);
  EXPECT_EQ(hero_->anim.animName, "run");
  x0 = hero_->loc.X;
  Until(30, [] { return false; }, run);
  const float ran = hero_->loc.X - x0;
  EXPECT_NEAR(walked, 0.24f * 500 * 0.5f, 5);
  EXPECT_NEAR(ran, 500 * 0.5f, 15);
  EXPECT_EQ(hero_->loc.Y, kHallY);

  // A jump in the open shaft.
  Teleport(Vector2(kShaftCol * 64 + 32, kHallY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kHallY);
  Frame([](CharKeys& k) { k.keyJump = true; });
  EXPECT_EQ(hero_->state, Character::STATE_AIR) << "the jump's first keyframe lifts off (" << hero_->anim.animName << ")";
  float top = hero_->loc.Y;
  Until(180, [this, &top] {
    top = std::min(top, hero_->loc.Y);
    return hero_->state == Character::STATE_GROUND;
  });
  EXPECT_EQ(hero_->state, Character::STATE_GROUND);
  EXPECT_EQ(hero_->loc.Y, kHallY);
  EXPECT_NEAR(kHallY - top, 1000.0f * 1000.0f / (2 * Character::GRAVITY), 25) << "a jump of 1000 px/s";
  EXPECT_EQ(hero_->anim.animName, "land");
  EXPECT_EQ(hero_->hp, 100);
}

TEST_F(DemoTest, TheHeroDropsThroughTheRampartIntoTheShaftAndDies) {
  Teleport(Vector2(kShaftCol * 64 + 32, kRampartY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kRampartY);
  Frame([](CharKeys& k) {
    k.keyDown = true;
    k.keyJump = true;
  });
  EXPECT_EQ(hero_->state, Character::STATE_AIR);
  Until(900, [this] { return hero_->state == Character::STATE_GROUND; });
  EXPECT_EQ(hero_->loc.Y, kHallY) << "at the bottom of the shaft";
  EXPECT_EQ(hero_->hp, 0);
  EXPECT_EQ(hero_->anim.animName, "hitlanddie");
  EXPECT_FLOAT_EQ(PlayerMgr::State().player[0]->hitVibration, 1);
}

TEST_F(DemoTest, TheHeroClimbsTheLadderFromTheHall) {
  Teleport(Vector2(kLadderCol * 64 + 32, kHallY));
  Settle();
  ASSERT_EQ(hero_->loc.Y, kHallY);
  Frame([](CharKeys& k) { k.keyJump = true; });
  // Up held catches the rungs and climbs on at once.
  auto onLadder = [this] { return hero_->anim.animName == "ladder" || hero_->anim.animName == "ladderup"; };
  Until(60, onLadder, [](CharKeys& k) { k.keyUp = true; });
  ASSERT_TRUE(onLadder()) << hero_->anim.animName;
  EXPECT_EQ(hero_->loc.X, kLadderCol * 64) << "on the rail at the cell's left edge";
  EXPECT_EQ(hero_->face, Character::FACE_LEFT);
  const float start = hero_->loc.Y;
  // Up the whole ladder, 64 px a cycle, until it steps off at the top.
  Until(3000, [this] { return hero_->anim.animName == "ladderupoff"; }, [](CharKeys& k) { k.keyUp = true; });
  EXPECT_EQ(hero_->anim.animName, "ladderupoff");
  EXPECT_LT(hero_->loc.Y, kRampartY + 64) << "at the top of the ladder";
  EXPECT_GT(start - hero_->loc.Y, 9000);
  EXPECT_EQ(hero_->hp, 100);
}

}  // namespace
}  // namespace chartest
