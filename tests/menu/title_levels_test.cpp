// The start screen, the main menu (new game, load and their wait for the
// slot scan), quitting, ending play and the release notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/FileMgr.h"
#include "hud/ReleaseNotes.h"
#include "menu/TitleLevels.h"
#include "shell/Content.h"
#include "tests/menu/MenuFixture.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;

// Slot `slot` holds a save named `name`, or (unreadable) bytes no version
// reads.
void WriteSlot(int slot, const std::string& name, bool unreadable = false) {
  fs::create_directories(StorageJobMgr::SAVE_DIR);
  std::vector<uint8_t> bytes;
  if (unreadable) {
    bytes = {0x7f, 0, 0, 0, 1, 2, 3};
  } else {
    Player p(0);
    p.name = name;
    BinaryWriter w;
    w.Write(int32_t{Player::VERSION});
    p.Write(w, CharEquipment());
    bytes = w.Bytes();
  }
  std::ofstream(StorageJobMgr::SlotPath(slot), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TitleLevels : public MenuTest {
 protected:
  Main& MainLevel(int i = 0) { return P(i).menuMgr.LevelAs<Main>(MenuMgr::LEVEL_MAIN); }
  void ScanSlots() {
    list_.Init(P());
    RunJobs();
    ASSERT_TRUE(list_.ScanDone());
  }
  OwnContent content_;
};

TEST_F(TitleLevels, NewGameWithEverySlotUsedShowsTheRosterBoxAndStays) {
  for (int slot = 0; slot < CharSaveList::TOTAL_SLOTS; ++slot) WriteSlot(slot, "Full" + std::to_string(slot));
  ScanSlots();
  ASSERT_EQ(list_.GetFreeSlot(), -1);
  MenuMgr& m = IdleOn(MenuMgr::LEVEL_MAIN);
  Main& main = MainLevel();
  main.Update(&P(), MenuMgr::LEVEL_MAIN, 0);
  P().dataIdx = 3;
  main.selected = Main::ENTRY_NEW_GAME;
  main.Select(&P(), 0);
  main.Select(&P(), 0);  // a second press does not stack a second box
  ASSERT_EQ(HUD::State().modalDialog.size(), 1u);
  const ModalDialog& box = HUD::State().modalDialog[0];
  EXPECT_EQ(box.owner, 0);
  EXPECT_TRUE(box.SameMessage(Text::FromUtf8(Str(444)), {Text::FromUtf8(Str(445))}));
  EXPECT_EQ(P().dataIdx, 3);
  EXPECT_EQ(main.waitingEntry, -1);
  EXPECT_EQ(m.curLev, MenuMgr::LEVEL_MAIN);
  EXPECT_EQ(m.transMode, MenuMgr::TRANS_NONE);
  EXPECT_EQ(m.transLevel, MenuMgr::LEVEL_MAIN);
}

// Slot 0 holds a save and slot 1 cannot be read: while the scan runs both
// look free, so a new game taken then would overwrite a save.
TEST_F(TitleLevels, NewGameAndLoadWaitForTheSlotScanAndNewGameSkipsTakenAndUnreadableSlots) {
  for (int entry : {Main::ENTRY_NEW_GAME, Main::ENTRY_LOAD}) {
    SCOPED_TRACE(entry);
    WriteSlot(0, "Kept");
    WriteSlot(1, "", true);
    list_.Init(P());  // queued: the worker has not run yet
    ASSERT_FALSE(list_.ScanDone());
    ASSERT_EQ(list_.GetFreeSlot(), CharSaveList::SCAN_PENDING);
    IdleOn(MenuMgr::LEVEL_MAIN);
    Main& main = MainLevel();
    P().dataIdx = 9;
    main.selected = entry;
    main.Select(&P(), 0);
    EXPECT_EQ(main.waitingEntry, entry);
    for (int frame = 0; frame < 30; ++frame) main.SelectedUpdate(&P(), 1.0f / 60);
    EXPECT_EQ(main.waitingEntry, entry) << "ran before the scan was over";
    EXPECT_EQ(P().dataIdx, 9);
    EXPECT_TRUE(HUD::State().modalDialog.empty());

    RunJobs();
    ASSERT_TRUE(list_.ScanDone());
    main.SelectedUpdate(&P(), 1.0f / 60);
    EXPECT_EQ(main.waitingEntry, -1) << "did not run once the scan was over";
    EXPECT_EQ(P().dataIdx, entry == Main::ENTRY_NEW_GAME ? 2 : 9);
    EXPECT_TRUE(list_.charSaveChar[0]->exists);
    EXPECT_TRUE(list_.charSaveChar[1]->unreadable);
  }
}

TEST_F(TitleLevels, AWaitingEntryIsDroppedWhenThePlayerMovesOnOrLeaves) {
  list_.Init(P());
  IdleOn(MenuMgr::LEVEL_MAIN);
  Main& main = MainLevel();
  main.selected = Main::ENTRY_NEW_GAME;
  main.Select(&P(), 0);
  main.selected = Main::ENTRY_OPTIONS;
  main.SelectedUpdate(&P(), 1.0f / 60);
  EXPECT_EQ(main.waitingEntry, -1);

  main.selected = Main::ENTRY_LOAD;
  main.Select(&P(), 0);
  main.Cancel(&P(), 0);
  EXPECT_EQ(main.waitingEntry, -1);
  RunJobs();
  main.selected = Main::ENTRY_LOAD;
  main.SelectedUpdate(&P(), 1.0f / 60);
  EXPECT_EQ(main.waitingEntry, -1);
}

TEST_F(TitleLevels, PersonaNameLosesALeadingClanTag) {
  const struct {
    const char* persona;
    const char* name;
  } cases[] = {
      {"[ABC] Rowan", " Rowan"},       // the blank after the tag stays
      {"[A]b[C]Dana", "Dana"},         // up to the last "]"
      {"Rowan [12]", "Rowan [12]"},    // a bracketed number at the end is no tag
      {"[Open Rowan", "[Open Rowan"},  // no "]"
      {"Rowan", "Rowan"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Main::StripClanTag(c.persona), c.name) << c.persona;
}

TEST_F(TitleLevels, PressStartMakesTheAcceptingPlayerTheOnlyOneAndReadsItsSlots) {
  for (int i = 0; i < PlayerMgr::MAX_PLAYERS; ++i) P(i).Activate(i);
  GameState::Program().mainPlayerIdx = 0;
  GameState::Program().coopPlayerIdx = 1;
  GameState::State().pvpMode = true;
  P(2).gamepadIdx = 3;
  MenuMgr& m = P(2).menuMgr;
  m.Level(MenuMgr::LEVEL_PRESSSTART).Select(&P(2), 2);
  for (int i = 0; i < PlayerMgr::MAX_PLAYERS; ++i) EXPECT_EQ(P(i).active, i == 2) << i;
  EXPECT_EQ(P(2).gamepadIdx, 3);
  EXPECT_EQ(GameState::Program().mainPlayerIdx, 2);
  EXPECT_EQ(GameState::Program().coopPlayerIdx, -1);
  EXPECT_FALSE(GameState::State().pvpMode);
  EXPECT_FALSE(list_.ScanDone()) << "the slot scan was not queued";
  EXPECT_TRUE(m.LevelAs<Main>(MenuMgr::LEVEL_MAIN).pickFirstEntry);
}

// After the start screen the main menu fades in on its first entry; once
// it is idle and the slots are read it shows load when a save exists.
TEST_F(TitleLevels, MainMenuShowsLoadFirstWhenASaveExists) {
  const struct {
    bool save;
    bool playerMoved;
    int expected;
  } cases[] = {{true, false, Main::ENTRY_LOAD},
               {false, false, Main::ENTRY_NEW_GAME},
               {true, true, Main::ENTRY_OPTIONS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "save " << c.save << " moved " << c.playerMoved);
    fs::remove_all(StorageJobMgr::SAVE_DIR);
    if (c.save) WriteSlot(4, "Back");
    P().menuMgr.Level(MenuMgr::LEVEL_PRESSSTART).Select(&P(), 0);
    Main& main = MainLevel();
    main.selected = Main::ENTRY_NEW_GAME;  // held there by the fade-in
    IdleOn(MenuMgr::LEVEL_MAIN);
    main.SelectedUpdate(&P(), 1.0f / 60);  // the scan still runs
    EXPECT_EQ(main.selected, Main::ENTRY_NEW_GAME);
    if (c.playerMoved) main.selected = Main::ENTRY_OPTIONS;
    RunJobs();
    main.SelectedUpdate(&P(), 1.0f / 60);
    EXPECT_EQ(main.selected, c.expected);
    EXPECT_FALSE(main.pickFirstEntry);
  }
}

TEST_F(TitleLevels, QuitAndEndGameAskWithTheirTexts) {
  MenuMgr& m = P().menuMgr;
  for (int level = 0; level < MenuMgr::TOTAL_LEVELS; ++level) m.Level(level).Update(&P(), level, 0);
  EXPECT_EQ(m.Level(MenuMgr::LEVEL_PRESSSTART).item[0].str[0], Str(317));
  const struct {
    int level;
    std::string title;
    std::vector<int> entries;
  } cases[] = {
      {MenuMgr::LEVEL_MAIN, "", {238, 239, 229, 228, 240}},
      {MenuMgr::LEVEL_QUIT_YOU_SURE, Str(236) + "?", {208, 209}},
      {MenuMgr::LEVEL_PAUSE, Str(151), {230, 225, 243, 242}},
      {MenuMgr::LEVEL_END_GAME_YOU_SURE, Str(242) + "?", {208, 209}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const MenuLevel& level = m.Level(c.level);
    EXPECT_EQ(level.title, c.title);
    EXPECT_EQ(level.showTitle, !c.title.empty());
    ASSERT_EQ(level.item.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(level.item[i].str[0], Str(c.entries[i]));
  }
  EXPECT_EQ(m.Level(MenuMgr::LEVEL_END_GAME_YOU_SURE).infos, std::vector<std::string>{Str(237)});
  // A language change rebuilds them.
  dialog_.locStrings[236].locStr[1] = "Quitter";
  Locale::State().language = 1;
  m.Level(MenuMgr::LEVEL_QUIT_YOU_SURE).Update(&P(), MenuMgr::LEVEL_QUIT_YOU_SURE, 0);
  EXPECT_EQ(m.Level(MenuMgr::LEVEL_QUIT_YOU_SURE).title, "Quitter?");
  Locale::State().language = 0;
}

TEST_F(TitleLevels, QuitYesStartsTheQuitCountdownAndNoDoesNot) {
  for (int entry : {0, 1}) {
    GameState::Program().quitFrame = 0;
    MenuLevel& quit = IdleOn(MenuMgr::LEVEL_QUIT_YOU_SURE).Level(MenuMgr::LEVEL_QUIT_YOU_SURE);
    quit.selected = entry;
    quit.Select(&P(), 0);
    EXPECT_EQ(GameState::Program().quitFrame, entry == 0 ? 1.0f : 0.0f) << entry;
  }
}

// Yes on ending play closes the inventory, queues one save per player in
// play (with the co-op partner's too) and starts the fade to the title.
TEST_F(TitleLevels, EndGameYesQueuesTheSavesAndStartsTheFadeOut) {
  const struct {
    int entry;
    bool coop;
    size_t saves;
  } cases[] = {{0, false, 1}, {0, true, 2}, {1, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry << " coop " << c.coop);
    StorageJobMgr::Reset();
    GameState::State().quitGameFrame = 0;
    WorldReset::Reset();
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = c.coop ? 1 : -1;
    P(0).Activate(0);
    P(0).dataIdx = 2;
    Hero(Vector2(500, 500));
    if (c.coop) {
      P(1).Activate(1);
      P(1).dataIdx = 5;
      Spawn("hero", Vector2(600, 500), 1, Character::TEAM_GOOD_GUYS);
    }
    P(0).playerInv.active = true;
    MenuLevel& end = IdleOn(MenuMgr::LEVEL_END_GAME_YOU_SURE).Level(MenuMgr::LEVEL_END_GAME_YOU_SURE);
    end.selected = c.entry;
    end.Select(&P(), 0);
    EXPECT_EQ(StorageJobMgr::State().storageJob.size(), c.saves);
    EXPECT_EQ(GameState::State().quitGameFrame, c.entry == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(P(0).playerInv.active, c.entry != 0);
    RunJobs();
    EXPECT_EQ(fs::exists(StorageJobMgr::SlotPath(2)), c.saves >= 1);
    EXPECT_EQ(fs::exists(StorageJobMgr::SlotPath(5)), c.saves >= 2);
    fs::remove_all(StorageJobMgr::SAVE_DIR);
  }
}

TEST_F(TitleLevels, NotesScrollWithinTheirLines) {
  const struct {
    int lines;
    float input;  // scroll input held for two seconds
    float scroll;
  } cases[] = {
      {20, -1, 200},  // down by 100 px a second
      {20, -3, 340},  // stops at 32 x 20 - 300
      {20, 1, 0},     // never above the first line
      {5, -1, -140},  // few lines: the bound pushes the text down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, input " << c.input);
    ReleaseNotes::State().notes.assign(static_cast<size_t>(c.lines), u"line");
    ReleaseNotes::State().inited = true;
    MenuNotes& notes = IdleOn(MenuMgr::LEVEL_MENU_NOTES).LevelAs<MenuNotes>(MenuMgr::LEVEL_MENU_NOTES);
    notes.noteScroll = 0;
    P().keyScroll = c.input;
    for (int frame = 0; frame < 120; ++frame) notes.SelectedUpdate(&P(), 1.0f / 60);
    EXPECT_NEAR(notes.noteScroll, c.scroll, 0.5f);
  }
}

TEST_F(TitleLevels, TextWindowFadesOutsideItsEdges) {
  const struct {
    float offset, alpha;
  } cases[] = {{-40, 0}, {-15, 0.5f}, {0, 1}, {200, 1}, {400, 1}, {415, 0.5f}, {430, 0}, {500, 0}};
  for (const auto& c : cases) EXPECT_NEAR(MenuWindowAlpha(c.offset, 400, 30), c.alpha, 1e-5f) << c.offset;
}

}  // namespace
}  // namespace menutest
