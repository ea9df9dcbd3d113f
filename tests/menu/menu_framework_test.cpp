// The front-end menu framework driven frame by frame with scripted keys and
// pads: level transitions and their speeds, the game-state switches, the
// white fade that starts a game, navigation, options, accept and cancel with
// their sounds, the start screen's accepting player, and the message box
// that holds the menus and is closed by the accept key.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hud/HUD.h"
#include "hud/MouseMgr.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "services/InputMapping.h"
#include "services/InputMgr.h"
#include "tests/audio/AudioFixture.h"

namespace {

// One frame at 60 per second. The frame counts below follow from it: a fade at 1/s takes 60 frames
// and one four times as fast takes 15, so the checks sit a few frames to either side of those
// marks to leave room for float rounding.
constexpr float kDt = 1.0f / 60;

// A level that records what the framework asks of it.
class RecordingLevel : public MenuLevel {
 public:
  // Records the call before running onSelect, so the index that was passed in is kept even when
  // the callback replaces the item list.
  void Select(Player* p, int idx) override {
    selects.emplace_back(p, idx);
    if (onSelect) onSelect(*this);
  }
  void LockedSelect(Player* p, int idx) override { lockedSelects.emplace_back(p, idx); }
  void Cancel(Player* p, int idx) override { cancels.emplace_back(p, idx); }
  std::vector<std::pair<Player*, int>> selects, lockedSelects, cancels;
  // Optional. It gets the level itself, so a test can swap the entries while the framework is
  // still in the middle of handling the accept key.
  std::function<void(RecordingLevel&)> onSelect;
};

// Builds n entries without option lists, each numbered by its position. Zero or a negative n gives
// an empty list.
std::vector<MenuItem> Plain(int n) {
  std::vector<MenuItem> items;
  for (int i = 0; i < n; ++i) items.emplace_back(i, "entry " + std::to_string(i));
  return items;
}

// Owns what the tests hand out as raw pointers: names_ holds the wave names, recorders_ the levels
// placed in a player's manager, and savedLevel0_ remembers the levels they replaced.
class MenuFrameworkTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    auto banks = std::make_unique<SoundManager>();
    banks->soundBank.resize(1);
    banks->soundBank[0].title = "sfx";
    banks->waveBank.resize(1);
    banks->waveBank[0].title = "sfx";
    waves_.clear();
    // Each cue is a chain of names: cue "select" plays sound "select", which plays wave
    // "menu_select", and that last name is the one Plays counts. The links have to match from end
    // to end for a sound to be counted.
    for (const char* cue : {"select", "accept", "cancel"}) {
      const std::string wave = std::string("menu_") + cue;
      banks->soundBank[0].bankSound.push_back(MakeSound(cue, {wave}));
      banks->soundBank[0].bankCue.push_back(MakeCue(cue, {cue}));
      banks->waveBank[0].bankWave.push_back({wave, "fx\\" + wave + ".wav"});
      // The local string dies at the end of this pass, so the list gets a pointer from strdup_,
      // whose copy lives as long as the fixture.
      waves_.push_back({strdup_(wave), 0.2});
    }
    Load(*banks);
    InputMgr::Init();
    GameState::Program().activeFocus = true;
    GameState::Program().gameState = GameState::GAME_STATE_MENU;
    // Past the 3 seconds the title screen waits for, so its fade-ins run at once unless a test
    // sets this clock back.
    LogoRender::State().drawFrame = 5;
    // The pads are updated with the real time and the menus with the kDt that Frame passes, so
    // both clocks are set to the same step.
    FrameClock::State().frameTime = FrameClock::State().realTime = kDt;
    for (int i = 0; i < 2; ++i) PlayerMgr::State().player[i]->gamepadIdx = i;
  }
  // Puts the original levels back before the base class cleans up. The recorders die with the
  // fixture, and a manager still pointing at one would be left with a dangling pointer.
  void TearDown() override {
    // Level 0 of players 0 and 1 may point at a recording level.
    for (int i = 0; i < 2; ++i)
      if (savedLevel0_[i]) PlayerMgr::State().player[i]->menuMgr.menuLevel[0] = savedLevel0_[i];
    AudioFixture::TearDown();
  }

  // Names kept alive for the fixture's wave list.
  const char* strdup_(const std::string& s) { return names_.emplace_back(std::make_unique<std::string>(s))->c_str(); }

  static Player& P(int i) { return *PlayerMgr::State().player[i]; }
  static MenuMgr& M(int i = 0) { return P(i).menuMgr; }
  // The headless input device has to exist before this is called, because the pointer is used
  // without a check.
  static HeadlessInput& In() { return *GetHeadlessInput(); }

  // One frame as the menu screens run it: key edges, then every active
  // player's menus, then the message box.
  void Frame(int n = 1) {
    // A count of zero or less runs nothing, which lets a table ask for a check at frame 0, before
    // time has passed.
    for (int k = 0; k < n; ++k) {
      // The keys of the active players are all read before the first menu runs, because one
      // player's menu can act for another, as the start screen does.
      for (Player* p : PlayerMgr::State().player)
        if (p && p->active) p->UpdateGamepad(FrameClock::State().realTime);
      for (Player* p : PlayerMgr::State().player)
        if (p && p->active) p->menuMgr.Update(kDt);
      // Comes after the menus, so a box that opens or closes here is first noticed by them in the
      // next frame.
      HUD::UpdateModalDialog();
    }
  }
  // Presses a key for one frame and lets it go.
  void Tap(Keys k) {
    In().keyboard.Set(k, true);
    Frame();
    In().keyboard.Set(k, false);
    // The frame with the key up makes the next press of the same key count as a new one. A Tap
    // therefore costs two frames, which matters where a test measures something after exactly one.
    Frame();
  }
  // Player `who`'s manager settled on `level`.
  static void Settle(int level, int who = 0) {
    MenuMgr& m = M(who);
    // Both levels are set so that no transition is pending. The level's own selection, scroll and
    // the game state stay as they were, and tests set those themselves.
    m.curLev = m.transLevel = level;
    m.transMode = MenuMgr::TRANS_NONE;
    m.transFrame = 0;
  }
  // Level 0 of player i replaced by a recording level.
  RecordingLevel& RecordLevel0(int i) {
    auto level = std::make_unique<RecordingLevel>();
    level->item = Plain(1);
    // The old pointer is saved before it is overwritten. Call this once per player in a test: a
    // second call would save the first recorder in place of the original level.
    savedLevel0_[i] = M(i).menuLevel[0];
    M(i).menuLevel[0] = level.get();
    // Moving the owner into the vector does not move the level, so the raw pointer just stored in
    // the manager stays valid, also when the vector grows later.
    recorders_.push_back(std::move(level));
    return *recorders_.back();
  }
  // Counts from the start of the test and is not reset, so tests with several steps compare it
  // with an earlier count or expect running totals.
  int Plays(const char* cue) { return audio_->PlaysOf(std::string("menu_") + cue); }

  // Strings are held through pointers because a short string keeps its text inside the object. In
  // a plain vector of strings, growth would move that text and break the c_str pointers already
  // given out.
  std::vector<std::unique_ptr<std::string>> names_;
  std::vector<std::unique_ptr<RecordingLevel>> recorders_;
  // Null means the player's level 0 was not replaced and TearDown leaves it alone.
  MenuLevel* savedLevel0_[2] = {nullptr, nullptr};
};

