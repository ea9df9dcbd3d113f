// World values built from the map's boss texts, the candle count's event
// window and the world events' minute clock.
#include <gtest/gtest.h>

#include "map/Layer.h"
#include "map/Map.h"
#include "online/WorldEventsMgr.h"
#include "online/WorldValuesMgr.h"
#include "player/Player.h"
#include "shell/Program.h"
#include "world/World.h"

namespace {

class WorldValuesTest : public ::testing::Test {
 protected:
  // The world events are the running program's, the values the world's.
  OwnProgram program_;
  OwnWorld ownWorld_;
  Player p{0};
};

TEST_F(WorldValuesTest, RegistryFromTheEntityLayer) {
  Map map;
  Seg boss;
  boss.strFlag = "npcstyle 2\nboss dread\nflag x";
  Seg plain;
  plain.strFlag = "bossy knight";
  Seg other;
  map.layer[Layer::LAYER_ENTITIES].seg = {boss, plain, other};
  WorldValuesMgr::InitFromMap(map);
  ASSERT_EQ(WorldValuesMgr::State().worldValue.count("dread_win"), 1u);
  EXPECT_EQ(WorldValuesMgr::State().worldValue["dread_win"].flags, WorldValue::FLAGS_WIN);
  EXPECT_EQ(WorldValuesMgr::State().worldValue["dread_loss"].friendlyValue, "boss dread");
  EXPECT_EQ(WorldValuesMgr::State().worldValue.count("knight_win"), 0u);
  EXPECT_EQ(WorldValuesMgr::GetValue(WorldValuesMgr::CANDLE_THRESHOLD), 10);
  EXPECT_EQ(WorldValuesMgr::State().worldValue.size(), 7u);
}

TEST_F(WorldValuesTest, TheCandleCountOpensTheTreeForItsWindow) {
  WorldValuesMgr::InitFromMap(Map());
  WorldValuesMgr::IncrementValue(WorldValuesMgr::CANDLE_COUNT, 4);
  WorldValuesMgr::Update(p);
  EXPECT_FLOAT_EQ(WorldEventsMgr::State().candleVal, 0.4f);
  WorldValuesMgr::IncrementValue(WorldValuesMgr::CANDLE_COUNT, 6);
  WorldValuesMgr::Update(p);
  EXPECT_EQ(WorldValuesMgr::GetValue(WorldValuesMgr::CANDLE_COUNT), 0);
  EXPECT_FLOAT_EQ(WorldEventsMgr::State().candleVal, 1.0f);
  const WorldEvent& tree = WorldEventsMgr::State().events[WorldEventsMgr::EVENT_CANDLE_TREE];
  EXPECT_EQ(tree.activeTime, 0.0f);
  // The first whole minute rings it; it opens on the next frame.
  for (int k = 0; k < 59; ++k) WorldEventsMgr::Update(1.0f, p);
  EXPECT_EQ(tree.state, WorldEvent::STATE_INACTIVE);
  WorldEventsMgr::Update(1.0f, p);
  EXPECT_TRUE(WorldEventsMgr::State().candleMode);
  EXPECT_EQ(tree.state, WorldEvent::STATE_ACTIVE);
  ASSERT_FALSE(WorldEventsMgr::State().worldMessage.empty());
  // Each later minute reports what is left; the window's end closes it.
  WorldEventsMgr::State().worldMessage.clear();
  for (int k = 0; k < 60; ++k) WorldEventsMgr::Update(1.0f, p);
  ASSERT_EQ(WorldEventsMgr::State().worldMessage.size(), 1u);
  EXPECT_EQ(WorldEventsMgr::State().worldMessage[0].lines.at(0), u"The tree glows... (58m)");
  for (int k = 0; k < 3600; ++k) WorldEventsMgr::Update(1.0f, p);
  EXPECT_FALSE(WorldEventsMgr::State().candleMode);
  EXPECT_EQ(tree.state, WorldEvent::STATE_INACTIVE);
  // Messages run out after 5 s each.
  for (int k = 0; k < 400; ++k) WorldEventsMgr::Update(1.0f, p);
  EXPECT_TRUE(WorldEventsMgr::State().worldMessage.empty());
}

}  // namespace
