// Hiring a co-op partner: which pad press joins (and which never does), the
// host's own pad handed over after the question, the slot scan and the
// storage gate, the refusals, and Cancel sending the partner away.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "dialog/ServiceLevels.h"
#include "hud/HUD.h"
#include "hud/Text.h"
#include "platform/headless/Headless.h"
#include "player/CharSaveList.h"
#include "shell/Program.h"
#include "tests/dialog/DialogFixture.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::kDt;

constexpr int kHostSlot = 3;

std::vector<const CharSaveChar*> g_joined;
bool RecordJoin(Player*, const CharSaveChar& e) {
  g_joined.push_back(&e);
  return true;
}
// The co-op player index each time the views were set up again.
std::vector<int> g_viewSetups;
void RecordViews() { g_viewSetups.push_back(GameState::Program().coopPlayerIdx); }

class HireTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    HireMenu::InstallList();
    HireMenu::State().addCoopCharacterHook = &RecordJoin;
    HireMenu::State().setCoopTargsHook = &RecordViews;
    g_joined.clear();
    g_viewSetups.clear();
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    GameState::Program().activeFocus = true;
    for (int i = 0; i < PlayerMgr::MAX_PLAYERS; ++i) {
      P(i).active = i == 0;
      P(i).gamepadIdx = i == 0 ? 0 : -1;
    }
    P().dataIdx = kHostSlot;
    headless_.emplace();
    In() = HeadlessInput();
    PlayerMgr::LatchAcceptPads();
  }
  void TearDown() override {
    HireMenu::State().addCoopCharacterHook = nullptr;
    HireMenu::State().setCoopTargsHook = nullptr;
    DialogTest::TearDown();
    headless_.reset();
  }
  static HeadlessInput& In() { return *GetHeadlessInput(); }
  OwnProgram program_;
  std::optional<HeadlessDeviceScope> headless_;
  static HireMenu& Hire() { return Menus().LevelAs<HireMenu>(DialogMenuMgr::LEVEL_HIRE); }
  // The host's menus open on the hire level, as a conversation opens it.
  static void Open() {
    DialogMenuMgr& m = Menus();
    m.active = true;
    m.curLev = m.transLevel = DialogMenuMgr::LEVEL_HIRE;
    m.transMode = DialogMenuMgr::TRANS_NONE;
    Hire().Init(&P());
    Hire().InitReturn(DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG);
  }
  // One frame as the game runs it: the pads' presses latched, the host's
  // menus, then the storage queue (run here, on the test's thread). Keys
  // set on the players before the call count for this frame.
  static void Frame() {
    PlayerMgr::LatchAcceptPads();
    Menus().Update(kDt);
    StorageJobMgr::Update(kDt);
    for (int i = 0; i < PlayerMgr::MAX_PLAYERS; ++i) ClearKeys(P(i));
  }
  static void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  static void PadDown(int pad, bool down) {
    In().pads[pad].connected = true;
    In().pads[pad].buttons = down ? Buttons::A : 0u;
  }
  static void TapPad(int pad) {
    PadDown(pad, true);
    Frame();
    PadDown(pad, false);
  }
  // A save in slot `slot`; `edit` changes the record before it is written.
  template <class Edit>
  static void Save(int slot, const std::string& name, Edit edit) {
    Player p(0);
    p.name = name;
    edit(p);
    BinaryWriter w;
    w.Write(int32_t{Player::VERSION});
    p.Write(w, CharEquipment());
    ASSERT_TRUE(FileMgr::WriteFileAtomic(StorageJobMgr::SlotPath(slot), w.Bytes()));
  }
  static void Save(int slot, const std::string& name) {
    Save(slot, name, [](Player&) {});
  }
  // Pad 1 joins and the grace runs out with the scan done.
  static void JoinOnPad1() {
    Open();
    TapPad(1);
    ASSERT_EQ(GameState::Program().coopPlayerIdx, 1);
    Frames(40);
  }
};

// A keyboard press is no pad, and a pad held down is one press.
TEST_F(HireTest, AcceptPadQueriesTellTheKeyboardApartAndTakeEdges) {
  In().keyboard.Set(Keys::Enter, true);
  EXPECT_EQ(PlayerMgr::GetAcceptGamepadIdx(true), PlayerMgr::ACCEPT_KEYBOARD);
  EXPECT_EQ(PlayerMgr::GetAcceptGamepadIdx(false), -1);
  PlayerMgr::LatchAcceptPads();
  EXPECT_EQ(PlayerMgr::GetAcceptGamepadPress(), -1) << "the keyboard never presses a pad";
  In().keyboard.Set(Keys::Enter, false);

  PadDown(2, true);
  std::vector<int> presses;
  for (int f = 0; f < 3; ++f) {
    PlayerMgr::LatchAcceptPads();
    presses.push_back(PlayerMgr::GetAcceptGamepadPress());
  }
  EXPECT_EQ(presses, (std::vector<int>{2, -1, -1}));
  EXPECT_EQ(PlayerMgr::GetAcceptGamepadIdx(false), 2) << "held";
}

