// The options pages drawn for real with the demo world's font, interface
// atlas, strings and controller diagrams: the key-mapping table with the
// capture box over it, the table of the co-op player in the pause frame, the
// controls diagram in both glyph styles, and the video page with its trial.
// Each picture is written to the render output folder to look at; the
// checks measure where texts landed (key names and "[Esc] Cancel" are
// centred by their real width).
#include <algorithm>
#include <memory>
#include <string>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "base/SpriteTools.h"
#include "content/DialogMgr.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/KeyMapping.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "platform/content/ContentManager.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/DemoSuite.h"
#include "tests/render/RenderSupport.h"
#include "world/World.h"

namespace {

constexpr int kW = 1280, kH = 720;

// The horizontal extent of the pixels brighter than `level` in a band.
struct Extent {
  int left = 1 << 30, right = -1, count = 0;
  float Mid() const { return (left + right) / 2.0f; }
};
Extent Bright(const Image& img, int x0, int y0, int x1, int y1, int level) {
  Extent e;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
      const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
      if (std::max({int(c.R), int(c.G), int(c.B)}) <= level) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      ++e.count;
    }
  return e;
}

class OptionsRender : public demosuite::Suite<OptionsRender> {
 protected:
  void SetUp() override {
    Suite::SetUp();
    if (HasFatalFailure()) return;
    GameStateManager::Init();
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60;
    content_ = std::make_unique<ContentManager>(device_.get(), *root_ + "Content");
    SpriteTools::Init(device_.get());
    demosuite::LoadInterface(*content_, *root_, dialog_);
    LayerTintCatalog::State().parchmentTex = nullptr;
    PlayerMgr::Init();
    PlayerMgr::State().player[0]->active = true;
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().gameState = GameState::GAME_STATE_MENU;
    Resize(kW, kH);
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(kW, kH);
  }
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }

  static MenuMgr& M() { return PlayerMgr::State().player[0]->menuMgr; }
  // Level `level` current and settled, every other level hidden; the
  // parent shown beneath a child.
  static void Show(int level) {
    MenuMgr& m = M();
    for (MenuLevel* l : m.menuLevel) l->alpha = 0;
    m.curLev = m.transLevel = level;
    m.transMode = MenuMgr::TRANS_NONE;
    m.Level(level).alpha = 1;
    if (m.Level(level).showParent >= 0) m.Level(m.Level(level).showParent).alpha = 1;
  }
  Image Draw(const char* name, const Rectangle& dest = Rectangle(0, 0, kW, kH), float scale = 1) {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    M().Draw(scale, dest);
    SpriteTools::End();
    Image shot = Capture();
    WritePng(RenderOutputDir() + "/" + name + ".png", shot);
    return shot;
  }

  static constexpr Color kBackdrop{40, 50, 70, 255};
  OwnProgram program_;
  // The test's own world: fresh for each test and dropped after it.
  OwnWorld ownWorld_;
  std::unique_ptr<ContentManager> content_;
  DialogMgr dialog_;
};

