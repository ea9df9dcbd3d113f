#pragma once
// A render fixture that plays the demo world in the sandbox: a copy of the
// build's demo world (the game writes its configuration into its folder) in a
// temporary folder becomes the working folder, the game is loaded into play,
// and whole frames of its window can be read back. The suite's first test
// takes the copy and the suite's other tests play in the same folder; it is
// removed when the suite ends.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "dialog/DialogMenuMgr.h"
#include "hud/HUD.h"
#include "hud/PlayerDraw.h"
#include "platform/graphics/GraphicsDevice.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"
#include "shell/Content.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"
#include "tools/sandbox/Sandbox.h"

class SandboxWorld : public RealBackendTest {
 protected:
  // `tag` names the temporary folder.
  explicit SandboxWorld(const char* tag) : tag_(tag) {}

  static void TearDownTestSuite() {
    world_.reset();
    RealBackendTest::TearDownTestSuite();
  }
  void SetUp() override {
    RealBackendTest::SetUp();
    GameState::Program().gameState = GameState::GAME_STATE_LOADING;
    out_ = RenderOutputDir();
    old_ = std::filesystem::current_path();
    if (!world_) world_ = std::make_unique<demoworld::Copy>(tag_.c_str());
    if (HasFatalFailure()) return;
    std::filesystem::current_path(world_->Dir());
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    RealBackendTest::TearDown();
  }

  // Starts the game and ticks it until play begins (at most a minute).
  static bool StartPlaying(Sandbox& game) {
    game.Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (GameState::Program().gameState != GameState::GAME_STATE_PLAYING &&
           std::chrono::steady_clock::now() < deadline)
      game.Tick();
    return GameState::Program().gameState == GameState::GAME_STATE_PLAYING;
  }

  // The whole back buffer of the game's window.
  static Image Frame(Sandbox& game) {
    const Viewport& vp = game.GetGraphicsDevice()->GetViewport();
    Image img;
    img.width = vp.Width;
    img.height = vp.Height;
    img.pixels.resize(static_cast<size_t>(vp.Width) * static_cast<size_t>(vp.Height));
    PlatformLayer::Graphics().ReadBackBuffer(0, 0, vp.Width, vp.Height, img.pixels.data());
    return img;
  }

