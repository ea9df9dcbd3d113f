// Conversations over a small dialog tree built in the test: prechecks (the
// first existing goto wins, chains apply, a cycle is cut), options that ask
// for an item (locked, then taking exactly one), shop stock by creed level
// and flags (the main player's, also when the co-op player talks), services
// with and without "returnlevel", and the store keywords that open nothing.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "base/GameConsole.h"
#include "content/LootCatalog.h"
#include "dialog/ConversationLevels.h"
#include "dialog/NPCDialogCatalog.h"
#include "dialog/ServiceLevels.h"
#include "map/MapMgr.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineService.h"
#include "platform/online/OnlineStore.h"
#include "player/IvrenholdMgr.h"
#include "tests/dialog/DialogFixture.h"

namespace {

using dialogtest::DialogTest;

// Runs conversations over small dialog trees and checks where they lead and what they change. A
// test installs its nodes as dialog 0, enters one through NPCDialogCatalog::DoDialog or calls
// NPCStore::DoStore directly, then steps the player's menus and talk box frame by frame with
// simulated keys. Results are read from the player's dialog state, menu levels, flags and
// inventory, and from the shrines and message boxes. Fades take several frames, so keys are
// pressed after Settle and outcomes are mostly read after Run. The last test follows a creed
// change into an in-memory achievement store.
DialogNode TextNode(const std::string& name, const std::string& text = "words") {
  DialogNode n;
  n.name = name;
  n.text[0] = TextSeries{{text}};
  return n;
}

// The text may carry an item id after a bar, and the action names the node to go to: "Pay|coin"
// with "paid" costs one coin and leads to node "paid".
NodeOption Option(const std::string& text, const std::string& action) {
  NodeOption o;
  o.text[0] = text;
  o.action = action;
  return o;
}

class ConversationTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Leaves no story flag set, so a precheck or stock condition passes just on flags the test
    // sets itself.
    P().flags = {Player::EMPTY_FLAG};
  }
  // Installs one dialog; returns its index.
  int Install(std::vector<DialogNode> nodes) {
    NPCDialog d;
    d.name = "tester";
    d.nodeList = std::move(nodes);
    // Replaces the whole list, so the installed dialog has index 0, which NodeIdx and the DoDialog
    // calls rely on.
    dialog_.dialogList = {d};
    return 0;
  }
  // Reads dialogList[0], so Install must have run first.
  int NodeIdx(const std::string& name) const { return dialog_.dialogList[0].GetNodeIdx(name); }
  // Runs player i's talk box and menus for `frames` frames.
  static void Run(int frames, int i = 0) {
    // Updates the whole talk box, unlike Frame, which updates the menu manager alone. Moving on to
    // the next node or closing the conversation needs this one.
    for (int f = 0; f < frames; ++f) {
      ClearKeys(P(i));
      P(i).dialog.Update(P(i));
    }
  }
  InvLoot Item(const std::string& id, int count) {
    InvLoot l;
    l.InitFromName(id);
    // Set last, so the count asked for stands whatever InitFromName leaves there.
    l.count = count;
    return l;
  }
};

TEST_F(ConversationTest, PrechecksTakeTheFirstExistingGotoAndFollowChains) {
  DialogNode talk = TextNode("talk");
  // Flags and gotos pair up by index. With "a" set, slot 0 names a node that does not exist and is
  // passed over, so slot 1 leads to n1 before slot 2 is considered for "b".
  talk.precheckFlagStr = {"a", "a", "b", ""};
  talk.precheckFlagGoto = {"missing", "n1", "n2", ""};
  DialogNode n1 = TextNode("n1");
  n1.precheckFlagStr[0] = "c";
  n1.precheckFlagGoto[0] = "n3";
  Install({talk, n1, TextNode("n2"), TextNode("n3")});

  struct Case {
    std::vector<std::string> flags;
    std::string node;
  };
  // With "a" and "c", talk leads to n1 and n1's own precheck leads on to n3. With "c" alone
  // nothing in talk matches, so the conversation stays there.
  const std::vector<Case> cases = {
      {{}, "talk"}, {{"b"}, "n2"}, {{"a", "b"}, "n1"}, {{"a", "c"}, "n3"}, {{"c"}, "talk"},
  };
  for (const Case& c : cases) {
    // Flags of the previous case would otherwise still steer this one.
    P().flags = {Player::EMPTY_FLAG};
    for (const std::string& f : c.flags) P().SetFlag(f);
    NPCDialogCatalog::DoDialog(0, NodeIdx("talk"), &P(), -1);
    EXPECT_EQ(P().dialog.dialogCatNodeIdx, NodeIdx(c.node)) << "flags " << c.flags.size() << " to " << c.node;
    EXPECT_TRUE(P().dialog.active);
  }
}

