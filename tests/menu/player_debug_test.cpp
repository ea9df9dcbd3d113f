// The developer debug menu: reachable only with the configuration's debug
// key at 1, its columns and rows, its switches and the currency log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/GameConsole.h"
#include "menu/PlayerDebug.h"
#include "services/ConfigMgr.h"
#include "shell/Program.h"
#include "tests/menu/MenuFixture.h"

namespace {

using menutest::MenuTest;

// Lines the console sink hands over. The sink gets a string_view, so emplace_back stores an owned
// copy that outlives the call. SetUp empties the list, since a line from an earlier test could
// satisfy a later search.
std::vector<std::string> g_log;

// Tests act on the menu as a frame would: Press raises one key flag on the hero and runs Update.
// Fire and Text build on Open, so a test can name a column and row without first caring whether
// the menu is open. Firing closes the menu, and Text leaves it open.
class PlayerDebugTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Without this value no press opens the menu, and Open would fail.
    ConfigMgr::State().debug = ConfigMgr::DEBUG_ON;
    PlayerMgr::State().player[0]->Activate(0);
    hero_ = &Hero(Vector2(600, 600));
    g_log.clear();
    GameConsole::SetSink([](std::string_view line) { g_log.emplace_back(line); });
  }
  void TearDown() override {
    Menu().Tools().SetVeskLogging(false);
    GameConsole::SetSink(nullptr);
    MenuTest::TearDown();
  }
  PlayerDebug& Menu() { return P().debug; }
  // One frame with one debug key pressed (the keys are edges).
  void Press(bool CharKeys::*key) {
    // The flag is set for a single Update and dropped at once, so two calls in a row count as two
    // pushes and not as a held key.
    hero_->keys.*key = true;
    Menu().Update(P());
    hero_->keys.*key = false;
  }
  void Open() {
    // Down opens a closed menu but moves the row in an open one, hence the check before pressing.
    if (!Menu().active) Press(&CharKeys::keyDebugDown);
    ASSERT_TRUE(Menu().active);
  }
  // Opens the menu and fires entry `item` of column `cat`.
  void Fire(int cat, int item) {
    Open();
    // Column and row are set directly, so tests of the entries do not depend on how the menu moves
    // its selection.
    Menu().selCategory = cat;
    Menu().category[static_cast<size_t>(cat)]->selItem = item;
    Press(&CharKeys::keyDebugClick);
    EXPECT_FALSE(Menu().active) << "firing closes the menu";
  }
  // The reference points into the menu's own list, so compare it before anything rebuilds the
  // text.
  const std::string& Text(int cat, int item) {
    Open();
    return Menu().category[static_cast<size_t>(cat)]->item[static_cast<size_t>(item)];
  }
  OwnProgram program_;
  Character* hero_ = nullptr;
};

TEST_F(PlayerDebugTest, WithDebugOffNothingResponds) {
  // The 2 and -1 show that a non-zero value is not enough.
  const int offValues[] = {ConfigMgr::DEBUG_OFF, 2, -1};
  for (int value : offValues) {
    ConfigMgr::State().debug = value;
    for (bool CharKeys::*key : {&CharKeys::keyDebugUp, &CharKeys::keyDebugDown, &CharKeys::keyDebugLeft,
                                &CharKeys::keyDebugRight, &CharKeys::keyDebugClick}) {
      // Pressed twice: if the first push opened the menu, the second would act inside it and show
      // up in the checks below.
      Press(key);
      Press(key);
    }
    EXPECT_FALSE(Menu().active) << "debug " << value;
    EXPECT_EQ(Menu().alpha, 0) << "debug " << value;
    EXPECT_EQ(Menu().selCategory, 0) << "debug " << value;
    EXPECT_FALSE(DebugMgr::State().godMode) << "debug " << value;
  }
}

