// The inventory's rules beyond adding (values, consuming, runes, the stored
// form, quick selection) and the player's statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "content/LootCodes.h"
#include "content/SkillTree.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "shell/Content.h"
#include "tests/character/CharFixture.h"
#include "tests/support/Equip.h"

namespace chartest {
namespace {

using LC = LootCatalog;

// Compares hand-worked numbers for item values, attributes, weight classes and drop rates with
// what the inventory and the statistics answer, and follows items through use, storage and
// removal. SetUp places player 0's hero with an empty inventory; the tests define loot with Def,
// then make an instance with Item or, through Held, add it and get a slot pointing at it. Clearing
// the inventory entry behind a slot leaves the slot stale, and several tests demand that it then
// reads as empty. GameState, SkillTree and the particle pools are shared state that the tests
// prepare themselves.
class InvRulesTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    PlaceHero();
  }
  // The hero of player 0 with an empty inventory.
  void PlaceHero() {
    // Sets both pointers again, so this has to be called after NewWorld before hero or p is used.
    hero = &Hero(Vector2(500, 500));
    p = PlayerMgr::State().player[0];
    p->playerInv.Reset();
  }
  LootDef& Def(int cat, const std::string& name, int type = 0, int flags = 0) {
    return AddLootDef(cat, name, type, flags);
  }
  InvLoot Item(const char* id) {
    InvLoot l;
    l.InitFromName(id);
    return l;
  }
  // Adds `id` to the inventory and returns an equipment slot pointing at it.
  EquippedLoot Held(const char* id, int count = 1) {
    // The slot is not part of the character until the caller assigns it, which lets a test hold an
    // item that no use slot shows.
    EquippedLoot slot;
    equip::Equip(*p, slot, id, count);
    return slot;
  }
  OwnContent content_;
  Character* hero = nullptr;
  Player* p = nullptr;
};

TEST_F(InvRulesTest, ValuesFollowElementUpgradesAndTheShieldCap) {
  // The fire flag splits the attack of 100 into 50 physical and 50 fire. The WEAP_DMG_LIT value of
  // 30 belongs to another element and is ignored.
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
  // Each upgrade multiplies by upgradeFac: 50 * 1.1 * 1.1 is 60.5.
  EXPECT_NEAR(f.GetValue(LootDef::WEAP_ATTACK, p), 60.5f, 1e-3f);
  EXPECT_NEAR(f.GetValue(LootDef::WEAP_DMG_FIRE, p), 60.5f, 1e-3f);
  InvLoot w = Item("plain_sword");
  EXPECT_FLOAT_EQ(w.GetValue(LootDef::WEAP_ATTACK, p), 40);
  EXPECT_FLOAT_EQ(w.GetValue(LootDef::WEAP_DMG_FIRE, p), 0) << "no element: attack only";
  InvLoot s = Item("big_shield");
  // At one upgrade 95 * 1.2 would be 114, and at seven far more, but a shield's SHIELD_PHYS is
  // held at 100.
  for (int u : {0, 1, 7}) {
    s.upgrade = u;
    EXPECT_LE(s.GetValue(LootDef::SHIELD_PHYS, p), 100) << u;
  }
  s.upgrade = 0;
  EXPECT_FLOAT_EQ(s.GetValue(LootDef::SHIELD_PHYS, p), 95);
  // Upgrade numerals in the name.
  f.upgrade = 3;
  // Emptied so that GetName has to form the name for upgrade 3 and cannot answer a title stored
  // earlier.
  f.title.clear();
  EXPECT_EQ(f.GetName(), fire.titleStr + " III");
}