TEST_F(ConversationTest, PrecheckCycleIsCutWithAConsoleLine) {
  DialogNode x = TextNode("x"), y = TextNode("y");
  // One flag opens both directions, so following the gotos would never end by itself.
  x.precheckFlagStr[0] = y.precheckFlagStr[0] = "loop";
  x.precheckFlagGoto[0] = "y";
  y.precheckFlagGoto[0] = "x";
  Install({x, y});
  P().SetFlag("loop");
  // Static so that the lambda can reach it without a capture; cleared because it outlives a single
  // run of the test.
  static std::vector<std::string> lines;
  lines.clear();
  GameConsole::SetSink([](std::string_view line) { lines.emplace_back(line); });
  NPCDialogCatalog::DoDialog(0, NodeIdx("x"), &P(), -1);
  // Removed before the assertions, since a failing ASSERT leaves the test at once and the sink
  // would stay installed.
  GameConsole::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("loop"), std::string::npos);
  EXPECT_TRUE(P().dialog.active);
  // Either node is an acceptable place to stop; the test fixes just that the walk ends.
  const std::set<int> stops = {NodeIdx("x"), NodeIdx("y")};
  EXPECT_TRUE(stops.count(P().dialog.dialogCatNodeIdx));
}

TEST_F(ConversationTest, OptionAskingForAnItemIsLockedThenTakesExactlyOne) {
  AddLootDef(LootCatalog::CATEGORY_MATERIALS, "coin").titleStr = "Coin";
  // No text in this node, so the question level is expected to open straight from DoDialog.
  DialogNode ask;
  ask.name = "ask";
  ask.option = {Option("Pay|coin", "paid"), Option("Leave", "bye")};
  Install({ask, TextNode("paid", "thanks"), TextNode("bye", "farewell")});

  NPCDialogCatalog::DoDialog(0, NodeIdx("ask"), &P(), -1);
  DialogMenuMgr& m = Menus();
  ASSERT_TRUE(m.active);
  ASSERT_EQ(m.curLev, DialogMenuMgr::LEVEL_NPC_QUESTION);
  // A reference into the player's menus, so it also shows the options rebuilt by the second
  // DoDialog.
  auto& q = m.LevelAs<NPCQuestion>(DialogMenuMgr::LEVEL_NPC_QUESTION);
  ASSERT_EQ(q.item.size(), 2u);
  EXPECT_TRUE(q.item[0].locked);
  // Lets the fade-in finish, since a level change requested during a transition is refused.
  Settle();
  Press(&Player::keyAccept);
  // Half a second of frames, enough for a wrongly accepted choice to show.
  Run(30);
  EXPECT_EQ(m.curLev, DialogMenuMgr::LEVEL_NPC_QUESTION);
  EXPECT_EQ(P().dialog.dialogCatNodeIdx, NodeIdx("ask"));
  // Cancel does nothing here: an option must be chosen.
  Press(&Player::keyBCancel);
  Run(30);
  EXPECT_TRUE(m.active);

  // An empty stack of the item ahead of a full one: the option unlocks and
  // the choice takes one from the stack that has it.
  P().playerInv.inventory[1] = Item("coin", 0);
  P().playerInv.inventory[3] = Item("coin", 2);
  // The lock is decided when the options are built, so the node is entered again after the
  // inventory changes.
  NPCDialogCatalog::DoDialog(0, NodeIdx("ask"), &P(), -1);
  EXPECT_FALSE(q.item[0].locked);
  Settle();
  Press(&Player::keyAccept);
  // From 2 to 1, and the empty stack in slot 1 stays at 0 instead of dropping below it.
  EXPECT_EQ(P().playerInv.inventory[3].count, 1);
  EXPECT_EQ(P().playerInv.inventory[1].count, 0);
  Run(30);
  EXPECT_FALSE(m.active);
  EXPECT_EQ(P().dialog.dialogCatNodeIdx, NodeIdx("paid"));
  ASSERT_EQ(P().dialog.dialogStr.size(), 1u);
  EXPECT_EQ(P().dialog.dialogStr[0][0], u"thanks");
}

