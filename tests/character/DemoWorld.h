#pragma once
// The demo world "fortress" for character scenarios: the build's shared demo
// world (a missing one fails every test); each test reads the map, the
// character definitions and the catalogues from it, with a fresh pool and
// players and a fixed seed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "map/MapSheets.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/DemoWorldData.h"
#include "tests/support/DemoWorldFolder.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace chartest {

// Places of the demo world (cells 64 x 32 px).
constexpr float kDemoDt = DemoWorldData::kDt;
constexpr float kRampartY = 155 * 32;  // the rampart floor, where a new game starts
constexpr float kHallY = 463 * 32;     // the hall floor
constexpr float kHallX = 37 * 64;      // west end of the hall floor (LevelTheHall levels it)

class DemoWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(root_ = demoworld::Path());
    data_.Load(root_);
  }
  void TearDown() override { data_.Unload(); }

  // Adds a kind at `at`; fails the test when the pool refuses.
  Character* Add(const std::string& kind, Vector2 at, int face, int playerIdx, int team) {
    const int i = CharMgr::AddCharacter(kind, at, face, playerIdx, team);
    EXPECT_GE(i, 0) << kind;
    if (i < 0) return nullptr;
    Character* c = &CharMgr::State().character[i];
    if (playerIdx > -1) c->SetPlayerIdx(playerIdx);
    return c;
  }

  OwnProgram program_;
  // The test's own world, made before the demo world is loaded into it.
  OwnWorld ownWorld_;
  // The shared demo world, ending with '/' (read only).
  std::string root_;
  DemoWorldData data_;
  Map& map_ = data_.map;
  LootCatalog& loot_ = data_.loot;
};

// The demo world in play: the headless backend installed (its input is the
// test's), the window focused and the hall's floor levelled.
class DemoWorldPlayTest : public DemoWorldTest {
 protected:
  void SetUp() override {
    DemoWorldTest::SetUp();
    if (HasFatalFailure()) return;
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    input_ = GetHeadlessInput();
    GameState::Program().activeFocus = true;
    data_.LevelTheHall();
  }
  void TearDown() override {
    headless_.reset();
    DemoWorldTest::TearDown();
  }

  std::optional<HeadlessDeviceScope> headless_;
  HeadlessInput* input_ = nullptr;
};

}  // namespace chartest
