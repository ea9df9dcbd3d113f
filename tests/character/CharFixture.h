#pragma once
// Shared pieces of the character tests: a small monster catalogue and
// character definitions built in code, a small item catalogue with one
// weapon of every type, a map grid to paint, and the pool.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/Frame.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "map/BlinkPlatMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
#include "shell/Content.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/character/CharWorld.h"
#include "world/World.h"

namespace chartest {

class CharTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptCommandParser::Init();
    StartPlaying();
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60.0f;
    FrameClock::State().fastForwardMode = false;

    world_.Install();
    map_ = world_.map.get();

    PlayerMgr::Init();
  }

  void TearDown() override { WorldReset::Unload(); }

  MonsterDef& AddKind(const std::string& name, int defIdx, int type, int ai = MonsterDef::AI_NONE) {
    return world_.AddKind(name, defIdx, type, ai);
  }
  MonsterDef& Kind(const std::string& name) { return world_.Kind(name); }
  // Appends an item definition to a category of the installed catalogue.
  LootDef& AddLootDef(int category, const std::string& name, int type = 0, int flags = 0) {
    LootDef d(category);
    d.name = name;
    d.type = type;
    d.flags = flags;
    auto& list = world_.loot.category[static_cast<size_t>(category)].loot;
    list.push_back(d);
    return list.back();
  }

  // Paints cells [x0, x1] x [y0, y1] with a collision code.
  void Paint(int x0, int y0, int x1, int y1, int code) {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) map_->GetCell(x, y).col = code;
  }
  void Area(int x0, int y0, int x1, int y1, int area) {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) map_->GetCell(x, y).layer = area;
  }

  // Spawns a kind; fails the test when the pool refuses.
  Character& Spawn(const std::string& kind, Vector2 at, int playerIdx = -1, int team = Character::TEAM_BAD_GUYS,
                   int face = Character::FACE_RIGHT) {
    const int i = CharMgr::AddCharacter(kind, at, face, playerIdx, team);
    EXPECT_GE(i, 0) << kind;
    Character& c = CharMgr::State().character[i < 0 ? 0 : i];
    if (playerIdx > -1) c.SetPlayerIdx(playerIdx);
    return c;
  }
  // Each row plays in a world of its own: the world made fresh, the players back.
  void NewWorld() {
    World::Reset();
    PlayerMgr::Init();
  }

  // The hero bound to player 0, standing at `at`.
  Character& Hero(Vector2 at) {
    Character& c = Spawn("hero", at, 0, Character::TEAM_GOOD_GUYS);
    c.state = Character::STATE_GROUND;
    c.update.lastGroundedLoc = at;
    return c;
  }

  // The test's own content (the definitions and catalogues it builds),
  // program and world: fresh for each test and dropped after it.
  OwnContent content_;
  OwnProgram program_;
  OwnWorld ownWorld_;
  TestWorld world_;
  Map* map_ = nullptr;
};

}  // namespace chartest
