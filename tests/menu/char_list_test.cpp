// The save-slot list: the entry texts built from real save files, which slots
// load and which delete, the list doing nothing while storage works, the
// mouse, and the two delete confirmations with the storage worker run
// synchronously in a temporary save folder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "hud/MouseMgr.h"
#include "menu/CharListLevel.h"
#include "menu/MenuMgr.h"
#include "player/CharSaveList.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/HeadlessSprites.h"
#include "tests/support/sync_storage.h"

namespace chartest {
namespace {

constexpr float kFrame = 1.0f / 60;
const Rectangle kScreen(0, 0, 1280, 720);

class CharListTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    storage_ = std::make_unique<SyncSaveFolder>(&list_);
    // The UI strings the list shows.
    dialog_.locStrings.resize(LocStrings::TOTAL_LOC_STRINGS);
    for (auto& pair : dialog_.locStrings) pair.locStr.fill("");
    dialog_.locStrings[LocStrings::STR_EMPTY_SLOT].locStr.fill("Empty slot");
    dialog_.locStrings[LocStrings::STR_LEVEL_2].locStr.fill("Level");
    dialog_.locStrings[CharListLevel::STR_UNREADABLE_SLOT].locStr.fill("Unreadable save");
    Loaded::State().dialog = &dialog_;
    GameState::Program().mainPlayerIdx = 0;
  }
  void TearDown() override {
    storage_.reset();
    CharTest::TearDown();
  }

  Player& P() { return *PlayerMgr::State().player[0]; }
  CharListLevel& List() { return P().menuMgr.LevelAs<CharListLevel>(MenuMgr::LEVEL_CHAR_LIST_LEVEL); }
  MenuItem& Entry(int slot) { return List().item[static_cast<size_t>(slot)]; }

  static void RunJobs() { SyncSaveFolder::RunJobs(); }
  // A save file in `slot` for a record shaped by `shape`.
  static void WriteSlot(int slot, const std::string& name, const std::function<void(Player&)>& shape = {}) {
    Player rec(0);
    rec.name = name;
    if (shape) shape(rec);
    BinaryWriter w;
    w.Write(int32_t{StorageJobMgr::SAVE_VERSION});
    rec.Write(w, CharEquipment());
    ASSERT_TRUE(FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(slot), w.Bytes()));
  }
  static void WriteBytes(int slot, std::vector<uint8_t> bytes) {
    ASSERT_TRUE(FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(slot), bytes));
  }
  // The scan the start screen queues, then the list's texts.
  void ScanAndOpen() {
    list_.Init(P());
    RunJobs();
    List().Init(&P());
  }
  static int32_t FileVersion(int slot) {
    std::vector<uint8_t> b;
    if (!FileMgr::ReadFile(StorageJobMgr::SlotPath(slot), b) || b.size() < 4) return -1;
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  }

  OwnProgram program_;
  CharSaveList list_;
  std::unique_ptr<SyncSaveFolder> storage_;
  DialogMgr dialog_;
};

TEST_F(CharListTest, EntryTextsOfSavedSlots) {
  struct Case {
    std::string name;
    int level;
    int playthrough;
    std::string shown, newGamePlus;
  } cases[] = {
      {"Abcdefghij", 1, 0, "Abcdefghij", ""},        // ten characters: whole
      {"Abcdefghijk", 7, 1, "Abcdefghi...", "NG+"},  // eleven: nine and "..."
      {"\xC3\x84"
       "bcdefghij",
       12, 2,
       "\xC3\x84"
       "bcdefghij",
       "NG+2"},  // ten characters, eleven bytes
      // The last playthrough a save can hold (a save past it is unreadable).
      {"\xC3\x84"
       "bcdefghijk",
       3, GameState::MAX_PLAYTHROUGHS,
       "\xC3\x84"
       "bcdefgh"
       "i...",
       "NG+7"},
  };
  for (int i = 0; i < 4; ++i)
    WriteSlot(i, cases[i].name, [&](Player& r) {
      r.stats.level = cases[i].level;
      r.playthroughNumber = cases[i].playthrough;
      r.elapsedTimeTicks = (3600 + 62) * int64_t{10'000'000};
    });
  ScanAndOpen();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    const MenuItem& e = Entry(i);
    ASSERT_EQ(e.str.size(), 4u);
    EXPECT_EQ(e.str[0], cases[i].shown);
    EXPECT_EQ(e.str[1], "Level " + std::to_string(cases[i].level));
    EXPECT_EQ(e.str[2], "1:01:02");
    EXPECT_EQ(e.str[3], cases[i].newGamePlus);
  }
  for (int i = 4; i < CharListLevel::TOTAL_SLOTS; ++i) EXPECT_EQ(Entry(i).str, std::vector<std::string>{"Empty slot"});
}

