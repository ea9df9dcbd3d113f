// The inventory's rules beyond adding (values, consuming, runes, the stored
// form, quick selection) and the player's statistics.
#include <gtest/gtest.h>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "content/LootCodes.h"
#include "content/SkillTree.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using LC = LootCatalog;

class InvRulesTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    hero = &Hero(Vector2(500, 500));
    p = PlayerMgr::player[0];
    p->playerInv.Reset();
  }
  void TearDown() override {
    SkillTree::Reset();
    CharTest::TearDown();
  }
  LootDef& Def(int cat, const std::string& name, int type = 0, int flags = 0) {
    LootDef d(cat);
    d.name = name;
    d.type = type;
    d.flags = flags;
    auto& list = world_.loot.category[static_cast<size_t>(cat)].loot;
    list.push_back(d);
    return list.back();
  }
  InvLoot Item(const char* id) {
    InvLoot l;
    l.InitFromName(id);
    return l;
  }
  Character* hero = nullptr;
  Player* p = nullptr;
};

TEST_F(InvRulesTest, ValuesFollowElementUpgradesAndTheShieldCap) {
  LootDef& fire = Def(LC::CATEGORY_WEAPON, "fire_sword", LootDef::WEAP_TYPE_SWORD, LootDef::WEAP_FLAG_FIRE);
  fire.values[LootDef::WEAP_ATTACK] = 100;
  fire.values[LootDef::WEAP_DMG_LIT] = 30;
  fire.upgradeFac = 1.1f;
  LootDef& plain = Def(LC::CATEGORY_WEAPON, "plain_sword", LootDef::WEAP_TYPE_SWORD);
  plain.values[LootDef::WEAP_ATTACK] = 40;
  plain.values[LootDef::WEAP_DMG_FIRE] = 25;
  LootDef& shield = Def(LC::CATEGORY_SHIELD, "big_shield");
  shield.values[LootDef::SHIELD_PHYS] = 95;
  shield.upgradeFac = 1.2f;
  InvLoot f = Item("fire_sword");
  EXPECT_FLOAT_EQ(f.GetValue(LootDef::WEAP_ATTACK, p), 50);
  EXPECT_FLOAT_EQ(f.GetValue(LootDef::WEAP_DMG_FIRE, p), 50);
  EXPECT_FLOAT_EQ(f.GetValue(LootDef::WEAP_DMG_LIT, p), 0) << "only its own element";
  f.upgrade = 2;
  EXPECT_NEAR(f.GetValue(LootDef::WEAP_ATTACK, p), 60.5f, 1e-3f);
  EXPECT_NEAR(f.GetValue(LootDef::WEAP_DMG_FIRE, p), 60.5f, 1e-3f);
  InvLoot w = Item("plain_sword");
  EXPECT_FLOAT_EQ(w.GetValue(LootDef::WEAP_ATTACK, p), 40);
  EXPECT_FLOAT_EQ(w.GetValue(LootDef::WEAP_DMG_FIRE, p), 0) << "no element: attack only";
  InvLoot s = Item("big_shield");
  for (int u : {0, 1, 7}) {
    s.upgrade = u;
    EXPECT_LE(s.GetValue(LootDef::SHIELD_PHYS, p), 100) << u;
  }
  s.upgrade = 0;
  EXPECT_FLOAT_EQ(s.GetValue(LootDef::SHIELD_PHYS, p), 95);
  // Upgrade numerals in the name.
  f.upgrade = 3;
  f.title.clear();
  EXPECT_EQ(f.GetName(), fire.titleStr + " III");
}