// Each row settles on one level, starts a transition to another and is then looked at on chosen
// frames. At 1/s the level changes near frame 60 and the fade-in ends near frame 120, hence checks
// at 58, 62, 118 and 124. Four times as fast, the same points lie near 15 and 30, hence 14, 17, 31
// and 34.
TEST_F(MenuFrameworkTest, TransitionsFadeAtTheirSpeedsAndSwitchTheGameState) {
  // What to check once `frame` frames have run (an action runs first).
  struct Check {
    // Counted from the start of the transition, not from the previous check, so the checks of a
    // row have to be in rising order.
    int frame;
    int curLev, mode;
    int state = -1;  // -1: not checked
    std::function<void(MenuMgr&)> act = nullptr;
  };
  struct Row {
    const char* what;
    int state, from, to;
    std::vector<Check> checks;
  };
  constexpr int NONE = MenuMgr::TRANS_NONE, OUT = MenuMgr::TRANS_OUT, IN = MenuMgr::TRANS_IN;
  constexpr int MENU = GameState::GAME_STATE_MENU, TITLE = GameState::GAME_STATE_MENU_INTRO,
                PLAY = GameState::GAME_STATE_PLAYING;
  // Levels are raw numbers here. The pair 3 and 4 shows the family rule: opening the child skips
  // the fade-out, so it is already current at frame 0, while going back skips the fade-in, so
  // level 3 rests at frame 17.
  const Row rows[] = {
      {"a plain level fades out and in at 1/s", MENU, 15, 16, {{58, 15, OUT}, {62, 16, IN}, {118, 16, IN}, {124, 16, NONE}}},
      {"a second transition during a fade is ignored", MENU, 15, 16,
       {{10, 15, OUT, -1, [](MenuMgr& m) { m.DoLevelTrans(2); }}, {62, 16, IN}, {124, 16, NONE}}},
      {"a child opens at once and fades in four times as fast", MENU, 3, 4, {{0, 4, IN}, {14, 4, IN}, {17, 4, NONE}}},
      {"back from a picker to level 3: four times as fast, no fade-in", MENU, 4, 3, {{14, 4, OUT}, {17, 3, NONE}}},
      {"to a sibling: four times as fast out, the child's fade-in too", MENU, 4, 5,
       {{14, 4, OUT}, {17, 5, IN}, {31, 5, IN}, {34, 5, NONE}}},
      {"in play both fades run four times as fast", PLAY, 17, 18, {{14, 17, OUT}, {17, 18, IN}, {31, 18, IN}, {34, 18, NONE}}},
      {"the title screen becomes the menu screen on the way to creation", TITLE, 1, 3,
       {{58, 1, OUT, TITLE}, {62, 3, IN, MENU}, {124, 3, NONE, MENU}}},
      {"the menu screen becomes the title screen on the way to the main menu; its fade-in waits for the logo",
       MENU, 16, 1, {{62, 1, IN, TITLE}, {300, 1, IN, TITLE}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The title rows change the game state on their way, so it is set again for each row, together
    // with the logo clock.
    GameState::Program().gameState = r.state;
    LogoRender::State().drawFrame = 5;
    Settle(r.from);
    M().DoLevelTrans(r.to);
    int frame = 0;
    for (const Check& c : r.checks) {
      // Runs the difference to the last check: a row with checks at 58 and 62 runs 58 frames and
      // then 4.
      Frame(c.frame - frame);
      frame = c.frame;
      if (c.act) c.act(M());
      EXPECT_EQ(M().curLev, c.curLev) << "frame " << frame;
      EXPECT_EQ(M().transMode, c.mode) << "frame " << frame;
      if (c.state >= 0) {
        EXPECT_EQ(GameState::Program().gameState, c.state) << "frame " << frame;
      }
    }
  }
  // Every row starts with this clock at 5, so a value of zero or less can only come from the last
  // row's transition to the title. This line relies on that row staying last.
  EXPECT_LE(LogoRender::State().drawFrame, 0) << "the logo restarted with the return to the title";
}

TEST_F(MenuFrameworkTest, TheTitleFadeInWaitsForTheLogoClockPastThreeSeconds) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  // Leaves the managers in a fade-in at level 0 with the fade at zero, the state the wait applies
  // to.
  MenuMgr::ResetAllToLevel0();
  LogoRender::State().drawFrame = 3.0f;
  // A second of frames at exactly 3.0 moves nothing, so the clock has to be above 3, not just at
  // it.
  Frame(60);
  EXPECT_EQ(M().transFrame, 0) << "held while the logo assembles";
  EXPECT_EQ(M().Level(0).alpha, 0);
  LogoRender::State().drawFrame = 3.01f;
  Frame(30);
  // 30 frames of 1/60 at speed 1/s make 0.5. The level's alpha gets a wider tolerance than the
  // fade itself, a little more than one frame's step of 0.017.
  EXPECT_NEAR(M().transFrame, 0.5f, 1e-3);
  EXPECT_NEAR(M().Level(0).alpha, 0.5f, 0.02f);
  // 30 and 32 frames make 62, just past the 60 a full fade needs.
  Frame(32);
  EXPECT_EQ(M().transMode, MenuMgr::TRANS_NONE);
  EXPECT_EQ(M().Level(0).alpha, 1);
}

TEST_F(MenuFrameworkTest, ALevelOpenedOnTheMenuScreensShowsItsFirstEntry) {
  for (int state : {GameState::GAME_STATE_MENU_INTRO, GameState::GAME_STATE_MENU}) {
    GameState::Program().gameState = state;
    MenuLevel& options = M().Level(MenuMgr::LEVEL_OPTIONS);
    options.item = Plain(4);
    // Leaves the level as if it had been used before, with the last entry chosen and lit, so that
    // the reset on opening has something to undo.
    options.selected = 3;
    options.item[3].sel = 1;
    Settle(MenuMgr::LEVEL_MAIN);
    M().DoLevelTrans(MenuMgr::LEVEL_OPTIONS);
    // Just past the switch at frame 60. The reset is checked while the level is still fading in,
    // before it can take a key that would move the selection.
    Frame(62);
    ASSERT_EQ(M().curLev, MenuMgr::LEVEL_OPTIONS);
    ASSERT_EQ(M().transMode, MenuMgr::TRANS_IN);
    EXPECT_EQ(options.selected, 0) << "state " << state;
    EXPECT_EQ(options.scroll, 100);
    EXPECT_EQ(options.item[0].sel, 1);
    EXPECT_EQ(options.item[3].sel, 0);
    Frame(60);
    ASSERT_EQ(M().transMode, MenuMgr::TRANS_NONE);
    Tap(Keys::Down);
    EXPECT_EQ(options.selected, 1) << "settled, the level takes keys again";
  }
}

TEST_F(MenuFrameworkTest, TheWhiteFadeStartsANewGameOrLoadsTheMainPlayersSave) {
  // Static so that the hooks, lambdas without captures, can reach it. It outlives a single run of
  // the test and is therefore emptied first.
  static std::vector<std::pair<Player*, int>> calls;
  calls.clear();
  // A new game is logged with slot -1, which keeps it apart from a load, logged with its slot
  // number.
  MenuMgr::State().newGameHook = [](Player* p) { calls.emplace_back(p, -1); };
  MenuMgr::State().loadGameHook = [](Player* p, int slot) {
    calls.emplace_back(p, slot);
    return true;
  };
  GameState::Program().mainPlayerIdx = 0;
  P(0).dataIdx = 4;

  Settle(MenuMgr::LEVEL_VENTURE_FORTH);
  M().DoSpecialTrans(MenuMgr::SPECIAL_NEW_GAME);
  M().DoSpecialTrans(MenuMgr::SPECIAL_LOAD_GAME);  // ignored: the fade runs
  M().DoLevelTrans(MenuMgr::LEVEL_MAIN);            // ignored too
  // Two frames before the fade is full the hook has not run. It runs at the turn from white-out to
  // fade-in, between frames 58 and 62.
  Frame(58);
  EXPECT_EQ(M().transMode, MenuMgr::TRANS_ALL_OUT);
  EXPECT_TRUE(calls.empty());
  Frame(4);
  EXPECT_EQ(M().transMode, MenuMgr::TRANS_ALL_IN);
  // One call, and it is the new game: neither of the two requests made during the fade was queued
  // for later.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(&P(0), -1));
  Frame(62);
  EXPECT_EQ(M().transMode, MenuMgr::TRANS_NONE);
  // A special transition does not change the level; the menus come back on the one they left.
  EXPECT_EQ(M().curLev, MenuMgr::LEVEL_VENTURE_FORTH);

  // The load is the main player's selected slot, whoever's menus fade.
  P(1).active = true;
  Settle(MenuMgr::LEVEL_CHAR_LIST_LEVEL, 1);
  M(1).DoSpecialTrans(MenuMgr::SPECIAL_LOAD_GAME);
  Frame(62);
  ASSERT_EQ(calls.size(), 2u);
  // Player 1's menus ran the fade, yet the hook got player 0 and slot 4, the values set through
  // mainPlayerIdx and dataIdx.
  EXPECT_EQ(calls[1], std::make_pair(&P(0), 4));

  // Without the hooks the fade ends and nothing starts.
  MenuMgr::State().newGameHook = nullptr;
  Settle(MenuMgr::LEVEL_VENTURE_FORTH);
  M().DoSpecialTrans(MenuMgr::SPECIAL_NEW_GAME);
  Frame(62);
  EXPECT_EQ(M().transMode, MenuMgr::TRANS_ALL_IN);
  // The load hook is still set here, so an unchanged count also shows that a missing new-game hook
  // does not fall through to a load.
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(MenuFrameworkTest, NavigationKinds) {
  // The grid rows imply five entries to a row: down from 2 gives 7, down from 8 would give 13 and
  // stops at 11, up from 3 would give -2 and stops at 0. With 10 entries in two columns, the
  // second column starts at 5, so right from 2 also gives 7.
  struct Row {
    const char* what;
    int kind;  // 0 plain, 1 horizontal, 2 grid, 3 two columns
    int count, from;
    Keys key;
    int expected;
  } rows[] = {
      {"plain: up from the first wraps to the last", 0, 4, 0, Keys::Up, 3},
      {"plain: down from the last wraps to the first", 0, 4, 3, Keys::Down, 0},
      {"plain: left does not move", 0, 4, 2, Keys::Left, 2},
      {"horizontal: left from the first wraps", 1, 4, 0, Keys::Left, 3},
      {"horizontal: right from the last wraps", 1, 4, 3, Keys::Right, 0},
      {"horizontal: down does not move", 1, 4, 1, Keys::Down, 1},
      {"grid: down a row", 2, 12, 2, Keys::Down, 7},
      {"grid: down past the end stops at the last", 2, 12, 8, Keys::Down, 11},
      {"grid: up past the start stops at the first", 2, 12, 3, Keys::Up, 0},
      {"grid: right from the last wraps", 2, 12, 11, Keys::Right, 0},
      {"grid: left from the first wraps", 2, 12, 0, Keys::Left, 11},
      {"two columns: right to the second column", 3, 10, 2, Keys::Right, 7},
      {"two columns: left back to the first", 3, 10, 7, Keys::Left, 2},
      {"two columns: down still wraps the list", 3, 10, 9, Keys::Down, 0},
  };
  for (const Row& r : rows) {
    MenuLevel& level = M().Level(MenuMgr::LEVEL_OPTIONS);
    level.item = Plain(r.count);
    // The same level serves all rows, so the three layout flags are set each time and at most one
    // of them is on.
    level.horizontalButtons = r.kind == 1;
    level.gridButtons = r.kind == 2;
    level.buttonColumns = r.kind == 3;
    level.selected = r.from;
    Settle(MenuMgr::LEVEL_OPTIONS);
    Tap(r.key);
    EXPECT_EQ(level.selected, r.expected) << r.what;
  }
}

TEST_F(MenuFrameworkTest, OptionsMoveWithLeftAndRightAndAlwaysSoundTheSelect) {
  // A plain level whose entries the test sets (no page rebuilds them).
  MenuLevel& level = M().Level(MenuMgr::LEVEL_TOLV_DEMO_CHARS);
  // Entry 0 has three options, entry 1 none, and entry 2 has two but is locked, so a move there
  // would show if the lock did not hold it.
  level.item = {MenuItem(0, std::vector<std::string>{"low", "mid", "high"}), MenuItem(1, "plain")};
  level.item.push_back(MenuItem(2, std::vector<std::string>{"a", "b"}));
  level.item[2].locked = true;
  struct Row {
    const char* what;
    int entry, selX;
    Keys key;
    int expectedSelX, selectSounds;
  } rows[] = {
      {"right moves the option", 0, 0, Keys::Right, 1, 1},
      {"left at the first option stays and still sounds", 0, 0, Keys::Left, 0, 1},
      {"right at the last option stays and still sounds", 0, 2, Keys::Right, 2, 1},
      {"a plain entry sounds too", 1, 0, Keys::Left, 0, 1},
      {"a locked entry does nothing", 2, 0, Keys::Right, 0, 0},
  };
  for (const Row& r : rows) {
    Settle(MenuMgr::LEVEL_TOLV_DEMO_CHARS);
    level.selected = r.entry;
    level.item[size_t(r.entry)].selX = r.selX;
    const int before = Plays("select");
    // Not a Tap, because the highlight is measured after exactly one frame and a second one would
    // raise it further.
    In().keyboard.Set(r.key, true);
    Frame();
    In().keyboard.Set(r.key, false);
    EXPECT_EQ(level.item[size_t(r.entry)].selX, r.expectedSelX) << r.what;
    EXPECT_EQ(Plays("select") - before, r.selectSounds) << r.what;
    if (r.selectSounds) {
      // The press sets the highlight to 0.25 and the same frame adds 9 per second: 0.25 + 9/60 =
      // 0.40.
      EXPECT_NEAR(level.item[size_t(r.entry)].sel, 0.25f + 9 * kDt, 1e-4) << r.what << ": the flash, then rising";
    }
    // A frame with the key up, so that the next row's press counts as new even when it uses the
    // same key.
    Frame();
  }
  // The option texts carry the arrows; the locked text the lock mark.
  EXPECT_EQ(level.item[0].str[1], InputMapping::GlyphText(Text::CHAR_ARROW_LEFT) + " mid " + InputMapping::GlyphText(Text::CHAR_ARROW_RIGHT));
  // The entry is not locked, yet its locked text is there: both texts are prepared whatever the
  // entry's state.
  EXPECT_EQ(level.item[1].lockStr, InputMapping::GlyphText(LOCK_CHAR) + "plain");
}

TEST_F(MenuFrameworkTest, KeyMappingEntriesKeepTheirColumnBetweenThemselves) {
  MenuLevel& level = M().Level(MenuMgr::LEVEL_KEY_MAPPING);
  // Entries 1 and 2 are key-mapping entries between two plain ones, so one list covers both ways
  // of arriving at such an entry.
  level.item = Plain(4);
  for (int i : {1, 2}) level.item[size_t(i)].keyMapper = true;
  Settle(MenuMgr::LEVEL_KEY_MAPPING);
  level.selected = 1;
  Tap(Keys::Right);
  ASSERT_EQ(level.item[1].selX, 1) << "a key-mapping entry has two columns";
  Tap(Keys::Right);
  EXPECT_EQ(level.item[1].selX, 1);
  // Set to the other column first, so the 1 expected below has to be carried over from entry 1.
  level.item[2].selX = 0;
  Tap(Keys::Down);
  EXPECT_EQ(level.selected, 2);
  EXPECT_EQ(level.item[2].selX, 1) << "from a key-mapping entry: the same column";
  // Again set to the opposite of what is expected, so the 0 has to come from the move itself.
  level.item[1].selX = 1;
  level.selected = 0;
  Tap(Keys::Down);
  EXPECT_EQ(level.item[1].selX, 0) << "from a plain entry: the first column";
}

TEST_F(MenuFrameworkTest, AcceptAndCancel) {
  RecordingLevel level;
  // The recorder lives on the stack, so the original has to be back in place before the test
  // returns. Keep to EXPECT in here: a failing ASSERT would leave early and skip that.
  MenuLevel* saved = M().menuLevel[MenuMgr::LEVEL_OPTIONS];
  M().menuLevel[MenuMgr::LEVEL_OPTIONS] = &level;
  level.item = Plain(3);
  level.item[1].inactive = true;
  level.item[2].locked = true;
  level.item[2].lockedClickable = true;
  Settle(MenuMgr::LEVEL_OPTIONS);
  struct Row {
    const char* what;
    int selected;
    Keys key;
    // These are running totals over the table, so a row shows its effect as the difference to the
    // row above: the inactive entry adds an accept sound but no Select.
    size_t selects, lockedSelects, cancels;
    int accepts, cancelSounds;
  } rows[] = {
      {"an entry is selected", 0, Keys::Enter, 1, 0, 0, 1, 0},
      {"an inactive entry only sounds", 1, Keys::Enter, 1, 0, 0, 2, 0},
      {"a locked clickable entry", 2, Keys::Space, 1, 1, 0, 3, 0},
      {"no valid selection: Select without a sound", -1, Keys::Enter, 2, 1, 0, 3, 0},
      {"cancel", 0, Keys::Escape, 2, 1, 1, 3, 1},
  };
  const int accepts0 = Plays("accept");
  for (const Row& r : rows) {
    level.selected = r.selected;
    Tap(r.key);
    EXPECT_EQ(level.selects.size(), r.selects) << r.what;
    EXPECT_EQ(level.lockedSelects.size(), r.lockedSelects) << r.what;
    EXPECT_EQ(level.cancels.size(), r.cancels) << r.what;
    EXPECT_EQ(Plays("accept") - accepts0, r.accepts) << r.what;
    EXPECT_EQ(Plays("cancel"), r.cancelSounds) << r.what;
  }
  EXPECT_EQ(level.selects[0], std::make_pair(&P(0), 0));

  // A Select that refills the list with fewer entries (a new page).
  level.item = Plain(8);
  // The callback below cuts eight entries to two while index 7 is being accepted, so whatever the
  // framework does after Select must not use the old index.
  level.selected = 7;
  level.onSelect = [](RecordingLevel& l) {
    l.item = Plain(2);
    l.selected = 0;
  };
  Tap(Keys::Enter);
  EXPECT_EQ(level.item.size(), 2u);
  // The highlight belongs to the entry selected in the new list, not to the one that was accepted.
  EXPECT_GT(level.item[0].sel, 0);
  level.onSelect = nullptr;

  // A level that is fading takes no keys.
  const size_t selects = level.selects.size();
  // The fade is set by hand and starts at zero. The two frames of a Tap are far too few to finish
  // it, so the key arrives while the level is fading.
  M().transMode = MenuMgr::TRANS_OUT;
  M().transLevel = MenuMgr::LEVEL_MAIN;
  Tap(Keys::Enter);
  EXPECT_EQ(level.selects.size(), selects);
  M().menuLevel[MenuMgr::LEVEL_OPTIONS] = saved;
}

TEST_F(MenuFrameworkTest, TheStartScreenTakesEnterForPlayerZeroAndAPadsAForItsPlayer) {
  RecordingLevel& start0 = RecordLevel0(0);
  RecordingLevel& start1 = RecordLevel0(1);
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  // Inactive and without a pad, player 1 is the free slot the second pad can take.
  P(1).active = false;
  P(1).gamepadIdx = -1;
  Settle(0);
  // Scroll and target are equal, so easing does not move the list, and 42 is easy to recognise
  // when it turns up in player 1's level.
  start0.scroll = start0.selectedScroll = 42;

  // Enter held: player 0.
  In().keyboard.Set(Keys::Enter, true);
  Frame();
  In().keyboard.Set(Keys::Enter, false);
  ASSERT_EQ(start0.selects.size(), 1u);
  EXPECT_EQ(start0.selects[0], std::make_pair(&P(0), 0));
  EXPECT_EQ(Plays("accept"), 1);
  Frame();

  // A second pad's A: the free player slot is bound to it and accepts
  // through its own menus, settled at this screen's scroll.
  In().pads[1].connected = true;
  In().pads[1].buttons = Buttons::A;
  // A fade in progress for player 1, so that the settled state expected below has to come from the
  // accept.
  M(1).transMode = MenuMgr::TRANS_IN;
  // Player 1 is still inactive, so Frame does not read its pad. The press is found by player 0's
  // start screen, which then accepts for player 1.
  Frame();
  In().pads[1].buttons = 0;
  ASSERT_EQ(start1.selects.size(), 1u);
  // The list holds a single entry, so the 1 passed along is not an entry index; for player 0 the
  // same argument was 0.
  EXPECT_EQ(start1.selects[0], std::make_pair(&P(1), 1));
  EXPECT_EQ(P(1).gamepadIdx, 1);
  EXPECT_EQ(M(1).transMode, MenuMgr::TRANS_NONE);
  EXPECT_EQ(start1.scroll, 42);
  EXPECT_EQ(start0.selects.size(), 1u);

  // Escape on the start screen is no cancel.
  Tap(Keys::Escape);
  EXPECT_TRUE(start0.cancels.empty());
  EXPECT_EQ(Plays("cancel"), 0);
}

TEST_F(MenuFrameworkTest, AMessageBoxHoldsTheMenusAndTheAcceptKeyClosesIt) {
  MenuLevel& level = M().Level(MenuMgr::LEVEL_OPTIONS);
  level.item = Plain(3);
  Settle(MenuMgr::LEVEL_OPTIONS);
  level.selected = 0;
  HUD::AddModalDialog(0, u"Full", u"Every slot is taken.");
  Frame(10);  // the box fades in
  Tap(Keys::Down);
  EXPECT_EQ(level.selected, 0) << "the box holds the menus";
  Tap(Keys::Enter);
  Frame(10);  // the box fades out
  // The box leaves the list only when its fade-out is over, hence the ten frames before this
  // check.
  EXPECT_TRUE(HUD::State().modalDialog.empty()) << "the accept key closed the box";
  Tap(Keys::Down);
  EXPECT_EQ(level.selected, 1);
}

// The same options level can lead to different places: the video page returns to the pause menu in
// play and to the options hub from the title.
TEST_F(MenuFrameworkTest, OptionLevelsReturnWhereTheyCameFrom) {
  struct Row {
    int state, level, back;
  } rows[] = {
      {GameState::GAME_STATE_PLAYING, MenuMgr::LEVEL_OPTIONS_VIDEO, MenuMgr::LEVEL_PAUSE},
      {GameState::GAME_STATE_PLAYING, MenuMgr::LEVEL_AUDIO, MenuMgr::LEVEL_PAUSE},
      {GameState::GAME_STATE_PLAYING, MenuMgr::LEVEL_GAME_OPTIONS, MenuMgr::LEVEL_PAUSE},
      {GameState::GAME_STATE_MENU_INTRO, MenuMgr::LEVEL_OPTIONS, MenuMgr::LEVEL_MAIN},
      {GameState::GAME_STATE_MENU_INTRO, MenuMgr::LEVEL_OPTIONS_VIDEO, MenuMgr::LEVEL_OPTIONS},
      {GameState::GAME_STATE_PLAYING, MenuMgr::LEVEL_OPTIONS_ACCEPT_VIDEO, MenuMgr::LEVEL_OPTIONS_VIDEO},
      {GameState::GAME_STATE_MENU_INTRO, MenuMgr::LEVEL_REMAP_KEY, MenuMgr::LEVEL_KEY_MAPPING},
      {GameState::GAME_STATE_MENU_INTRO, MenuMgr::LEVEL_RESET_KEYS_YOU_SURE, MenuMgr::LEVEL_KEY_MAPPING},
  };
  for (const Row& r : rows) {
    GameState::Program().gameState = r.state;
    Settle(r.level);
    Frame();  // shown (the capture level reads keys once it is)
    Tap(Keys::Escape);
    // More than a full fade out and in at 1/s, 120 frames, so the check holds whichever speed a
    // row uses.
    Frame(130);
    EXPECT_EQ(M().curLev, r.back) << "level " << r.level;
  }
}

TEST_F(MenuFrameworkTest, ScrollEasingPreviewRefreshAndArrowDecay) {
  MenuLevel& level = M().Level(MenuMgr::LEVEL_OPTIONS);
  level.item = Plain(3);
  Settle(MenuMgr::LEVEL_OPTIONS);
  // The list eases toward the selected entry: slowly (2/s) only while the
  // mouse picks entries and the way is longer than 70 px.
  struct Row {
    bool mouse;
    float from, to, expected;
  } rows[] = {
      {false, 0, 100, 100 * 5 * kDt},
      {true, 0, 100, 100 * 2 * kDt},
      {true, 0, 60, 60 * 5 * kDt},
  };
  for (const Row& r : rows) {
    MouseMgr::State().isActive = r.mouse;
    level.scroll = r.from;
    level.selectedScroll = r.to;
    // Calls the level directly, so one step of easing is measured without the manager's key
    // handling in between.
    level.Update(&P(0), MenuMgr::LEVEL_OPTIONS, kDt);
    EXPECT_NEAR(level.scroll, r.expected, 1e-3) << "mouse " << r.mouse << " to " << r.to;
  }
  MouseMgr::State().isActive = false;

  // Up or down on a child of the creation level marks its preview for a
  // refresh; elsewhere it does not.
  for (int parent : {MenuMgr::LEVEL_MAIN, MenuMgr::LEVEL_CREATE_CHARACTER}) {
    level.showParent = parent;
    // Cleared in each round, because the flag stays set once a move has raised it.
    M().createCharacter.needsEquipmentUpdate = false;
    Tap(Keys::Down);
    EXPECT_EQ(M().createCharacter.needsEquipmentUpdate, parent == MenuMgr::LEVEL_CREATE_CHARACTER);
  }
  level.showParent = -1;

  // The option arrows' highlight fades by the real frame time.
  Text::Program().arrowHighlight = -1;
  FrameClock::State().realTime = 0.25f;
  // The step passed in is kDt, but the highlight moves by the real time: -1 + 0.25 = -0.75. With a
  // real time of 1 it would then reach 0.25 and stops at 0.
  M().Update(kDt);
  EXPECT_FLOAT_EQ(Text::Program().arrowHighlight, -0.75f);
  FrameClock::State().realTime = 1;
  M().Update(kDt);
  EXPECT_EQ(Text::Program().arrowHighlight, 0);
  // The clock is shared state, so the ordinary step is put back.
  FrameClock::State().realTime = kDt;
}

TEST_F(MenuFrameworkTest, ResetAllToLevel0AndTheLevelsAlpha) {
  P(1).active = true;
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  Settle(MenuMgr::LEVEL_SELECT_HAIR);
  // The alphas are worked out during the update, so one frame has to run after Settle before they
  // can be read.
  Frame();
  EXPECT_EQ(M().Level(MenuMgr::LEVEL_SELECT_HAIR).alpha, 1);
  EXPECT_EQ(M().Level(MenuMgr::LEVEL_CREATE_CHARACTER).alpha, 1) << "the parent stays visible";
  EXPECT_EQ(M().Level(MenuMgr::LEVEL_MAIN).alpha, 0);
  // Fading out toward a level outside the family takes the parent along.
  M().DoLevelTrans(MenuMgr::LEVEL_MAIN);
  // Half a second at 1/s. Leaving the family runs at the plain speed, not at the fourfold one used
  // between a parent and its children.
  Frame(30);
  EXPECT_NEAR(M().Level(MenuMgr::LEVEL_SELECT_HAIR).alpha, 0.5f, 0.02f);
  EXPECT_NEAR(M().Level(MenuMgr::LEVEL_CREATE_CHARACTER).alpha, 0.5f, 0.02f);

  for (bool allIn : {false, true}) {
    MenuMgr::ResetAllToLevel0(allIn);
    // Covers the players this test did not activate as well: the reset does not depend on whether
    // a player is in use.
    for (int i : {0, 1, 2, 3}) {
      EXPECT_EQ(M(i).curLev, 0);
      EXPECT_EQ(M(i).transMode, allIn ? MenuMgr::TRANS_ALL_IN : MenuMgr::TRANS_IN);
      EXPECT_EQ(M(i).transFrame, 0);
      EXPECT_EQ(M(i).Level(MenuMgr::LEVEL_SELECT_HAIR).alpha, 0);
    }
  }
}

}  // namespace