TEST_F(OptionsRender, TheKeyMappingTableAndTheCaptureBox) {
  Player& p = *PlayerMgr::State().player[0];
  auto& table = M().LevelAs<KeyMapping>(MenuMgr::LEVEL_KEY_MAPPING);
  table.Init(&p, 0);
  Show(MenuMgr::LEVEL_KEY_MAPPING);
  M().Update(1.0f / 60);  // the texts in the demo's language
  const int jump = KeyMapping::ActionLine(InputProfile::KEY_JUMP);
  table.selected = jump;
  table.item[size_t(jump)].selX = 1;
  table.item[size_t(jump)].sel = 1;
  const Image shot = Draw("options_key_mapping");

  // The standalone panel is 600 x 500 in the middle; line i stands at
  // 60 + 40 i below its top, the columns' names centred 260 and 450 px
  // right of the label (which is 20 px in).
  const int top = (kH - 500) / 2, left = (kW - 600) / 2;
  const float col0 = left + 20 + 260.0f, col1 = left + 20 + 450.0f;
  for (int line : {0, 6, 9}) {
    SCOPED_TRACE("line " + std::to_string(line));
    const int y = top + 60 + 40 * line;
    const Extent label = Bright(shot, left + 10, y - 14, left + 20 + 160, y + 14, 100);
    EXPECT_GT(label.count, 30) << "the label";
    const Extent name = Bright(shot, int(col0) - 90, y - 14, int(col0) + 90, y + 14, 200);
    ASSERT_GT(name.count, 20) << "the first column's key name";
    EXPECT_NEAR(name.Mid(), col0, 4) << "centred by its real width";
    EXPECT_GT(Bright(shot, int(col1) - 30, y - 14, int(col1) + 30, y + 14, 140).count, 10) << "the pad glyph";
  }

  // The capture box over the table, then alone to measure its last line.
  auto& capture = M().LevelAs<RemapKey>(MenuMgr::LEVEL_REMAP_KEY);
  capture.Init(&p, 0, InputProfile::KEY_JUMP, 0, KeyMapping::LineLabel(jump));
  Show(MenuMgr::LEVEL_REMAP_KEY);
  Draw("options_remap_key");
  // At scale 2, where a width measured by the bracket-token rule (a fixed
  // 32 px for "[Es") would leave the line 12 px off centre.
  M().Level(MenuMgr::LEVEL_KEY_MAPPING).alpha = 0;
  const Image box = Draw("options_remap_key_alone", Rectangle(0, 0, kW, kH), 2);
  // The box is 400 x 360 around the centre; "[Esc] Cancel" is its third
  // line, 260 px below its top.
  const int y = (kH - 360) / 2 + 260;
  const Extent cancel = Bright(box, kW / 2 - 190, y - 24, kW / 2 + 190, y + 24, 150);
  ASSERT_GT(cancel.count, 80);
  EXPECT_NEAR(cancel.Mid(), kW / 2.0f, 4) << "\"[Esc] Cancel\" centred by its real width";
}

// In Japanese the table's labels are kana from the Japanese font sheet: each
// label's ink is as wide as the text measures (a character without a glyph
// or with an empty cell would leave it short).
TEST_F(OptionsRender, TheKeyMappingTableInJapanese) {
  Locale::State().language = 6;
  Player& p = *PlayerMgr::State().player[0];
  auto& table = M().LevelAs<KeyMapping>(MenuMgr::LEVEL_KEY_MAPPING);
  table.Init(&p, 0);
  Show(MenuMgr::LEVEL_KEY_MAPPING);
  M().Update(1.0f / 60);
  const Image shot = Draw("options_key_mapping_ja");
  Locale::State().language = 0;
  const int top = (kH - 500) / 2, left = (kW - 600) / 2;
  // The lines of the game's own actions (the movement lines' names are
  // written in the code, in English).
  for (int line : {4, 6, 8, 9}) {
    const std::string& label = table.item[size_t(line)].str[0];
    SCOPED_TRACE("line " + std::to_string(line) + " " + label);
    const TextBuilder text = Text::FromUtf8(label);
    ASSERT_TRUE(std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= Text::CHAR_JPN; }));
    const float width = std::min(Text::GetPlainSpace(text, 0.5f * 0.8f), KeyMapping::LABEL_WIDTH);
    const int y = top + 60 + 40 * line;
    const Extent ink = Bright(shot, left + 10, y - 16, left + 20 + 200, y + 16, 100);
    ASSERT_GT(ink.count, 40);
    EXPECT_NEAR(ink.left, left + 20, 4);
    // Within half a character of the measure (a kana's ink is narrower
    // than its advance), and no wider.
    const float half = Text::GetLength(text.back()) * 0.5f * 0.8f / 2;
    EXPECT_GT(ink.right - ink.left, width - half);
    EXPECT_LE(ink.right - ink.left, width + 2);
  }
}