TEST_F(InvRulesTest, ACreedItemStaysAtZeroWhileAPotionEmptiesItsSlots) {
  Def(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  InvLoot creed = Item("potion");
  creed.ivrenholdConsumableCreed = 3;
  const int c = inv.Add(creed, false, 1);
  eq.consumable[0] = {creed.catalogIdx, LC::CATEGORY_CONSUMABLE, c};
  EXPECT_FALSE(inv.RemoveConsumable(c, hero, false));
  ASSERT_NE(inv.GetLoot(c), nullptr);
  EXPECT_EQ(inv.GetLoot(c)->count, 0);
  EXPECT_TRUE(inv.RemoveConsumable(c, hero, true));
  EXPECT_EQ(inv.GetLoot(c), nullptr);

  const int pot = inv.Add(Item("potion"), true, 1);
  ASSERT_GE(pot, 0);
  int slot = -1;
  for (int i = 0; i < CharEquipment::CONSUMABLE_TOTAL; ++i)
    if (eq.consumable[static_cast<size_t>(i)].invIdx == pot) slot = i;
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(inv.RemoveConsumable(pot, hero, false));
  EXPECT_EQ(inv.GetLoot(pot), nullptr);
  EXPECT_EQ(eq.consumable[static_cast<size_t>(slot)].catalogIdx, -1);
  EXPECT_FALSE(inv.RemoveConsumable(-1, hero, false));
}

TEST_F(InvRulesTest, DrinkingAPotionHealsAndUsesItUp) {
  Def(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
  Def(LC::CATEGORY_CONSUMABLE, "idol", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_ICON_THREE);
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  const int pot = inv.Add(Item("potion"), true, 2);
  const int idol = inv.Add(Item("idol"), true, 1);
  eq.selConsumable = 0;
  hero->UseItem();
  EXPECT_TRUE(hero->buffs.Active(15)) << "fast heal of the maximum HP";
  EXPECT_EQ(inv.GetLoot(pot)->count, 1);
  hero->UseItem();
  EXPECT_EQ(inv.GetLoot(pot), nullptr);
  EXPECT_EQ(eq.selConsumable, 1) << "the next filled slot";
  hero->UseItem();  // an idol outside a shrine is not used up
  EXPECT_EQ(inv.GetLoot(idol)->count, 1);
}

TEST_F(InvRulesTest, RunesOneFiveAndSixAwardTwentyFiveTwentySixAndNothing) {
  for (int r = 0; r < 6; ++r) Def(LC::CATEGORY_RING, "rune" + std::to_string(r), Rings::TYPE_RUNE, r);
  PlayerInv& inv = p->playerInv;
  const int expected[6] = {25, -1, -1, -1, 26, -1};
  for (int r = 0; r < 6; ++r) {
    InvLoot& slot = inv.inventory[static_cast<size_t>(r)];
    slot = Item(("rune" + std::to_string(r)).c_str());
    EXPECT_EQ(inv.UpdateRunes(&slot), expected[r]) << "rune " << r + 1;
  }
}

TEST_F(InvRulesTest, TheStoredInventoryRoundTripsAndRefusesFieldsOutOfRange) {
  Def(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
  PlayerInv& inv = p->playerInv;
  InvLoot l = Item("potion");
  l.upgrade = 3;
  l.elemental = InvLoot::ELEMENTAL_HOLY;
  const int at = inv.Add(l, false, 7);
  auto bytesOf = [&inv] {
    BinaryWriter w;
    inv.Write(w);
    return w.Bytes();
  };
  const std::vector<uint8_t> good = bytesOf();
  {
    PlayerInv empty;
    BinaryWriter w;
    empty.Write(w);
    EXPECT_EQ(w.Bytes(), std::vector<uint8_t>(PlayerInv::TOTAL_INVENTORY, 0)) << "an empty inventory";
  }
  PlayerInv back;
  BinaryReader r(good, "save");
  back.Read(r);
  ASSERT_NE(back.GetLoot(at), nullptr);
  EXPECT_EQ(back.GetLoot(at)->count, 7);
  EXPECT_EQ(back.GetLoot(at)->upgrade, 3);
  EXPECT_EQ(back.GetLoot(at)->elemental, InvLoot::ELEMENTAL_HOLY);

  struct Case {
    const char* field;
    int category, upgrade, elemental;
  } cases[] = {{"category", 8, 0, 0}, {"category", -1, 0, 0}, {"upgrade", 4, 8, 0},
               {"upgrade", 4, -1, 0}, {"enchantment", 4, 0, 7}, {"enchantment", 4, 0, -1}};
  for (const Case& c : cases) {
    inv.inventory[static_cast<size_t>(at)].category = c.category;
    inv.inventory[static_cast<size_t>(at)].upgrade = c.upgrade;
    inv.inventory[static_cast<size_t>(at)].elemental = c.elemental;
    BinaryReader bad(bytesOf(), "save");
    try {
      back.Read(bad);
      ADD_FAILURE() << c.field << " accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
    EXPECT_EQ(back.GetLoot(at)->count, 7) << "a failed read keeps the inventory";
  }
  // The potion's index read in the weapon category lies outside it: empty.
  inv.inventory[static_cast<size_t>(at)] = Item("potion");
  inv.inventory[static_cast<size_t>(at)].catalogIdx = 40;
  inv.inventory[static_cast<size_t>(at)].name = "potion";
  inv.inventory[static_cast<size_t>(at)].category = LC::CATEGORY_RING;
  BinaryReader outside(bytesOf(), "save");
  back.Read(outside);
  EXPECT_EQ(back.GetLoot(at), nullptr);
}

TEST_F(InvRulesTest, QuickSelectionStepsRoundTheTwelveSlotsOverGaps) {
  Def(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
  Def(LC::CATEGORY_MAGIC, "heal", Magic::TYPE_HOLY_INCANTATION, Magic::FLAGS_HEAL);
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  const int pot = inv.Add(Item("potion"), false, 1);
  const int heal = inv.Add(Item("heal"), false, 1);
  eq.consumable[1] = {0, LC::CATEGORY_CONSUMABLE, pot};
  eq.consumable[4] = {0, LC::CATEGORY_CONSUMABLE, pot};
  eq.incantation[2] = {0, LC::CATEGORY_MAGIC, heal};
  eq.selConsumable = 1;
  auto press = [&](bool right) {
    hero->keys.keyDpadRight = right;
    hero->keys.keyDpadLeft = !right;
    inv.NavigateConsumables(*hero);
    return eq.selectedUseRow == 0 ? eq.selConsumable : 6 + eq.selIncantation;
  };
  EXPECT_EQ(press(true), 4);
  EXPECT_EQ(press(true), 8);
  EXPECT_EQ(press(true), 1) << "from the incantations round to the consumables";
  EXPECT_EQ(press(false), 8);
  EXPECT_EQ(inv.useSlide, -1);
  // A slot pointing at an emptied inventory slot reads as empty.
  inv.inventory[static_cast<size_t>(heal)].Clear();
  EXPECT_EQ(press(true), 1);
}

TEST_F(InvRulesTest, StatisticsFollowTheCapsRingsAndTree) {
  PlayerStats& s = p->stats;
  s.Reset();
  for (int v : s.stat) EXPECT_EQ(v, 5) << "a reset recomputes from 5";
  EXPECT_FLOAT_EQ(s.GetHP(), 100);  // 102 cut to a multiple of 5
  Def(LC::CATEGORY_RING, "hp_to_mp", Rings::TYPE_RING, Rings::RING_HP_TO_MP);
  const int ring = p->playerInv.Add(Item("hp_to_mp"), false, 1);
  hero->equipment.ring[0] = {p->playerInv.inventory[static_cast<size_t>(ring)].catalogIdx, LC::CATEGORY_RING, ring};
  EXPECT_FLOAT_EQ(s.GetHP(), 50);  // 51 cut
  hero->equipment.ring[0].Reset();

  s.stat[PlayerStats::STAT_MAG] = 8;
  s.stat[PlayerStats::STAT_WIS] = 3;
  EXPECT_FLOAT_EQ(s.GetMP(), 43);
  s.stat[PlayerStats::STAT_MAG] = s.stat[PlayerStats::STAT_WIS] = 7;
  EXPECT_FLOAT_EQ(s.GetMP(), 0);
  s.stat[PlayerStats::STAT_STR] = 70;
  EXPECT_FLOAT_EQ(s.GetCappedStat40(PlayerStats::STAT_STR), 52);
  EXPECT_FLOAT_EQ(s.GetLightlyCappedStat40(PlayerStats::STAT_STR), 60);

  // A greatsword at exactly its requirement is two-handed only.
  LootDef& gs = Def(LC::CATEGORY_WEAPON, "greatsword", LootDef::WEAP_TYPE_GREATSWORD);
  gs.values[LootDef::WEAP_REQ_PRIM] = 3;
  s.itemClass[SkillNode::TYPE_SWORD_CLASS] = 3;
  EXPECT_EQ(s.Equippable(&gs), PlayerStats::EQUIPPABLE_TWO_HANDED);
  s.itemClass[SkillNode::TYPE_SWORD_CLASS] = 4;
  EXPECT_EQ(s.Equippable(&gs), PlayerStats::EQUIPPABLE_TRUE);
  s.itemClass[SkillNode::TYPE_SWORD_CLASS] = 2;
  EXPECT_EQ(s.Equippable(&gs), PlayerStats::EQUIPPABLE_FALSE);

  // STR nodes: value 1 counts the purchases, a larger value counts once.
  SkillTree::nodes.resize(2);
  for (SkillNode& n : SkillTree::nodes) {
    n.type = SkillNode::TYPE_STR;
    n.img = 0;
  }
  SkillTree::nodes[0].value = 1;
  SkillTree::nodes[1].value = 4;
  s.treeUnlocks[0] = 3;
  s.UpdateStats();
  EXPECT_EQ(s.stat[PlayerStats::STAT_STR], 5 + 3);
  s.treeUnlocks[0] = 0;
  s.treeUnlocks[1] = 3;
  s.UpdateStats();
  EXPECT_EQ(s.stat[PlayerStats::STAT_STR], 5 + 4);
}

}  // namespace
}  // namespace chartest
