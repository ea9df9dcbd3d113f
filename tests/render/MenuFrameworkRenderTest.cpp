// The front-end menus drawn for real with the demo world's font and
// interface atlas: a plain level with a title and entries on the menu
// screen (the list centred on the selected entry, fading away from the
// centre line, the highlighted entry brighter and on a panel), the same
// level in play (the pause menu's layout), and the white fade of a game
// start. Each picture is written to the render output folder to look at.
#include <filesystem>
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
#include "hud/ReleaseNotes.h"
#include "hud/Text.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/MenuMgr.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/Content.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/DemoSuite.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/AllocCounter.h"
#include "world/World.h"

namespace {

// Pixels inside a rectangle that pass `pass`.
template <class Pass>
int Count(const Image& img, int x0, int y0, int x1, int y1, Pass pass) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
      n += pass(img.pixels[size_t(y) * size_t(img.width) + size_t(x)]);
  return n;
}

// Pixels brighter than `level` in any channel inside a rectangle, and the
// brightest channel seen there.
struct Brightness {
  int count = 0;
  int max = 0;
};
Brightness Bright(const Image& img, int x0, int y0, int x1, int y1, int level = 150) {
  Brightness b;
  b.count = Count(img, x0, y0, x1, y1, [&](Color c) {
    const int m = std::max({int(c.R), int(c.G), int(c.B)});
    b.max = std::max(b.max, m);
    return m > level;
  });
  return b;
}

class ShowcaseLevel : public MenuLevel {};

class MenuFrameworkRender : public demosuite::Suite<MenuFrameworkRender> {
 protected:
  void SetUp() override {
    Suite::SetUp();
    if (HasFatalFailure()) return;
    GameStateManager::Init();
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60;
    content_ = std::make_unique<ContentManager>(device_.get(), *root_ + "Content");
    SpriteTools::Init(device_.get());
    InterfaceRender::Init(content_.get());
    demosuite::InitText(*content_, *root_);
    LayerTintCatalog::State().parchmentTex = nullptr;
    white_ = MakeTexture(1, 1, {Color(255, 255, 255, 255)});
    Loaded::State().nullTex = white_.get();
    InputMgr::Init();
    PlayerMgr::Init();
    PlayerMgr::State().player[0]->active = true;

    Resize(1280, 720);
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(1280, 720);

    MenuMgr& m = PlayerMgr::State().player[0]->menuMgr;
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
    PlayerMgr::State().player[0]->menuMgr.menuLevel[MenuMgr::LEVEL_OPTIONS] = saved_;
    WorldReset::Unload();
    white_.reset();
    content_.reset();
    RealBackendTest::TearDown();
  }

  Image DrawMenus(const char* name) {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    PlayerMgr::State().player[0]->menuMgr.Draw(1.0f, Rectangle(0, 0, 1280, 720));
    SpriteTools::End();
    Image shot = Capture();
    WritePng(RenderOutputDir() + "/" + name + ".png", shot);
    return shot;
  }

  static constexpr Color kBackdrop{40, 50, 70, 255};
  // The test's own loaded content, program and world: fresh for each test
  // and dropped after it (content_ is the content manager).
  OwnContent ownContent_;
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::unique_ptr<ContentManager> content_;
  std::unique_ptr<Texture2D> white_;
  ShowcaseLevel level_;
  MenuLevel* saved_ = nullptr;
};

