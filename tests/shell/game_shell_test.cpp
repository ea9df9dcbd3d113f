// The game shell: frame-time scaling, the global timers, the story-screen
// skip prompt, the quit countdown, the co-op pad rule and the crash report.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FileMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharBuffs.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterCatalog.h"
#include "menu/StoryWords.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "render/GameRender.h"
#include "services/ScrollManager.h"
#include "shell/Game1.h"
#include "shell/GameStateManager.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    GameStateManager::Init();
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60.0f;
    FrameClock::State().fastForwardMode = false;
    Game1::State().needsQuit = false;
  }
  void TearDown() override {
    WorldReset::Unload();
    headless_.reset();
  }
  // Runs GameStateManager::Update as the frame loop does, with the frame
  // clock set first.
  void Frame(float dt = 1.0f / 60.0f) {
    Game1::SetFrameClock(dt);
    GameStateManager::Update();
  }
  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::optional<HeadlessDeviceScope> headless_;
};

TEST_F(ShellTest, FrameTimeScalingMultipliesFlashSlowMotionAndVideoMode) {
  struct Case {
    bool flash, slowmo, stickHeld, vidSlow;
    float factor;
  } cases[] = {
      {false, false, false, false, 1.0f},  {true, false, false, false, 0.1f},
      {false, true, false, false, 1.0f},   // slow motion needs a held stick button
      {false, true, true, false, 0.1f},    {true, true, true, false, 0.01f},
      {false, false, false, true, 0.5f},   {true, true, true, true, 0.005f},
  };
  for (const Case& c : cases) {
    GameState::State().flashingEndFrame = c.flash ? 3.0f : 0.0f;
    DebugMgr::State().slowmo = c.slowmo;
    DebugMgr::State().vidMode = c.vidSlow ? DebugMgr::VID_MODE_SLOW : DebugMgr::VID_MODE_OFF;
    GetHeadlessInput()->pads[2].connected = c.stickHeld;
    GetHeadlessInput()->pads[2].buttons = c.stickHeld ? uint32_t(Buttons::LeftStick) : 0u;
    EXPECT_NEAR(Game1::ScaleFrameTime(0.1f), 0.1f * c.factor, 1e-6f)
        << "flash " << c.flash << " slowmo " << c.slowmo << " stick " << c.stickHeld << " vid " << c.vidSlow;
  }
}

TEST_F(ShellTest, FlashLastsThreeRealSecondsWhileTimeIsSlowed) {
  GameState::FlashingEnd();
  int frames = 0;
  while (GameState::State().flashingEndFrame > 0 && frames < 1000) {
    Frame();
    EXPECT_NEAR(FrameClock::State().frameTime, FrameClock::State().realTime * 0.1f, 1e-7f);
    ++frames;
  }
  // 3 s of 1/60 s frames; float accumulation may need one more frame.
  EXPECT_NEAR(frames, 180, 1);
}

TEST_F(ShellTest, SkipPromptNeedsTwoPressesThenRunsTenTimesFaster) {
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  StoryWords::SetWordsMode(GameState::WORDS_INTRO_1);
  EXPECT_FLOAT_EQ(GameState::State().wordsFrame, 24.0f);
  // Presses before the threshold (22 s in mode 0) do nothing.
  GameState::State().mainPlayerAccept = true;
  Frame();
  EXPECT_EQ(GameState::State().wordsExitFrame, 0.0f);
  GameState::State().mainPlayerAccept = false;
  while (GameState::State().wordsFrame >= 22.0f) Frame();

  GameState::State().mainPlayerAccept = true;
  Frame();
  GameState::State().mainPlayerAccept = false;
  EXPECT_EQ(GameState::State().wordsExitFrame, 1.0f);
  // The prompt fades in and stops at exactly 2; holding nothing never skips.
  for (int i = 0; i < 60; ++i) {
    Frame();
    EXPECT_FALSE(FrameClock::State().fastForwardMode);
  }
  EXPECT_EQ(GameState::State().wordsExitFrame, 2.0f);

  GameState::State().mainPlayerAccept = true;
  Frame();
  GameState::State().mainPlayerAccept = false;
  EXPECT_EQ(GameState::State().wordsExitFrame, 3.0f);
  Frame();
  EXPECT_TRUE(FrameClock::State().fastForwardMode);
  EXPECT_NEAR(FrameClock::State().frameTime, 10.0f / 60.0f, 1e-6f);
  // Fast-forward stops once 4 s remain.
  while (GameState::State().wordsFrame > 4.0f) Frame();
  Frame();
  EXPECT_FALSE(FrameClock::State().fastForwardMode);
  EXPECT_NEAR(FrameClock::State().frameTime, 1.0f / 60.0f, 1e-7f);
}

