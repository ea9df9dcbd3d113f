// Buying levels and the skill tree: the level table, how far the level count
// goes, what buying sets in motion, which nodes open the confirmation, what
// an unlock and a removal pay and refund (also with no room left), and
// where the stick leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LootCodes.h"
#include "content/SkillTree.h"
#include "dialog/ConversationLevels.h"
#include "dialog/ServiceLevels.h"
#include "map/PickupMgr.h"
#include "player/LevelMgr.h"
#include "shell/Content.h"
#include "tests/dialog/DialogFixture.h"
#include "tests/dialog/SkillNodes.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::MakeNode;

class LevelLevelsTest : public DialogTest {
 protected:
  OwnContent content_;

  // The start node 16 at the centre; strength (17) to its right, a sword
  // node of level 1 (18) below it and one of level 2 (19) below that; two
  // nodes (1, 2) at one place left of it; a hidden node (3) just right of
  // it.
  void SetUp() override {
    DialogTest::SetUp();
    LevelMgr::Init();
    AddLootDef(LootCatalog::CATEGORY_MATERIALS, "black_pearl", Materials::TYPE_BLACK, Materials::FLAGS_BLACK_PEARL);
    AddLootDef(LootCatalog::CATEGORY_MATERIALS, "gray_pearl", Materials::TYPE_WHITE, Materials::FLAGS_GRAY_PEARL);
    AddLootDef(LootCatalog::CATEGORY_WEAPON, "plain_sword");
    std::vector<SkillNode> nodes;
    for (int i = 0; i < 20; ++i) nodes.push_back(MakeNode(i, SkillNode::TYPE_END, 1, 1, Vector2(5000, 5000), -1));
    nodes[1] = MakeNode(1, SkillNode::TYPE_DEX, 1, 1, Vector2(-300, 0), 18, 16);
    nodes[2] = MakeNode(2, SkillNode::TYPE_DEX, 1, 1, Vector2(-300, 0), 18, 16);
    nodes[3] = MakeNode(3, SkillNode::TYPE_DEX, 1, 1, Vector2(200, 0), -1, 16);
    nodes[16] = MakeNode(16, SkillNode::TYPE_ARMOR_CLASS, 1, 1, Vector2(0, 0), 16);
    nodes[17] = MakeNode(17, SkillNode::TYPE_STR, 1, 1, Vector2(300, 0), 17, 16);
    nodes[18] = MakeNode(18, SkillNode::TYPE_SWORD_CLASS, 1, 1, Vector2(0, 300), 0, 16);
    nodes[19] = MakeNode(19, SkillNode::TYPE_SWORD_CLASS, 2, 2, Vector2(0, 600), 0, 18);
    SkillTree::State().nodes = nodes;
    PlaceHero();
  }
  // Player 0's hero, with the start node unlocked and nothing else.
  void PlaceHero() {
    Hero(Vector2(300, 200));
    P().stats.Reset();
    P().stats.treeUnlocks[16] = 1;
    P().stats.UpdateStats();
  }
  void Give(const std::string& id, int count, int slot) {
    InvLoot l;
    l.InitFromName(id);
    l.count = count;
    P().playerInv.inventory[static_cast<size_t>(slot)] = l;
  }
  // Black pearls in the inventory and lying in the world.
  static int BlackPearlsEverywhere() {
    int n = P().playerInv.GetBlackPearlCount();
    for (const Pickup& k : PickupMgr::State().pickup)
      if (k.exists)
        for (const InvLoot& l : k.loot) n += l.name == "black_pearl" ? l.count : 0;
    return n;
  }
  LevelUpYouSure& LevelUp() { return Menus().LevelAs<LevelUpYouSure>(DialogMenuMgr::LEVEL_UP_YOU_SURE); }
  MenuSkillTree& Tree() { return Menus().LevelAs<MenuSkillTree>(DialogMenuMgr::LEVEL_SKILL_TREE); }
  AcceptLevel& Confirm() { return Menus().LevelAs<AcceptLevel>(DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP); }
  void OpenLevelUp() {
    Menus().Activate(DialogMenuMgr::LEVEL_UP_YOU_SURE);
    LevelUp().Init(&P());
    Settle();
  }
  void OpenTree(int node) {
    Menus().Activate(DialogMenuMgr::LEVEL_SKILL_TREE);
    Tree().Init(&P());
    Settle();
    Tree().selItem = node;
  }
};

TEST_F(LevelLevelsTest, LevelTableStartsAsTheDesignSays) {
  const int64_t first[] = {500, 520, 560, 600, 640};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LevelMgr::State().veskToLevel[static_cast<size_t>(i + 1)], first[i]) << i + 1;
  EXPECT_EQ(LevelMgr::GetLevelVeskDifference(1, 3), 1020);
}

