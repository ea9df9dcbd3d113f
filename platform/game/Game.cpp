#include "platform/game/Game.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/input/Input.h"

namespace {
constexpr double kTicksPerSecond = 1e7;
// Half a clock tick: lag this close to a whole step counts as the step, so
// rounding never turns 30 steps of lag into 29.
constexpr double kTickTolerance = 0.5;
}  // namespace

// --- window ----------------------------------------------------------------

void GameWindow::SetTitle(const std::string& title) {
  if (Backend* b = PlatformLayer::Current()) b->window->SetTitle(title);
}

void GameWindow::SetBorder(bool border) {
  if (Backend* b = PlatformLayer::Current()) b->window->SetBorder(border);
}

void GameWindow::SetPosition(int x, int y) {
  if (Backend* b = PlatformLayer::Current()) b->window->SetPosition(x, y);
}

// --- device manager --------------------------------------------------------

GraphicsDeviceManager::GraphicsDeviceManager(Game* game) : game_(game) {
  if (game_) game_->deviceManager_ = this;
}

void GraphicsDeviceManager::ApplyChanges() {
  if (Backend* b = PlatformLayer::Current()) {
    b->window->ApplyMode(PreferredBackBufferWidth, PreferredBackBufferHeight, IsFullScreen,
                         SynchronizeWithVerticalRetrace);
  }
  if (game_ && game_->device_)
    game_->device_->ResetBackBuffer(PreferredBackBufferWidth, PreferredBackBufferHeight, IsFullScreen);
}

void GraphicsDeviceManager::ToggleFullScreen() {
  IsFullScreen = !IsFullScreen;
  ApplyChanges();
}

// --- game ------------------------------------------------------------------

Game::Game() {
  // The backend is installed before the game is made; without one the
  // device draws nowhere (tests of code that only needs the objects).
  Backend* b = PlatformLayer::Current();
  device_ = std::make_unique<GraphicsDevice>(b ? b->graphics.get() : nullptr);
  content_ = std::make_unique<ContentManager>(device_.get());
}

Game::~Game() {
  content_.reset();
  device_.reset();
}

bool Game::IsActive() const {
  Backend* b = PlatformLayer::Current();
  return b && b->window->IsActive();
}

void Game::Start() {
  if (started_) return;
  if (!PlatformLayer::Current()) throw std::logic_error("Game::Start: no platform backend installed");
  if (deviceManager_) deviceManager_->ApplyChanges();
  PlatformLayer::Window().SetMouseVisible(IsMouseVisible);
  Initialize();
  LoadContent();
  previousTicks_ = PlatformLayer::Clock().NowTicks();
  accumulatedTicks_ = 0;
  started_ = true;
}

void Game::Stop() {
  if (!started_) return;
  started_ = false;
  OnExiting();
  UnloadContent();
  content_->Unload();
  // Loader threads still waiting on the main thread are let go.
  device_->ShutdownQueue();
}

void Game::Run() {
  Start();
  try {
    while (!exitRequested_ && (maxUpdates < 0 || updateCount_ < maxUpdates)) Tick();
  } catch (...) {
    device_->ShutdownQueue();
    throw;
  }
  Stop();
}

void Game::Tick() {
  if (!started_) throw std::logic_error("Game::Tick before Start");
  if (!PlatformLayer::Window().PumpEvents()) {
    Exit();
    return;
  }
  device_->ProcessPendingWork();
  GamePad::Update();

  IClock& clock = PlatformLayer::Clock();
  auto advance = [&] {
    const int64_t now = clock.NowTicks();
    accumulatedTicks_ += double(now - previousTicks_);
    previousTicks_ = now;
  };
  advance();

  GameTime time;
  if (!IsFixedTimeStep) {
    const double elapsed = accumulatedTicks_ / kTicksPerSecond;
    accumulatedTicks_ = 0;
    time.ElapsedGameTime = elapsed;
    totalTime_ += elapsed;
    time.TotalGameTime = totalTime_;
    Update(time);
    ++updateCount_;
    if (maxUpdates >= 0 && updateCount_ >= maxUpdates) Exit();
    if (!exitRequested_) DrawFrame(time);
    return;
  }

  const double step = TargetElapsedTime * kTicksPerSecond;
  // Less than a step due: wait for it (a real clock may wake early),
  // answering other threads' work meanwhile.
  const double due = step * std::max(1, updatesPerDraw);
  while (accumulatedTicks_ + kTickTolerance < due) {
    device_->IdleFor(clock, int64_t(std::ceil(due - accumulatedTicks_)));
    ++waitCount_;
    advance();
  }
  // At most MaxElapsedTime of lag is made up; the rest is dropped.
  const double maxLag = MaxElapsedTime * kTicksPerSecond;
  if (accumulatedTicks_ > maxLag) accumulatedTicks_ = maxLag;

  time.ElapsedGameTime = TargetElapsedTime;
  time.IsRunningSlowly = accumulatedTicks_ + kTickTolerance >= 2 * step;
  int updates = 0;
  // Forced steps: a whole multiple of updatesPerDraw before each draw (the
  // lag made up in whole groups), so every draw falls after the same update
  // of its group.
  int forced = 0;
  if (updatesPerDraw > 1) {
    const int due = int((accumulatedTicks_ + kTickTolerance) / step);
    forced = std::max(updatesPerDraw, due - due % updatesPerDraw);
  }
  while ((forced ? updates < forced : accumulatedTicks_ + kTickTolerance >= step) && !exitRequested_) {
    accumulatedTicks_ -= step;
    if (accumulatedTicks_ < 0) accumulatedTicks_ = 0;
    totalTime_ += TargetElapsedTime;
    time.TotalGameTime = totalTime_;
    Update(time);
    ++updates;
    ++updateCount_;
    if (maxUpdates >= 0 && updateCount_ >= maxUpdates) Exit();
  }
  if (exitRequested_) return;
  time.ElapsedGameTime = TargetElapsedTime * updates;
  DrawFrame(time);
}

void Game::DrawFrame(const GameTime& time) {
  if (!suppressDraw_) Draw(time);
  if (!suppressDraw_) {
    device_->Present();
    ++drawCount_;
  }
  suppressDraw_ = false;
}
