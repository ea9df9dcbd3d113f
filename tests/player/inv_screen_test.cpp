// The inventory screen in play: Escape opening and closing it, the cursor of
// the equipment page, the heading row's mouse clicks, the menu items opening
// the pause menu and the bestiary in the picker's frame, Cancel back to the
// equipment page, and the texts of the item screens.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "hud/HUD.h"
#include "hud/MouseMgr.h"
#include "menu/MenuMgr.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJob.h"
#include "services/StorageJobMgr.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

constexpr float kDt = 1.0f / 60;

class InvScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    GameStateManager::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    GameState::Program().activeFocus = true;
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(1920, 1080);
    InputMgr::Init();
    PlayerMgr::Init();
    Character& c = CharMgr::State().character[0];
    c.exists = true;
    c.playerIdx = 0;
    P().charIdx = 0;
    P().active = true;
  }
  void TearDown() override {
    WorldReset::Unload();
    headless_.reset();
  }

  static Player& P() { return *PlayerMgr::State().player[0]; }
  static PlayerInv& Inv() { return P().playerInv; }

  // One frame of the player with these keys held on the keyboard (the
  // character's own keys start each frame clear, as its key reading does).
  void Frame(std::initializer_list<Keys> held = {}) {
    CharMgr::State().character[0].keys.Clear();
    KeyboardState keys;
    for (Keys k : held) keys.Set(k, true);
    GetHeadlessInput()->keyboard = keys;
    P().Update(kDt, kDt);
  }
  // The screen open and faded in on the equipment page.
  void OpenScreen() {
    Inv().Open();
    for (int i = 0; i < 12; ++i) Inv().Update(kDt);
    ASSERT_FLOAT_EQ(Inv().alpha, 1.0f);
  }
  // One inventory update with one menu key pressed.
  void Press(bool Player::*key) {
    P().*key = true;
    Inv().Update(kDt);
    P().*key = false;
  }

  OwnProgram program_;
  // The test's own world: fresh for each test and dropped after it.
  OwnWorld ownWorld_;
  std::optional<HeadlessDeviceScope> headless_;
};

TEST_F(InvScreenTest, EscapeOpensTheEquipmentPageAndEscapeOrCancelClosesIt) {
  Inv().selCategory = PlayerInv::CATEGORY_RINGS;
  Frame({Keys::Escape});
  ASSERT_TRUE(Inv().active) << "Escape in play opens the screen";
  EXPECT_EQ(Inv().selCategory, PlayerInv::CATEGORY_EQUIP);
  EXPECT_GT(Inv().alpha, 0.0f);
  EXPECT_LT(Inv().alpha, 0.5f) << "it fades in at 10 a second";
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(Inv().alpha, 1.0f);
  EXPECT_TRUE(Inv().active) << "the press that opened it does not close it";

  Frame({Keys::Escape});
  EXPECT_FALSE(Inv().active) << "Escape again closes it";
  Frame();
  EXPECT_GT(Inv().alpha, 0.0f);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(Inv().alpha, 0.0f);

  // Cancel (C on the keyboard) closes it too, but only once it shows.
  Frame({Keys::Escape});
  Frame({Keys::C});
  EXPECT_TRUE(Inv().active) << "a third visible: Cancel is not taken yet";
  for (int i = 0; i < 5; ++i) Frame();
  Frame({Keys::C});
  EXPECT_FALSE(Inv().active);
}