TEST_F(OptionsRender, TheCoopPlayersTableInThePauseFrame) {
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  Player& p = *PlayerMgr::State().player[0];
  auto& table = M().LevelAs<KeyMapping>(MenuMgr::LEVEL_KEY_MAPPING);
  table.Init(&p, 1);
  Show(MenuMgr::LEVEL_KEY_MAPPING);
  M().Update(1.0f / 60);
  table.selected = 2;
  table.item[2].sel = 1;
  // A frame like the inventory screen's, widened 100 px to the left.
  const Rectangle frame(420, 120, 640, 480);
  const Image shot = Draw("options_key_mapping_coop", frame);
  // One column, its glyphs centred 370 px right of the label.
  const float col = frame.X - 100 + 20 + 370.0f;
  const int y = frame.Y + 60;
  EXPECT_GT(Bright(shot, int(col) - 30, y - 14, int(col) + 30, y + 14, 140).count, 10) << "the pad glyph";
  EXPECT_EQ(Bright(shot, frame.X - 100 + 20 + 230, y - 14, frame.X - 100 + 20 + 300, y + 14, 200).count, 0)
      << "no keyboard column";
}

TEST_F(OptionsRender, TheControlsDiagramInBothGlyphStyles) {
  for (int style : {0, 1}) {
    SCOPED_TRACE(style);
    ConfigMgr::State().gamepadIcons = style;
    Show(MenuMgr::LEVEL_CONTROLS);
    const Image shot = Draw(style == 0 ? "options_controls_xbox" : "options_controls_ps4");
    // The picture in the panel's upper middle (360 x 180 from 60 px below
    // the 420 px panel's top): the pad's body covers much of it.
    const int top = (kH - 420) / 2 + 60;
    int pad = 0;
    for (int y = top + 20; y < top + 170; ++y)
      for (int x = kW / 2 - 150; x < kW / 2 + 150; ++x) {
        const Color c = shot.pixels[size_t(y) * kW + size_t(x)];
        pad += std::abs(c.R - kBackdrop.R) + std::abs(c.G - kBackdrop.G) + std::abs(c.B - kBackdrop.B) > 40;
      }
    EXPECT_GT(pad, 10000) << "the controller diagram";
    // The legend: twenty lines in two columns below the picture.
    const int legendTop = (kH - 420) / 2 + 256;
    EXPECT_GT(Bright(shot, kW / 2 - 380, legendTop - 8, kW / 2 - 20, legendTop + 145, 150).count, 200);
    EXPECT_GT(Bright(shot, kW / 2 - 20, legendTop - 8, kW / 2 + 380, legendTop + 145, 150).count, 200);
  }
}

TEST_F(OptionsRender, TheVideoPageAndItsTrial) {
  Player& p = *PlayerMgr::State().player[0];
  auto& video = M().LevelAs<VideoOptions>(MenuMgr::LEVEL_OPTIONS_VIDEO);
  video.Init(&p);
  Show(MenuMgr::LEVEL_OPTIONS_VIDEO);
  M().Update(1.0f / 60);
  video.selected = 0;
  video.scroll = video.selectedScroll = 100;
  Draw("options_video");
  auto& trial = M().LevelAs<AcceptVideo>(MenuMgr::LEVEL_OPTIONS_ACCEPT_VIDEO);
  trial.Init(&p, 1280, 720, 0);
  trial.timeOut = 12.3f;
  Show(MenuMgr::LEVEL_OPTIONS_ACCEPT_VIDEO);
  M().Level(MenuMgr::LEVEL_OPTIONS_VIDEO).alpha = 0;
  const Image shot = Draw("options_video_trial");
  // The seconds left (13) centred 80 px below the 200 px box's top.
  const int y = (kH - 200) / 2 + 80;
  const Extent seconds = Bright(shot, kW / 2 - 60, y - 16, kW / 2 + 60, y + 16, 200);
  ASSERT_GT(seconds.count, 20);
  EXPECT_NEAR(seconds.Mid(), kW / 2.0f, 4);
  // Neither button lit: both read near white on the grey box all the same.
  for (MenuItem& e : trial.item) e.sel = 0;
  const Image plain = Draw("options_video_trial_unlit");
  const int buttons = (kH - 200) / 2 + 142;
  for (int side : {-1, 1}) {
    SCOPED_TRACE(side < 0 ? "Accept" : "Cancel");
    const int mid = kW / 2 + side * 66;
    EXPECT_GT(Bright(plain, mid - 50, buttons - 14, mid + 50, buttons + 16, 190).count, 20);
  }
}

}  // namespace
