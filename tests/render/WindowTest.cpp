// The real window, clock and game loop under the offscreen video driver.
#include <SDL.h>

#include <chrono>
#include <csignal>

#include "platform/game/Game.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/sdl/SdlWindow.h"
#include "shell/Game1.h"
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

// The game's three window modes on the real window: a window, a window
// moved to the desktop's corner with its border taken off, and full screen,
// each at the size asked for (the border change a window mode asks for is
// applied by the next update, as here). The offscreen driver draws no
// borders, so whether one is shown is left to a desktop to see.
TEST_F(Window, TheGamesWindowModes) {
  Game1 game;
  SDL_Window* w = static_cast<SdlWindow*>(backend_->window.get())->Handle();
  ASSERT_NE(w, nullptr);
  struct Row {
    int width, height, mode;
    bool fullScreen, corner;
  };
  const Row rows[] = {{320, 180, 2, false, true}, {640, 360, 1, true, false}, {400, 240, 0, false, false},
                      {320, 180, 2, false, true}, {400, 240, 1, true, false}, {400, 240, 0, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " at " + std::to_string(r.width));
    Game1::State().needsBorderChange = 0;
    game.SetResolution(r.width, r.height, r.mode);
    if (Game1::State().needsBorderChange != 0) game.SetBorder(Game1::State().needsBorderChange);
    Game1::State().needsBorderChange = 0;
    backend_->window->PumpEvents();
    const Uint32 flags = SDL_GetWindowFlags(w);
    EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN) != 0, r.fullScreen);
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, r.width);
    EXPECT_EQ(height, r.height);
    EXPECT_EQ(Game1::ScreenWidth(), r.width);
    if (r.corner) {
      int x = -1, y = -1;
      SDL_GetWindowPosition(w, &x, &y);
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
    }
  }
}

// A separate suite: its backend is fresh, with SDL's signal handlers set.
class WindowSignal : public RealBackendTest {};

TEST_F(WindowSignal, SigtermBecomesAQuitRequest) {
  EXPECT_TRUE(backend_->window->PumpEvents());
  std::raise(SIGTERM);
  EXPECT_FALSE(backend_->window->PumpEvents());
}
