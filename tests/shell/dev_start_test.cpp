// The developer starts (--new-game, --load) of the game itself, DevGame, on
// the demo world loaded by the game's own loader: the start waits for the
// save-slot scan however long it takes, and a start that cannot happen says
// what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/Music.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "platform/input/InputScript.h"
#include "services/StorageJobMgr.h"
#include "shell/DevGame.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "tests/support/DemoWorldFolder.h"

namespace fs = std::filesystem;

namespace {

std::atomic<bool> holdWorker{false};

class DevStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test in its own copy of the world's folder, so saves start empty.
    old_ = fs::current_path();
    world_.emplace("vi_devstart");
    ASSERT_FALSE(HasFatalFailure());
    fs::current_path(world_->Dir());
    backend_ = CreateHeadlessBackend();
    PlatformLayer::Install(backend_.get());
    // The storage worker runs on its own thread, as in the game; its last
    // sleep waits while a test holds it, which stands for a slow disk.
    holdWorker = false;
    StorageJobMgr::State().synchronous = false;
    StorageJobMgr::State().sleepMs = [](int) {
      while (holdWorker) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
  }
  void TearDown() override {
    holdWorker = false;
    if (game_) game_->Stop();
    game_.reset();
    PlatformLayer::Install(nullptr);
    backend_.reset();
    fs::current_path(old_);
    world_.reset();
  }

  DevGame& Game(DevOptions::Start start, int slot = -1) {
    DevOptions options;
    options.start = start;
    options.loadSlot = slot;
    game_ = std::make_unique<DevGame>(options);
    game_->Start();
    return *game_;
  }
  // Frames until `done` holds; once the loader has finished, at most
  // `frames` of them (the loader thread works in real time: until it is
  // done the run is bounded by a minute of that instead).
  template <class Done>
  bool RunUntil(Done done, int frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; !done() && !game_->ExitRequested() && i < frames;) {
      if (std::chrono::steady_clock::now() > deadline) break;
      if (Loader::IsLoaded()) ++i;
      game_->Tick();
    }
    return done();
  }

  OwnProgram program_;
  fs::path old_;
  std::optional<demoworld::Copy> world_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<DevGame> game_;
};

// The scan outlasts the three boot screens (15 s): the title they end on
// waits for it too, and the new game starts once it is done.
TEST_F(DevStart, ANewGameWaitsForASlotScanThatOutlastsTheBootScreens) {
  holdWorker = true;
  DevGame& game = Game(DevOptions::Start::NewGame);
  ASSERT_TRUE(RunUntil([] { return GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO; }, 60 * 60))
      << "the boot screens never ended";
  EXPECT_FALSE(game.Started());
  // Some more time on the title, then the disk answers.
  RunUntil([] { return false; }, 120);
  EXPECT_FALSE(game.Started());
  holdWorker = false;
  EXPECT_TRUE(RunUntil([&] { return game.Started(); }, 60 * 30)) << game.startError;
  EXPECT_EQ(game.startError, "");
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING);
  EXPECT_FALSE(game.ExitRequested());
}

// A save folder that is a file leaves no slot to save in: the start says so
// rather than that every slot is taken.
TEST_F(DevStart, ANewGameNamesASaveFolderThatIsAFile) {
  fs::remove_all(StorageJobMgr::SAVE_DIR);
  std::ofstream(StorageJobMgr::SAVE_DIR) << "not a folder";
  DevGame& game = Game(DevOptions::Start::NewGame);
  EXPECT_TRUE(RunUntil([&] { return !game.startError.empty(); }, 60 * 60));
  EXPECT_EQ(game.startError,
            "./savedata is not a folder, so no game can be saved there: move it away to start a new game");
  EXPECT_TRUE(game.ExitRequested());
  EXPECT_FALSE(game.Started());
}

// The game with its drawing in reach of a test.
class DrawnDevGame : public DevGame {
 public:
  using DevGame::DevGame;
  using DevGame::Draw;
};

// A replayed new game plays the same however many frames a busy machine
// draws and however long loading took: drawing leaves play's random
// sequence alone, and the music's mood timer starts with play.
TEST_F(DevStart, AReplayedNewGameStartsItsClocksWithPlayAndDrawsAside) {
  DevOptions options;
  options.start = DevOptions::Start::NewGame;
  auto owned = std::make_unique<DrawnDevGame>(options);
  DrawnDevGame& game = *owned;
  game_ = std::move(owned);
  game.replay = InputReplay::Install(*backend_, InputScript::Parse("", "empty.input"));
  game.Start();
  ASSERT_TRUE(RunUntil([&] { return game.Started(); }, 60 * 60)) << game.startError;
  // Loading and the boot screens ran far longer than this.
  EXPECT_LT(Music::State().ambientFrame, 0.05f);

  // The start's picture: the rampart's candles flicker by random draws.
  // Without the replay they come from play's own generator, as in the game.
  GameTime frame;
  frame.ElapsedGameTime = 1.0 / 60;
  Rand::Seed(7);
  const double next = Rand::NextDouble();
  auto drawnThenNext = [&] {
    Rand::Seed(7);
    for (int i = 0; i < 3; ++i) game.Draw(frame);
    return Rand::NextDouble();
  };
  InputReplay* replay = game.replay;
  game.replay = nullptr;
  ASSERT_NE(drawnThenNext(), next) << "the start's picture draws nothing at random: the check below shows nothing";
  game.replay = replay;
  EXPECT_EQ(drawnThenNext(), next);
}

}  // namespace
