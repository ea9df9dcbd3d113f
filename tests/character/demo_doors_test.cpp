// The demo world's triggers, areas and arena as the game builds them from
// the map: the lever opens the passage into the arena, the forest's
// pressure plate slides its stone door up, and the arena binds its boss
// with the boss's flag, drops and candles.
#include <utility>

#include "base/GameState.h"
#include "character/CharCols.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "player/PlayerMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "tests/character/DemoWorld.h"

namespace chartest {
namespace {

class DemoDoorsTest : public DemoWorldPlayTest {
 protected:
  void SetUp() override {
    DemoWorldPlayTest::SetUp();
    if (HasFatalFailure()) return;
    // The game's sheet list: the markers' flags and sizes come from it.
    std::swap(Textures::State().tex, data_.sheets);
    TriggerMgr::Init(map_);
    PlayerMgr::State().player[0]->active = true;
    PlayerMgr::State().player[0]->camMgr.scroll = Vector2(4000, kHallY);
    MapMgr::CreateMonsters(false, false);
  }
  void TearDown() override {
    std::swap(Textures::State().tex, data_.sheets);
    DemoWorldPlayTest::TearDown();
  }
  // Frames of the characters, the players' triggers and the sequences.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      CharMgr::Update(kDemoDt, kDemoDt);
      TriggerMgr::Update(PlayerMgr::State().player[0], kDemoDt);
      map_.sequenceMgr.Update(map_, kDemoDt);
    }
  }
  Character* Hero(Vector2 at) {
    Character* h = Add("hero", at, Character::FACE_RIGHT, 0, Character::TEAM_GOOD_GUYS);
    if (h) h->StandAt(at.Y);
    return h;
  }
};

TEST_F(DemoDoorsTest, TheMapsTriggersAreasAndArenaAreBuilt) {
  int types[7] = {};
  for (int i = 0; i < TriggerMgr::State().triggerCount; ++i) {
    const Trigger& t = TriggerMgr::State().trigger[static_cast<size_t>(i)];
    ++types[t.type];
    EXPECT_GE(t.seq, 0) << "trigger " << i << " starts a sequence of the map";
    if (t.type == Trigger::TYPE_DOOR && !t.key.empty()) {
      EXPECT_EQ(t.key, "key_fortress");
    }
  }
  EXPECT_EQ(types[Trigger::TYPE_TRIG], 1);
  EXPECT_EQ(types[Trigger::TYPE_DOOR], 2);  // the lever and the key closet
  EXPECT_EQ(types[Trigger::TYPE_LADDER_KICK], 1);

  EXPECT_EQ(TriggerMgr::GetAreaIdx(Vector2(500, kHallY - 100)), XSpriteFlags::MAP_FLAGS_AREA_BEACH);
  EXPECT_EQ(TriggerMgr::GetAreaIdx(Vector2(3000, kHallY - 100)), XSpriteFlags::MAP_FLAGS_AREA_SUNKEN_KEEP);
  EXPECT_EQ(TriggerMgr::GetAreaIdx(Vector2(140 * 64, kHallY - 100)), XSpriteFlags::MAP_FLAGS_AREA_FOREST);
  // The forest's shrine's grounds are an area of their own.
  EXPECT_EQ(TriggerMgr::GetAreaIdx(Vector2(120 * 64, kHallY - 100)), XSpriteFlags::MAP_FLAGS_AREA_BANDITS_PASS);

  ASSERT_EQ(TriggerMgr::State().arenaCount, 1);
  const Arena& arena = TriggerMgr::State().arena[0];
  ASSERT_EQ(arena.bossCount, 1);
  EXPECT_EQ(arena.bossFlag[0], "arena_boss");
  EXPECT_EQ(arena.bossDrops[0], (std::vector<std::string>{"vesk2", "vesk1"}));
  EXPECT_EQ(arena.segStrFlag, std::optional<std::string>("boss arena_boss"));
  Frames(1);
  EXPECT_TRUE(arena.active) << "the camera in the hall watches the arena";
}

TEST_F(DemoDoorsTest, TheLeverOpensThePassageIntoTheArena) {
  const int col = 71, row = 460;  // the passage's door
  ASSERT_EQ(map_.GetCol(col, row), Map::COL_FULL);
  Character* h = Hero(Vector2(58 * 64 + 32, kHallY));
  ASSERT_NE(h, nullptr);
  ASSERT_GE(TriggerMgr::GetDoorIntersect(PlayerMgr::State().player[0]), 0);
  EXPECT_TRUE(CharCols::CheckInteraction(h));
  Frames(30);
  EXPECT_EQ(map_.GetCol(col, row), Map::COL_FULL) << "it swings for more than half a second";
  Frames(60);
  EXPECT_EQ(map_.GetCol(col, row), Map::COL_NONE);
  EXPECT_TRUE(PlayerMgr::State().player[0]->GetFlag("keep_gate"));
}

TEST_F(DemoDoorsTest, ThePressurePlateSlidesTheForestsStoneDoorUp) {
  const int col = 147, row = 460;
  ASSERT_EQ(map_.GetCol(col, row), Map::COL_FULL);
  PlayerMgr::State().player[0]->camMgr.scroll = Vector2(144 * 64, kHallY);
  Hero(Vector2(144 * 64 + 32, kHallY));
  Frames(100);
  EXPECT_EQ(map_.GetCol(col, row), Map::COL_NONE);
  EXPECT_TRUE(PlayerMgr::State().player[0]->GetFlag("forest_gate"));
}

TEST_F(DemoDoorsTest, KillingTheArenasBossFlashesAndGrantsItsFlag) {
  Frames(1);
  const int bossIdx = TriggerMgr::GetAnyArenaBossIdx(0);
  ASSERT_GE(bossIdx, 0);
  Character& boss = CharMgr::State().character[bossIdx];
  GameState::State().flashingEndFrame = 0;
  GameState::State().vanquishedFrame = 0;
  boss.hp = 0;
  TriggerMgr::CheckArenaFlashingEnd(0);
  EXPECT_FLOAT_EQ(GameState::State().flashingEndFrame, 3);
  boss.update.KillMe();
  EXPECT_TRUE(PlayerMgr::State().player[0]->GetFlag("arena_boss"));
  EXPECT_GT(GameState::State().vanquishedFrame, 0);
}

}  // namespace
}  // namespace chartest
