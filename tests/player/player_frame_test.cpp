// Whole frames on the demo world with the hero on player 0: kills paid a
// second later, the hero's death tying its Vesk to the killer, the killer's
// death paying it back with a double reward, the pad's rumble, and a player
// update that allocates nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "base/GameState.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "tests/character/DemoWorld.h"
#include "tests/support/AllocCounter.h"

namespace chartest {
namespace {

class PlayerFrameTest : public DemoWorldPlayTest {
 protected:
  void SetUp() override {
    DemoWorldPlayTest::SetUp();
    if (HasFatalFailure()) return;
    input_->pads[0].connected = true;  // the pad that rumbles
  }
};

TEST_F(PlayerFrameTest, KillsDeathAndLostVeskOverSixHundredFramesWithoutAllocating) {
  Player& p = *PlayerMgr::State().player[0];
  p.Activate(0);
  Character* hero = Add("hero", Vector2(kHallX, kHallY), Character::FACE_RIGHT, 0, Character::TEAM_GOOD_GUYS);
  ASSERT_NE(hero, nullptr);
  // Soldiers on the hero's side, so that only the script below fights;
  // placed as the map places them (their spawn point is kept).
  Character* soldier[4] = {};
  for (int i = 0; i < 4; ++i) {
    soldier[i] = Add("soldier", Vector2(kHallX + 250 + 100 * i, kHallY), Character::FACE_LEFT, -1,
                     Character::TEAM_GOOD_GUYS);
    ASSERT_NE(soldier[i], nullptr);
    soldier[i]->origVec = soldier[i]->loc;
    soldier[i]->aggrod = true;  // awake: a sleeper does not even die
  }
  const int v = soldier[0]->GetDef()->vesk;
  ASSERT_GT(v, 0) << "the demo soldier is worth something";

  auto kill = [](Character* victim, const Character* by) {
    victim->lastHitBy = by->ID;
    victim->hp = 0;
  };
  int64_t allocations = 0, rumbles = 0;
  int vesk = -1, paidAt = -1;
  for (int frame = 0; frame < 600; ++frame) {
    if (frame == 30 || frame == 130 || frame == 230) kill(soldier[frame / 100], hero);
    if (frame == 330) kill(hero, soldier[3]);
    if (frame == 450) {
      EXPECT_EQ(p.veskTiedUp, 3 * v) << "the hero's Vesk went to its killer";
      EXPECT_EQ(p.veskOwnerVec, soldier[3]->origVec);
      EXPECT_EQ(p.vesk, 0);
      kill(soldier[3], hero);
    }
    if (frame == 200) p.hitVibration = 0.5f;
    ScrollManager::State().scroll = hero->loc;
    ScrollManager::UpdateCannedValues();
    GameStateManager::Update();
    CharMgr::Update(kDemoDt, kDemoDt);
    ParticleManager::UpdateParticles();
    {
      AllocScope scope;
      PlayerMgr::Update();
      allocations += scope.Count();
    }
    GamePad::Update();
    rumbles = input_->rumble[0].count;
    if (frame > 450 && paidAt < 0 && p.vesk > 0) paidAt = frame;
    vesk = p.vesk;
  }
  EXPECT_EQ(p.kills, 4);
  EXPECT_EQ(p.deaths, 1);
  EXPECT_EQ(p.veskTiedUp, 0);
  EXPECT_EQ(vesk, 3 * v + 2 * v) << "the tied-up Vesk came back with a double reward";
  EXPECT_NEAR(paidAt, 450 + 60, 3) << "a second after the holder died";
  EXPECT_GT(rumbles, 0) << "the blow's rumble reached the pad";
  EXPECT_EQ(allocations, 0) << "the player update allocated";
}

}  // namespace
}  // namespace chartest
