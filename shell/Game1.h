#pragma once
// The game object: the framework overrides, the frame clock's and the
// catalogues' owner (base/FrameClock.h, base/Loaded.h), the state dispatch
// and the crash handler.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/game/Game.h"
#include "platform/math/Math.h"
#include "world/World.h"

class Player;
class Character;
class CharSaveList;
class DialogMgr;
class LootCatalog;
class MonsterCatalog;
struct LoaderState;
struct RenderContent;

class Game1;

// The game object's part of the program (shell/Program.h).
struct Game1State {
  // Set by the crash report, which may run on the loader thread (it reaches
  // this through the part the loader was started with).
  std::atomic<bool> needsQuit{false};
  // 0 nothing pending; 1 give the window a border; -1 remove it and move
  // the window to (0, 0).
  int needsBorderChange = 0;
  Matrix MatrixTransform{};
  // Wall-clock durations of the last update and draw, in 100 ns ticks.
  int64_t updateTicks = 0;
  int64_t drawTicks = 0;
  // The running game (null outside Run).
  Game1* instance = nullptr;
  int screenWidth = 1920;
  int screenHeight = 1080;
};

// The game object's part of the loaded content (shell/Content.h): what the
// load makes for the catalogues' pointers (base/Loaded.h).
struct Game1Content {
  Game1Content();
  ~Game1Content();
  Game1Content(const Game1Content&) = delete;
  Game1Content& operator=(const Game1Content&) = delete;
  std::unique_ptr<DialogMgr> dialog;
  std::unique_ptr<LootCatalog> lootCatalog;
  std::unique_ptr<MonsterCatalog> monsterCatalog;
  // The title's save-slot list (its slot scans fill it).
  std::unique_ptr<CharSaveList> charSaveList;
};

class Game1 : public Game {
 public:
  Game1();
  ~Game1() override;

  // The current program's part.
  static Game1State& State();
  // The current content's part.
  static Game1Content& Catalogues();

  GraphicsDeviceManager graphics;

  // Applies a video mode: fullScreen 0 window, 1 full screen, 2 borderless.
  void SetResolution(int width, int height, int fullScreen);
  // p > 0: a fixed border; otherwise none, and p = -1 also moves the window
  // to (0, 0).
  void SetBorder(int p);
  // Called when a co-op partner joins or leaves. Co-op players share one
  // screen: the view size goes back to the total screen size (scroll and
  // zoom kept) and the render targets to that size.
  void SetCoopTargs();
  static int ScreenWidth() { return State().screenWidth; }
  static int ScreenHeight() { return State().screenHeight; }

  // Writes crash.log as plain text (the last report only: the cause, then
  // `advice`, a line on what to do), sets needsQuit and shows the error box
  // (on the terminal when there is no window). Safe to call from any thread.
  static void UnhandledExceptionTrapper(const std::string& text, const std::string& advice = {});
  // The error box's text: what failed, the advice, where crash.log is.
  static std::string CrashMessage(const std::string& text, const std::string& advice = {});
  // The line on checking and rebuilding the content of the working folder.
  static std::string ContentAdvice();
  // The textures the load takes, in about the order it takes them: the
  // loader queues them first thing so their decodes run beside its other
  // steps, and the program may queue them before the window exists.
  static std::vector<std::string> TexturesToPrefetch();

  // One frame's time scaling (exposed for tests): returns the scaled time
  // for an elapsed real time, given the current global state: the
  // end-of-fight flash x 0.1, debug slow motion x 0.1, debug video mode 2
  // x 0.5 and the story skip x 10 multiply.
  static float ScaleFrameTime(float elapsed);
  // The story text is being skipped this frame (the words screen runs in
  // the playing state with its skip stage reached).
  static bool FastForwarding();
  // The frame clock, set once at the start of every update (on the main
  // thread only): realTime, fastForwardMode and frameTime for an elapsed
  // real time.
  static void SetFrameClock(float elapsed);

  // The body of the content-loader thread: every start-up load in order,
  // then the loader's `loaded`. A failure goes to the crash report (naming the file
  // and what was wrong), followed by a line on how to check and rebuild the
  // content, and the game exits.
  void ThreadedContentLoad();
  // The title hero's fixed outfit (added to player p's inventory and
  // equipped), full bars and appearance.
  static void DressTitleHero(Player& p, Character& c);
  // Adds the title hero at (700, -700), standing on the ground below, bound
  // to player 0 (activated, its respawn point there) in its fixed outfit;
  // its pool slot. Throws when the pool cannot take it.
  static int PlaceTitleHero();

 protected:
  void Initialize() override;
  void LoadContent() override;
  void Update(const GameTime& gameTime) override;
  void Draw(const GameTime& gameTime) override;
  void OnExiting() override;

 private:
  void UpdateMenu();
  void UpdateGame();
  // This game's world: made fresh and current when the game starts up
  // (Initialize) and until the game ends, so that games run one after
  // another in a process each start in a world of their own. A game that
  // is only made, not started, plays in the world that was current.
  std::unique_ptr<OwnWorld> world_;
  std::thread loaderThread_;
  // Set when the game closes while the loader still runs: the loader stops
  // at its next wait on the main thread and says once where it stopped; its
  // unfinished loads are not reported as errors.
  std::atomic<bool> loaderCancelled_{false};
  // Set once LoadContent is over on the main thread, whether it failed or
  // not: a failing loader waits for it, so that a boot failure (reported by
  // the main thread) is the one report, not a second beside it.
  std::atomic<bool> bootOver_{false};
  // The main thread's start-up failed (set before bootOver_).
  std::atomic<bool> bootFailed_{false};
  // The parts current when the game started to load (LoadContent, on the
  // main thread): the loader thread reaches the loader's hand-off, the crash
  // flag, the render effects and the catalogues it makes through these, never through the current
  // part a test may change.
  Game1State* shell_ = nullptr;
  LoaderState* loader_ = nullptr;
  RenderContent* renderContent_ = nullptr;
  Game1Content* catalogues_ = nullptr;
  // The crash report's body, setting `needsQuit`.
  static void Report(const std::string& text, const std::string& advice, std::atomic<bool>& needsQuit);
};