TEST_F(MenuFrameworkRender, APlainLevelOnTheMenuScreen) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  MouseMgr::State().isActive = true;  // panels under highlighted entries
  const Image shot = DrawMenus("framework_plain");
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
  EXPECT_GT(first.max, 200) << "the others readable";
  EXPECT_LT(first.max, selected.max) << "the others a little dimmer";
  EXPECT_GT(option.count, 20);
  EXPECT_EQ(Bright(shot, 0, 100, 800, 720, 100).count, 0) << "nothing left of the list";
  EXPECT_EQ(Bright(shot, 840, 0, 1280, 200, 100).count, 0) << "nothing far above the centre line";

  // A warm frame of a plain level, drawn and updated, allocates nothing
  // (the first update builds the text levels' entries from the string table
  // the test installed).
  MenuMgr& m = PlayerMgr::State().player[0]->menuMgr;
  m.Update(1.0f / 60);
  SpriteTools::BeginAlpha();
  {
    const AllocScope scope;
    m.Draw(1.0f, Rectangle(0, 0, 1280, 720));
    level_.Update(PlayerMgr::State().player[0], MenuMgr::LEVEL_OPTIONS, 1.0f / 60);
    EXPECT_EQ(scope.Count(), 0);
  }
  SpriteTools::End();
}

TEST_F(MenuFrameworkRender, TheMouseSelectsAcceptsAndTurnsOptions) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  MouseMgr::State().isActive = true;
  Player& p = *PlayerMgr::State().player[0];
  struct Row {
    const char* what;
    Vector2 at;
    bool click;
    int selected;
    bool accept, left, right;
  } rows[] = {
      {"hovering an entry selects it", {850, 320}, false, 0, false, false, false},
      {"a click queues accept", {900, 320}, true, 0, true, false, false},
      {"the left end of an option queues left", {846, 400}, true, 2, false, true, false},
      {"the right end of an option queues right", {918, 400}, true, 2, false, false, true},
      {"the middle of an option queues accept", {880, 400}, true, 2, true, false, false},
      {"beside the list nothing", {1200, 400}, true, 2, false, false, false},
  };
  for (const Row& r : rows) {
    p.keyQueueAccept = p.keyQueueLeft = p.keyQueueRight = false;
    MouseMgr::State().mLoc = r.at;
    MouseMgr::State().isClick = r.click;
    const Image shot = DrawMenus("framework_mouse");
    EXPECT_EQ(level_.selected, r.selected) << r.what;
    EXPECT_EQ(p.keyQueueAccept, r.accept) << r.what;
    EXPECT_EQ(p.keyQueueLeft, r.left) << r.what;
    EXPECT_EQ(p.keyQueueRight, r.right) << r.what;
    EXPECT_EQ(Text::Program().arrowHighlight, 0) << "cleared once the entry is drawn";
    if (r.left) {
      // The lit arrow is drawn green over the plain one.
      const int green = Count(shot, 838, 385, 856, 415, [](Color c) { return c.G > 150 && c.R < 120; });
      EXPECT_GT(green, 5) << "the left arrow lights";
    }
  }
  MouseMgr::State().isClick = false;
}

// The list on the menu screens scrolls to centre its selection. A pointer
// resting on the entry below the centre must not follow the list: were
// every draw to select what lies under it, the list would walk on to the
// next entry and the next, to the end (a click on "Continue" made while the
// save slots were still being read ended on "Exit"). A click takes what is
// under the pointer then.
TEST_F(MenuFrameworkRender, AListScrollingUnderARestingPointerKeepsWhatThePointerChose) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  MouseMgr::State().isActive = true;
  InputMgr::State().inputProfile[0].mouseEnable = true;
  Player& p = *PlayerMgr::State().player[0];
  level_.item.clear();
  for (int i = 0; i < 5; ++i) level_.item.emplace_back(i, "Entry " + std::to_string(i));
  p.keyQueueAccept = false;
  // Entry i stands at y 320 + 40 i while entry 1 is centred (scroll 140).
  MouseMgr::State().mLoc = Vector2(880, 400);
  DrawMenus("framework_pointer_rests");
  ASSERT_EQ(level_.selected, 2) << "moving onto an entry selects it";
  for (int frame = 0; frame < 120; ++frame) {
    level_.Update(&p, MenuMgr::LEVEL_OPTIONS, 1.0f / 60);
    SpriteTools::BeginAlpha();
    p.menuMgr.Draw(1.0f, Rectangle(0, 0, 1280, 720));
    SpriteTools::End();
  }
  EXPECT_EQ(level_.selected, 2) << "the list walked on under a resting pointer";
  EXPECT_NEAR(level_.scroll, 180, 2) << "the list centred entry 2";
  EXPECT_FALSE(p.keyQueueAccept);
  // Entry 3 lies under the pointer now: a click takes it.
  MouseMgr::State().isClick = true;
  DrawMenus("framework_pointer_click");
  MouseMgr::State().isClick = false;
  EXPECT_EQ(level_.selected, 3);
  EXPECT_TRUE(p.keyQueueAccept);
}