TEST_F(InvRulesTest, ACreedItemStaysAtZeroWhileAPotionEmptiesItsSlots) {
  Def(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  InvLoot creed = Item("potion");
  // A creed above zero makes the entry outlast its last use: the count drops to 0 and the call
  // answers false. Passing true as the last argument removes it all the same.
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
  // Auto-selection picks the slot itself, so the test looks for the one pointing at the potion
  // instead of assuming an index.
  for (int i = 0; i < CharEquipment::CONSUMABLE_TOTAL; ++i)
    if (eq.consumable[static_cast<size_t>(i)].invIdx == pot) slot = i;
  ASSERT_GE(slot, 0);
  // Answers true because the last potion is gone, and the use slot that pointed at it is emptied
  // as well.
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
  // Auto-selection puts the two potions in use slot 0 and the idol in slot 1, where the selection
  // moves when the potions run out.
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
  // Indexed from 0 while the runes are counted from 1: rune0 gives 25, rune4 gives 26, and rune5,
  // the sixth, gives -1 for nothing.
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
    // An empty slot is stored as a single zero byte, so an empty inventory takes exactly
    // TOTAL_INVENTORY bytes.
    EXPECT_EQ(w.Bytes(), std::vector<uint8_t>(PlayerInv::TOTAL_INVENTORY, 0)) << "an empty inventory";
  }
  PlayerInv back;
  BinaryReader r(good, "save");
  back.Read(r);
  ASSERT_NE(back.GetLoot(at), nullptr);
  EXPECT_EQ(back.GetLoot(at)->count, 7);
  EXPECT_EQ(back.GetLoot(at)->upgrade, 3);
  EXPECT_EQ(back.GetLoot(at)->elemental, InvLoot::ELEMENTAL_HOLY);

  // Each row spoils one field, and the error must name that field. Category 8, upgrade 8 and
  // enchantment 7 are tried on the upper side, -1 on the lower.
  struct Case {
    const char* field;
    int category, upgrade, elemental;
  } cases[] = {{"category", 8, 0, 0}, {"category", -1, 0, 0}, {"upgrade", 4, 8, 0},
               {"upgrade", 4, -1, 0}, {"enchantment", 4, 0, 7}, {"enchantment", 4, 0, -1}};
  for (const Case& c : cases) {
    // Write stores these values as they are; the refusal comes from Read.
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
    // back still holds the potions from the good read, so Read must not change anything before the
    // whole block has proved valid.
    EXPECT_EQ(back.GetLoot(at)->count, 7) << "a failed read keeps the inventory";
  }
  // The potion's index read in the weapon category lies outside it: empty.
  inv.inventory[static_cast<size_t>(at)] = Item("potion");
  inv.inventory[static_cast<size_t>(at)].catalogIdx = 40;
  inv.inventory[static_cast<size_t>(at)].name = "potion";
  inv.inventory[static_cast<size_t>(at)].category = LC::CATEGORY_RING;
  BinaryReader outside(bytesOf(), "save");
  // A catalog index outside its category is no error, unlike the fields above: the slot simply
  // comes back empty.
  back.Read(outside);
  EXPECT_EQ(back.GetLoot(at), nullptr);
}