// Which slots load (select) and which offer deletion (Y): a dead-forever
// save and an unreadable file never load; an empty slot does neither.
TEST_F(CharListTest, LoadAndDeleteByKindOfSlot) {
  WriteSlot(1, "Alive");
  WriteSlot(2, "Gone", [](Player& r) {
    r.challenge.category[PlayerChallenges::CATEGORY_HARDCORE].activeChallenge = 0;
    r.flags.push_back(CharSaveChar::DEAD_FOREVER_FLAG);
  });
  WriteBytes(3, {0x63, 0, 0, 0, 1, 2});  // another version
  WriteSlot(4, "Cut");
  std::vector<uint8_t> cut;
  ASSERT_TRUE(FileMgr::ReadFile(StorageJobMgr::SlotPath(4), cut));
  cut.resize(cut.size() / 2);  // a damaged record
  WriteBytes(4, cut);
  ScanAndOpen();
  ASSERT_TRUE(list_.charSaveChar[2]->deadForever);

  struct Case {
    int slot;
    bool load, del;
    std::string text;
  } cases[] = {
      {1, true, true, "Alive"},
      {2, false, true, "Gone"},
      {3, false, true, "Unreadable save"},
      {4, false, true, "Unreadable save"},
      {5, false, false, "Empty slot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(CharListLevel::CanLoad(c.slot), c.load);
    EXPECT_EQ(CharListLevel::CanDelete(c.slot), c.del);
    EXPECT_EQ(Entry(c.slot).str[0], c.text);
    // Accepting it: only a loadable slot becomes the main player's slot.
    P().dataIdx = 9;
    List().selected = c.slot;
    List().Select(&P(), 0);
    EXPECT_EQ(P().dataIdx, c.load ? c.slot : 9);
  }
}

// While a storage job runs the list neither animates its characters nor
// reads stale texts: texts built before the scan ended are rebuilt once it
// has.
TEST_F(CharListTest, NothingWhileStorageIsBusy) {
  WriteSlot(0, "Waiting");
  list_.Init(P());
  List().Init(&P());  // before the scan ran
  EXPECT_EQ(Entry(0).str[0], "Empty slot");
  RunJobs();

  Character& c = list_.charSaveChar[0]->c;
  ASSERT_NE(c.GetCharDef(), nullptr);
  StorageJobMgr::State().busy = true;
  List().Update(&P(), MenuMgr::LEVEL_CHAR_LIST_LEVEL, kFrame);
  EXPECT_NE(c.anim.animName, "idle");
  EXPECT_EQ(Entry(0).str[0], "Empty slot");

  StorageJobMgr::State().busy = false;
  List().Update(&P(), MenuMgr::LEVEL_CHAR_LIST_LEVEL, kFrame);
  EXPECT_EQ(c.anim.animName, "idle");
  EXPECT_EQ(Entry(0).str[0], "Waiting");
  const float played = c.anim.frame + static_cast<float>(c.anim.key) * 1000;
  for (int f = 0; f < 10; ++f) List().Update(&P(), MenuMgr::LEVEL_CHAR_LIST_LEVEL, kFrame);
  EXPECT_NE(c.anim.frame + static_cast<float>(c.anim.key) * 1000, played) << "the idle animation plays";
}

TEST_F(CharListTest, MouseSelectsAcceptsAndAsksToDelete) {
  ScanAndOpen();
  MenuMgr& m = P().menuMgr;
  m.curLev = MenuMgr::LEVEL_CHAR_LIST_LEVEL;
  MouseMgr::State().isActive = true;
  // Slot 7 (second column, third row) on a 1280 x 720 screen: the panel's
  // top-left is (320, 120), the cell's (646, 336).
  MouseMgr::State().mLoc = Vector2(700, 370);
  List().selected = 0;

  MouseMgr::State().isClick = true;
  List().UpdateMouse(&P(), kScreen);
  EXPECT_EQ(List().selected, 7);
  EXPECT_FALSE(P().keyQueueAccept);
  List().UpdateMouse(&P(), kScreen);
  EXPECT_TRUE(P().keyQueueAccept) << "a click on the selected cell accepts";

  MouseMgr::State().isClick = false;
  MouseMgr::State().isRightClick = true;
  MouseMgr::State().mLoc = Vector2(400, 200);  // slot 0
  List().UpdateMouse(&P(), kScreen);
  EXPECT_EQ(List().selected, 0);
  EXPECT_TRUE(P().keyQueueYOption);

  // Not while another level is current.
  P().keyQueueYOption = false;
  m.curLev = MenuMgr::LEVEL_MAIN;
  MouseMgr::State().mLoc = Vector2(700, 370);
  List().UpdateMouse(&P(), kScreen);
  EXPECT_EQ(List().selected, 0);
  EXPECT_FALSE(P().keyQueueYOption);
}

// Yes on the second confirmation: the slot reads "Empty slot" at once, the
// deletion is queued, and a save queued after it lands after it. An
// unreadable slot is deleted the same way; no deletes nothing.
TEST_F(CharListTest, DeleteShowsTheSlotEmptyAtOnceAndALaterSaveLandsAfterIt) {
  WriteSlot(3, "Doomed");
  WriteBytes(5, {0x63, 0, 0, 0});
  WriteSlot(6, "Kept");
  ScanAndOpen();
  auto& really = P().menuMgr.LevelAs<ReallyDeleteCharYouSure>(MenuMgr::LEVEL_REALLY_DELETE_CHAR_YOU_SURE);

  List().selected = 6;
  really.selected = 1;  // no
  really.Select(&P(), 0);
  EXPECT_TRUE(StorageJobMgr::State().storageJob.empty());
  EXPECT_EQ(Entry(6).str[0], "Kept");

  for (int slot : {3, 5}) {
    SCOPED_TRACE(slot);
    List().selected = slot;
    really.selected = 0;  // yes
    really.Select(&P(), 0);
    EXPECT_EQ(Entry(slot).str, std::vector<std::string>{"Empty slot"});
    EXPECT_FALSE(list_.charSaveChar[static_cast<size_t>(slot)]->exists);
    EXPECT_FALSE(list_.charSaveChar[static_cast<size_t>(slot)]->unreadable);
    ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
    EXPECT_EQ(StorageJobMgr::State().storageJob.front()->job, StorageJob::JOB_WRITE_DELETE_CHAR);
    EXPECT_EQ(StorageJobMgr::State().storageJob.front()->dataIdx, slot);
    EXPECT_NE(FileVersion(slot), StorageJobMgr::DELETED_VERSION) << "the file goes only when the job runs";
    RunJobs();
    EXPECT_EQ(FileVersion(slot), StorageJobMgr::DELETED_VERSION);
  }

  // A new character saved into slot 3 right after its deletion was queued.
  List().selected = 3;
  WriteSlot(3, "Doomed");
  list_.Init(P());
  RunJobs();
  really.Select(&P(), 0);
  Character& hero = Hero(Vector2(500, 500));
  P().name = "Newcomer";
  P().dataIdx = 3;
  P().WriteCharSave(hero);
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 2u);
  RunJobs();
  EXPECT_EQ(FileVersion(3), StorageJobMgr::SAVE_VERSION);
  ScanAndOpen();
  EXPECT_EQ(Entry(3).str[0], "Newcomer");
  EXPECT_EQ(Entry(5).str[0], "Empty slot");
  EXPECT_EQ(list_.GetFreeSlot(), 0);
}

