// The dialog-menu framework driven frame by frame: transitions over a parent
// and back (waiting for the upgrade effect), the level-up hold, refused
// transitions, the shared navigation with locked options, Cancel on both
// players' levels, the closing specials, the "text|itemId" option form and
// the co-op placement of boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LootCatalog.h"
#include "dialog/ServiceLevels.h"
#include "tests/dialog/DialogFixture.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::kDt;

// A level that records what the framework asks of it.
class RecordingLevel : public DialogMenuLevel {
 public:
  explicit RecordingLevel(int parent = -1) { showParent = parent; }
  void Select(Player*) override { ++selects; }
  void Cancel(Player*) override { ++cancels; }
  int selects = 0, cancels = 0;
};

class DialogMenuTest : public DialogTest {
 protected:
  void TearDown() override {
    for (auto& [p, i, level] : swapped_) P(p).dialog.menuMgr.menuLevel[static_cast<size_t>(i)] = level;
    DialogTest::TearDown();
  }
  // Puts a recording level at index i of player p's menus.
  RecordingLevel& Record(int i, int parent = -1, int p = 0) {
    recorders_.push_back(std::make_unique<RecordingLevel>(parent));
    swapped_.push_back({p, i, Menus(p).menuLevel[static_cast<size_t>(i)]});
    Menus(p).menuLevel[static_cast<size_t>(i)] = recorders_.back().get();
    return *recorders_.back();
  }
  struct Swap {
    int p, i;
    DialogMenuLevel* level;
  };
  std::vector<Swap> swapped_;
  std::vector<std::unique_ptr<RecordingLevel>> recorders_;
};

TEST_F(DialogMenuTest, ChildShowsOverItsParentAndGoingBackWaitsForTheUpgradeEffect) {
  DialogMenuMgr& m = Menus();
  P().dialog.active = true;
  m.Activate(DialogMenuMgr::LEVEL_UPGRADES);
  Settle();
  ASSERT_EQ(m.transMode, DialogMenuMgr::TRANS_NONE);
  EXPECT_FLOAT_EQ(m.Level(DialogMenuMgr::LEVEL_UPGRADES).alpha, 1);

  // Level 15 is a child of 8: it is current at once and fades in over a
  // fully visible parent.
  ASSERT_TRUE(m.DoLevelTrans(DialogMenuMgr::LEVEL_ACCEPT_UPGRADE));
  EXPECT_EQ(m.curLev, DialogMenuMgr::LEVEL_ACCEPT_UPGRADE);
  EXPECT_EQ(m.transMode, DialogMenuMgr::TRANS_IN);
  Frame();
  EXPECT_GT(m.Level(DialogMenuMgr::LEVEL_ACCEPT_UPGRADE).alpha, 0);
  EXPECT_LT(m.Level(DialogMenuMgr::LEVEL_ACCEPT_UPGRADE).alpha, 1);
  EXPECT_FLOAT_EQ(m.Level(DialogMenuMgr::LEVEL_UPGRADES).alpha, 1);
  // A request during the fade is refused, and says so.
  EXPECT_FALSE(m.DoLevelTrans(DialogMenuMgr::LEVEL_UPGRADES));
  EXPECT_FALSE(m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE));
  Settle();

  // Back to the parent while the upgrade effect plays: the child stays.
  P().draw.upgradeFrame = 1;
  ASSERT_TRUE(m.DoLevelTrans(DialogMenuMgr::LEVEL_UPGRADES));
  for (int f = 0; f < 60; ++f) Frame();
  EXPECT_EQ(m.curLev, DialogMenuMgr::LEVEL_ACCEPT_UPGRADE);
  P().draw.upgradeFrame = 0;
  Frame();
  EXPECT_EQ(m.curLev, DialogMenuMgr::LEVEL_UPGRADES);
  EXPECT_EQ(m.transMode, DialogMenuMgr::TRANS_NONE);
  EXPECT_FLOAT_EQ(m.Level(DialogMenuMgr::LEVEL_UPGRADES).alpha, 1);
  EXPECT_FLOAT_EQ(m.Level(DialogMenuMgr::LEVEL_ACCEPT_UPGRADE).alpha, 0);
}