TEST_F(PlayerDebugTest, TheMenuOpensMovesAndClosesWithinItsBounds) {
  Open();
  // Alpha moves inside Update, so frames without a key let the fade finish.
  for (int i = 0; i < 20; ++i) Menu().Update(P());
  EXPECT_NEAR(Menu().alpha, 1, 1e-6f);
  // Left at the first column does nothing; right stops at the last.
  Press(&CharKeys::keyDebugLeft);
  EXPECT_EQ(Menu().selCategory, 0);
  // Three pushes more than there are columns, to run against the right end.
  for (int i = 0; i < PlayerDebug::TOTAL_CATEGORIES + 3; ++i) Press(&CharKeys::keyDebugRight);
  EXPECT_EQ(Menu().selCategory, PlayerDebug::CATEGORY_LOOT_MATERIALS);
  Press(&CharKeys::keyDebugRight);
  EXPECT_EQ(Menu().selCategory, PlayerDebug::CATEGORY_LOOT_MATERIALS);
  // Up at the top row stays; the rows end at the list's end.
  Menu().selCategory = PlayerDebug::CATEGORY_PERFORMANCE;
  Press(&CharKeys::keyDebugUp);
  DebugCategory& perf = *Menu().category[PlayerDebug::CATEGORY_PERFORMANCE];
  EXPECT_EQ(perf.selItem, 0);
  // Starting at row 0, thirty pushes reach the last row as long as the list has at most 31 rows.
  for (int i = 0; i < 30; ++i) Press(&CharKeys::keyDebugDown);
  EXPECT_EQ(perf.selItem, DebugPerformance::TOTAL_ITEMS - 1);
  // Running closes it; the menu then fades out.
  hero_->keys.keyLeftRun = true;
  Menu().Update(P());
  hero_->keys.keyLeftRun = false;
  EXPECT_FALSE(Menu().active);
  for (int i = 0; i < 20; ++i) Menu().Update(P());
  EXPECT_EQ(Menu().alpha, 0);
}

// From the pad, a frame at a time: with the left trigger held and the left
// stick pressed in, the push that opens the menu selects nothing and every
// later push of the right stick moves one row, however quick the pushes:
// 35 pushes reach entry 34.
TEST_F(PlayerDebugTest, EachPushOfThePadsStickAfterTheOpeningOneMovesOneRow) {
  GamePadState pad;
  pad.IsConnected = true;
  pad.Triggers.Left = 1;
  pad.Buttons.LeftStick = ButtonState::Pressed;
  // Clear drops the flags of the previous frame, so the menu sees just what UpdateDebug derives
  // from the pad in this one.
  auto frame = [&](float stickY) {
    hero_->keys.Clear();
    pad.ThumbSticks.Right = Vector2(0, stickY);
    hero_->keys.UpdateDebug(pad, 1 / 60.0f);
    Menu().Update(P());
  };
  // A frame at rest comes first, so the first push is a change from the centre.
  frame(0);
  for (int push = 0; push < 35; ++push) {
    // One frame down and one at rest make a push; without the rest the stick would count as held.
    frame(-1);
    frame(0);
  }
  ASSERT_TRUE(Menu().active);
  // No push goes sideways, so the rows counted are those of the column selected at the start.
  const DebugCategory& tools = *Menu().category[PlayerDebug::CATEGORY_PLAYEROPTIONS];
  EXPECT_EQ(tools.selItem, 34) << tools.item[static_cast<size_t>(tools.selItem)];
}

TEST_F(PlayerDebugTest, AFlippedSwitchShowsItsNewTextOnReopen) {
  const struct {
    int cat, item;
    // Points at the live switch, so it is read afresh after each firing.
    bool* sw;
    // The text before the first firing, which need not mean a false switch: the HUD entry starts
    // as "hud: on".
    const char* off;
    const char* on;
  } cases[] = {
      {PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::GOD_MODE, &DebugMgr::State().godMode, "godmode: off",
       "godmode: on"},
      {PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::SHOW_HUD, &DebugMgr::State().hudMode, "hud: on", "hud: off"},
      {PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::ONE_PUNCH, &DebugMgr::State().onePunch, "one punch: off",
       "one punch: man"},
      {PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::QUICK_CREDITS, &DebugMgr::State().quickCreditsMode,
       "quick credits: off", "quick credits: on"},
      {PlayerDebug::CATEGORY_PERFORMANCE, DebugPerformance::SHOW_FPS, &DebugMgr::State().showFPS, "show FPS: off",
       "show FPS: on"},
      {PlayerDebug::CATEGORY_PERFORMANCE, DebugPerformance::DISABLE_MAP_DRAW, &DebugMgr::State().disableMapDraw,
       "disable map draw: off", "disable map draw: on"},
  };
  for (const auto& c : cases) {
    // Taken from the current state because the switches do not share one starting value; the test
    // asks for a flip and a flip back.
    const bool before = *c.sw;
    EXPECT_EQ(Text(c.cat, c.item), c.off);
    Fire(c.cat, c.item);
    EXPECT_NE(*c.sw, before) << c.on;
    EXPECT_EQ(Text(c.cat, c.item), c.on);
    Fire(c.cat, c.item);  // and back
    EXPECT_EQ(*c.sw, before) << c.off;
  }
}