TEST_F(MenuFrameworkRender, TheSameLevelInPlayAndTheWhiteFade) {
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  const Image play = DrawMenus("framework_in_play");
  // In play: x = 35 from the left, the list from y 100 - 16, no scrolling.
  EXPECT_GT(Bright(play, 35, 70, 300, 105, 100).count, 20) << "the first entry";
  EXPECT_GT(Bright(play, 35, 110, 300, 145, 100).count, 20) << "the second entry";
  EXPECT_EQ(Bright(play, 700, 0, 1280, 720, 100).count, 0) << "nothing on the right";

  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  MenuMgr& m = PlayerMgr::State().player[0]->menuMgr;
  m.transMode = MenuMgr::TRANS_ALL_OUT;
  m.transFrame = 0.5f;
  const Image fade = DrawMenus("framework_white_fade");
  const Color corner = fade.pixels[size_t(700) * 1280 + 10];
  EXPECT_NEAR(corner.R, 40 / 2 + 128, 4) << "half way to white";
  EXPECT_NEAR(corner.B, 70 / 2 + 128, 4);
}

// The pause menu's layout over a bright, busy scene under the equipment
// page's translucent panel: an unselected entry reads as well as the rest
// of the interface, and the highlighted entry's panel keeps off its
// neighbours' rows.
TEST_F(MenuFrameworkRender, UnselectedEntriesReadOverABusySceneInPlay) {
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  std::vector<Color> stripes(64 * 64);
  for (int i = 0; i < 64 * 64; ++i)
    stripes[size_t(i)] = (i % 64) / 8 % 2 ? Color(200, 190, 150, 255) : Color(70, 90, 60, 255);
  const std::unique_ptr<Texture2D> scene = MakeTexture(64, 64, stripes);
  auto draw = [&](const char* name) {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    SpriteTools::State().sprite->Draw(scene.get(), Rectangle(0, 0, 1280, 720), Color(255, 255, 255, 255));
    InterfaceRender::DrawRect(Rectangle(10, 10, 700, 300), 0.7f, 4);
    PlayerMgr::State().player[0]->menuMgr.Draw(1.0f, Rectangle(0, 0, 1280, 720));
    SpriteTools::End();
    Image shot = Capture();
    WritePng(RenderOutputDir() + "/" + name + ".png", shot);
    return shot;
  };
  const Image lit = draw("framework_in_play_busy");
  // Rows at y 84 (the first entry) and 124 (the selected second); text from x 35.
  const int textGlyphs = Count(lit, 35, 70, 300, 100, [](Color c) { return c.R > 200 && c.G > 200 && c.B > 200; });
  EXPECT_GT(textGlyphs, 20) << "the unselected first entry is near white";
  const Brightness selected = Bright(lit, 35, 110, 300, 140, 240);
  EXPECT_GT(selected.count, 20) << "the selected entry is white";

  // The second entry's highlight panel alone: what it changes stays within
  // its own 40 px row.
  level_.item[1].sel = 0;
  const Image plain = draw("framework_in_play_unlit");
  level_.item[1].sel = 1;
  int top = 720, bottom = -1;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const size_t i = size_t(y) * 1280 + size_t(x);
      if (!ColorNear(lit.pixels[i], plain.pixels[i], 8)) top = std::min(top, y), bottom = std::max(bottom, y);
    }
  // The second entry's row: y 100 + 40 - 16 - 20 = 104 up to 144.
  EXPECT_GE(top, 104);
  EXPECT_LT(bottom, 144);
}