TEST_F(DialogMenuTest, IncomingLevelWaitsForTheLevelUpFlashAndTheRuneScene) {
  DialogMenuMgr& m = Menus();
  for (float Player::*frame : {&Player::levelupFrame, &Player::runeGetFrame}) {
    m.Activate(DialogMenuMgr::LEVEL_STORE);
    P().*frame = 2;
    for (int f = 0; f < 30; ++f) Frame();
    EXPECT_FLOAT_EQ(m.transFrame, 0);
    EXPECT_FLOAT_EQ(m.Level(DialogMenuMgr::LEVEL_STORE).alpha, 0);
    P().*frame = 0;
    Settle();
    EXPECT_FLOAT_EQ(m.Level(DialogMenuMgr::LEVEL_STORE).alpha, 1);
  }
}

TEST_F(DialogMenuTest, NavigationWrapsAndLockedOptionsRefuseAccept) {
  RecordingLevel& level = Record(DialogMenuMgr::LEVEL_NPC_QUESTION);
  level.item = {DialogMenuItem(0, "a"), DialogMenuItem(1, "b"), DialogMenuItem(2, "c")};
  level.item[1].locked = true;
  level.item[2].inactive = true;
  DialogMenuMgr& m = Menus();
  m.Activate(DialogMenuMgr::LEVEL_NPC_QUESTION);
  Settle();

  Press(&Player::keyUp);
  EXPECT_EQ(level.selected, 2);
  Press(&Player::keyDown);
  EXPECT_EQ(level.selected, 0);
  Press(&Player::keyAccept);
  EXPECT_EQ(level.selects, 1);
  for (int sel : {1, 2}) {
    level.selected = sel;
    Press(&Player::keyAccept);
    EXPECT_EQ(level.selects, 1) << "option " << sel;
  }
  // Outside the list Accept reaches the level.
  level.selected = 7;
  Press(&Player::keyAccept);
  EXPECT_EQ(level.selects, 2);
  // Horizontal levels move with Left and Right.
  level.horizontalButtons = true;
  level.selected = 0;
  Press(&Player::keyLeft);
  EXPECT_EQ(level.selected, 2);
  Press(&Player::keyRight);
  EXPECT_EQ(level.selected, 0);
  // The highlight eases toward the selected option only.
  for (int f = 0; f < 20; ++f) Frame();
  EXPECT_FLOAT_EQ(level.item[0].sel, 1);
  EXPECT_FLOAT_EQ(level.item[1].sel, 0);
}

TEST_F(DialogMenuTest, CancelReachesTheCurrentIdleLevelOfEachPlayerAndNotAHijackingOne) {
  PlayerMgr::State().player[1]->Activate(1);
  GameState::Program().coopPlayerIdx = 1;
  RecordingLevel& a = Record(DialogMenuMgr::LEVEL_STORE, -1, 0);
  RecordingLevel& b = Record(DialogMenuMgr::LEVEL_STORE, -1, 1);
  for (int i : {0, 1}) {
    Menus(i).Activate(DialogMenuMgr::LEVEL_STORE);
    Settle(i);
    Press(&Player::keyBCancel, i);
  }
  EXPECT_EQ(a.cancels, 1);
  EXPECT_EQ(b.cancels, 1);
  b.hijackUpdate = true;
  Press(&Player::keyBCancel, 1);
  EXPECT_EQ(b.cancels, 1);
  // Not while a message box is up for the player.
  HUD::AddModalDialog(0, u"t", u"d");
  Press(&Player::keyBCancel, 0);
  EXPECT_EQ(a.cancels, 1);
}

// Every level an item, a shrine or the inventory opens straight gives
// control back: Cancel fades the menus out and closes them and the talk box.
TEST_F(DialogMenuTest, EveryLevelOpenedStraightClosesOnCancel) {
  for (int level = 0; level < DialogMenuMgr::TOTAL_LEVELS; ++level) {
    if (level == DialogMenuMgr::LEVEL_NPC_QUESTION || level == DialogMenuMgr::LEVEL_ICON_OFFER) continue;
    // The message writer asks before it drops a message, and its
    // confirmations go back to it (message_levels_test).
    if ((level >= DialogMenuMgr::LEVEL_WRITE_MESSAGE && level <= DialogMenuMgr::LEVEL_CANCEL_MESSAGE) ||
        level == DialogMenuMgr::LEVEL_ACCEPT_GRAMMATICALLY_INCORRECT_MESSAGE)
      continue;
    // The travel list does nothing without a player character.
    Character* hero = level == DialogMenuMgr::LEVEL_FAST_TRAVEL ? &Hero(Vector2(300, 200)) : nullptr;
    P().dialog.Activate(level, -1);
    DialogMenuMgr& m = Menus();
    Settle();
    Press(&Player::keyBCancel);
    // Back through parents to the closing.
    for (int f = 0; f < 240 && m.active; ++f) {
      if (m.transMode == DialogMenuMgr::TRANS_NONE)
        Press(&Player::keyBCancel);
      else
        Frame();
    }
    EXPECT_FALSE(m.active) << "level " << level;
    P().dialog.Update(P());
    EXPECT_FALSE(P().dialog.active) << "level " << level;
    if (hero) {
      hero->exists = false;
      P().charIdx = -1;
    }
  }
}

