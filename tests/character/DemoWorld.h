#pragma once
// The demo world "fortress" for character scenarios: the demo-content builder
// writes it once per suite into a temporary folder (CMake builds the builder
// before this suite; a missing builder or a failed build fails every test);
// each test reads the map, the character
// definitions and the catalogues from it, with a fresh pool and players and a
// fixed seed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
#include "tests/character/CharFixture.h"
#include "tests/support/DemoWorldData.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace chartest {

// Places of the demo world (cells 64 x 32 px).
constexpr float kDemoDt = DemoWorldData::kDt;
constexpr float kRampartY = 155 * 32;  // the rampart floor, where a new game starts
constexpr float kHallY = 463 * 32;     // the hall floor
constexpr float kHallX = 37 * 64;      // west end of the hall floor (LevelTheHall levels it)

class DemoWorldTest : public ::testing::Test {
 protected:
  static std::filesystem::path DemoBuilder() {
    if (const char* bin = std::getenv("VI_BINARY_DIR")) return std::filesystem::path(bin) / "bin" / "demo-content";
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path().parent_path() / "bin" / "demo-content";
  }

  static void SetUpTestSuite() {
    const std::filesystem::path builder = DemoBuilder();
    if (builder.empty() || !std::filesystem::exists(builder)) {
      problem_ = "the demo-content builder is missing (" + builder.string() + ")";
      return;
    }
    dir_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     ("vi_chars_demo_" + std::to_string(getpid())));
    const std::string cmd = builder.string() + " " + dir_->string() + " > /dev/null";
    if (std::system(cmd.c_str()) != 0) {
      problem_ = "the demo-content builder failed: " + cmd;
      delete dir_;
      dir_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    if (!dir_) return;
    std::error_code ec;
    std::filesystem::remove_all(*dir_, ec);
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(dir_, nullptr) << problem_;
    data_.Load(dir_->string() + "/");
  }
  void TearDown() override {
    StorageJobMgr::Reset();  // autosaves queued by respawns
    data_.Unload();
  }

  // Adds a kind at `at`; fails the test when the pool refuses.
  Character* Add(const std::string& kind, Vector2 at, int face, int playerIdx, int team) {
    const int i = CharMgr::AddCharacter(kind, at, face, playerIdx, team);
    EXPECT_GE(i, 0) << kind;
    if (i < 0) return nullptr;
    Character* c = &CharMgr::character[i];
    if (playerIdx > -1) c->SetPlayerIdx(playerIdx);
    return c;
  }

  static inline std::filesystem::path* dir_ = nullptr;
  // Why there is no demo world.
  static inline std::string problem_;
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
    GameState::activeFocus = true;
    data_.LevelTheHall();
  }
  void TearDown() override {
    headless_.reset();
    GameState::activeFocus = false;
    DemoWorldTest::TearDown();
  }

  std::optional<HeadlessDeviceScope> headless_;
  HeadlessInput* input_ = nullptr;
};

}  // namespace chartest