TEST_F(InvScreenTest, TheCursorStepsToTheNearestItem) {
  struct Step {
    int from;
    bool Player::*key;
    int to;
  };
  const Step steps[] = {
      {0, &Player::keyRight, 1},    // helm to armour
      {3, &Player::keyRight, 16},   // boots to the first ring across the row
      {16, &Player::keyLeft, 3},    // and back
      {0, &Player::keyUp, 26},      // helm up to the inventory item
      {27, &Player::keyDown, 1},    // the bestiary item down to the armour
      {6, &Player::keyRight, 7},    // over the gap between the loadouts
      {12, &Player::keyUp, 6},      // consumable 3 up to the third slot of loadout 0
      {26, &Player::keyLeft, 26},   // the left edge holds
      {25, &Player::keyDown, 25},   // so does the bottom
      {19, &Player::keyUp, 19},     // nothing above the last ring is nearer than itself
      {9, &Player::keyRight, 9},    // tie between itself and the last ring: the lower id
      {15, &Player::keyRight, 9},   // tie between itself and loadout 1's third slot: 9
      {28, &Player::keyRight, 3},   // tie between the settings item and the boots: 3
  };
  OpenScreen();
  for (const Step& s : steps) {
    Inv().selItem = s.from;
    Press(s.key);
    EXPECT_EQ(Inv().selItem, s.to) << "from item " << s.from;
  }
}

TEST_F(InvScreenTest, HeadingClicksSelectACategoryAndOpenItsList) {
  struct Heading {
    int category;
    int kind;
  };
  const Heading headings[] = {
      {1, InvPicker::CATEGORY_USABLE_CONSUMABLES}, {2, InvPicker::CATEGORY_MAGIC},
      {3, InvPicker::CATEGORY_ALL_ARMOR},          {4, InvPicker::CATEGORY_LOADOUT_ITEMS},
      {5, InvPicker::CATEGORY_ALL_RINGS},          {6, InvPicker::CATEGORY_KEYS},
      {7, InvPicker::CATEGORY_BLACKSMITH},         {8, InvPicker::CATEGORY_RUNES},
  };
  OpenScreen();
  const float scale = P().draw.scale;
  const Rectangle panel = PlayerInv::GetPanelRect(scale);
  EXPECT_EQ(panel.Center(), Vector2(960, 540)) << "the panel is centred";
  const Rectangle row(panel.X, panel.Y, panel.Width, int(PlayerInv::HEADING_HEIGHT * scale));
  MouseMgr::State().isActive = true;
  for (const Heading& h : headings) {
    MouseMgr::State().mLoc = PlayerInv::GetHeadingIconRect(row, h.category, scale).Center();
    MouseMgr::State().isClick = true;
    Inv().Update(kDt);
    EXPECT_EQ(Inv().selCategory, h.category);
    EXPECT_TRUE(Inv().invPicker.active);
    EXPECT_EQ(Inv().invPicker.category, h.kind) << "category " << h.category;
    EXPECT_TRUE(Inv().active);
  }
  // A click beside the row, or a pointer that is not in use, selects nothing.
  MouseMgr::State().mLoc = Vector2(float(panel.X) + 4, float(panel.Y) + 100);
  MouseMgr::State().isClick = true;
  Inv().Update(kDt);
  EXPECT_EQ(Inv().selCategory, 8);
  MouseMgr::State().isActive = false;
  MouseMgr::State().mLoc = PlayerInv::GetHeadingIconRect(row, 2, scale).Center();
  Inv().Update(kDt);
  EXPECT_EQ(Inv().selCategory, 8);
  // Cancel on a list goes back to the equipment page, not out of the screen.
  Press(&Player::keyBCancel);
  EXPECT_EQ(Inv().selCategory, PlayerInv::CATEGORY_EQUIP);
  EXPECT_FALSE(Inv().invPicker.active);
  EXPECT_TRUE(Inv().active);
}