TEST_F(ShellTest, QuitCountdownReturnsToTitleAndEndsCoop) {
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  GameState::Program().coopPlayerIdx = 1;
  GameState::State().uberDeadFrame = 2.0f;
  GameState::State().vanquishedFrame = 2.0f;
  GameState::State().quitGameFrame = 0.1f;  // a hardcore death
  for (int i = 0; i < 6; ++i) {
    Frame();
    EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING) << "frame " << i;
  }
  Frame();
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO);
  EXPECT_EQ(GameState::Program().coopPlayerIdx, -1);
  EXPECT_EQ(GameState::State().uberDeadFrame, 0.0f);
  EXPECT_EQ(GameState::State().vanquishedFrame, 0.0f);
}

TEST_F(ShellTest, VictoryScreenRunsFromTwoToFiveAtHalfSpeed) {
  GameState::Vanquish();
  int frames = 0;
  while (GameState::State().vanquishedFrame > 0 && frames < 1000) {
    Frame();
    ++frames;
  }
  // (5 - 2) / (0.5 / 60) = 360 frames, then the frame past 5 resets it.
  EXPECT_NEAR(frames, 361, 1);
}

TEST_F(ShellTest, CoopGamepadRule) {
  PlayerMgr::Init();
  PlayerMgr::State().player[1]->gamepadIdx = 2;
  struct Case {
    int state, coop, id, pad;
    bool expected;
  } cases[] = {
      {GameState::GAME_STATE_PLAYING, 1, 0, 2, true},
      {GameState::GAME_STATE_PLAYING, 1, 0, 1, false},
      {GameState::GAME_STATE_PLAYING, 1, 1, 2, false},   // only player 0 is affected
      {GameState::GAME_STATE_MENU, 1, 0, 2, false},      // only while playing
      {GameState::GAME_STATE_PLAYING, -1, 0, 2, false},  // no partner
  };
  for (const Case& c : cases) {
    GameState::Program().gameState = c.state;
    GameState::Program().coopPlayerIdx = c.coop;
    EXPECT_EQ(PlayerMgr::IsGamepadUsedByCoopPlayer(c.id, c.pad), c.expected)
        << c.state << " " << c.coop << " " << c.id << " " << c.pad;
  }
}

TEST_F(ShellTest, DeathMessageRows) {
  GameStateManager::DeathFacts f;
  f.hardcore = true;
  GameStateManager::SetObliteratedMessage(f);
  EXPECT_EQ(GameState::State().obliteratedStr.size(), 1u);

  f = {};
  f.carriedVesk = 50;
  f.gold = 99;
  GameStateManager::SetObliteratedMessage(f);
  ASSERT_EQ(GameState::State().obliteratedStr.size(), 4u);
  EXPECT_TRUE(GameState::State().obliteratedStr[2].empty());

  f.tiedUpVesk = 10;
  f.killerTitle = "Sodden Knight";
  GameStateManager::SetObliteratedMessage(f);
  ASSERT_EQ(GameState::State().obliteratedStr.size(), 5u);
  EXPECT_TRUE(GameState::State().obliteratedStr[3].empty());
}

