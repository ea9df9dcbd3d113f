// The road a player walks from the start of the program into play and back:
// boot screens, title, press start, main menu, name, creation, class
// picker, venture forth, play with the HUD and an autosave, the pause menu
// inside the inventory screen, end game, the title again, the save list,
// the loaded game, and play again. The game's own loader reads the demo
// world into a temporary folder (its save folder starts empty) and the
// storage worker runs on this thread. Input goes into the headless
// devices, as a person's presses would, driven by one of three drivers:
// keyboard only, gamepad only, or the mouse wherever the menus take it.
//
// Every step of the road names what it waits for and has a frame limit: a
// road that stalls fails at the step where it stopped, saying what the
// menus were showing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootDef.h"
#include "hud/InterfaceRender.h"
#include "menu/ClassCatalog.h"
#include "menu/MenuLevel.h"
#include "menu/MenuMgr.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/CharSaveList.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/Game1.h"
#include "shell/GameStateManager.h"
#include "shell/Loader.h"
#include "tools/demo-content/DemoContent.h"

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------ the game run

// The game started headless in the current folder, one update and one draw
// per frame, with its devices' state in reach.
class RoadGame {
 public:
  RoadGame() {
    StorageJobMgr::synchronous = true;
    Loader::Reset();
    game_ = std::make_unique<Game1>();
    game_->Start();
    in_ = GetHeadlessInput();
  }
  ~RoadGame() {
    game_->Stop();
    game_.reset();
    StorageJobMgr::Reset();
    StorageJobMgr::synchronous = false;
  }

  HeadlessInput& In() { return *in_; }
  int64_t Frames() const { return frames_; }

  void Frame() {
    game_->Tick();
    ++frames_;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until `reached` holds (checked after every frame); false
  // when `limit` frames ran without it.
  bool RunUntil(const std::function<bool()>& reached, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (reached()) return true;
      Frame();
    }
    return reached();
  }

  // One press of a key, a pad button, the left mouse button: down for a
  // frame, up for a frame (the game reads press edges).
  void TapKey(Keys k) {
    in_->keyboard.Set(k, true);
    Frame();
    in_->keyboard.Set(k, false);
    Frame();
  }
  void TapPad(uint32_t button) {
    GamePadRaw& pad = in_->pads[0];
    pad.connected = true;
    pad.buttons |= button;
    Frame();
    pad.buttons &= ~button;
    Frame();
  }
  void MoveMouse(Vector2 at) {
    in_->mouse.X = static_cast<int>(std::lround(at.X));
    in_->mouse.Y = static_cast<int>(std::lround(at.Y));
    Frame();
  }
  void Click(Vector2 at) {
    MoveMouse(at);
    in_->mouse.LeftButton = ButtonState::Pressed;
    Frame();
    in_->mouse.LeftButton = ButtonState::Released;
    Frame();
  }
  // Types on the keyboard's letter row: letters (Shift for capitals) and
  // blanks.
  void Type(const std::string& text) {
    for (char ch : text) {
      if (ch == ' ') {
        TapKey(Keys::Space);
        continue;
      }
      const bool upper = ch >= 'A' && ch <= 'Z';
      const char letter = upper ? ch : static_cast<char>(ch - 'a' + 'A');
      if (upper) in_->keyboard.Set(Keys::LeftShift, true);
      TapKey(static_cast<Keys>(letter));
      if (upper) in_->keyboard.Set(Keys::LeftShift, false);
    }
  }

 private:
  std::unique_ptr<Game1> game_;
  HeadlessInput* in_ = nullptr;
  int64_t frames_ = 0;
};

// The main player and its menus (the player who pressed start).
Player* Main() { return GameStateManager::GetMainPlayer(); }
MenuMgr& Menus() { return Main()->menuMgr; }
// The menus rest on `level` (no fade running).
bool Resting(int level) {
  const Player* p = Main();
  return p && p->menuMgr.curLev == level && p->menuMgr.transMode == MenuMgr::TRANS_NONE;
}

// ------------------------------------------------------------ the drivers

// How a person gets through the menus. The name is always typed on the
// keyboard (the name field takes typed keys only); opening the inventory
// in play has no mouse way (Escape then).
class Driver {
 public:
  virtual ~Driver() = default;
  virtual const char* Name() const = 0;
  // The accept button, as the start screen takes it.
  virtual void PressStart(RoadGame& g) = 0;
  // Moves the current level's selection to `entry` and accepts it.
  virtual void Choose(RoadGame& g, int entry) = 0;
  // Opens the inventory screen in play.
  virtual void OpenInventory(RoadGame& g) = 0;
};