TEST_F(InvScreenTest, ShoulderKeysStepTheListCategoriesAroundTheRing) {
  struct Step {
    int from;
    bool Player::*key;
    int to, kind;
  };
  const Step steps[] = {
      {PlayerInv::CATEGORY_RUNES, &Player::keyCatRight, PlayerInv::CATEGORY_CONSUMABLES,
       InvPicker::CATEGORY_USABLE_CONSUMABLES},
      {PlayerInv::CATEGORY_CONSUMABLES, &Player::keyCatLeft, PlayerInv::CATEGORY_RUNES, InvPicker::CATEGORY_RUNES},
      {PlayerInv::CATEGORY_MAGIC, &Player::keyCatRight, PlayerInv::CATEGORY_ARMOR, InvPicker::CATEGORY_ALL_ARMOR},
      {PlayerInv::CATEGORY_EQUIP, &Player::keyCatRight, PlayerInv::CATEGORY_EQUIP, -1},  // not from the page
  };
  OpenScreen();
  for (const Step& s : steps) {
    Inv().selCategory = s.from;
    Inv().InitCategory();
    Inv().descScroll = 40;
    P().menuMgr.Level(MenuMgr::LEVEL_PAUSE).alpha = 1;
    Press(s.key);
    EXPECT_EQ(Inv().selCategory, s.to) << "from " << s.from;
    if (s.kind < 0) {
      EXPECT_FALSE(Inv().invPicker.active);
      continue;
    }
    EXPECT_EQ(Inv().invPicker.category, s.kind);
    EXPECT_FLOAT_EQ(Inv().descScroll, 0.0f);
    EXPECT_FLOAT_EQ(P().menuMgr.Level(MenuMgr::LEVEL_PAUSE).alpha, 0.0f) << "the menu levels' fades are zeroed";
  }
}

TEST_F(InvScreenTest, MenuItemsOpenTheirLevelInTheFrameAndCancelComesBack) {
  struct Item {
    int item;
    int level;
  };
  const Item items[] = {{PlayerInv::ITEM_MENU_SETTINGS, MenuMgr::LEVEL_PAUSE},
                        {PlayerInv::ITEM_MENU_BESTIARY, MenuMgr::LEVEL_BESTIARY}};
  OpenScreen();
  MenuMgr& menu = P().menuMgr;
  for (const Item& it : items) {
    SCOPED_TRACE(it.level);
    menu.curLev = MenuMgr::LEVEL_PRESSSTART;
    menu.transMode = MenuMgr::TRANS_NONE;
    menu.Level(it.level).alpha = 1;
    Inv().selItem = it.item;
    Press(&Player::keyAccept);
    EXPECT_EQ(menu.curLev, it.level);
    EXPECT_EQ(menu.transMode, MenuMgr::TRANS_IN);
    EXPECT_FLOAT_EQ(menu.transFrame, 0.0f);
    EXPECT_FLOAT_EQ(menu.Level(it.level).alpha, 0.0f) << "the level fades in from nothing";
    EXPECT_TRUE(Inv().invPicker.active);
    EXPECT_EQ(Inv().invPicker.category, InvPicker::CATEGORY_MENU);
    EXPECT_EQ(Inv().selCategory, PlayerInv::CATEGORY_SETTINGS);

    // The frame fades in over the screen, which dims to a fifth.
    for (int i = 0; i < 12; ++i) Inv().Update(kDt);
    EXPECT_FLOAT_EQ(Inv().invPicker.alpha, 1.0f);
    EXPECT_LE(Inv().alpha, 0.2f + 1e-6f);

    // Keys reach the menu, not the equipment page behind it.
    Press(&Player::keyDown);
    EXPECT_EQ(Inv().selItem, it.item);

    // Cancel on the level itself: back to the equipment page, screen open.
    Press(&Player::keyBCancel);
    EXPECT_FALSE(Inv().invPicker.active);
    EXPECT_EQ(Inv().selCategory, PlayerInv::CATEGORY_EQUIP);
    EXPECT_TRUE(Inv().active) << "the same press does not close the screen";
    for (int i = 0; i < 12; ++i) Inv().Update(kDt);
    EXPECT_FLOAT_EQ(Inv().alpha, 1.0f);
    EXPECT_FLOAT_EQ(Inv().invPicker.alpha, 0.0f);
  }
}

TEST_F(InvScreenTest, CancelOnADeeperMenuLevelLeavesTheFrameOpen) {
  OpenScreen();
  Inv().selItem = PlayerInv::ITEM_MENU_SETTINGS;
  Press(&Player::keyAccept);
  ASSERT_TRUE(Inv().invPicker.active);
  for (int level : {MenuMgr::LEVEL_END_GAME_YOU_SURE, MenuMgr::LEVEL_BESTIARY_BEAST, MenuMgr::LEVEL_AUDIO}) {
    P().menuMgr.curLev = level;
    Press(&Player::keyBCancel);
    EXPECT_TRUE(Inv().invPicker.active) << "level " << level << " goes back by its own Cancel";
    EXPECT_TRUE(Inv().active);
    EXPECT_EQ(Inv().selCategory, PlayerInv::CATEGORY_SETTINGS);
  }
}