// What a death loses for good of what earlier deaths left: the statue's
// Vesk always (the new Vesk takes its place either way), a killer's only
// when a new killer takes the new Vesk.
TEST_F(ShellTest, DeathFactsCountTheStatueAndAKillersVeskWhenANewKillerTakesOver) {
  MonsterCatalog kinds;
  kinds.catalog.resize(2);
  kinds.catalog[1].title[0] = "Sodden Knight";
  Loaded::State().monsterCatalog = &kinds;
  PlayerMgr::Init();
  Player& p = *PlayerMgr::State().player[0];
  Character& hero = CharMgr::State().character[0];
  Character& knight = CharMgr::State().character[3];
  knight.exists = true;
  knight.hp = 10;
  knight.origVec = Vector2(100, 100);
  knight.monsterIdx = 1;
  struct Case {
    bool statue, killer;
    int lost;
  } cases[] = {{false, false, 0}, {false, true, 300}, {true, false, 50}, {true, true, 350}};
  for (const Case& k : cases) {
    p.veskTiedUp = 300;
    p.statue.exists = k.statue;
    p.statue.vesk = 50;
    p.vesk = 20;
    hero.lastHitBy = k.killer ? knight.ID : -1;
    const GameStateManager::DeathFacts f = GameStateManager::GetDeathFacts(p, hero);
    EXPECT_EQ(f.tiedUpVesk, k.lost) << "statue " << k.statue << ", killer " << k.killer;
    EXPECT_EQ(f.killerTitle.empty(), !k.killer);
    EXPECT_EQ(f.carriedVesk, 20);
  }
  Loaded::State().monsterCatalog = nullptr;
}