TEST_F(ConversationTest, StockByCreedLevelAndTheMainPlayersFlags) {
  // "3:sword" needs creed level 3 and "key|shield" needs the flag "key". The repeated potion is
  // listed once, "x:ring" has no numeric level and is sold at level 2 as well, and "returnlevel"
  // is a directive, not an item.
  const std::vector<std::string> script = {"3:sword", "key|shield", "potion", "potion", "x:ring", "returnlevel talk"};
  struct Case {
    int level;
    bool flag;
    std::vector<std::string> stock;
  };
  const std::vector<Case> cases = {
      {2, false, {"potion", "ring"}},
      {3, false, {"sword", "potion", "ring"}},
      {3, true, {"sword", "shield", "potion", "ring"}},
  };
  for (const Case& c : cases) {
    P().flags = {Player::EMPTY_FLAG};
    if (c.flag) P().SetFlag("key");
    EXPECT_EQ(NPCStore::GetStock(script, c.level), c.stock) << "level " << c.level;
  }

  // The creed level is the main player's in the creed of the shrine the
  // talking player stands in; -1 counts as 0.
  Ivrenhold s;
  s.creed = 4;
  s.left = 0, s.right = 10, s.top = 0, s.bottom = 10;
  MapMgr::Shrines().ivrenholds[0] = s;
  // The shrine's box runs from 0 to 10, yet a hero at (200, 200) is expected to be inside it: the
  // box and the position use different units.
  Hero(Vector2(200, 200));
  for (auto [level, expected] : std::vector<std::pair<int, int>>{{3, 3}, {-1, 0}, {0, 0}}) {
    P().creedLevel[4] = level;
    EXPECT_EQ(NPCStore::GetStoreCreedLevel(&P()), expected) << level;
  }
}

TEST_F(ConversationTest, CoopPlayerSeesStockTheMainPlayerUnlocked) {
  PlayerMgr::State().player[1]->Activate(1);
  GameState::Program().coopPlayerIdx = 1;
  // Set on player 0 alone; the shield in player 1's shop must come from this flag.
  P(0).SetFlag("key");
  Install({TextNode("talk")});
  // Set by hand because DoStore is called directly, without DoDialog choosing a dialog first.
  P(1).dialog.dialogCatIdx = 0;
  NPCStore::DoStore(&P(1), {"potion", "key|shield"});
  auto& shop = Menus(1).LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE);
  Frame(1);
  EXPECT_EQ(Menus(1).curLev, DialogMenuMgr::LEVEL_STORE);
  EXPECT_EQ(shop.loot, (std::vector<std::string>{"potion", "shield"}));
}