TEST_F(InvScreenTest, NothingMovesWithoutTheCharacterOrUnderAModalBox) {
  OpenScreen();
  Inv().selItem = 0;
  HUD::AddModalDialog(0, u"Title", u"Text");
  Press(&Player::keyRight);
  Press(&Player::keyBCancel);
  EXPECT_EQ(Inv().selItem, 0);
  EXPECT_TRUE(Inv().active);
  HUD::State().modalDialog.clear();
  P().charIdx = -1;
  Press(&Player::keyRight);
  EXPECT_EQ(Inv().selItem, 0);
}

// In play from the keyboard: Escape, up to the menu row, right to the
// settings, Enter; down to "end", Enter; Enter on "yes". One save is queued,
// the screen closes, and the fade to black ends on the title with every
// player's menus back at the start screen.
TEST_F(InvScreenTest, EndingPlayFromThePauseMenuSavesAndReturnsToTheTitle) {
  FrameClock::State().frameTime = FrameClock::State().realTime = kDt;
  for (int i = 1; i < PlayerMgr::MAX_PLAYERS; ++i) PlayerMgr::State().player[i]->menuMgr.curLev = MenuMgr::LEVEL_MAIN;
  auto frame = [this](std::initializer_list<Keys> held = {}) {
    Frame(held);
    GameStateManager::Update();
  };
  // A key typed: one frame down, one frame up.
  auto type = [&](Keys k) {
    frame({k});
    frame();
  };
  auto wait = [&](int n) {
    for (int i = 0; i < n; ++i) frame();
  };
  MenuMgr& menu = P().menuMgr;

  type(Keys::Escape);
  wait(10);
  ASSERT_TRUE(Inv().active);
  type(Keys::Up);
  ASSERT_EQ(Inv().selItem, PlayerInv::ITEM_MENU_INVENTORY);
  type(Keys::Right);
  type(Keys::Right);
  ASSERT_EQ(Inv().selItem, PlayerInv::ITEM_MENU_SETTINGS);
  type(Keys::Enter);
  ASSERT_EQ(menu.curLev, MenuMgr::LEVEL_PAUSE);
  ASSERT_TRUE(Inv().invPicker.active);
  wait(30);
  ASSERT_EQ(menu.transMode, MenuMgr::TRANS_NONE) << "the pause menu has faded in";
  for (int i = 0; i < 3; ++i) type(Keys::Down);
  ASSERT_EQ(menu.Level(MenuMgr::LEVEL_PAUSE).selected, 3) << "end";
  type(Keys::Enter);
  wait(60);
  ASSERT_EQ(menu.curLev, MenuMgr::LEVEL_END_GAME_YOU_SURE);
  ASSERT_EQ(menu.transMode, MenuMgr::TRANS_NONE);
  ASSERT_EQ(menu.Level(MenuMgr::LEVEL_END_GAME_YOU_SURE).selected, 0) << "yes";
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 0u);
  type(Keys::Enter);

  int saves = 0;
  for (const auto& job : StorageJobMgr::State().storageJob) saves += job->job == StorageJob::JOB_WRITE_CHAR_SAVE;
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
  EXPECT_FALSE(Inv().active) << "the screen closes";
  EXPECT_GT(GameState::State().quitGameFrame, 0.0f);
  int frames = 0;
  while (GameState::Program().gameState == GameState::GAME_STATE_PLAYING && frames < 120) {
    frame();
    ++frames;
  }
  EXPECT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO) << "the title";
  EXPECT_GE(frames, 55) << "after a second's fade";
  for (int i = 0; i < PlayerMgr::MAX_PLAYERS; ++i) {
    EXPECT_EQ(PlayerMgr::State().player[i]->menuMgr.curLev, MenuMgr::LEVEL_PRESSSTART) << "player " << i;
    EXPECT_EQ(PlayerMgr::State().player[i]->menuMgr.transMode, MenuMgr::TRANS_IN);
  }
}