TEST(CrashReport, CrashLogIsPlainTextOfTheLastReportAndItsAdvice) {
  HeadlessDeviceScope headless(HeadlessDeviceOptions{.device = false});
  auto dir = std::filesystem::temp_directory_path() / "vi_crash_test";
  std::filesystem::create_directories(dir);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::filesystem::remove("crash.log");
  auto read = [] {
    std::ifstream in("crash.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  Game1::State().needsQuit = false;
  // A 200-character report: no length prefix of any size in front of it.
  const std::string longText(200, 'e');
  Game1::UnhandledExceptionTrapper(longText, "Check the content.");
  EXPECT_TRUE(Game1::State().needsQuit);
  EXPECT_EQ(read(), longText + "\nCheck the content.\n");
  // A shorter report replaces an older one whole: nothing of it is left.
  Game1::UnhandledExceptionTrapper("boom");
  EXPECT_EQ(read(), "boom\n");

  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  Game1::State().needsQuit = false;
}

// What failed, what to do, where the report is; none of another platform's
// words.
TEST(CrashReport, MessageBoxTextSaysWhatFailedAndWhereTheReportIs) {
  const std::string log = (std::filesystem::current_path() / "crash.log").string();
  EXPECT_EQ(Game1::CrashMessage("E", "Rebuild it."),
            "Vesk and Ivrenhold stopped: E\n\nRebuild it.\n\nThis report is also in " + log + ".");
  EXPECT_EQ(Game1::CrashMessage("E"), "Vesk and Ivrenhold stopped: E\n\nThis report is also in " + log + ".");
  const std::string advice = Game1::ContentAdvice();
  EXPECT_NE(advice.find("demo-content --check "), std::string::npos) << advice;
}

}  // namespace

namespace {

// A partner joining or leaving: the two share one screen, so the view goes
// back to the whole back buffer (here from a narrower one left behind), the
// camera's scroll and zoom stay, and the render targets keep the back
// buffer's size without being made again.
TEST(CoopTargs, PartnerJoiningKeepsTheWholeScreenTheCameraAndTheTargets) {
  OwnProgram program;
  HeadlessDeviceScope headless;
  {
    Game1 game;
    ScrollManager::Init(nullptr, Vector2(1280, 720));
    GameRender::CreateTargs(game.GetGraphicsDevice(), 1280, 720);
    RenderTarget2D* back = GameRender::Program().backTarg;
    ASSERT_NE(back, nullptr);
    ScrollManager::SetViewSize(Vector2(640, 720));
    const Vector2 scroll(3377, 4860);
    ScrollManager::State().scroll = scroll;
    ScrollManager::State().zoom = -11.5f;
    ScrollManager::UpdateCannedValues();

    game.SetCoopTargs();
    EXPECT_EQ(ScrollManager::State().screenSize, Vector2(1280, 720));
    EXPECT_EQ(ScrollManager::State().halfScreenSize, Vector2(640, 360));
    EXPECT_EQ(ScrollManager::State().scroll, scroll);
    EXPECT_EQ(ScrollManager::State().zoom, -11.5f);
    EXPECT_EQ(ScrollManager::GetScreenLoc(scroll, 1), Vector2(640, 360));
    const float plane = ScrollManager::State().cannedDepth[0];
    EXPECT_EQ(GameRender::Program().backTarg, back);
    EXPECT_EQ(back->Width(), 1280);
    EXPECT_EQ(back->Height(), 720);

    // The plane scales are those of a fresh view of the whole screen.
    ScrollManager::Init(nullptr, Vector2(1280, 720));
    ScrollManager::State().zoom = -11.5f;
    ScrollManager::UpdateCannedValues();
    EXPECT_FLOAT_EQ(plane, ScrollManager::State().cannedDepth[0]);
    GameRender::ReleaseTargs();
  }
}

TEST(GameRun, MissingBootContentStopsTheStartWithTheFileNamed) {
  HeadlessDeviceScope headless(HeadlessDeviceOptions{.device = false});
  auto dir = std::filesystem::temp_directory_path() / "vi_gamerun_empty";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  {
    Game1 game;
    // The window carries the game's name from the start.
    EXPECT_EQ(GetHeadlessWindow()->title, "Vesk and Ivrenhold");
    game.maxUpdates = 120;
    try {
      game.Run();
      ADD_FAILURE() << "the run should stop at the missing boot textures";
    } catch (const ContentLoadException& e) {
      EXPECT_NE(std::string(e.what()).find("gfx/kvologo"), std::string::npos) << e.what();
    }
    EXPECT_EQ(game.UpdateCount(), 0);
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The boot screens: 5 s each with 1 s fades; the third waits for the loader.
TEST(BootScreens, InstantLoadTakesFifteenSecondsAndLateLoadHoldsTheWarning) {
  struct Case {
    int loadedAtFrame;  // frame at which the loader finishes
    int minFrames, maxFrames;
  } cases[] = {
      // instant: 3 x 5 s (a frame or two more for the float clock per screen)
      {0, 899, 906},
      {600, 899, 906},    // within the first 10 s: no difference
      {1500, 1500, 1562}, // 25 s: the warning fades within 1 s of the flag
  };
  for (const Case& c : cases) {
    // Each case boots a program of its own.
    OwnProgram program;
    GameStateManager::Init();
    FrameClock::State().frameTime = 1.0f / 60.0f;
    int frame = 0;
    while (GameState::Program().gameState == GameState::GAME_STATE_LOADING && frame < 5000) {
      if (frame == c.loadedAtFrame) Loader::SetLoaded();
      Loader::Update();
      ++frame;
      if (frame < c.loadedAtFrame) {
        EXPECT_FALSE(Loader::IsLoaded());
      }
    }
    EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO) << c.loadedAtFrame;
    EXPECT_GE(frame, c.minFrames) << c.loadedAtFrame;
    EXPECT_LE(frame, c.maxFrames) << c.loadedAtFrame;
  }
  GameStateManager::Init();
}

// While the loader runs the boot screen is drawn 15 times a second, evenly,
// from the first frame; once loaded, every frame.
TEST(BootScreens, WhileLoadingTheScreenIsDrawnFifteenTimesASecond) {
  OwnProgram program;
  GameStateManager::Init();
  FrameClock::State().frameTime = 1.0f / 60.0f;
  std::vector<int> drawn;
  for (int frame = 0; frame < 120; ++frame) {
    if (frame == 60) Loader::SetLoaded();
    Loader::Update();
    if (Loader::DrawDue()) {
      Loader::Draw();
      drawn.push_back(frame);
    }
  }
  std::vector<int> expected;
  for (int frame = 0; frame < 60; frame += 4) expected.push_back(frame);
  for (int frame = 60; frame < 120; ++frame) expected.push_back(frame);
  EXPECT_EQ(drawn, expected);
  GameStateManager::Init();
}

TEST_F(ShellTest, UpsideDownHoldsWhileAnyCharacterCarriesTheBuff) {
  Character& far = CharMgr::State().character[CharMgr::MAX_CHARS - 1];
  far.exists = true;
  auto& buff = far.buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN];
  Frame();
  EXPECT_FALSE(GameState::State().upsideDown);
  buff.totalVal = 30;
  Frame();
  EXPECT_TRUE(GameState::State().upsideDown) << "the last pool slot counts";
  far.exists = false;
  Frame();
  EXPECT_FALSE(GameState::State().upsideDown) << "a character that is gone does not";
  far.exists = true;
  buff.totalVal = 0;
  Frame();
  EXPECT_FALSE(GameState::State().upsideDown);
}

}  // namespace