TEST_F(HireTest, WhoJoinsOnWhichPress) {
  struct Case {
    const char* what;
    int pad;         // -1: Enter on the keyboard
    bool heldFirst;  // the button was already down when the menu opened
    int coop;        // the co-op player after the press
    int level;       // the host's current level after it
  } cases[] = {
      {"a second pad's A", 1, false, 1, DialogMenuMgr::LEVEL_HIRE},
      {"Enter on the keyboard", -1, false, -1, DialogMenuMgr::LEVEL_HIRE},
      {"a second pad held since before", 1, true, -1, DialogMenuMgr::LEVEL_HIRE},
      {"the host's own pad asks first", 0, false, -1, DialogMenuMgr::LEVEL_ACCEPT_HIRE_GAMEPAD},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.heldFirst) {
      PadDown(c.pad, true);
      PlayerMgr::LatchAcceptPads();
    }
    Open();
    if (c.pad < 0) {
      In().keyboard.Set(Keys::Enter, true);
      Frame();
      In().keyboard.Set(Keys::Enter, false);
    } else {
      TapPad(c.pad);
    }
    Frames(30);
    EXPECT_EQ(GameState::Program().coopPlayerIdx, c.coop) << c.what;
    EXPECT_EQ(Menus().curLev, c.level) << c.what;
    if (c.coop >= 0) {
      EXPECT_TRUE(P(c.coop).active) << c.what;
      EXPECT_EQ(P(c.coop).gamepadIdx, c.pad) << c.what;
    }
    TearDown();
  }
}

// After "yes" the host's pad goes to exactly one free slot, which joins;
// the pad then speaks for the partner and the host plays on the keyboard.
TEST_F(HireTest, TheHostsPadIsHandedToOnePartnerAfterTheQuestion) {
  Open();
  TapPad(0);
  ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_ACCEPT_HIRE_GAMEPAD);
  Settle();
  auto& ask = Menus().LevelAs<AcceptHireGamepad>(DialogMenuMgr::LEVEL_ACCEPT_HIRE_GAMEPAD);
  ASSERT_EQ(ask.gamepadIdx, 0);
  ask.selected = 0;
  P().keyAccept = true;
  Frame();
  for (int f = 0; f < 120 && Menus().transMode != DialogMenuMgr::TRANS_NONE; ++f) Frame();
  Frame();
  ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_HIRE);
  EXPECT_EQ(GameState::Program().coopPlayerIdx, 1);
  EXPECT_EQ(Hire().pendingGamepadIdx, -1);
  EXPECT_EQ(P(1).gamepadIdx, 0);
  EXPECT_TRUE(P(1).active);
  for (int i : {2, 3}) {
    EXPECT_FALSE(P(i).active) << i;
    EXPECT_EQ(P(i).gamepadIdx, -1) << "slot " << i << " was given the pad";
  }
  EXPECT_EQ(PlayerMgr::GetPlayerFromGamepad(0), 1);

  GamePadState a;
  a.IsConnected = true;
  a.Buttons.A = ButtonState::Pressed;
  P().UpdateGamepad(a, KeyboardState(), kDt);
  EXPECT_FALSE(P().keyAccept) << "the pad is the partner's";
  KeyboardState enter;
  enter.Set(Keys::Enter, true);
  P().UpdateGamepad(GamePadState(), enter, kDt);
  EXPECT_TRUE(P().keyAccept) << "the host plays on the keyboard";
}

TEST_F(HireTest, AnsweringNoLeavesThePadWithTheHost) {
  Open();
  TapPad(0);
  ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_ACCEPT_HIRE_GAMEPAD);
  Settle();
  Menus().Level(DialogMenuMgr::LEVEL_ACCEPT_HIRE_GAMEPAD).selected = 1;
  P().keyAccept = true;
  Frame();
  Frames(60);
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_HIRE);
  EXPECT_EQ(GameState::Program().coopPlayerIdx, -1);
  EXPECT_EQ(Hire().pendingGamepadIdx, -1);
  EXPECT_FALSE(P(1).active);
}