TEST_F(DialogMenuTest, OptionAskingForAnItemIsLockedUntilAStackOfItIsHeld) {
  LootDef& coin = AddLootDef(LootCatalog::CATEGORY_MATERIALS, "oldcoin");
  coin.titleStr = "Old Coin";
  const std::string lock = InputMapping::GlyphText(129);

  DialogMenuItem plain(3, "Hello", "Bonjour", &P());
  EXPECT_EQ(plain.str, "Bonjour");
  EXPECT_EQ(plain.lockStr, lock + "Bonjour");
  EXPECT_TRUE(plain.giveStr.empty());
  EXPECT_FALSE(plain.locked);

  DialogMenuItem asks(0, "Pay | oldcoin", "Payez|x", &P());
  EXPECT_EQ(asks.str, "Payez");
  EXPECT_EQ(asks.lDef, &coin);
  EXPECT_EQ(asks.giveStr, "Payez (" + Str(455) + " Old Coin)");
  EXPECT_EQ(asks.lockStr, lock + "Payez (" + Str(454) + " Old Coin)");
  EXPECT_TRUE(asks.locked);
  EXPECT_EQ(asks.DrawnText(), asks.lockStr);

  // A slot holding the item with a count of 0 does not unlock it (the
  // choice could not take one).
  InvLoot empty;
  empty.InitFromName("oldcoin");
  P().playerInv.inventory[0] = empty;
  P().playerInv.inventory[0].count = 0;
  EXPECT_TRUE(DialogMenuItem(0, "Pay|oldcoin", {}, &P()).locked);
  P().playerInv.inventory[1] = empty;
  DialogMenuItem held(0, "Pay|oldcoin", {}, &P());
  EXPECT_FALSE(held.locked);
  EXPECT_EQ(held.DrawnText(), "Pay (" + Str(455) + " Old Coin)");
  EXPECT_EQ(DialogMenuItem::FindHeldSlot(P(), "oldcoin"), 1);
  // Without a player the option is never locked.
  EXPECT_FALSE(DialogMenuItem(0, "Pay|oldcoin").locked);
}

TEST_F(DialogMenuTest, CoopBoxesSitOnTheOwnersHalf) {
  const Rectangle box(100, 50, 200, 80);
  EXPECT_EQ(DialogMenuMgr::CoopAdjustRect(box, &P(0)), box);
  PlayerMgr::State().player[1]->Activate(1);
  GameState::Program().coopPlayerIdx = 1;
  const float w = ScrollManager::State().totalScreenSize.X;
  const Rectangle left = DialogMenuMgr::CoopAdjustRect(box, &P(0));
  const Rectangle right = DialogMenuMgr::CoopAdjustRect(box, &P(1));
  EXPECT_FLOAT_EQ(left.Center().X, w * 0.25f);
  EXPECT_FLOAT_EQ(right.Center().X, w * 0.75f);
  EXPECT_EQ(left.Y, box.Y);
  EXPECT_EQ(left.Width, box.Width);
  // The list panels: the main player's shift left of the centre, the
  // partner's right.
  EXPECT_LT(DialogMenuLevel::GetXOffset(&P(0)), 0);
  EXPECT_GT(DialogMenuLevel::GetXOffset(&P(1)), 0);
}

TEST_F(DialogMenuTest, DoneClosesTheTalkBox) {
  P().dialog.Activate(DialogMenuMgr::LEVEL_STORE, -1);
  Settle();
  ASSERT_TRUE(Menus().DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE));
  for (int f = 0; f < 20; ++f) Frame();
  EXPECT_FALSE(Menus().active);
  EXPECT_FALSE(P().dialog.active);
}

}  // namespace
