// The real window, clock and game loop under the offscreen video driver.
#include <SDL.h>

#include <chrono>
#include <csignal>

#include "platform/game/Game.h"
#include "platform/graphics/SpriteBatch.h"
#include "tests/render/RenderSupport.h"

namespace {

class Window : public RealBackendTest {};

// Clears to a colour that changes each draw, at 64x64.
class SmallGame : public Game {
 public:
  SmallGame() : graphics_(this) {
    graphics_.PreferredBackBufferWidth = 64;
    graphics_.PreferredBackBufferHeight = 64;
  }
  int draws = 0;

 protected:
  void Initialize() override { graphics_.ApplyChanges(); }
  void Draw(const GameTime&) override {
    ++draws;
    GetGraphicsDevice()->Clear(Color(uint8_t(draws), 0, 0));
  }

 private:
  GraphicsDeviceManager graphics_;
};

}  // namespace

TEST_F(Window, ModesAndStartingState) {
  const DisplayMode desktop = backend_->window->DesktopMode();
  EXPECT_GT(desktop.Width, 0);
  EXPECT_GT(desktop.Height, 0);
  const std::vector<DisplayMode> modes = backend_->window->DisplayModes();
  ASSERT_FALSE(modes.empty());
  EXPECT_NE(std::find(modes.begin(), modes.end(), desktop), modes.end());
  // A window that has heard nothing from a window manager counts as active.
  EXPECT_TRUE(backend_->window->IsActive());
  // Borderless at (0, 0), title and cursor: the offscreen driver takes them.
  backend_->window->SetBorder(false);
  backend_->window->SetPosition(0, 0);
  backend_->window->SetTitle("Vesk");
  backend_->window->SetMouseVisible(false);
  EXPECT_TRUE(backend_->window->PumpEvents());
  // No desktop to show a box on: it returns instead of blocking.
  backend_->window->ShowMessageBox("Crash", "report", MessageBoxIcon::Error);
}

TEST_F(Window, ClockSleepsForReal) {
  IClock& clock = *backend_->clock;
  const int64_t start = clock.NowTicks();
  const auto wallStart = std::chrono::steady_clock::now();
  clock.SleepTicks(200000);  // 20 ms
  const int64_t elapsed = clock.NowTicks() - start;
  const auto wall = std::chrono::steady_clock::now() - wallStart;
  EXPECT_GE(elapsed, 200000);
  EXPECT_GE(wall, std::chrono::milliseconds(20));
}

// The fixed-step loop on the real clock sleeps between frames instead of
// spinning: each pass waits for its step in a handful of blocking waits
// (the clock may wake it a little early), never in a busy loop. Counted, not
// timed, so a busy machine cannot break it.
TEST_F(Window, GameLoopRunsAtTheFixedStepWithoutSpinning) {
  SmallGame game;
  game.maxUpdates = 60;
  const auto wallStart = std::chrono::steady_clock::now();
  game.Run();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_EQ(game.UpdateCount(), 60);
  EXPECT_GT(game.draws, 0);
  EXPECT_GE(wall, 0.9);  // 60 steps of 1/60 s cannot run faster than that
  EXPECT_LE(game.WaitCount(), 3 * game.DrawCount())
      << game.WaitCount() << " waits over " << game.DrawCount() << " passes";
}

TEST_F(Window, QuitEventEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(backend_->window->PumpEvents());
  EXPECT_FALSE(backend_->window->PumpEvents()) << "a quit request stays";
}

// A separate suite: its backend is fresh, with SDL's signal handlers set.
class WindowSignal : public RealBackendTest {};

TEST_F(WindowSignal, SigtermBecomesAQuitRequest) {
  EXPECT_TRUE(backend_->window->PumpEvents());
  std::raise(SIGTERM);
  EXPECT_FALSE(backend_->window->PumpEvents());
}