// Joining queues the scan of the save slots; until the queue is empty and
// no job runs the menu takes no key, queued or running.
TEST_F(HireTest, NothingReactsWhileStorageHasWork) {
  Save(5, "Hireling");
  Open();
  TapPad(1);
  ASSERT_EQ(GameState::Program().coopPlayerIdx, 1);
  Frames(40);
  ASSERT_TRUE(Hire().Slot(5) && Hire().Slot(5)->exists);
  EXPECT_EQ(Hire().Slot(5)->p.name, "Hireling");

  struct Case {
    const char* what;
    bool busy;
  } cases[] = {{"a job queued, not started", false}, {"a job running", true}};
  for (const Case& c : cases) {
    StorageJobMgr::AddJob(StorageJob::JOB_READ_CONFIG, -1, -1);
    StorageJobMgr::State().busy = c.busy;
    const int before = Hire().selItem;
    P(1).keyDown = P(1).keyBCancel = true;
    PlayerMgr::LatchAcceptPads();
    Menus().Update(kDt);
    EXPECT_EQ(Hire().selItem, before) << c.what;
    EXPECT_EQ(GameState::Program().coopPlayerIdx, 1) << c.what << ": Cancel was taken";
    StorageJobMgr::State().busy = false;
    StorageJobMgr::Reset();
    ClearKeys(P(1));
  }
  P(1).keyDown = true;
  Frame();
  EXPECT_EQ(Hire().selItem, 1) << "keys count again once storage is idle";
}

TEST_F(HireTest, CancelSendsThePartnerAwayAndWaitsAgain) {
  JoinOnPad1();
  P(1).keyBCancel = true;
  Frame();
  EXPECT_EQ(GameState::Program().coopPlayerIdx, -1);
  EXPECT_FALSE(P(1).active);
  EXPECT_FALSE(PlayerMgr::HasCoopPlayer());
  EXPECT_EQ(g_viewSetups, (std::vector<int>{1, -1})) << "the views follow the player count both ways";
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_HIRE) << "back to waiting, not out of the menu";
  EXPECT_TRUE(Menus().active);
  // The host's Cancel now leaves for the conversation.
  P().keyBCancel = true;
  Frame();
  EXPECT_EQ(Menus().transMode, DialogMenuMgr::TRANS_ALL_OUT);
  EXPECT_EQ(Menus().transSpecial, DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG);
}

TEST_F(HireTest, WhichSlotsMayJoin) {
  struct Case {
    const char* what;
    int slot;
    int refusal;  // UI string of the refusal's text, -1 none
    bool joins;
  } cases[] = {
      {"a character dead for good", 1, HireMenu::STR_REFUSED_NO_COOP, false},
      {"a character whose challenges forbid co-op", 2, HireMenu::STR_REFUSED_NO_COOP, false},
      {"the host's own slot", kHostSlot, HireMenu::STR_REFUSED_OWN_SLOT, false},
      {"an empty slot", 0, -1, false},
      {"a free character", 4, -1, true},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh save folder
    Save(1, "Fallen", [](Player& p) {
      p.challenge.category[PlayerChallenges::CATEGORY_HARDCORE].activeChallenge = 0;
      p.flags.push_back(CharSaveChar::DEAD_FOREVER_FLAG);
    });
    Save(2, "Armored", [](Player& p) { p.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = 0; });
    Save(kHostSlot, "Host");
    Save(4, "Friend");
    JoinOnPad1();
    ASSERT_TRUE(Hire().Slot(1) && Hire().Slot(1)->deadForever) << c.what;
    EXPECT_EQ(Hire().SlotRefused(P(), c.slot), c.refusal >= 0) << c.what;
    Hire().selItem = c.slot;
    P(1).keyAccept = true;
    Frame();
    EXPECT_EQ(HUD::IsDialogActive(1), c.refusal >= 0) << c.what;
    if (c.refusal >= 0) {
      ASSERT_EQ(HUD::State().modalDialog.size(), 1u) << c.what;
      ASSERT_EQ(HUD::State().modalDialog[0].infos.size(), 1u) << c.what;
      EXPECT_EQ(HUD::State().modalDialog[0].title, Text::FromUtf8("s" + std::to_string(HireMenu::STR_REFUSED))) << c.what;
      EXPECT_EQ(HUD::State().modalDialog[0].infos[0], Text::FromUtf8("s" + std::to_string(c.refusal))) << c.what;
    }
    EXPECT_EQ(g_joined.size(), c.joins ? 1u : 0u) << c.what;
    if (c.joins) {
      EXPECT_EQ(g_joined[0], Hire().Slot(c.slot)) << c.what;
      EXPECT_EQ(P(1).dataIdx, c.slot) << c.what;
      EXPECT_EQ(Menus().transSpecial, DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG) << c.what;
    } else {
      EXPECT_EQ(Menus().transMode, DialogMenuMgr::TRANS_NONE) << c.what;
      EXPECT_EQ(GameState::Program().coopPlayerIdx, 1) << c.what;
    }
    TearDown();
  }
}

}  // namespace