TEST_F(PlayerDebugTest, VidModeStepsThroughItsFourModes) {
  // Each step gives the mode and text after one more firing; the closing 0 checks the wrap from 3.
  const struct {
    int mode;
    const char* text;
  } steps[] = {{1, "vid mode: zoom"}, {2, "vid mode: slow"}, {3, "vid mode: shellzoom"}, {0, "vid mode: off"}};
  EXPECT_EQ(Text(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::VID_MODE), "vid mode: off");
  for (const auto& s : steps) {
    Fire(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::VID_MODE);
    EXPECT_EQ(DebugMgr::State().vidMode, s.mode);
    EXPECT_EQ(Text(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::VID_MODE), s.text);
  }
}

TEST_F(PlayerDebugTest, LoggingWritesOneDateLineEachTimeItTurnsOn) {
  for (bool on : {true, false, true}) {
    Fire(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::VESK_LOGGING);
    EXPECT_EQ(DebugMgr::State().veskLogging, on);
    EXPECT_EQ(Menu().Tools().VeskLogOpen(), on);
  }
  EXPECT_EQ(Text(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::VESK_LOGGING), "vesk logging: on");
  // Logging ends before the file is read, so nothing is still held in an open stream.
  Menu().Tools().SetVeskLogging(false);
  std::ifstream log("logs/vesklog.txt");
  ASSERT_TRUE(log) << "the log is written in the game's own folder";
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // Two turn-ons give two lines: one would mean the second run replaced the file, three that
  // turning off writes too.
  ASSERT_EQ(lines.size(), 2u);
  const std::regex date(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC)");
  for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, date)) << l;
}

TEST_F(PlayerDebugTest, AnUnwritableLogFolderLeavesLoggingOffAndSaysSo) {
  // A file where the log's folder should be: the folder cannot be made.
  std::ofstream("logs") << "in the way";
  Fire(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::VESK_LOGGING);
  EXPECT_FALSE(DebugMgr::State().veskLogging);
  EXPECT_FALSE(Menu().Tools().VeskLogOpen());
  EXPECT_EQ(Text(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::VESK_LOGGING), "vesk logging: off");
  bool said = false;
  // A search for the path alone leaves the wording of the message free to change.
  for (const std::string& l : g_log) said = said || l.find("logs/vesklog.txt") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST_F(PlayerDebugTest, ToolsActOnThePlayerAndTheWorld) {
  Player& p = P();
  p.gold = 5;
  p.vesk = 7;
  Fire(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::GOLD);
  // The entry adds to what is held: 5 + 10000.
  EXPECT_EQ(p.gold, 10005);
  Fire(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::FIX_DEMO_CHAR);
  EXPECT_EQ(p.gold, 0);
  EXPECT_EQ(p.vesk, 0);
  Fire(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::CORRUPTIFY);
  EXPECT_EQ(p.corruption, 101);
  Fire(PlayerDebug::CATEGORY_PLAYEROPTIONS, PlayerStuff::END_WARP);
  // Fire runs the menu's Update and no world step, so the location can be compared exactly.
  EXPECT_EQ(hero_->loc, Vector2(66308.89f, 47168));
  // The spawner adds the kind at the hero, facing the other way; a kind the
  // catalogue lacks adds nothing.
  hero_->loc = Vector2(600, 600);
  hero_->face = Character::FACE_RIGHT;
  Spawnemy& spawn = static_cast<Spawnemy&>(*Menu().category[PlayerDebug::CATEGORY_SPAWNEMY]);
  ASSERT_EQ(spawn.item.size(), 99u);
  // The distance from the start of the list is the row number that Fire expects.
  const int soldier = static_cast<int>(std::find(spawn.item.begin(), spawn.item.end(), "soldier") - spawn.item.begin());
  int before = 0;
  // exists counts as 0 or 1, so the sum is the number of characters in use.
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) before += CharMgr::State().character[i].exists;
  Fire(PlayerDebug::CATEGORY_SPAWNEMY, soldier);
  Fire(PlayerDebug::CATEGORY_SPAWNEMY, 0);  // "squidmimic": not in this catalogue
  int after = 0;
  const Character* added = nullptr;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    after += CharMgr::State().character[i].exists;
    if (CharMgr::State().character[i].exists && &CharMgr::State().character[i] != hero_)
      added = &CharMgr::State().character[i];
  }
  // One more after two firings: the soldier was added and the unknown kind was not.
  EXPECT_EQ(after, before + 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->face, Character::FACE_LEFT);
  EXPECT_EQ(added->loc.X, 600);
}

}  // namespace
