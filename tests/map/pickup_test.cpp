// Pickups: reading drop strings, loot walking out of a wall, the fall to the
// ground, reach, collecting in co-op through the use button, full
// inventories, full tables and boss rewards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "content/LootCodes.h"
#include "map/PickupMgr.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

// Filled by Capture for as long as the fixture has it installed as the console sink, so a test can
// count the messages a call printed. Tests clear it just before the call they want to measure.
std::vector<std::string> g_lines;
// The sink is handed a view, so the text is copied into a string of its own before the call
// returns.
void Capture(std::string_view line) { g_lines.emplace_back(line); }

// Rows are 32 px high, so row 50 starts at 50 * 32 = 1600. The two constants describe the same
// edge and must change together.
constexpr float kFloorY = 1600;  // top of row 50
constexpr int kFloorRow = 50;

// Drives the pickup table directly: a test drops loot into a slot, collects or updates it, then
// reads the slot and the players' inventories back. The helpers look state up afresh on every
// call, so they stay valid after a NewWorld().
class PickupTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    ParticleManager::Init();
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "vesk1", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_VESK_POUCH);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "health_shard", Consumables::TYPE_QUICK_USE,
               Consumables::FLAGS_HEALTH_SHARD);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "arrow", Consumables::TYPE_ARROW, Consumables::FLAGS_ARROW);
    AddLootDef(LootCatalog::CATEGORY_KEYS, "cellkey");
    // The dice and the pearl carry the same flag and differ in type alone. The sharing test
    // expects different answers for them, so the flag cannot be what decides.
    AddLootDef(LootCatalog::CATEGORY_MATERIALS, "dice", Materials::TYPE_DICE, Materials::FLAGS_BLACK_PEARL);
    AddLootDef(LootCatalog::CATEGORY_MATERIALS, "pearl", Materials::TYPE_BLACK, Materials::FLAGS_BLACK_PEARL);
    AddLootDef(LootCatalog::CATEGORY_MATERIALS, "novaruby", Materials::TYPE_RED, Materials::FIRE_NOVA);
    AddLootDef(LootCatalog::CATEGORY_MAGIC, "spark");
    // The floor is three rows thick, 50 to 52, and 100 columns of 64 px wide, so it spans x 0 to
    // 6400.
    Paint(0, kFloorRow, 99, kFloorRow + 2, Map::COL_FULL);
    g_lines.clear();
    GameConsole::SetSink(&Capture);
    // A fixed seed makes whatever is drawn from Rand repeat from run to run.
    Rand::Seed(7);
  }
  void TearDown() override {
    // The sink is a global setting and would outlive this test, so it is taken out before the base
    // fixture tears the world down.
    GameConsole::SetSink(nullptr);
    CharTest::TearDown();
  }

  Player& P(int i) { return *PlayerMgr::State().player[i]; }
  // Player 0 main and player 1 co-op, each with a hero on the floor.
  void StartCoop(Vector2 mainAt, Vector2 coopAt) {
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = 1;
    P(0).active = P(1).active = true;
    Hero(mainAt);
    Character& c = Spawn("hero", coopAt, 1, Character::TEAM_GOOD_GUYS);
    // Pickups are out of reach for a character in the air, so the partner must be put on the
    // ground explicitly before it can collect.
    c.state = Character::STATE_GROUND;
  }
  // How many of item `id` the player holds.
  static int Holds(const Player& p, const std::string& id) {
    // Counts are added up over the whole inventory, so a stackable item split over several entries
    // still gives its full number.
    int n = 0;
    for (const InvLoot& l : p.playerInv.inventory)
      if (!l.Empty() && l.name == id) n += l.count;
    return n;
  }
  // A consolation may be either of the two items; their sum lets a test expect "one consolation"
  // without depending on which was given.
  static int Consolations(const Player& p) { return Holds(p, "vesk1") + Holds(p, "health_shard"); }
  static Pickup& Slot(int i) { return PickupMgr::State().pickup[static_cast<size_t>(i)]; }
};