  // Pixels of the box x0..x1, y0..y1 (ends excluded) whose brightest
  // channel differs by more than `level` between the two pictures.
  static int Changed(const Image& a, const Image& b, int x0, int y0, int x1, int y1, int level = 60) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
        const Color p = a.pixels[static_cast<size_t>(y * a.width + x)];
        const Color q = b.pixels[static_cast<size_t>(y * b.width + x)];
        n += std::max({std::abs(p.R - q.R), std::abs(p.G - q.G), std::abs(p.B - q.B)}) > level;
      }
    return n;
  }
  // One frame of the game with the characters, particles and map held
  // still.
  static Image Still(Sandbox& game) {
    DebugMgr::State().disableCharUpdates = DebugMgr::State().disableParticleUpdates =
        DebugMgr::State().disableMapUpdates = true;
    game.Tick();
    Image img = Frame(game);
    DebugMgr::State().disableCharUpdates = DebugMgr::State().disableParticleUpdates =
        DebugMgr::State().disableMapUpdates = false;
    return img;
  }

  // The state the game is in drawn again (no update before it), the random
  // flicker and sparkle of the drawing from one seed: two such pictures
  // differ only by what the test changed between them, however busy the
  // machine and whatever animates in the world (weather, water, clouds).
  static Image Redraw(Sandbox& game) {
    Rand::Seed(kPictureSeed);
    game.DrawAgain();
    return Frame(game);
  }
  // Two pictures of the state the game is in: as it is, and after `change`
  // (which the caller undoes).
  template <class Change>
  static std::pair<Image, Image> RedrawPair(Sandbox& game, Change&& change) {
    Image before = Redraw(game);
    change();
    Image after = Redraw(game);
    return {std::move(before), std::move(after)};
  }
  // The state the game is in drawn with player p's dialog menus, and again
  // without them.
  static std::pair<Image, Image> WithAndWithoutMenus(Sandbox& game, Player& p) {
    DialogMenuMgr& m = p.dialog.menuMgr;
    const bool was = m.active;
    auto pair = RedrawPair(game, [&m] { m.active = false; });
    m.active = was;
    return pair;
  }
  static constexpr uint64_t kPictureSeed = 77;

  // Mean brightness (0..765) of the box x0..x1, y0..y1 (ends excluded),
  // clipped to the picture.
  static int Brightness(const Image& img, int x0, int y0, int x1, int y1) {
    long sum = 0, n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
        const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
        sum += c.R + c.G + c.B;
        ++n;
      }
    return n ? static_cast<int>(sum / n) : 0;
  }

  void Shot(const char* name, const Image& img) const { WritePng(out_ + "/" + name, img); }

  // A state of the game to wait for, named for the message when it does
  // not come.
  struct Condition {
    const char* what;
    std::function<bool()> holds;
  };
  // Ticks the game until every condition holds, at most `limit` ticks.
  // Returns "" once they all hold, else the names of those that did not.
  // With `draw` false the ticks update without drawing (a long wait for
  // what play does, with no picture taken before it ends). `beforeTick`,
  // when given, runs before every tick.
  static std::string TickUntil(Sandbox& game, const std::vector<Condition>& conditions, int limit, bool draw = true,
                               const std::function<void()>& beforeTick = nullptr) {
    auto missing = [&conditions] {
      std::string out;
      for (const Condition& c : conditions)
        if (!c.holds()) out += (out.empty() ? "" : "; ") + std::string(c.what);
      return out;
    };
    for (int i = 0; i < limit && !missing().empty(); ++i) {
      if (beforeTick) beforeTick();
      if (!draw) game.SuppressDraw();
      game.Tick();
    }
    return missing();
  }
  // Player p's HUD done easing after menus opened or closed: its scale at
  // the size it heads for, the dark backdrop of a shared screen faded fully
  // in or out.
  static std::vector<Condition> HudSettled(const Player& p) {
    return {{"the HUD's scale has settled",
             [&p] {
               const bool menuOpen = p.playerInv.active || (p.dialog.active && p.dialog.menuMgr.active);
               const float target =
                   PlayerDraw::GetTargetScale(ScrollManager::State().totalScreenSize.X, PlayerMgr::HasCoopPlayer(),
                                              menuOpen, ConfigMgr::State().hudSize);
               return std::abs(p.draw.scale - target) < 1e-3f;
             }},
            {"the dark backdrop has settled", [&p] { return p.draw.darkAlpha == (p.draw.showDark ? 1.0f : 0.0f); }}};
  }
  // Player p's camera come to rest: since the previous check its zoom and
  // its point moved less than a picture can show. A closer look or the end
  // of one eases out over seconds of play.
  static std::vector<Condition> CameraResting(const Player& p) {
    struct Seen {
      Vector2 scroll;
      float zoom;
    };
    auto last = std::make_shared<Seen>(Seen{p.camMgr.scroll, p.camMgr.zoom + 1});
    return {{"the camera has come to rest", [&p, last] {
               const CamMgr& cam = p.camMgr;
               const bool still = std::abs(cam.zoom - last->zoom) < 2e-3f &&
                                  std::abs(cam.scroll.X - last->scroll.X) < 0.5f &&
                                  std::abs(cam.scroll.Y - last->scroll.Y) < 0.5f;
               *last = Seen{cam.scroll, cam.zoom};
               return still;
             }}};
  }
  // Player p's dialog menus resting on `level`: open on it, its fade over,
  // no modal box holding them, the HUD settled.
  static std::vector<Condition> MenuResting(const Player& p, int level) {
    const DialogMenuMgr& m = p.dialog.menuMgr;
    std::vector<Condition> out = {
        {"the menus are open on the level", [&m, level] { return m.active && m.curLev == level; }},
        {"no fade runs", [&m] { return m.transMode == DialogMenuMgr::TRANS_NONE; }},
        {"no modal box is up", [&p] { return !HUD::IsDialogActive(p.ID); }}};
    for (Condition& c : HudSettled(p)) out.push_back(std::move(c));
    return out;
  }
  // Player p's dialog menus closed, the HUD settled.
  static std::vector<Condition> MenuClosed(const Player& p) {
    std::vector<Condition> out = {{"the menus have closed", [&p] { return !p.dialog.menuMgr.active; }}};
    for (Condition& c : HudSettled(p)) out.push_back(std::move(c));
    return out;
  }

  // Each test's game loads into a content and a program of its own (the
  // sandbox's start switches unset).
  OwnContent content_;
  OwnProgram program_;
  std::string tag_;
  // The suite's copy of the demo world, taken by its first test.
  static inline std::unique_ptr<demoworld::Copy> world_;
  std::filesystem::path old_;
  std::string out_;
};