TEST_F(InvRulesTest, QuickSelectionStepsRoundTheTwelveSlotsOverGaps) {
  Def(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
  Def(LC::CATEGORY_MAGIC, "heal", Magic::TYPE_HOLY_INCANTATION, Magic::FLAGS_HEAL);
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  // Added without auto-selection, so the slots are filled just by the lines below. Two of them
  // share the one potion stack.
  const int pot = inv.Add(Item("potion"), false, 1);
  const int heal = inv.Add(Item("heal"), false, 1);
  eq.consumable[1] = {0, LC::CATEGORY_CONSUMABLE, pot};
  eq.consumable[4] = {0, LC::CATEGORY_CONSUMABLE, pot};
  eq.incantation[2] = {0, LC::CATEGORY_MAGIC, heal};
  eq.selConsumable = 1;
  // Maps both rows onto one ring of twelve: consumables are 0 to 5 and incantations 6 to 11, so
  // incantation slot 2 reads as 8.
  auto press = [&](bool right) {
    hero->keys.keyDpadRight = right;
    hero->keys.keyDpadLeft = !right;
    inv.NavigateConsumables(*hero);
    return eq.selectedUseRow == 0 ? eq.selConsumable : 6 + eq.selIncantation;
  };
  // Steps from 1 over the empty 2 and 3 to 4; the next press passes 5 to 7 and lands in the other
  // row at 8.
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
  // The ring halves the uncut 102 to 51; the cut to a multiple of 5 comes last.
  EXPECT_FLOAT_EQ(s.GetHP(), 50);  // 51 cut
  hero->equipment.ring[0].Reset();

  s.stat[PlayerStats::STAT_MAG] = 8;
  s.stat[PlayerStats::STAT_WIS] = 3;
  EXPECT_FLOAT_EQ(s.GetMP(), 43);
  s.stat[PlayerStats::STAT_MAG] = s.stat[PlayerStats::STAT_WIS] = 7;
  EXPECT_FLOAT_EQ(s.GetMP(), 0);
  s.stat[PlayerStats::STAT_STR] = 70;
  // The two caps differ in how much they take off: 70 counts as 52 under the first and as 60 under
  // the lighter one.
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
  SkillTree::State().nodes.resize(2);
  for (SkillNode& n : SkillTree::State().nodes) {
    n.type = SkillNode::TYPE_STR;
    n.img = 0;
  }
  SkillTree::State().nodes[0].value = 1;
  SkillTree::State().nodes[1].value = 4;
  // treeUnlocks[i] counts the purchases of nodes[i]. Three of the node worth 1 add 3, while three
  // of the node worth 4 add 4, not 12.
  s.treeUnlocks[0] = 3;
  // stat is a stored result, so changed unlocks show up after UpdateStats. It starts again from 5,
  // which also discards the 70 written above.
  s.UpdateStats();
  EXPECT_EQ(s.stat[PlayerStats::STAT_STR], 5 + 3);
  s.treeUnlocks[0] = 0;
  s.treeUnlocks[1] = 3;
  s.UpdateStats();
  EXPECT_EQ(s.stat[PlayerStats::STAT_STR], 5 + 4);
}


TEST_F(InvRulesTest, ConsumableEffectsByFlags) {
  using CB = CharBuffs;
  // What UseItem is expected to change for one consumable flag. The buffs may be listed in any
  // order, since the loop sorts them.
  struct Case {
    int flags;
    std::vector<int> buffs;  // buff slots that become active
    float mp;                // MP gained
    int vesk;
    bool consumed;
  } cases[] = {
      {Consumables::FLAGS_VESK_POUCH, {}, 0, 100, true},
      {Consumables::FLAGS_VESK_CHEST, {}, 0, 10000, true},
      {Consumables::FLAGS_HEALTH_ROLL, {15}, 0, 0, true},
      {Consumables::FLAGS_BLESSED_WATER, {15, CB::CHAR_BUFF_PROTECT}, 0, 0, true},
      {Consumables::FLAGS_MANA_CLOTH, {}, 40, 0, true},
      {Consumables::FLAGS_BLACK_VESK, {}, 40, 0, true},
      {Consumables::FLAGS_HEALING_HERBS, {6}, 0, 0, true},
      {Consumables::FLAGS_MANA_HERBS, {}, 45, 0, true},
      {Consumables::FLAGS_BLOOD_VIAL, {15}, 0, 0, true},
      {Consumables::FLAGS_MANA_MEAD, {}, 40, 0, true},
      {Consumables::FLAGS_FIRE_WATER, {15}, 0, 0, true},
      {Consumables::FLAGS_BOTTLED_SKY, {}, 50, 0, true},
      {Consumables::FLAGS_BUFF_FIRE, {CB::CHAR_BUFF_FLAME}, 0, 0, true},
      {Consumables::FLAGS_BUFF_POISON, {CB::CHAR_BUFF_POISON}, 0, 0, true},
      {Consumables::FLAGS_BUFF_FROST, {CB::CHAR_BUFF_FROST}, 0, 0, true},
      {Consumables::FLAGS_BUFF_DARK, {CB::CHAR_BUFF_DARK}, 0, 0, true},
      {Consumables::FLAGS_BUFF_IVRE_HOLY, {CB::CHAR_BUFF_HOLY}, 0, 0, true},
      {Consumables::FLAGS_HEALTH_SHARD, {6}, 0, 0, true},
      {Consumables::FLAGS_VISION, {CB::CHAR_BUFF_VISION}, 0, 0, true},
      {Consumables::FLAGS_BLUE_SHARD, {21}, 40, 0, true},
      {Consumables::FLAGS_ORANGE_PHIAL, {15}, 30, 0, true},
      {Consumables::FLAGS_RED_WINE, {6, 22}, 0, 0, true},
      {Consumables::FLAGS_BLUE_WINE, {22}, 45, 0, true},
      {Consumables::FLAGS_HORN_WILL, {21}, 0, 0, true},
      {Consumables::FLAGS_IVRE_HORN_WILL, {21}, 0, 0, true},
      {Consumables::FLAGS_MAGIC_CRYSTAL, {CB::CHAR_BUFF_MAG_ATK}, 0, 0, true},
      {Consumables::FLAGS_GOLD_WINE, {CB::CHAR_BUFF_ALL, 22}, 0, 0, true},
      {Consumables::FLAGS_BUFF_FOCUS, {CB::CHAR_BUFF_FOCUS}, 0, 0, true},
      {Consumables::FLAGS_FIREPOT, {}, 0, 0, true},  // thrown: nothing here, still used up
      {Consumables::FLAGS_HORN_GUIDE, {}, 0, 0, false},
  };
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  int n = 0;
  for (const Case& k : cases) {
    // A fresh id per case, because items are looked up by name.
    const std::string id = "item" + std::to_string(n++);
    Def(LC::CATEGORY_CONSUMABLE, id, Consumables::TYPE_QUICK_USE, k.flags);
    hero->buffs = CharBuffs();
    // A new CharBuffs does not know its character, so the back pointer has to be set again before
    // use.
    hero->buffs.c = hero;
    // Represents MP already spent: an item that restores 40 lowers it to 60, and 100 - 60 is
    // compared with the table.
    hero->spCapDmg = 100;
    p->vesk = 0;
    p->corruption = 0;
    // Two are held, so that one remains after use and the entry can still be read: count 1 if used
    // up, 2 if not.
    eq.consumable[0] = Held(id.c_str(), 2);
    eq.selConsumable = 0;
    eq.selectedUseRow = 0;
    hero->UseItem();
    std::vector<int> active;
    for (int b = 0; b < CharBuffs::TOTAL_BUFFS; ++b)
      if (hero->buffs.Active(b)) active.push_back(b);
    // active is gathered in rising slot order, so the wanted list has to be sorted before the
    // vectors are compared.
    std::vector<int> want = k.buffs;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(active, want) << "flags " << k.flags;
    EXPECT_FLOAT_EQ(100 - hero->spCapDmg, k.mp) << "flags " << k.flags;
    EXPECT_EQ(p->vesk, k.vesk) << "flags " << k.flags;
    EXPECT_EQ(inv.GetLoot(eq.consumable[0].invIdx)->count, k.consumed ? 1 : 2) << "flags " << k.flags;
    if (k.flags == Consumables::FLAGS_BLOOD_VIAL) {
      EXPECT_EQ(p->corruption, 1);
    }
    inv.Reset();
  }
  // An enhanced element buff lasts longer than the plain one.
  Def(LC::CATEGORY_CONSUMABLE, "ivre_fire", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_BUFF_IVRE_FIRE);
  hero->buffs = CharBuffs();
  hero->buffs.c = hero;
  eq.consumable[0] = Held("ivre_fire");
  hero->UseItem();
  EXPECT_GT(hero->buffs.charbuffs[CharBuffs::CHAR_BUFF_FLAME].totalVal, 30);
  // The egg of wrath turns versus mode on.
  Def(LC::CATEGORY_CONSUMABLE, "egg", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_EGG_WRATH);
  // Switched off first, so that the egg must be what turns it on, and off again at the end because
  // the game state is shared.
  GameState::State().pvpMode = false;
  eq.consumable[0] = Held("egg");
  hero->UseItem();
  EXPECT_TRUE(GameState::State().pvpMode);
  GameState::State().pvpMode = false;
}

TEST_F(InvRulesTest, ThrownItemsSpawnTheirParticleAndAreUsedUp) {
  ParticleManager::Init();
  struct Case {
    int flags, particle;
  } cases[] = {
      {Consumables::FLAGS_FIREPOT, ParticleCatalog::FIREPOT},
      {Consumables::FLAGS_GRENADA, ParticleCatalog::GRENADO},
      {Consumables::FLAG_DAGGER, ParticleCatalog::DAGGER},
      {Consumables::FLAGS_ROCK, ParticleCatalog::DAGGER},
      {Consumables::FLAG_WATERPOT, ParticleCatalog::WATERPOT},
      {Consumables::FLAGS_BLOOD_POT, ParticleCatalog::BLOOD_POT},
      {Consumables::FLAGS_POTION, -1},  // not a thrown item: nothing flies, still used up
  };
  int n = 0;
  for (const Case& k : cases) {
    const std::string id = "thrown" + std::to_string(n++);
    Def(LC::CATEGORY_CONSUMABLE, id, Consumables::TYPE_QUICK_USE, k.flags);
    // A new world per case keeps particles of earlier throws out of the count. PlaceHero must
    // follow, and inv and eq are taken after it, because the hero belonged to the world just
    // replaced.
    NewWorld();
    PlaceHero();
    PlayerInv& inv = p->playerInv;
    CharEquipment& eq = hero->equipment;
    eq.consumable[0] = Held(id.c_str(), 2);
    eq.selConsumable = 0;
    const int slot = eq.consumable[0].invIdx;
    inv.FireUseItem(*hero, Vector2(10, 20), Vector2(1, 0.5f));
    std::vector<int> spawned;
    // Looks through every pool and collects each live particle, so a second one spawned by the
    // same throw fails the comparison.
    for (const ParticleList& pool : ParticleManager::State().particleList)
      for (const Particle& q : pool.particle)
        if (q.exists) spawned.push_back(q.type);
    EXPECT_EQ(spawned, k.particle < 0 ? std::vector<int>{} : std::vector<int>{k.particle}) << "flags " << k.flags;
    EXPECT_EQ(inv.GetLoot(slot)->count, 1) << "one of two used";
  }
}

TEST_F(InvRulesTest, AnItemChosenInTheUsablePickerIsUsedBeforeTheSelectedSlot) {
  Def(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
  Def(LC::CATEGORY_CONSUMABLE, "mana", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_MANA_HERBS);
  Def(LC::CATEGORY_CONSUMABLE, "horn", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_HORN_GUIDE);
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  eq.consumable[0] = Held("potion", 3);
  eq.selConsumable = 0;
  const EquippedLoot mana = Held("mana", 1);  // in no use slot
  hero->spCapDmg = 100;
  eq.usePickerConsumableInvIdx = mana.invIdx;
  hero->UseItem();
  EXPECT_FLOAT_EQ(hero->spCapDmg, 55) << "the picked item was applied";
  EXPECT_FALSE(hero->buffs.Active(15)) << "not the selected potion";
  EXPECT_EQ(inv.GetLoot(mana.invIdx), nullptr) << "and used up";
  EXPECT_EQ(inv.GetLoot(eq.consumable[0].invIdx)->count, 3);
  // A pick is good for one use; once it is cleared, the next use goes back to the selected slot.
  EXPECT_EQ(eq.usePickerConsumableInvIdx, -1);
  EXPECT_EQ(eq.selConsumable, 0) << "the selection stays";
  // Even with the incantation row selected the picked item is used.
  eq.selectedUseRow = 1;
  eq.usePickerConsumableInvIdx = eq.consumable[0].invIdx;
  hero->UseItem();
  EXPECT_TRUE(hero->buffs.Active(15));
  EXPECT_EQ(inv.GetLoot(eq.consumable[0].invIdx)->count, 2);
  // A horn is not used up, yet the picker's item is done with.
  const EquippedLoot horn = Held("horn", 1);
  eq.usePickerConsumableInvIdx = horn.invIdx;
  hero->UseItem();
  EXPECT_EQ(inv.GetLoot(horn.invIdx)->count, 1);
  EXPECT_EQ(eq.usePickerConsumableInvIdx, -1);
  // A picked slot emptied meanwhile uses nothing, not the selected potion.
  eq.selectedUseRow = 0;
  // Entry 900 was never filled. The pick wins over the selected slot even when it leads nowhere,
  // and it is still cleared.
  eq.usePickerConsumableInvIdx = 900;
  hero->UseItem();
  EXPECT_EQ(inv.GetLoot(eq.consumable[0].invIdx)->count, 2);
  EXPECT_EQ(eq.usePickerConsumableInvIdx, -1);
}

TEST_F(InvRulesTest, WeaponValuesScaleWithAttributesGripAndElement) {
  LootDef& plain = Def(LC::CATEGORY_WEAPON, "scaled", LootDef::WEAP_TYPE_SWORD);
  plain.values[LootDef::WEAP_ATTACK] = 100;
  plain.values[LootDef::WEAP_SCALING_STR] = 1;
  plain.values[LootDef::WEAP_SCALING_DEX] = 0.5f;
  LootDef& fire = Def(LC::CATEGORY_WEAPON, "fire_scaled", LootDef::WEAP_TYPE_SWORD, LootDef::WEAP_FLAG_FIRE);
  fire.values[LootDef::WEAP_ATTACK] = 100;
  fire.values[LootDef::WEAP_SCALING_SPECIAL] = 1;
  LootDef& venom = Def(LC::CATEGORY_WEAPON, "venom", LootDef::WEAP_TYPE_SWORD, LootDef::WEAP_FLAG_POISON);
  venom.values[LootDef::WEAP_ATTACK] = 100;
  venom.values[LootDef::WEAP_SCALING_DEX] = 1;
  Def(LC::CATEGORY_RING, "str_ring", Rings::TYPE_RING, Rings::RING_STR);
  PlayerStats& s = p->stats;
  // Set directly, without UpdateStats, which would compute them anew from the skill tree.
  s.stat = {10, 5, 20, 5, 20, 5};  // STR END DEX WILL MAG WIS
  const InvLoot w = Item("scaled");
  using LD = LootDef;
  // STR 10 * 1 plus DEX 20 * 0.5 gives 20 points, and 2.5 percent for each turns 100 into 150.
  EXPECT_FLOAT_EQ(w.GetScaledValue(LD::WEAP_ATTACK, p, &s, false, nullptr), 150);  // 1 + .025 (10 + 10)
  EXPECT_FLOAT_EQ(w.GetScaledValue(LD::WEAP_ATTACK, p, &s, true, nullptr), 162.5f) << "STR x 1.5 in both hands";
  const InvLoot ring = Item("str_ring");
  // The ring adds 3 to STR, giving 23 points and 157.5, without being worn or even in the pack.
  EXPECT_FLOAT_EQ(w.GetScaledValue(LD::WEAP_ATTACK, p, &s, false, &ring), 157.5f) << "as if the ring were worn";
  s.stat[PlayerStats::STAT_STR] = 70;
  EXPECT_FLOAT_EQ(w.GetScaledValue(LD::WEAP_ATTACK, p, &s, true, nullptr), 100 * (1 + 0.025f * (55.5f + 10)))
      << "105 soft-capped to 55.5";
  // The answer is 0 and not just a smaller bonus: a negative attribute voids the whole attack,
  // although DEX would still bring 10 points.
  s.stat[PlayerStats::STAT_STR] = -1;
  EXPECT_FLOAT_EQ(w.GetScaledValue(LD::WEAP_ATTACK, p, &s, false, nullptr), 0) << "a negative attribute";
  s.stat[PlayerStats::STAT_STR] = 10;
  InvLoot enchanted = w;
  enchanted.elemental = InvLoot::ELEMENTAL_FIRE;
  // An enchantment on a plain weapon switches off attribute scaling for the attack, so STR and DEX
  // add nothing to the 100.
  EXPECT_FLOAT_EQ(enchanted.GetScaledValue(LD::WEAP_ATTACK, p, &s, false, nullptr), 100) << "not scaled";

  const InvLoot f = Item("fire_scaled");
  EXPECT_FLOAT_EQ(f.GetScaledValue(LD::WEAP_ATTACK, p, &s, false, nullptr), 50);
  // Half of 100, raised by the attribute behind WEAP_SCALING_SPECIAL: 50 * (1 + 0.025 * 20) is 75.
  EXPECT_FLOAT_EQ(f.GetScaledValue(LD::WEAP_DMG_FIRE, p, &s, false, nullptr), 75) << "MAG 20";
  InvLoot holy = f;
  holy.elemental = InvLoot::ELEMENTAL_HOLY;
  EXPECT_FLOAT_EQ(holy.GetScaledValue(LD::WEAP_DMG_FIRE, p, &s, false, nullptr), 75) << "its own element";
  EXPECT_FLOAT_EQ(holy.GetScaledValue(LD::WEAP_DMG_HOLY, p, &s, false, nullptr), 0) << "no holy value";

  const InvLoot v = Item("venom");
  // Again half of 100, raised by DEX 20 * 1: 50 * 1.5 is 75.
  EXPECT_FLOAT_EQ(v.GetScaledValue(LD::WEAP_DMG_POISON, p, &s, false, nullptr), 75) << "own poison by DEX";
  // Other categories answer their plain value.
  LootDef& sh = Def(LC::CATEGORY_SHIELD, "plank");
  sh.values[LootDef::SHIELD_PHYS] = 40;
  EXPECT_FLOAT_EQ(Item("plank").GetScaledValue(LootDef::SHIELD_PHYS, p, &s, true, nullptr), 40);
}

TEST_F(InvRulesTest, AdjustedAttributesWithACandidateRingOrArmourPiece) {
  Def(LC::CATEGORY_RING, "str_a", Rings::TYPE_RING, Rings::RING_STR);
  Def(LC::CATEGORY_RING, "str_b", Rings::TYPE_RING, Rings::RING_STR);
  Def(LC::CATEGORY_RING, "end_ring", Rings::TYPE_RING, Rings::RING_ENDURANCE);
  LootDef& light = Def(LC::CATEGORY_ARMOR, "str_coat", LootDef::ARMOR_TYPE_ARMOR);
  // An armour piece's special takes the same codes as the ring flags, so this coat works like a
  // STR ring.
  light.special = Rings::RING_STR;
  LootDef& heavy = Def(LC::CATEGORY_ARMOR, "str_plate", LootDef::ARMOR_TYPE_ARMOR);
  heavy.special = Rings::RING_STR;
  heavy.values[LootDef::ARMOR_POISE] = 10;
  // A requirement that the freshly reset statistics do not meet, so the plate's bonus must not
  // count until the armour class is raised to 3 below.
  heavy.values[LootDef::ARMOR_REQ_PRIM] = 3;
  LootDef& sword = Def(LC::CATEGORY_WEAPON, "blade", LootDef::WEAP_TYPE_SWORD);
  (void)sword;
  PlayerStats& s = p->stats;
  s.Reset();
  const int base = s.stat[PlayerStats::STAT_STR];
  hero->equipment.ring[0] = Held("str_a");
  constexpr int kStr = PlayerStats::STAT_STR;
  EXPECT_EQ(s.GetEquipAdjustedStat(kStr), base + 3);
  // selItem says which slot the candidate would fill: 16 is the worn ring's own slot, so that ring
  // is replaced; 17 is the free one beside it. One STR ring gives 3, so two different ones make 6,
  // while the same ring twice still gives 3.
  struct Case {
    const char* what;
    const char* candidate;
    int selItem;
    int expected;
  } cases[] = {
      {"another STR ring over the STR ring", "str_b", 16, base + 3},
      {"an END ring over the STR ring", "end_ring", 16, base},
      {"an END ring beside it", "end_ring", 17, base + 3},
      {"the same ring beside it counts once", "str_a", 17, base + 3},
      {"a second STR ring beside it", "str_b", 17, base + 6},
      {"an equippable armour piece alone", "str_coat", 0, base + 3},
      {"an armour piece not equippable", "str_plate", 0, base},
      {"a weapon: the worn rings", "blade", 0, base + 3},
  };
  for (const Case& k : cases) {
    p->playerInv.selItem = k.selItem;
    const InvLoot cand = Item(k.candidate);
    EXPECT_EQ(s.GetEquipAdjustedStat(kStr, &cand), k.expected) << k.what;
  }
  // The armour piece counts alone: the worn ring is left out.
  hero->equipment.ring[1] = Held("str_b");
  const InvLoot coat = Item("str_coat");
  // Two STR rings are worn and would give 6; the 3 shows that just the coat was counted.
  EXPECT_EQ(s.GetEquipAdjustedStat(kStr, &coat), base + 3);
  s.itemClass[SkillNode::TYPE_ARMOR_CLASS] = 3;
  const InvLoot plate = Item("str_plate");
  EXPECT_EQ(s.GetEquipAdjustedStat(kStr, &plate), base + 3) << "at its requirement";
}

TEST_F(InvRulesTest, TheStatPanelsDropRateKeepsTheShrineFactorForACandidate) {
  Def(LC::CATEGORY_RING, "find_ring", Rings::TYPE_RING, Rings::RING_ITEM_FIND);
  Def(LC::CATEGORY_WEAPON, "blade", LootDef::WEAP_TYPE_SWORD);
  PlayerStats& s = p->stats;
  s.Reset();
  ASSERT_EQ(GameState::Program().mainPlayerIdx, 0);
  p->playerInv.selItem = 17;  // a ring slot, empty
  const float base = s.GetDropRate(nullptr);
  const InvLoot ring = Item("find_ring"), blade = Item("blade");
  // The ring's 3 is added before the shrine's factor: (base + 3) * 1.1, not base * 1.1 + 3, which
  // would come out 0.3 lower.
  struct Case {
    const char* what;
    bool shrineBonus;
    const InvLoot* candidate;
    float shown;
  } cases[] = {
      {"no candidate", false, nullptr, base},
      {"no candidate, shrine bonus", true, nullptr, base * 1.1f},
      {"an item-find ring", false, &ring, base + 3},
      {"an item-find ring, shrine bonus", true, &ring, (base + 3) * 1.1f},
      {"a weapon changes nothing, shrine bonus", true, &blade, base * 1.1f},
  };
  for (const Case& k : cases) {
    p->ivrenholdBonus[6] = k.shrineBonus ? 1 : 0;
    EXPECT_FLOAT_EQ(s.GetShownDropRate(k.candidate), k.shown) << k.what;
  }
  // What the panel compares against: the rate as it stands.
  EXPECT_FLOAT_EQ(s.GetShownDropRate(&blade), s.GetDropRate());
  p->ivrenholdBonus[6] = 0;
}

TEST_F(InvRulesTest, WeightClassesThroughTheStatisticsWithAStaleSlotReadingEmpty) {
  PlayerStats& s = p->stats;
  s.Reset();
  for (auto& lo : hero->equipment.loadout)
    for (EquippedLoot& e : lo) e.Reset();
  const float m = s.GetMaxEquipWeight();
  // The limit is 42.5, which puts the class bounds at 10.625, 21.25, 31.875 and 42.5. These are
  // exact as floats, so rounding cannot decide a case.
  ASSERT_FLOAT_EQ(m, 35 + 1.5f * 5);
  // A bound belongs to the class below it: 10.625 is still class 0, and 10.75 is class 1. Anything
  // above the full limit is class 4.
  struct Case {
    float weight;
    int weightClass;
  } cases[] = {{0.25f * m, 0}, {0.25f * m + 0.125f, 1}, {0.5f * m, 1}, {0.75f * m, 2}, {m, 3}, {m + 0.125f, 4}};
  int n = 0;
  for (const Case& k : cases) {
    const std::string id = "coat" + std::to_string(n++);
    Def(LC::CATEGORY_ARMOR, id, LootDef::ARMOR_TYPE_ARMOR).weight = k.weight;
    hero->equipment.armor = Held(id.c_str());
    EXPECT_EQ(s.GetWeightClass(), k.weightClass) << k.weight << " of " << m;
  }
  // The coat's inventory slot emptied: the armour slot reads as empty.
  p->playerInv.inventory[static_cast<size_t>(hero->equipment.armor.invIdx)].Clear();
  // The slot still names the coat, but its entry is gone, so both ways of asking must find no
  // weight.
  EXPECT_EQ(s.GetWeightClass(), 0);
  EXPECT_FLOAT_EQ(hero->stats.GetEquipWeight(), 0);
}

TEST_F(InvRulesTest, StaleRingsArmourAndWeaponsReadAsEmpty) {
  Def(LC::CATEGORY_RING, "hp_to_mp", Rings::TYPE_RING, Rings::RING_HP_TO_MP);
  Def(LC::CATEGORY_RING, "guard", Rings::TYPE_RING, Rings::RING_PHYS_DEFENSE);
  LootDef& coat = Def(LC::CATEGORY_ARMOR, "poise_coat", LootDef::ARMOR_TYPE_ARMOR);
  coat.values[LootDef::ARMOR_POISE] = 20;
  Def(LC::CATEGORY_WEAPON, "blade", LootDef::WEAP_TYPE_SWORD);
  // A shield its bearer is not trained for does not block.
  Def(LC::CATEGORY_SHIELD, "heavy_tower", LootDef::SHIELD_TYPE_TOWER).values[LootDef::SHIELD_REQ_PRIM] = 9;
  CharEquipment& eq = hero->equipment;
  eq.loadoutIdx = 0;
  eq.loadout[0][CharEquipment::LOADOUT_WEAPON] = Held("blade");
  eq.loadout[0][CharEquipment::LOADOUT_SHIELD] = Held("heavy_tower");
  eq.twoHanded[0] = false;
  // Established first, so that the later true must come from the emptied entry and not from how
  // the hero was set up.
  ASSERT_FALSE(eq.CanBlock());
  p->playerInv.inventory[static_cast<size_t>(eq.loadout[0][CharEquipment::LOADOUT_SHIELD].invIdx)].Clear();
  EXPECT_TRUE(eq.CanBlock()) << "an emptied off hand blocks bare-handed";
  eq.ring[0] = Held("hp_to_mp");
  eq.ring[1] = Held("guard");
  eq.armor = Held("poise_coat");
  // The values with everything in place, so that the zeros further down mean something. The coat's
  // poise value of 20 counts as 10.
  ASSERT_TRUE(hero->stats.GetRingFlag(Rings::RING_HP_TO_MP));
  ASSERT_FLOAT_EQ(hero->stats.GetRingDefense(CharStats::DEF_BLUNT), 50);
  ASSERT_FLOAT_EQ(hero->stats.GetMaxPoise(), 10);
  ASSERT_NE(eq.GetMainWeapon(), nullptr);
  // Clears the inventory entries and leaves the slots as they are, still pointing at them.
  for (const EquippedLoot* e : {&eq.ring[0], &eq.ring[1], &eq.armor, &eq.loadout[0][0]})
    p->playerInv.inventory[static_cast<size_t>(e->invIdx)].Clear();
  EXPECT_FALSE(hero->stats.GetRingFlag(Rings::RING_HP_TO_MP));
  EXPECT_FLOAT_EQ(p->stats.GetHP(), 100);
  EXPECT_FLOAT_EQ(hero->stats.GetRingDefense(CharStats::DEF_BLUNT), 0);
  EXPECT_FLOAT_EQ(hero->stats.GetMaxPoise(), 0);
  EXPECT_EQ(eq.GetMainWeapon(), nullptr);
}

TEST_F(InvRulesTest, StatisticsBlockRoundTrips) {
  SkillTree::State().nodes.resize(3);
  for (SkillNode& n : SkillTree::State().nodes) {
    n.type = SkillNode::TYPE_STR;
    n.img = 0;
    n.value = 1;
  }
  SkillTree::State().nodes[2].type = SkillNode::TYPE_SWORD_CLASS;
  SkillTree::State().nodes[2].value = 3;
  PlayerStats a;
  a.level = 17;
  a.treeUnlocks[0] = 2;
  // Just three nodes exist, so this purchase belongs to none of them; it must be stored and read
  // back without touching the attributes.
  a.treeUnlocks[499] = 1;
  a.classUnlocks = {2, 1};
  a.UpdateStats();
  BinaryWriter w;
  a.Write(w);
  // Four bytes for each number: level, item classes, tree unlocks and class unlocks. The
  // attributes are not stored, so Read has to compute them.
  EXPECT_EQ(w.Bytes().size(), 4u * (1 + PlayerStats::TOTAL_ITEM_CLASSES + PlayerStats::MAX_TREE_UNLOCKS +
                                    PlayerStats::TOTAL_CLASS_UNLOCKS));
  PlayerStats b;
  BinaryReader r(w.Bytes(), "save");
  b.Read(r);
  EXPECT_EQ(b.level, 17);
  EXPECT_EQ(b.treeUnlocks, a.treeUnlocks);
  EXPECT_EQ(b.classUnlocks, a.classUnlocks);
  EXPECT_EQ(b.itemClass, a.itemClass);
  EXPECT_EQ(b.stat, a.stat) << "recomputed on reading";
  // Two purchases of node 0 and the sword class node; class node 1 (value 1)
  // counts its purchases, of which there are none.
  EXPECT_EQ(b.stat[PlayerStats::STAT_STR], 5 + 2 + 3);
  EXPECT_EQ(b.itemClass[SkillNode::TYPE_SWORD_CLASS], 3);
  // A cut block is refused and the statistics kept.
  std::vector<uint8_t> cut(w.Bytes().begin(), w.Bytes().end() - 4);
  // The last four bytes, one number, are missing, so the shortfall shows up at the very end of the
  // block.
  BinaryReader rc(cut, "save");
  EXPECT_THROW(b.Read(rc), DataError);
  EXPECT_EQ(b.level, 17);
}

}  // namespace
}  // namespace chartest
