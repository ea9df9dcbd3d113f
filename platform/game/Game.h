#pragma once
// The framework's game class: window, device, content, and the fixed-step
// loop. A game derives from Game and overrides the five steps.
//
// Fixed step (default 1/60 s): each tick measures elapsed time; while it is
// below one step the loop sleeps (it never spins); when it is above, as many
// updates run as whole steps fit, with at most MaxElapsedTime (500 ms) of lag
// made up (the rest is dropped); then one draw.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/GraphicsTypes.h"

class GraphicsDevice;
class ContentManager;
class Game;

struct GameTime {
  double ElapsedGameTime = 0;  // seconds
  double TotalGameTime = 0;
  bool IsRunningSlowly = false;
};

class GameWindow {
 public:
  void SetTitle(const std::string& title);
  // Borderless (false) or bordered (true).
  void SetBorder(bool border);
  void SetPosition(int x, int y);
};

class GraphicsDeviceManager {
 public:
  explicit GraphicsDeviceManager(Game* game);
  int PreferredBackBufferWidth = 1280;
  int PreferredBackBufferHeight = 720;
  bool IsFullScreen = false;
  bool SynchronizeWithVerticalRetrace = true;
  // Applies the preferred mode to the window and the device.
  void ApplyChanges();
  void ToggleFullScreen();

 private:
  Game* game_;
};

class Game {
 public:
  Game();
  virtual ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Runs until Exit (or a quit request from the window): Initialize,
  // LoadContent, the loop, OnExiting, UnloadContent. Needs an installed
  // backend (PlatformLayer::Install).
  void Run();
  void Exit() { exitRequested_ = true; }
  // The framework's SuppressDraw: this pass neither draws nor presents (call
  // it from Update, or from Draw before anything is drawn); the window keeps
  // showing the last frame presented, and the next pass draws as usual.
  void SuppressDraw() { suppressDraw_ = true; }
  bool ExitRequested() const { return exitRequested_; }
  // One pass of the loop (updates as due, then a draw). Run calls it; tests
  // may drive it directly after Start().
  void Tick();
  // Initialize + LoadContent without entering the loop.
  void Start();
  void Stop();  // OnExiting + UnloadContent

  bool IsActive() const;
  bool IsFixedTimeStep = true;
  double TargetElapsedTime = 1.0 / 60.0;
  double MaxElapsedTime = 0.5;
  bool IsMouseVisible = false;
  // Fixed step: above 1, the loop waits until this many steps are due and
  // runs a whole multiple of this many updates before each draw (a slow
  // machine's frames, on any machine).
  int updatesPerDraw = 1;
  // Stop after this many updates (negative: never).
  int64_t maxUpdates = -1;
  int64_t UpdateCount() const { return updateCount_; }
  int64_t DrawCount() const { return drawCount_; }
  // Waits for a step to fall due (each one a blocking wait on the clock or
  // for work from other threads).
  int64_t WaitCount() const { return waitCount_; }

  GraphicsDevice* GetGraphicsDevice() const { return device_.get(); }
  ContentManager& Content() { return *content_; }
  GameWindow& Window() { return window_; }

 protected:
  virtual void Initialize() {}
  virtual void LoadContent() {}
  virtual void UnloadContent() {}
  virtual void Update(const GameTime&) {}
  virtual void Draw(const GameTime&) {}
  virtual void OnExiting() {}

 private:
  friend class GraphicsDeviceManager;
  // Draw and Present, unless the pass is suppressed.
  void DrawFrame(const GameTime& time);
  GraphicsDeviceManager* deviceManager_ = nullptr;  // applied once at Start
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<ContentManager> content_;
  GameWindow window_;
  bool exitRequested_ = false;
  bool suppressDraw_ = false;
  bool started_ = false;
  int64_t previousTicks_ = 0;
  // Lag not yet simulated, in clock ticks; fractional because a step of
  // 1/60 s is not a whole number of ticks.
  double accumulatedTicks_ = 0;
  double totalTime_ = 0;
  int64_t updateCount_ = 0;
  int64_t drawCount_ = 0;
  int64_t waitCount_ = 0;
};