TEST_F(LevelLevelsTest, CountStopsAtWhatTheVeskCoversAndTheHighestLevel) {
  struct Case {
    int level, vesk, most;
  } cases[] = {{547, 1'000'000'000, 2}, {548, 1'000'000'000, 1}, {1, 1020, 2}, {1, 1019, 1}, {1, 1580, 3}};
  for (const Case& c : cases) {
    P().stats.level = c.level;
    P().vesk = c.vesk;
    OpenLevelUp();
    for (int i = 0; i < 5; ++i) Press(&Player::keyXInfo);
    EXPECT_EQ(LevelUp().levelCount, c.most) << c.level << " " << c.vesk;
    EXPECT_EQ(LevelUp().veskCost, LevelMgr::GetLevelVeskDifference(c.level, c.level + c.most)) << c.level;
    for (int i = 0; i < 5; ++i) Press(&Player::keyYToggle);
    EXPECT_EQ(LevelUp().levelCount, 1) << c.level;
  }
}

// The statistics preview beside the box: the level Yes would reach, and the
// Vesk left after it, which never goes below 0: not when one level is out
// of reach, and not when the Vesk is lost (a death) after levels were
// chosen.
TEST_F(LevelLevelsTest, ThePreviewShowsTheReachableLevelAndNeverANegativeVeskLeft) {
  PlayerStats& now = P().stats;
  PlayerStats& then = P().compareStats;
  struct Case {
    const char* what;
    int vesk, raises, veskAfter;  // held, X presses, then held (-1 unchanged)
    int level;                    // preview level from level 1
    int64_t left, next;
  } cases[] = {
      {"two levels chosen", 1100, 1, -1, 3, 80, 560},
      {"one level short", 499, 0, -1, 1, 499, 500},
      {"the Vesk lost after three were chosen", 2000, 2, 0, 1, 0, 500},
      {"the Vesk fell to cover one", 2000, 2, 700, 2, 200, 520},
  };
  for (const Case& c : cases) {
    now.level = 1;
    P().vesk = c.vesk;
    OpenLevelUp();
    for (int i = 0; i < c.raises; ++i) Press(&Player::keyXInfo);
    if (c.veskAfter >= 0) P().vesk = c.veskAfter;
    Frame(0);
    EXPECT_EQ(then.level, c.level) << c.what;
    const PlayerStats::LevelUpCosts costs = now.GetLevelUpCosts(P().vesk, then.level);
    EXPECT_EQ(costs.left, c.left) << c.what;
    EXPECT_EQ(costs.next, c.next) << c.what;
  }
  // Asked for more levels than the Vesk pays for, the figures count only
  // those it does.
  now.level = 1;
  EXPECT_EQ(now.GetLevelUpCosts(600, 3).left, 100);
  EXPECT_EQ(now.GetLevelUpCosts(600, 3).next, 520);
  EXPECT_EQ(now.GetLevelUpCosts(600, 3).nextLevel, 3) << "the cost shown is that of level 3";
  EXPECT_EQ(now.GetLevelUpCosts(0, 549).left, 0);
}

TEST_F(LevelLevelsTest, YesStartsTheLevelUpAndTheRootMenuRefusesTheHighestLevel) {
  P().stats.level = 1;
  P().vesk = 1100;
  OpenLevelUp();
  Press(&Player::keyXInfo);
  ASSERT_EQ(LevelUp().selected, 0);
  Press(&Player::keyAccept);
  EXPECT_EQ(P().levelupCount, 2);
  EXPECT_FLOAT_EQ(P().levelupFrame, 5);
  EXPECT_EQ(Menus().transLevel, DialogMenuMgr::LEVEL_ICON_MAIN);

  // Short of one level: the box says so and accepting buys nothing.
  P().levelupCount = 0;
  P().levelupFrame = 0;
  P().vesk = 499;
  Settle();
  OpenLevelUp();
  EXPECT_EQ(LevelUp().title, "s267");
  ASSERT_EQ(LevelUp().item.size(), 1u);
  Press(&Player::keyAccept);
  EXPECT_EQ(P().levelupCount, 0);
  EXPECT_EQ(Menus().transLevel, DialogMenuMgr::LEVEL_ICON_MAIN);

  Settle();
  P().stats.level = 549;
  P().vesk = 1'000'000'000;
  auto& root = Menus().LevelAs<IconMain>(DialogMenuMgr::LEVEL_ICON_MAIN);
  Menus().Activate(DialogMenuMgr::LEVEL_ICON_MAIN);
  root.Init(&P());
  Settle();
  for (size_t i = 0; i < root.item.size(); ++i)
    if (root.item[i].str == "s308") root.selected = static_cast<int>(i);
  root.Select(&P());
  ASSERT_EQ(HUD::State().modalDialog.size(), 1u);
  EXPECT_EQ(HUD::State().modalDialog[0].title, u"s446");
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_ICON_MAIN);
}