TEST_F(ConversationTest, ServiceReturnsToItsNodeOrEndsTheConversation) {
  DialogNode shopBack;
  shopBack.name = "shop_back";
  // The directive sits in the script beside the goods and names the node to return to.
  shopBack.storeScript = {"potion", "returnlevel talk"};
  DialogNode shopEnd;
  shopEnd.name = "shop_end";
  shopEnd.storeScript = {"potion"};
  shopEnd.giveScript = {"potion"};
  Install({TextNode("talk", "hello again"), shopBack, shopEnd});

  // With the directive: leaving the shop goes back to "talk".
  P().dialog.dialogCatIdx = 0;
  NPCDialogCatalog::DoDialog(0, NodeIdx("shop_back"), &P(), -1);
  DialogMenuMgr& m = Menus();
  ASSERT_TRUE(m.active);
  // The shop shows at the next frame, with no fade-out first.
  Frame();
  EXPECT_EQ(m.curLev, DialogMenuMgr::LEVEL_STORE);
  Settle();
  Press(&Player::keyBCancel);
  Run(30);
  EXPECT_FALSE(m.active);
  EXPECT_EQ(P().dialog.dialogCatNodeIdx, NodeIdx("talk"));
  ASSERT_FALSE(P().dialog.dialogStr.empty());
  EXPECT_EQ(P().dialog.dialogStr[0][0], u"hello again");

  // Without: leaving the shop ends the conversation (the shop does not
  // open again, nor hand its gifts out again).
  NPCDialogCatalog::KillDialog(&P());
  NPCDialogCatalog::DoDialog(0, NodeIdx("shop_end"), &P(), -1);
  ASSERT_TRUE(m.active);
  Settle();
  Press(&Player::keyBCancel);
  // Longer than the wait above, so a shop that opened again would be seen.
  Run(60);
  EXPECT_FALSE(m.active);
  EXPECT_FALSE(P().dialog.active);
  EXPECT_TRUE(P().playerInv.inventory[0].Empty());
}

TEST_F(ConversationTest, KeywordsThatOpenNoLevelCloseTheConversation) {
  Install({TextNode("talk")});
  Character& npc = Spawn("hero", Vector2(300, 200), -1, Character::TEAM_GOOD_GUYS);
  PlayerMgr::State().player[1]->Activate(1);
  struct Case {
    std::vector<std::string> script;
    bool coop;
    int player;
  };
  const std::vector<Case> cases = {
      {{"fightmode"}, false, 0},
      {{"hire"}, true, 0},
      {{"workmenu", "a/b"}, true, 1},
  };
  for (const Case& c : cases) {
    // An index of -1 means there is no co-op partner.
    GameState::Program().coopPlayerIdx = c.coop ? 1 : -1;
    Player& p = P(c.player);
    // A question was on screen before the store node.
    p.dialog.Activate(DialogMenuMgr::LEVEL_NPC_QUESTION, npc.ID);
    p.dialog.dialogCatIdx = 0;
    // Tells the store which character is talking; "fightmode" acts on that one.
    p.dialog.npcIdx = npc.ID;
    NPCStore::DoStore(&p, c.script);
    EXPECT_FALSE(p.dialog.menuMgr.active) << c.script[0];
    EXPECT_FALSE(p.dialog.active) << c.script[0];
  }
  // The keyword must still do its work although it opens no menu level.
  EXPECT_TRUE(npc.npcFightMode);
}

