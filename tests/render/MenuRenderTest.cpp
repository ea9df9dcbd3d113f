// The front-end menus drawn for real with the demo world's font and
// interface atlas: a plain level with a title and entries on the menu
// screen (the list centred on the selected entry, fading away from the
// centre line, the highlighted entry brighter and on a panel), the same
// level in play (the pause menu's layout), and the white fade of a game
// start. Each picture is written to the render output folder to look at.
#include <memory>
#include <string>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "content/DialogMgr.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "menu/MenuMgr.h"
#include "platform/content/ContentManager.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "map/layertint/LayerTintCatalog.h"
#include "tests/render/DemoSuite.h"
#include "tests/render/RenderSupport.h"


namespace {

// Pixels brighter than `level` in any channel inside a rectangle, and the
// brightest channel seen there.
struct Brightness {
  int count = 0;
  int max = 0;
};
Brightness Bright(const Image& img, int x0, int y0, int x1, int y1, int level = 150) {
  Brightness b;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
      const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
      const int m = std::max({int(c.R), int(c.G), int(c.B)});
      b.count += m > level;
      b.max = std::max(b.max, m);
    }
  return b;
}

class ShowcaseLevel : public MenuLevel {};

class MenuRender : public RealBackendTest {
 protected:
  static void SetUpTestSuite() {
    RealBackendTest::SetUpTestSuite();
    root_ = demosuite::Build("vi_menu_render");
  }
  static void TearDownTestSuite() {
    demosuite::Remove(root_);
    RealBackendTest::TearDownTestSuite();
  }

  void SetUp() override {
    RealBackendTest::SetUp();
    GameStateManager::Init();
    DebugMgr::Reset();
    FrameClock::frameTime = FrameClock::realTime = 1.0f / 60;
    content_ = std::make_unique<ContentManager>(device_.get(), *root_ + "Content");
    SpriteTools::Init(device_.get());
    InterfaceRender::Init(content_.get());
    demosuite::InitText(*content_, *root_);
    LayerTintCatalog::parchmentTex = nullptr;
    white_ = MakeTexture(1, 1, {Color(255, 255, 255, 255)});
    Loaded::nullTex = white_.get();
    InputMgr::Init();
    MouseMgr::Reset();
    HUD::Reset();
    PlayerMgr::Init();
    PlayerMgr::player[0]->active = true;

    Resize(1280, 720);
    ScrollManager::screenSize = ScrollManager::totalScreenSize = Vector2(1280, 720);

    MenuMgr& m = PlayerMgr::player[0]->menuMgr;
    saved_ = m.menuLevel[MenuMgr::LEVEL_OPTIONS];
    m.menuLevel[MenuMgr::LEVEL_OPTIONS] = &level_;
    level_.title = "Showcase";
    level_.showTitle = true;
    level_.item = {MenuItem(0, "New journey"), MenuItem(1, "Continue"),
                   MenuItem(2, std::vector<std::string>{"Low", "High"}), MenuItem(3, "Sealed")};
    level_.item[2].selX = 1;
    level_.item[3].locked = true;
    level_.selected = 1;
    level_.item[1].sel = 1;
    // The list scrolled to the selected entry (y 100 + 40).
    level_.scroll = level_.selectedScroll = 140;
    m.curLev = m.transLevel = MenuMgr::LEVEL_OPTIONS;
    m.transMode = MenuMgr::TRANS_NONE;
    level_.alpha = 1;
  }

  void TearDown() override {
    PlayerMgr::player[0]->menuMgr.menuLevel[MenuMgr::LEVEL_OPTIONS] = saved_;
    PlayerMgr::Reset();
    HUD::Reset();
    MouseMgr::Reset();
    Loaded::nullTex = nullptr;
    white_.reset();
    Text::Reset();
    InterfaceRender::Reset();
    SpriteTools::Shutdown();
    content_.reset();
    GameStateManager::Init();
    ScrollManager::screenSize = ScrollManager::totalScreenSize = Vector2(1920, 1080);
    RealBackendTest::TearDown();
  }

  Image DrawMenus(const char* name) {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    PlayerMgr::player[0]->menuMgr.Draw(1.0f, Rectangle(0, 0, 1280, 720));
    SpriteTools::End();
    Image shot = Capture();
    WritePng(RenderOutputDir() + "/" + name + ".png", shot);
    return shot;
  }

  static constexpr Color kBackdrop{40, 50, 70, 255};
  static inline std::string* root_ = nullptr;
  std::unique_ptr<ContentManager> content_;
  std::unique_ptr<Texture2D> white_;
  ShowcaseLevel level_;
  MenuLevel* saved_ = nullptr;
};

TEST_F(MenuRender, APlainLevelOnTheMenuScreen) {
  GameState::gameState = GameState::GAME_STATE_MENU;
  MouseMgr::isActive = true;  // panels under highlighted entries
  const Image shot = DrawMenus("menu_plain");
  // Entries stand at x = 640 + 200, 40 px apart, the selected one on the
  // centre line (y 360).
  const Brightness title = Bright(shot, 32, 30, 260, 75);
  const Brightness selected = Bright(shot, 840, 345, 1100, 385, 100);
  const Brightness first = Bright(shot, 840, 305, 1100, 340, 100);
  const Brightness option = Bright(shot, 840, 385, 1100, 420, 100);
  EXPECT_GT(title.count, 50) << "the title at (32, 40)";
  EXPECT_GT(selected.count, 50);
  EXPECT_GT(selected.max, 230) << "the highlighted entry is drawn white";
  EXPECT_GT(first.count, 20);
  EXPECT_LT(first.max, selected.max - 40) << "the others at half brightness";
  EXPECT_GT(option.count, 20);
  EXPECT_EQ(Bright(shot, 0, 100, 800, 720, 100).count, 0) << "nothing left of the list";
  EXPECT_EQ(Bright(shot, 840, 0, 1280, 200, 100).count, 0) << "nothing far above the centre line";
}

TEST_F(MenuRender, TheSameLevelInPlayAndTheWhiteFade) {
  GameState::gameState = GameState::GAME_STATE_PLAYING;
  const Image play = DrawMenus("menu_in_play");
  // In play: x = 35 from the left, the list from y 100 - 16, no scrolling.
  EXPECT_GT(Bright(play, 35, 70, 300, 105, 100).count, 20) << "the first entry";
  EXPECT_GT(Bright(play, 35, 110, 300, 145, 100).count, 20) << "the second entry";
  EXPECT_EQ(Bright(play, 700, 0, 1280, 720, 100).count, 0) << "nothing on the right";

  GameState::gameState = GameState::GAME_STATE_MENU;
  MenuMgr& m = PlayerMgr::player[0]->menuMgr;
  m.transMode = MenuMgr::TRANS_ALL_OUT;
  m.transFrame = 0.5f;
  const Image fade = DrawMenus("menu_white_fade");
  const Color corner = fade.pixels[size_t(700) * 1280 + 10];
  EXPECT_NEAR(corner.R, 40 / 2 + 128, 4) << "half way to white";
  EXPECT_NEAR(corner.B, 70 / 2 + 128, 4);
}

}  // namespace