TEST_F(LevelLevelsTest, WhichNodesOpenTheConfirmation) {
  struct Case {
    const char* name;
    int node;
    bool remove;
    int black, gray;
    std::vector<int> unlocked;  // node counts set before, as node, count pairs
    int startingClass;
    int opensType;  // -1: stays on the tree
  } cases[] = {
      {"reachable and paid", 17, false, 1, 0, {}, -1, AcceptLevel::TYPE_UNLOCK},
      {"at its max", 17, false, 9, 0, {17, 5}, -1, -1},
      {"short of pearls", 19, false, 1, 0, {18, 1}, -1, -1},
      {"not reachable", 19, false, 5, 0, {}, -1, -1},
      {"a starting class", 18, false, 5, 0, {}, 18, -1},
      {"removal paid in gray", 17, true, 0, 1, {17, 2}, -1, AcceptLevel::TYPE_REMOVE},
      {"removal without gray pearls", 17, true, 0, 0, {17, 2}, -1, -1},
      {"removal of a class under a higher one", 18, true, 0, 5, {18, 1, 19, 1}, -1, -1},
      {"removal of the highest of a class", 19, true, 0, 5, {18, 1, 19, 1}, -1, AcceptLevel::TYPE_REMOVE},
  };
  for (const Case& c : cases) {
    Player& p = P();
    p.playerInv.inventory = {};
    if (c.black) Give("black_pearl", c.black, 0);
    if (c.gray) Give("gray_pearl", c.gray, 1);
    p.stats.treeUnlocks = {};
    p.stats.treeUnlocks[16] = 1;
    for (size_t i = 0; i + 1 < c.unlocked.size(); i += 2)
      p.stats.treeUnlocks[static_cast<size_t>(c.unlocked[i])] = c.unlocked[i + 1];
    p.stats.classUnlocks = {c.startingClass, -1};
    p.stats.UpdateStats();
    OpenTree(c.node);
    Press(c.remove ? &Player::keyYToggle : &Player::keyAccept);
    Settle();
    if (c.opensType < 0) {
      EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_SKILL_TREE) << c.name;
    } else {
      ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP) << c.name;
      EXPECT_EQ(Confirm().type, c.opensType) << c.name;
      EXPECT_EQ(Confirm().cost, SkillTree::State().nodes[static_cast<size_t>(c.node)].cost) << c.name;
    }
  }
}

TEST_F(LevelLevelsTest, UnlockPaysAndRemovalRefundsExactlyTheCostAlsoWithNoRoom) {
  struct Case {
    const char* name;
    bool fullInventory;
    int blackBefore;
  } cases[] = {{"room", false, 0}, {"every slot taken", true, 0}, {"a full pearl stack", false, 99}};
  for (const Case& c : cases) {
    NewWorld();
    PlaceHero();
    Player& p = P();
    Give("gray_pearl", 3, 0);
    if (c.blackBefore) Give("black_pearl", c.blackBefore, 1);
    if (c.fullInventory)
      for (int i = 1; i < PlayerInv::TOTAL_INVENTORY; ++i) Give("plain_sword", 1, i);
    p.stats.treeUnlocks[18] = 1;
    p.stats.treeUnlocks[19] = 1;
    p.stats.UpdateStats();
    ASSERT_EQ(p.stats.itemClass[SkillNode::TYPE_SWORD_CLASS], 2) << c.name;
    OpenTree(19);
    Press(&Player::keyYToggle);
    Settle();
    ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP) << c.name;
    Confirm().selected = AcceptLevel::ITEM_YES;
    Press(&Player::keyAccept);
    Settle();
    EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_SKILL_TREE) << c.name;
    EXPECT_EQ(p.stats.treeUnlocks[19], 0) << c.name;
    EXPECT_EQ(p.stats.itemClass[SkillNode::TYPE_SWORD_CLASS], 1) << c.name;
    EXPECT_EQ(p.playerInv.GetGrayPearlCount(), 1) << c.name;
    EXPECT_EQ(BlackPearlsEverywhere(), c.blackBefore + 2) << c.name;
  }

  // Unlocking takes the cost in black pearls and raises the count.
  NewWorld();
  PlaceHero();
  Player& p = P();
  Give("black_pearl", 3, 0);
  const int strengthBefore = p.stats.stat[PlayerStats::STAT_STR];
  OpenTree(17);
  Press(&Player::keyAccept);
  Settle();
  ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP);
  Confirm().selected = AcceptLevel::ITEM_YES;
  Press(&Player::keyAccept);
  EXPECT_EQ(p.stats.treeUnlocks[17], 1);
  EXPECT_GT(p.stats.stat[PlayerStats::STAT_STR], strengthBefore);
  EXPECT_EQ(p.playerInv.GetBlackPearlCount(), 2);
}

TEST_F(LevelLevelsTest, TheStickLeadsToTheNearestNodeInItsDirection) {
  struct Case {
    Vector2 dir;  // y up
    int expected;
  } cases[] = {
      {Vector2(1, 0), 17},      // the hidden node 3 is nearer but has no picture
      {Vector2(0, -1), 18},     // down the screen
      {Vector2(-1, 0), 1},      // nodes 1 and 2 score the same: the first wins
      {Vector2(0, 1), -1},      // nothing within a radian of up
      {Vector2(0.5f, -1), 18},  // off by 0.46 rad from 18, 1.1 from 17
  };
  OpenTree(16);
  for (const Case& c : cases) EXPECT_EQ(Tree().FindNeighbour(c.dir), c.expected) << c.dir.X << "," << c.dir.Y;

  // The d-pad moves the selection the same way.
  Press(&Player::keyRight);
  EXPECT_EQ(Tree().selItem, 17);
}

}  // namespace