TEST_F(ConversationTest, OfferingHiresAMerchantOnceAndKeepsTheItemWhenRefused) {
  // Flags 10 hire merchant type 2.
  AddLootDef(LootCatalog::CATEGORY_MATERIALS, "coin_of_trade", 0, 10).titleStr = "Coin";
  Ivrenhold s;
  s.creed = 4;
  s.left = 0, s.right = 10, s.top = 0, s.bottom = 10;
  IvrenholdMgr& shrines = MapMgr::Shrines();
  shrines.ivrenholds[0] = s;
  Hero(Vector2(200, 200));
  struct Case {
    std::string name;
    // Four merchant places of the shrine, with 0 for a free one.
    std::array<int, 4> merchants;
    int message;  // the modal's text id, 0 none
    std::array<int, 4> after;
    int countAfter;
  };
  // The coin offers type 2. With {1, 0, 0, 0} it is hired and the stack falls from 2 to 1. With
  // type 2 already there, or with no 0 left, the places and the stack of 2 stay as they were and a
  // message appears.
  const std::vector<Case> cases = {
      {"free place", {1, 0, 0, 0}, 0, {1, 2, 0, 0}, 1},
      {"type already serves", {1, 2, 0, 0}, 461, {1, 2, 0, 0}, 2},
      {"no free place", {1, 3, 4, 5}, 462, {1, 3, 4, 5}, 2},
  };
  for (const Case& c : cases) {
    // A box left from the previous row would spoil the count below, and an open message box also
    // keeps menu keys from the level.
    HUD::State().modalDialog.clear();
    shrines.ivrenholds[0]->merchant = c.merchants;
    P().playerInv.inventory[2] = Item("coin_of_trade", 2);
    Menus().Activate(DialogMenuMgr::LEVEL_ICON_OFFER);
    Menus().LevelAs<IconOffer>(DialogMenuMgr::LEVEL_ICON_OFFER).Init(DialogMenuMgr::LEVEL_ICON_MAIN, &P());
    Settle();
    Press(&Player::keyAccept);
    // A hire takes slot 1 or 2 first, by a coin toss: the free-place row
    // holds either.
    std::array<int, 4> after = c.after;
    // Turns the expected {1, 2, 0, 0} into {1, 0, 2, 0} when the toss picked slot 2; rows with a
    // message are left alone.
    if (!c.message && shrines.ivrenholds[0]->merchant[2] == 2) std::swap(after[1], after[2]);
    EXPECT_EQ(shrines.ivrenholds[0]->merchant, after) << c.name;
    EXPECT_EQ(P().playerInv.inventory[2].count, c.countAfter) << c.name;
    if (c.message) {
      ASSERT_EQ(HUD::State().modalDialog.size(), 1u) << c.name;
      // The test string table gives id n the text "s" followed by n, so this is the title with id
      // 460.
      EXPECT_EQ(HUD::State().modalDialog[0].title, u"s460") << c.name;
      ASSERT_FALSE(HUD::State().modalDialog[0].infos.empty()) << c.name;
      EXPECT_EQ(HUD::State().modalDialog[0].infos[0], u"s" + Text::FromUtf8(std::to_string(c.message))) << c.name;
    } else {
      EXPECT_TRUE(HUD::State().modalDialog.empty()) << c.name;
      const size_t hired = after[1] == 2 ? 1 : 2;
      // The player's own record must name the same place in shrine 0 as the shrine does.
      EXPECT_EQ(P().ivrenholdPilgrim[0][hired], 2) << c.name;
    }
  }
}

TEST_F(ConversationTest, JoiningACreedAwardsItsAchievement) {
  using S = SteamServiceMgr;
  struct Case {
    int creed;
    std::set<std::string> held;
  };
  // Splendor (6) awards slot 32 of the table, whose name is CREED_FOOL.
  const std::vector<Case> cases = {
      {1, {"CREED_IRON"}},
      {2, {"CREED_CLERIC"}},
      {3, {"CREED_THREE"}},
      {4, {"CREED_WOODS"}},
      {5, {"CREED_DARK"}},
      {6, {"CREED_FOOL"}},
      {8, {"CREED_FIRE_SKY"}},
      {7, {}},
      {9, {}},
  };

  for (const Case& c : cases) {
    // New data for each creed, so an achievement from an earlier row cannot appear in a later one.
    auto data = online::NewMemoryData();
    S::Start(online::CreateMemoryStore(data), online::Identity{1, "one"}, false);
    NPCDialogCatalog::SetPlayerCreed(&P(), c.creed);
    // The award must have reached the data before it is read back: wait for the service, run one
    // update, then shut it down.
    S::Service()->WaitIdle();
    S::Update();
    S::Shutdown();
    std::set<std::string> held;
    std::string error;
    // A second store over the same data reads what the first one saved, for user 1 as given in the
    // identity above.
    ASSERT_TRUE(online::CreateMemoryStore(data)->ReadAchievements(1, held, error)) << error;
    EXPECT_EQ(held, c.held) << "creed " << c.creed;
    // Joining gives level 1 in creeds 7 and 9 too, although those award no achievement.
    EXPECT_EQ(P().creedLevel[static_cast<size_t>(c.creed)], 1);
  }
}

}  // namespace
