// A player's road through the options: from the title, by keys on the
// headless keyboard, into options, game, controls and the key table; jump
// is given K, the pages are left (each writes the configuration), and the
// game is started again with --new-game in the same folder: it reads the
// file, and K jumps while Space, jump's old key, no longer does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "menu/KeyMapping.h"
#include "menu/MenuMgr.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/DevGame.h"
#include "shell/GameStateManager.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "tests/support/DemoWorldFolder.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace fs = std::filesystem;

namespace {

using MM = MenuMgr;

class OptionsRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    world_.emplace("vi_options_road");
    ASSERT_FALSE(HasFatalFailure());
    fs::current_path(world_->Dir());
    fs::remove_all("savedata");
    fs::remove_all("config");
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    StorageJobMgr::State().synchronous = true;
  }
  void TearDown() override {
    StopGame();
    headless_.reset();
    fs::current_path(old_);
    world_.reset();
  }

  void StartGame(DevOptions::Start start) {
    DevOptions options;
    options.start = start;
    game_ = std::make_unique<DevGame>(options);
    game_->Start();
  }
  void StopGame() {
    if (!game_) return;
    game_->Stop();
    game_.reset();
    StorageJobMgr::Reset();
  }
  static HeadlessInput& In() { return *GetHeadlessInput(); }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) game_->Tick();
  }
  void TapKey(Keys k) {
    In().keyboard.Set(k, true);
    Frame();
    In().keyboard.Set(k, false);
    Frame();
  }
  // Frames until `done` holds, at most `limit` once the world has loaded
  // (the loader thread works in real time: a minute at the most).
  bool RunUntil(const std::function<bool()>& done, int limit) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (int i = 0; !done() && i < limit;) {
      if (std::chrono::steady_clock::now() > deadline) break;
      if (Loader::IsLoaded())
        ++i;
      else
        usleep(2000);
      Frame();
    }
    return done();
  }
  static Player* Main() { return GameStateManager::GetMainPlayer(); }
  static bool Resting(int level) {
    const Player* p = Main();
    return p && p->menuMgr.curLev == level && p->menuMgr.transMode == MM::TRANS_NONE;
  }
  static std::string Where() {
    std::ostringstream out;
    out << "game state " << GameState::Program().gameState;
    if (const Player* p = Main())
      out << ", level " << p->menuMgr.curLev << " (fade " << p->menuMgr.transMode << "), selected "
          << p->menuMgr.menuLevel[size_t(p->menuMgr.curLev)]->selected;
    return out.str();
  }
  // Arrows down to `entry` of the current level, then Enter; true once the
  // menus rest on `level`.
  bool Choose(int entry, int level) {
    MenuLevel& l = Main()->menuMgr.Level(Main()->menuMgr.curLev);
    for (int i = 0; i < 30 && l.selected != entry; ++i) TapKey(l.selected < entry ? Keys::Down : Keys::Up);
    TapKey(Keys::Enter);
    return RunUntil([level] { return Resting(level); }, 600);
  }
  bool Back(int level) {
    TapKey(Keys::Escape);
    return RunUntil([level] { return Resting(level); }, 600);
  }
  static Character* Hero() { return CharMgr::GetPlayerCharacter(Main()); }
  // The hero leaves the ground within `frames` frames of pressing `k`.
  bool Jumps(Keys k, int frames) {
    In().keyboard.Set(k, true);
    bool air = false;
    for (int i = 0; i < frames && !air; ++i) {
      Frame();
      air = Hero() && Hero()->state == Character::STATE_AIR;
    }
    In().keyboard.Set(k, false);
    // Down again before the next try.
    RunUntil([] { return Hero() && Hero()->state == Character::STATE_GROUND; }, 300);
    Frame(20);
    return air;
  }

  OwnProgram program_;
  fs::path old_;
  std::optional<demoworld::Copy> world_;
  std::optional<HeadlessDeviceScope> headless_;
  std::unique_ptr<DevGame> game_;
};

TEST_F(OptionsRoad, JumpRemappedFromTheTitleJumpsInANewGame) {
  StartGame(DevOptions::Start::Title);
  ASSERT_TRUE(RunUntil([] { return GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO; }, 60 * 60))
      << "the boot screens never gave way to the title";
  ASSERT_TRUE(RunUntil([] { return Resting(MM::LEVEL_PRESSSTART) && Main()->menuMgr.Level(0).alpha == 1; }, 600));
  TapKey(Keys::Enter);
  ASSERT_TRUE(RunUntil([] { return Resting(MM::LEVEL_MAIN); }, 600)) << Where();
  ASSERT_TRUE(Choose(2, MM::LEVEL_OPTIONS)) << Where();
  ASSERT_TRUE(Choose(2, MM::LEVEL_GAME_OPTIONS)) << Where();
  ASSERT_TRUE(Choose(1, MM::LEVEL_KEY_CONTROLS)) << Where();
  ASSERT_TRUE(Choose(2, MM::LEVEL_KEY_MAPPING)) << Where();
  const int jumpLine = KeyMapping::ActionLine(InputProfile::KEY_JUMP);
  ASSERT_TRUE(Choose(jumpLine, MM::LEVEL_REMAP_KEY)) << Where();
  TapKey(Keys::K);
  ASSERT_TRUE(RunUntil([] { return Resting(MM::LEVEL_KEY_MAPPING); }, 600)) << Where();
  EXPECT_EQ(InputMgr::State().inputProfile[0].inputMapping[InputProfile::KEY_JUMP].keys[0], 'K');
  ASSERT_TRUE(Back(MM::LEVEL_KEY_CONTROLS)) << Where();
  ASSERT_TRUE(Back(MM::LEVEL_GAME_OPTIONS)) << Where();
  ASSERT_TRUE(Back(MM::LEVEL_OPTIONS)) << Where();
  ASSERT_TRUE(Back(MM::LEVEL_MAIN)) << Where();
  StorageJobMgr::FinishAll();
  std::ifstream file(ConfigMgr::CONFIG_PATH);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("key_p0_jump=75|-14|0\r\n"), std::string::npos) << text.str();
  StopGame();

  // A new game in the same folder reads the file.
  InputMgr::Init();
  StartGame(DevOptions::Start::NewGame);
  ASSERT_TRUE(RunUntil([this] { return game_->Started(); }, 60 * 60)) << game_->startError;
  EXPECT_EQ(InputMgr::State().inputProfile[0].inputMapping[InputProfile::KEY_JUMP].keys[0], 'K');
  // The story screen: Enter shows its skip, Enter again ends it.
  ASSERT_TRUE(RunUntil([] { return GameState::State().wordsFrame > 0 && GameState::State().wordsFrame < 21; }, 600));
  TapKey(Keys::Enter);
  ASSERT_TRUE(RunUntil([] { return GameState::State().wordsExitFrame >= 2; }, 600));
  TapKey(Keys::Enter);
  ASSERT_TRUE(RunUntil([] { return GameState::State().wordsFrame <= 0; }, 600));
  ASSERT_TRUE(RunUntil([] { return Hero() && Hero()->state == Character::STATE_GROUND; }, 600));
  Frame(60);
  EXPECT_FALSE(Jumps(Keys::Space, 30)) << "Space no longer jumps";
  EXPECT_TRUE(Jumps(Keys::K, 30)) << "K jumps";
}

}  // namespace