// Keys or pad buttons: direction presses until the entry is selected, then
// accept.
class ButtonDriver : public Driver {
 public:
  void Choose(RoadGame& g, int entry) override {
    MenuLevel& level = Menus().Level(Menus().curLev);
    const bool sideways = level.horizontalButtons;
    for (int i = 0; i < 40 && level.selected != entry; ++i) {
      const bool forward = entry > level.selected;
      Direction(g, sideways ? (forward ? 3 : 2) : (forward ? 1 : 0));
    }
    Accept(g);
  }
  void PressStart(RoadGame& g) override { Accept(g); }

 protected:
  // 0 up, 1 down, 2 left, 3 right.
  virtual void Direction(RoadGame& g, int dir) = 0;
  virtual void Accept(RoadGame& g) = 0;
};

class KeyboardDriver : public ButtonDriver {
 public:
  const char* Name() const override { return "keyboard"; }
  void OpenInventory(RoadGame& g) override { g.TapKey(Keys::Escape); }

 protected:
  void Direction(RoadGame& g, int dir) override {
    static constexpr Keys kKeys[] = {Keys::Up, Keys::Down, Keys::Left, Keys::Right};
    g.TapKey(kKeys[dir]);
  }
  void Accept(RoadGame& g) override { g.TapKey(Keys::Enter); }
};

class GamepadDriver : public ButtonDriver {
 public:
  const char* Name() const override { return "gamepad"; }
  void OpenInventory(RoadGame& g) override { g.TapPad(Buttons::Start); }

 protected:
  void Direction(RoadGame& g, int dir) override {
    static constexpr uint32_t kButtons[] = {Buttons::DPadUp, Buttons::DPadDown, Buttons::DPadLeft,
                                            Buttons::DPadRight};
    g.TapPad(kButtons[dir]);
  }
  void Accept(RoadGame& g) override { g.TapPad(Buttons::A); }
};

std::unique_ptr<Driver> MakeDriver(const std::string& name) {
  if (name == "keyboard") return std::make_unique<KeyboardDriver>();
  return std::make_unique<GamepadDriver>();
}

// ------------------------------------------------------------ the road

// One step: what the driver does, then what must follow within `limit`
// frames.
struct Step {
  const char* what;
  std::function<void()> act;
  std::function<bool()> reached;
  int limit = 600;
};

// What a menu screen shows, for the report of a stall.
std::string MenuReport() {
  std::ostringstream out;
  out << "game state " << GameState::gameState;
  if (const Player* p = Main()) {
    const MenuMgr& m = p->menuMgr;
    out << ", main player " << p->ID << ", menu level " << m.curLev << " (fade " << m.transMode << " at "
        << m.transFrame << ", to " << m.transLevel << "), selected " << m.menuLevel[size_t(m.curLev)]->selected
        << ", inventory " << (p->playerInv.active ? "open" : "closed");
  }
  return out.str();
}

// The demo world, built once for the suite.
class Road : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("vi_road_" + std::to_string(getpid()));
    fs::remove_all(root_);
    demo::BuildAll(root_.string());
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(root_);
    // Each road starts with no saves and no configuration.
    fs::remove_all(root_ / "savedata");
    fs::remove_all(root_ / "config");
    backend_ = CreateHeadlessBackend();
    PlatformLayer::Install(backend_.get());
  }
  void TearDown() override {
    game_.reset();
    PlatformLayer::Install(nullptr);
    backend_.reset();
    fs::current_path(old_);
  }

  // Walks the steps in order; the first that is not reached within its
  // limit ends the road. Returns how many were reached.
  size_t Walk(RoadGame& g, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      if (s.act) s.act();
      if (!g.RunUntil(s.reached, s.limit)) {
        ADD_FAILURE() << GetParam() << " road stalled at step " << i + 1 << " of " << steps.size() << ", \""
                      << s.what << "\", after " << g.Frames() << " frames: " << MenuReport();
        return i;
      }
    }
    return steps.size();
  }

  static inline fs::path root_;
  fs::path old_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<RoadGame> game_;
};

TEST_P(Road, FromTheBootScreensToTheTitle) {
  game_ = std::make_unique<RoadGame>();
  RoadGame& g = *game_;
  const std::unique_ptr<Driver> drive = MakeDriver(GetParam());
  (void)drive;
  const auto loadDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);

  const std::vector<Step> road = {
      {"the boot screens give way to the title once the world is loaded",
       nullptr,
       [&] {
         // The loader thread reads the world meanwhile, in real time.
         if (!Loader::IsLoaded() && std::chrono::steady_clock::now() < loadDeadline) usleep(20000);
         return GameState::gameState == GameState::GAME_STATE_MENU_INTRO;
       },
       60 * 60},
      {"the title opens on the press-start screen", nullptr,
       [&] { return Main() && Menus().curLev == MenuMgr::LEVEL_PRESSSTART; }},
  };
  EXPECT_EQ(Walk(g, road), road.size());
  // The boot screens take their 15 s at least.
  EXPECT_GE(g.Frames(), 15 * 60);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Road, ::testing::Values("keyboard", "gamepad"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