TEST_F(MenuFrameworkRender, TheTitleScreenLayoutTabsInfoLinesAndTheVersion) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  level_.infos = {"A line of info"};
  // One info line moves the entries 40 px down: the selected one stands at
  // y 180.
  level_.scroll = level_.selectedScroll = 180;
  MouseMgr::State().isActive = true;
  const Image shot = DrawMenus("framework_title_screen");
  // Title and entries right-aligned at x = 640 - 0.26 * 1280 = 307.
  const int right = 307;
  EXPECT_GT(Bright(shot, right - 250, 195, right + 2, 225).count, 50) << "the title, 150 px above the centre";
  EXPECT_GT(Bright(shot, right - 200, 325, right + 2, 365, 100).count, 50) << "the selected entry, 16 px higher";
  EXPECT_EQ(Bright(shot, right + 22, 300, 700, 720, 100).count, 0) << "nothing right of the list and its panel";
  EXPECT_GT(Bright(shot, 0, 220, 640, 260, 150).count, 20) << "the info line under the title";

  // Page tabs (the bestiary's, in play): the right one hovered.
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  level_.showTabs = true;
  level_.infos.clear();
  MouseMgr::State().mLoc = Vector2(32 - 20 + 450, 40);
  const Image tabs = DrawMenus("framework_tabs");
  EXPECT_GT(Bright(tabs, 32 - 20 + 450 - 24, 24, 32 - 20 + 450 + 24, 56, 90).count, 0) << "the hovered tab";
  EXPECT_GT(Bright(tabs, 0, 24, 24, 56, 90).count, 0) << "the left tab's arrow";
  EXPECT_EQ(Bright(tabs, 24, 24, 60, 56, 150).count, 0) << "the title moved 32 px right";
  EXPECT_GT(Bright(tabs, 64, 24, 200, 56, 150).count, 20);
  EXPECT_FALSE(PlayerMgr::State().player[0]->keyQueueRight);
  MouseMgr::State().isClick = true;
  DrawMenus("framework_tabs_click");
  EXPECT_TRUE(PlayerMgr::State().player[0]->keyQueueRight) << "a click on a tab queues the page key";
  EXPECT_FALSE(PlayerMgr::State().player[0]->keyQueueAccept);
  MouseMgr::State().isClick = false;

  // With a pad in use the tabs show the shoulder buttons' glyphs.
  InputMgr::State().inputProfile[0].keyMouseEnable = false;
  const Image pad = DrawMenus("framework_tabs_pad");
  EXPECT_GT(Count(pad, 0, 24, 30, 56, [&](Color c) { return c != tabs.pixels[0]; }), 20) << "the LB glyph";
  EXPECT_NE(Count(pad, 0, 24, 30, 56, [](Color c) { return c.R > 150; }),
            Count(tabs, 0, 24, 30, 56, [](Color c) { return c.R > 150; }))
      << "not the arrow";

  // The version line is the notes' first line.
  ReleaseNotes::Read(*root_ + ReleaseNotes::PATH);
  device_->Clear(kBackdrop);
  SpriteTools::BeginAlpha();
  PlayerMgr::State().player[0]->menuMgr.DrawVersionInfo();
  SpriteTools::End();
  const Image version = Capture();
  WritePng(RenderOutputDir() + "/framework_version.png", version);
  EXPECT_EQ(PlayerMgr::State().player[0]->menuMgr.versionStr[1], "Offline");
  EXPECT_EQ(PlayerMgr::State().player[0]->menuMgr.versionStr[0], "Ver. 0.1 demo");
  EXPECT_GT(Bright(version, 900, 560, 1190, 640, 90).count, 20) << "two lines right-aligned 90 px from the edge";
  EXPECT_EQ(Bright(version, 1195, 0, 1280, 720, 90).count, 0);
}

}  // namespace