TEST(InvPickerStrings, TheTableTakesUiStringsGradesWordsAndButtonGlyphs) {
  DialogMgr dialog;
  dialog.locStrings.resize(400);
  for (int i = 0; i < 400; ++i) dialog.locStrings[size_t(i)].locStr.fill("s" + std::to_string(i));
  dialog.locStringsLoaded = true;
  DialogMgr* old = Loaded::State().dialog;
  Loaded::State().dialog = &dialog;
  InvPicker::Init();
  Loaded::State().dialog = old;
  auto str = [](int i) { return InvPicker::Content().strs[size_t(i)]; };
  auto glyphed = [](char16_t glyph, const char* text) {
    return TextBuilder{glyph, u' '} + Text::FromUtf8(text);
  };
  EXPECT_EQ(str(InvPicker::STRING_SHIELD_REDUC), u"s0");
  EXPECT_EQ(str(InvPicker::STRING_WEIGHT), u"s28");
  EXPECT_EQ(str(InvPicker::STRING_SCL_S), u"S");
  EXPECT_EQ(str(InvPicker::STRING_SCL_E), u"E");
  EXPECT_EQ(str(InvPicker::STRING_SCL_N), u"-");
  EXPECT_EQ(str(InvPicker::STRING_SLASH), u"/");
  EXPECT_EQ(str(InvPicker::STRING_O_PAREN) + str(InvPicker::STRING_C_PAREN), u"()");
  EXPECT_EQ(str(InvPicker::STRING_POWER_NAT_BUFF), u"Soul");
  EXPECT_EQ(str(InvPicker::STRING_POWER_MAGIC_PILLAR), u"Pillar");
  EXPECT_EQ(str(InvPicker::STRING_POWER_MAGIC_COIL), u"Coil");
  EXPECT_EQ(str(InvPicker::STRING_1H) + str(InvPicker::STRING_2H), u"1h2h");
  EXPECT_EQ(str(InvPicker::STRING_OWNED), u"s316");
  EXPECT_EQ(str(InvPicker::STRING_NO_INCANTATIONS), u"s333");
  EXPECT_EQ(str(InvPicker::STRING_NO_STOCK), u"s140");
  struct Glyphed {
    int idx;
    char16_t glyph;
    const char* text;
  };
  const Glyphed glyphs[] = {
      {InvPicker::STRING_SELECT, Text::CHAR_A, "s79"},   {InvPicker::STRING_EQUIP, Text::CHAR_A, "s84"},
      {InvPicker::STRING_SELL, Text::CHAR_A, "s148"},    {InvPicker::STRING_PEARL_UPGRADE, Text::CHAR_A, "s156"},
      {InvPicker::STRING_UNEQUIP, Text::CHAR_Y, "s80"},  {InvPicker::STRING_REMOVE, Text::CHAR_Y, "s157"},
      {InvPicker::STRING_INFO, Text::CHAR_X, "s81"},     {InvPicker::STRING_DESCRIPTION, Text::CHAR_X, "s83"},
      {InvPicker::STRING_CLOSE, Text::CHAR_B, "s82"},    {InvPicker::STRING_CANCEL, Text::CHAR_B, "s99"},
      {InvPicker::STRING_L3_PERCENT, Text::CHAR_L3, "s143"}, {InvPicker::STRING_R1_STATS, Text::CHAR_RB, "s146"},
      {InvPicker::STRING_A_INVENTORY, Text::CHAR_A, "s149"},
  };
  for (const Glyphed& g : glyphs) EXPECT_EQ(str(g.idx), glyphed(g.glyph, g.text)) << "entry " << g.idx;
  EXPECT_EQ(str(InvPicker::STRING_INVENTORY), u"s149") << "the plain entry stays plain";
}

}  // namespace