// Where the list and its confirmations lead, on the menu screen with the
// manager idle.
TEST_F(CharListTest, TransitionsWithTheMenuFramework) {
  WriteSlot(1, "Alive");
  ScanAndOpen();
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  MenuMgr& m = P().menuMgr;
  enum Action { kY, kSelect, kCancel };
  struct Case {
    const char* what;
    int level, selected, choice;
    Action action;
    int curLev, transMode, transLevel;
  } cases[] = {
      {"Y on a save: the first confirmation at once", 15, 1, 0, kY, 26, MenuMgr::TRANS_IN, 26},
      {"Y on an empty slot", 15, 2, 0, kY, 15, MenuMgr::TRANS_NONE, 15},
      {"cancel: the main menu", 15, 1, 0, kCancel, 15, MenuMgr::TRANS_OUT, MenuMgr::LEVEL_MAIN},
      {"yes: the second confirmation", 26, 1, 0, kSelect, 26, MenuMgr::TRANS_OUT, 27},
      {"no: back to the list", 26, 1, 1, kSelect, 26, MenuMgr::TRANS_OUT, 15},
      {"cancel: back to the list", 26, 1, 0, kCancel, 26, MenuMgr::TRANS_OUT, 15},
      {"no on the second: back to the list", 27, 1, 1, kSelect, 27, MenuMgr::TRANS_OUT, 15},
      {"cancel on the second: back to the list", 27, 1, 0, kCancel, 27, MenuMgr::TRANS_OUT, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.curLev = m.transLevel = c.level;
    m.transMode = MenuMgr::TRANS_NONE;
    List().selected = c.selected;
    MenuLevel& level = m.Level(c.level);
    // On the confirmations `choice` is yes (0) or no (1); on the list
    // itself the slot is the choice.
    if (c.level != MenuMgr::LEVEL_CHAR_LIST_LEVEL) level.selected = c.choice;
    if (c.action == kY) {
      P().keyYToggle = true;
      List().Update(&P(), MenuMgr::LEVEL_CHAR_LIST_LEVEL, kFrame);
      P().keyYToggle = false;
    } else if (c.action == kSelect) {
      level.Select(&P(), 0);
    } else {
      level.Cancel(&P(), 0);
    }
    EXPECT_EQ(m.curLev, c.curLev);
    EXPECT_EQ(m.transMode, c.transMode);
    EXPECT_EQ(m.transLevel, c.transLevel);
  }
  // Accepting a save starts the white fade that loads it.
  m.curLev = 15;
  m.transMode = MenuMgr::TRANS_NONE;
  List().selected = 1;
  List().Select(&P(), 0);
  EXPECT_EQ(m.transMode, MenuMgr::TRANS_ALL_OUT);
  EXPECT_EQ(m.transSpecial, MenuMgr::SPECIAL_LOAD_GAME);
  EXPECT_EQ(P().dataIdx, 1);
}

}  // namespace
}  // namespace chartest