TEST_F(PickupTest, DropStringsBecomeItemsAndBadStringsAreSkipped) {
  // A drop string is a name, or a name and a count split by a slash; without a slash the count is
  // 1. A count must be a whole positive number, so an empty one, 0, -2 and 3x are each rejected
  // with one message. 2000000000 still fits a 32-bit int and is cut down to the stack limit, while
  // 99999999999 does not fit and is rejected.
  struct Case {
    std::vector<std::string> drops;
    std::vector<std::pair<std::string, int>> items;
    int logged;
  } cases[] = {
      {{"w1"}, {{"w1", 1}}, 0},
      {{"arrow/12", "w3"}, {{"arrow", 12}, {"w3", 1}}, 0},
      {{"arrow/abc", "w3"}, {{"w3", 1}}, 1},
      {{"arrow/", "arrow/0", "arrow/-2", "arrow/3x", "/4"}, {}, 5},
      {{"nosuchthing/2", "arrow/99999999999"}, {}, 2},
      {{"nosuchthing", "w2/2"}, {{"w2", 2}}, 1},
      {{"arrow/2000000000"}, {{"arrow", PlayerInv::AMMO_STACK_LIMIT}}, 0},
  };
  for (const Case& k : cases) {
    NewWorld();
    g_lines.clear();
    const int slot = PickupMgr::Drop(k.drops, Vector2(500, 1000), "");
    SCOPED_TRACE(k.drops.front());
    int skipped = 0;
    // Matching on the word keeps any other console output from upsetting the count.
    for (const std::string& line : g_lines) skipped += line.find("skipped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(skipped, k.logged);
    if (k.items.empty()) {
      EXPECT_EQ(slot, -1) << "nothing to pick up takes no slot";
      EXPECT_EQ(PickupMgr::Count(), 0);
      continue;
    }
    ASSERT_EQ(slot, 0);
    const Pickup& p = Slot(0);
    ASSERT_EQ(p.loot.size(), k.items.size());
    for (size_t i = 0; i < k.items.size(); ++i) {
      EXPECT_EQ(p.loot[i].name, k.items[i].first);
      EXPECT_EQ(p.loot[i].count, k.items[i].second);
    }
  }
}

TEST_F(PickupTest, OnlyKeysAndStoryMaterialsAreShared) {
  const std::pair<const char*, bool> cases[] = {
      {"w1", false}, {"arrow/3", false}, {"dice", false}, {"cellkey", true}, {"pearl", true}, {"novaruby", true},
  };
  for (const auto& [id, shared] : cases) {
    // The ordinary w2 rides along in every drop, so one shared item is enough to make the whole
    // pickup shared, even when it is not the first.
    const int slot = PickupMgr::Drop({"w2", id}, Vector2(500, 1000), "");
    ASSERT_GE(slot, 0) << id;
    EXPECT_EQ(PickupMgr::IsSharedDrop(slot), shared) << id;
  }
}

TEST_F(PickupTest, LootInsideAWallWalksTowardTheMainPlayer32PxAtATime) {
  // A wall, cells 20..24 x 40..49, with the hero on the floor to its left.
  Paint(20, 40, 24, 49, Map::COL_FULL);
  Character& hero = Hero(Vector2(700, kFloorY));
  // The wall covers x 1280 to 1600. The way to the hero is (-800, 200), about 824.6 long, so a 32
  // px step moves about -31.04 in x and 7.76 in y. Seven steps reach x 1282.7, still inside; the
  // eighth reaches about (1251.6, 1462.1), which is free.
  const Vector2 start(1500, 1400);  // deep in the wall
  const int slot = PickupMgr::Drop({"w1"}, start, "");
  ASSERT_GE(slot, 0);
  const Vector2 end = Slot(slot).loc;
  Vector2 dir = hero.loc - start;
  dir = dir / std::sqrt(dir.X * dir.X + dir.Y * dir.Y);
  const float walked = std::sqrt((end - start).X * (end - start).X + (end - start).Y * (end - start).Y);
  const float steps = walked / 32;
  EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "whole steps only";
  EXPECT_NEAR((end - start).X, dir.X * walked, 0.01f) << "straight toward the hero";
  EXPECT_FALSE(CharCols::TestCol(end, false, 0)) << "out of the wall";
  // Going back one step must land in the wall again, which rules out an overshoot.
  EXPECT_TRUE(CharCols::TestCol(end - dir * 32, false, 0)) << "stops at the first free step";
  EXPECT_LT(end.X, 20 * 64.0f);

  // In line with the hero on one axis, or with no hero, it stays put.
  const int level = PickupMgr::Drop({"w1"}, Vector2(1500, kFloorY), "");
  // This point lies in the floor's top row, so it is in solid ground too, but its y equals the
  // hero's and it is not moved.
  EXPECT_EQ(Slot(level).loc, Vector2(1500, kFloorY));
  // Both the character and the player's link to it are removed, so there is no main hero left to
  // walk toward.
  hero.exists = false;
  PlayerMgr::State().player[0]->charIdx = -1;
  const int alone = PickupMgr::Drop({"w1"}, start, "");
  EXPECT_EQ(Slot(alone).loc, start);
}

// The drop starts at y 1540. Steps of 3 px take it to 1555, where the point 44 px below is at
// 1599; a sixth step would put that point at 1602, inside the floor, so it stays at 1555.
TEST_F(PickupTest, FallsThreePixelsAStepUntilTheFloorIs44PxBelow) {
  const int slot = PickupMgr::Drop({"w1"}, Vector2(500, kFloorY - 60), "");
  PickupMgr::Update(1.0f / 60.0f);
  EXPECT_EQ(Slot(slot).loc.Y, kFloorY - 60) << "no step until more than 1/60 s gathered";
  PickupMgr::Update(0.001f);
  EXPECT_EQ(Slot(slot).loc.Y, kFloorY - 57);
  // Each 0.02 s is longer than a step's 1/60 s, so 20 updates are far more than the four steps
  // still needed, and the rest of them check that it stays put.
  for (int i = 0; i < 20; ++i) PickupMgr::Update(0.02f);
  // It rests where one more step would put the point 44 px below inside
  // the floor.
  EXPECT_LT(Slot(slot).loc.Y + 44, kFloorY);
  EXPECT_GE(Slot(slot).loc.Y + 3 + 44, kFloorY);
  EXPECT_GT(ParticleManager::State().particleList[ParticleManager::BACK_ADD].totalParticles, 0) << "it glows";
}

// Both limits are exclusive: 119 and 63 px are in reach together, while 120 aside or 64 up or down
// fails even with the other offset at zero.
TEST_F(PickupTest, ReachIsBelow64PxUpOrDownAnd120PxAside) {
  const Vector2 at(1000, kFloorY);
  const struct {
    Vector2 offset;
    bool reach;
  } cases[] = {
      {{0, 0}, true},     {{119, 63}, true}, {{-119, -63}, true}, {{120, 0}, false},
      {{-120, 0}, false}, {{0, 64}, false},  {{0, -64}, false},
  };
  for (const auto& k : cases) {
    // An empty table puts the drop in slot 0, so GetPickup returning 0 means this pickup was found
    // and -1 means nothing was.
    NewWorld();
    Hero(at);
    PickupMgr::Drop({"w1"}, at + k.offset, "");
    EXPECT_EQ(PickupMgr::GetPickup(&P(0)) == 0, k.reach) << k.offset.X << "," << k.offset.Y;
  }
  // Not while in the air, even at the hero's feet.
  NewWorld();
  Hero(at).state = Character::STATE_AIR;
  PickupMgr::Drop({"w1"}, at, "");
  EXPECT_EQ(PickupMgr::GetPickup(&P(0)), -1) << "not while in the air";
}

// Who presses, the pickup's flag and what it holds, against what each
// player receives.
TEST_F(PickupTest, CoopPickupTable) {
  // In an ordinary drop the main player gets the real item whoever presses, and the partner a
  // consolation. Dice and keys are real for both. An overflow flag reserves the pickup for its
  // owner: the other player's press gives nothing and leaves it lying.
  enum Gets { NOTHING, ITEM, CONSOLATION };
  const struct Case {
    const char* what;
    int presser;
    std::string flag;
    const char* item;
    bool fromInventory;
    Gets main, coop;
    bool stays;
  } cases[] = {
      {"monster's sword, main presses", 0, "", "w1", false, ITEM, CONSOLATION, false},
      {"monster's sword, partner presses", 1, "", "w1", false, ITEM, CONSOLATION, false},
      {"dice are real for both", 1, "", "dice", false, ITEM, ITEM, false},
      {"a key is real for both", 1, "", "cellkey", false, ITEM, ITEM, false},
      {"thrown from an inventory", 1, "", "w1", true, NOTHING, CONSOLATION, false},
      {"main's overflow, main presses", 0, Pickup::MAIN_PLAYER_FLAG, "w1", false, ITEM, NOTHING, false},
      {"main's overflow, partner presses", 1, Pickup::MAIN_PLAYER_FLAG, "w1", false, NOTHING, NOTHING, true},
      {"partner's overflow, main presses", 0, Pickup::COOP_PLAYER_FLAG, "w1", false, NOTHING, NOTHING, true},
      {"partner's overflow, partner presses", 1, Pickup::COOP_PLAYER_FLAG, "w1", false, NOTHING, CONSOLATION, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewWorld();
    // The drop lies 50 px to the side of both heroes and 20 px up, so either can reach it and
    // distance never explains a row's result.
    StartCoop(Vector2(1000, kFloorY), Vector2(1100, kFloorY));
    for (int i = 0; i < 2; ++i) P(i).playerInv.Reset();
    const int slot = PickupMgr::Drop({k.item}, Vector2(1050, kFloorY - 20), k.flag);
    ASSERT_EQ(slot, 0);
    // Set by hand because Drop has no argument for it; it must be in place before the button is
    // pressed.
    Slot(slot).droppedByCharacter = k.fromInventory;
    Character* presser = CharMgr::GetPlayerCharacter(&P(k.presser));
    ASSERT_NE(presser, nullptr);
    // Going through the use button, not AddToInv, covers the search for a pickup in reach as well
    // as the handing out.
    CharCols::CheckInteraction(presser);
    // The real item is looked for first. Both tests want exactly one, so a player given the
    // expected thing twice does not match its row.
    const Gets got[2] = {Holds(P(0), k.item) == 1  ? ITEM
                         : Consolations(P(0)) == 1 ? CONSOLATION
                                                   : NOTHING,
                         Holds(P(1), k.item) == 1  ? ITEM
                         : Consolations(P(1)) == 1 ? CONSOLATION
                                                   : NOTHING};
    EXPECT_EQ(got[0], k.main);
    EXPECT_EQ(got[1], k.coop);
    EXPECT_EQ(Slot(slot).exists, k.stays);
  }
}

// Collecting loot with a story key sets the player flag made of the key plus "_pkp". A later
// pickup with the same key finds that flag and pays in pouches instead.
TEST_F(PickupTest, AStoryKeyPickupGivesVeskToWhoeverTookItBefore) {
  Hero(Vector2(1000, kFloorY));
  Player& p = P(0);
  const int first = PickupMgr::Drop({"w1", "arrow/5"}, Vector2(1000, kFloorY - 20), "cellar_chest");
  ASSERT_TRUE(PickupMgr::AddToInv(first, &p));
  EXPECT_EQ(Holds(p, "w1"), 1);
  EXPECT_EQ(Holds(p, "arrow"), 5);
  EXPECT_TRUE(p.GetFlag("cellar_chest_pkp"));
  const int again = PickupMgr::Drop({"w1", "arrow/5"}, Vector2(1000, kFloorY - 20), "cellar_chest");
  ASSERT_TRUE(PickupMgr::AddToInv(again, &p));
  EXPECT_EQ(Holds(p, "w1"), 1);
  // The five arrows are one item in the drop, so the sword and the arrows make two pouches, not
  // six.
  EXPECT_EQ(Holds(p, "vesk1"), 2) << "one Vesk pouch per item";
  // A spell already known is worth a pouch too.
  InvLoot known;
  known.InitFromName("spark");
  p.playerInv.Add(known, false, 1);
  const int spell = PickupMgr::Drop({"spark"}, Vector2(1000, kFloorY - 20), "");
  PickupMgr::AddToInv(spell, &p);
  EXPECT_EQ(Holds(p, "spark"), 1);
  EXPECT_EQ(Holds(p, "vesk1"), 3);
}

TEST_F(PickupTest, AFullInventoryPutsTheItemBackWithThePlayersOwnFlag) {
  for (int who = 0; who < 2; ++who) {
    SCOPED_TRACE(who == 0 ? "main" : "co-op");
    NewWorld();
    StartCoop(Vector2(1000, kFloorY), Vector2(2000, kFloorY));
    Player& p = P(who);
    InvLoot w;
    w.InitFromName("w4");
    // The inventory is filled to its limit with a different item, so neither w1 nor w2 has room.
    for (int i = 0; i < PlayerInv::COUNTED_LIMIT; ++i) ASSERT_GE(p.playerInv.Add(w, false, 1), 0);
    // Dropped far from both heroes, so finding the returned items above the player proves they
    // were placed anew and not left where they lay.
    const int slot = PickupMgr::Drop({"w1", "w2"}, Vector2(5000, kFloorY - 20), "");
    Slot(slot).isSharedDrop = true;  // kept by the re-drop
    ASSERT_TRUE(PickupMgr::AddToInv(slot, &p));
    EXPECT_FALSE(Slot(slot).exists);
    EXPECT_EQ(Holds(p, "w1"), 0);
    const Vector2 above = CharMgr::GetPlayerCharacter(&p)->loc - Vector2(0, 50);
    std::vector<std::string> back;
    // Each item that did not fit comes back as a pickup of its own, and walking the table in slot
    // order also checks that they keep their order.
    for (const Pickup& k : PickupMgr::State().pickup) {
      if (!k.exists) continue;
      back.push_back(k.loot[0].name);
      EXPECT_NE(k.ID, slot) << "the slot being collected is not reused";
      EXPECT_EQ(k.loc, above);
      EXPECT_EQ(k.flag, who == 0 ? Pickup::MAIN_PLAYER_FLAG : Pickup::COOP_PLAYER_FLAG);
      EXPECT_TRUE(k.isSharedDrop);
    }
    EXPECT_EQ(back, (std::vector<std::string>{"w1", "w2"}));
  }
}

TEST_F(PickupTest, AFullTableRecyclesTheOldestOrdinaryPickupAndKeepsKeys) {
  // Slot 0 a key, slot 1 an overflow, slot 2 story loot, the rest ordinary.
  ASSERT_EQ(PickupMgr::Drop({"cellkey"}, Vector2(100, 100), ""), 0);
  ASSERT_EQ(PickupMgr::Drop({"w1"}, Vector2(100, 100), Pickup::MAIN_PLAYER_FLAG), 1);
  ASSERT_EQ(PickupMgr::Drop({"w1"}, Vector2(100, 100), "crypt_chest"), 2);
  for (int i = 3; i < PickupMgr::MAX_PICKUPS; ++i) ASSERT_EQ(PickupMgr::Drop({"w1"}, Vector2(), ""), i);
  // Slot 3 was taken and set again: now slot 4 is the oldest ordinary one.
  Slot(3).exists = false;
  // A free slot is used before anything is recycled. The refill makes slot 3 the newest, so the
  // next victims are 4 and then 5: age goes by when a pickup was dropped, not by its slot number.
  ASSERT_EQ(PickupMgr::Drop({"w2"}, Vector2(), ""), 3);
  EXPECT_EQ(PickupMgr::Drop({"w3"}, Vector2(300, 300), ""), 4);
  EXPECT_EQ(Slot(4).loot[0].name, "w3");
  EXPECT_EQ(Slot(4).loc, Vector2(300, 300));
  EXPECT_EQ(PickupMgr::Drop({"w3"}, Vector2(), ""), 5);
  EXPECT_EQ(Slot(0).loot[0].name, "cellkey");
  EXPECT_EQ(Slot(1).flag, Pickup::MAIN_PLAYER_FLAG);
  EXPECT_EQ(Slot(2).flag, "crypt_chest");
  EXPECT_EQ(PickupMgr::Count(), PickupMgr::MAX_PICKUPS);

  // A drop with nothing valid leaves the oldest as it was.
  EXPECT_EQ(PickupMgr::Drop({"nosuchthing"}, Vector2(), ""), -1);
  // Slot 6 is next in line after 4 and 5. It survives because the drop strings are checked before
  // a slot is given up.
  EXPECT_EQ(Slot(6).loot[0].name, "w1");

  // With nothing ordinary left the drop is lost, and says so.
  for (Pickup& k : PickupMgr::State().pickup) k.flag = Pickup::COOP_PLAYER_FLAG;
  // Earlier drops have already printed messages, so the list is emptied to count just the one for
  // the lost drop.
  g_lines.clear();
  EXPECT_EQ(PickupMgr::Drop({"w1"}, Vector2(), ""), -1);
  EXPECT_EQ(g_lines.size(), 1u);
}

TEST_F(PickupTest, BossRewardsGoStraightToBothInventoriesEvenWithAFullTable) {
  StartCoop(Vector2(1000, kFloorY), Vector2(2000, kFloorY));
  // Keys are not recycled, so with the table full of them an ordinary drop would find no slot.
  for (int i = 0; i < PickupMgr::MAX_PICKUPS; ++i) PickupMgr::Drop({"cellkey"}, Vector2(), "");
  PickupMgr::DropAndPickup({"w5", "arrow/3"}, "boss_reward");
  EXPECT_EQ(Holds(P(0), "w5"), 1);
  EXPECT_EQ(Holds(P(0), "arrow"), 3);
  // The sword and the stack of three arrows count as two items, hence two consolations.
  EXPECT_EQ(Consolations(P(1)), 2) << "the partner is consoled for each item";
  EXPECT_TRUE(P(0).GetFlag("boss_reward_pkp"));
  EXPECT_EQ(PickupMgr::Count(), PickupMgr::MAX_PICKUPS) << "no slot touched";
}

TEST_F(PickupTest, AFullTableUpdatesWithoutAllocating) {
  for (int i = 0; i < PickupMgr::MAX_PICKUPS; ++i)
    ASSERT_GE(PickupMgr::Drop({"w1", "arrow/3"}, Vector2(100.0f + 20 * i, 200), ""), 0);
  // One step runs before counting starts, so that first-use allocations fall outside the measured
  // frames.
  PickupMgr::Update(0.02f);  // a first step
  ParticleManager::UpdateParticles();
  const AllocScope scope;
  // 120 frames of 0.02 s are 2.4 s, or about 144 steps of 3 px. That is some 432 px from y 200,
  // well short of the floor, so the pickups are still falling while allocations are counted.
  for (int frame = 0; frame < 120; ++frame) {
    PickupMgr::Update(0.02f);
    ParticleManager::UpdateParticles();
  }
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_GT(Slot(255).loc.Y, 200) << "they fell";
}

}  // namespace