namespace {

// The portrait zoom: started from the projection it lines the portraits up
// at once on any screen; started off, the portraits wait until the
// feedback has brought the error under a quarter pixel, and the projection
// is the same after every frame.
TEST(CharListPortraits, ZoomFoundByFeedback) {
  HeadlessSprites sprites(false);
  CharSaveList list;
  Loaded::State().charSaveList = &list;
  Player p(0);
  for (const Vector2 size : {Vector2(1280, 720), Vector2(1920, 1080), Vector2(800, 600), Vector2(3840, 1600)}) {
    SCOPED_TRACE(size.X);
    ScrollManager::Init(nullptr, size);
    ScrollManager::State().scroll = Vector2(1234, -567);
    ScrollManager::State().zoom = -11.5f;
    ScrollManager::UpdateCannedValues();
    const Rectangle screen(0, 0, static_cast<int>(size.X), static_cast<int>(size.Y));
    CharListLevel level;
    level.SelectedDraw(&p, 1, 1, screen);
    EXPECT_TRUE(level.portraitsShown);
    EXPECT_EQ(ScrollManager::State().zoom, -11.5f);
    EXPECT_EQ(ScrollManager::State().scroll, Vector2(1234, -567));

    const float found = level.scrollAdjust;
    level.scrollAdjust = found * 1.2f;
    level.SelectedDraw(&p, 1, 1, screen);
    EXPECT_FALSE(level.portraitsShown);
    int frames = 1;
    for (; frames < 2000 && !level.portraitsShown; ++frames) level.SelectedDraw(&p, 1, 1, screen);
    EXPECT_TRUE(level.portraitsShown);
    EXPECT_GT(frames, 5) << "1 % of the error a frame";
    EXPECT_NEAR(level.scrollAdjust, found, std::fabs(found) * 0.01f);
    EXPECT_EQ(ScrollManager::State().zoom, -11.5f);
    // Not while the level is fading (alpha 0.8 and below).
    level.SelectedDraw(&p, 0.8f, 1, screen);
    EXPECT_FALSE(level.portraitsShown);
  }
  Loaded::State().charSaveList = nullptr;
}

}  // namespace
