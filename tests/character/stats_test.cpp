// The combat numbers: defence and block, maxima with later playthroughs,
// load classes, attack and poise values of players and monsters, drop luck
// and the level table.
#include <string>

#include "base/GameState.h"
#include "content/LootCodes.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "player/LevelMgr.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

// Tests of this class build characters in the fixture's world, change the catalogues, the player
// or the global game state that the statistics depend on, and compare the getters with numbers
// worked out by hand. Rows of a table share one world, so a row ends by clearing `exists` and,
// where it used `Equip`, by emptying the inventory. The helpers pass catalogue indices around:
// `AddLoot` returns one, `Loot` reaches the definition behind it, and `Equip` enters it in the
// inventory and the equipment together.
class StatsTest : public CharTest {
 protected:
  // Appends an item to the catalogue; returns its index in its category.
  int AddLoot(int category, int type, const std::string& name) {
    // New items go to the end, so indices handed out earlier keep their meaning. An index also
    // stays usable when a later call makes the list grow, which a reference to an element may not.
    LootDef d(category);
    d.name = name;
    d.type = type;
    auto& list = world_.loot.category[static_cast<size_t>(category)].loot;
    list.push_back(d);
    return static_cast<int>(list.size()) - 1;
  }
  LootDef& Loot(int category, int idx) {
    return world_.loot.category[static_cast<size_t>(category)].loot[static_cast<size_t>(idx)];
  }
  // Puts the item into the first free inventory slot of player 0 and the
  // equipment slot `e`.
  void Equip(EquippedLoot& e, int category, int idx, int count = 1) {
    PlayerInv& inv = PlayerMgr::State().player[0]->playerInv;
    // The search has no upper bound and relies on a free slot being there. Tests that equip in a
    // loop empty the inventory after each row for this reason.
    int slot = 0;
    while (!inv.inventory[static_cast<size_t>(slot)].Empty()) ++slot;
    InvLoot& l = inv.inventory[static_cast<size_t>(slot)];
    l.category = category;
    l.catalogIdx = idx;
    l.count = count;
    // The equipment slot names the item twice, by its place in the catalogue and by its place in
    // the inventory. Both must point at the same item, so they are filled in together.
    e.category = category;
    e.catalogIdx = idx;
    e.invIdx = slot;
  }
  // For the attack getters the particle stands for the blow: `flags` carries the attack id and
  // `owner` the ID of the attacker. The remaining fields keep their defaults.
  static Particle Make(int type, int flags, int owner) {
    Particle p;
    p.type = type;
    p.flags = flags;
    p.owner = owner;
    return p;
  }
};

// The expected values follow 100 x 200 / (200 + defence): 200 gives 50, 600 gives 25 and -100
// gives 200. Protect with equipment turns 200 into 400, so 100 x 200 / 600 = 33.3. Below -100 the
// result stays at twice the damage, which keeps the divisor away from zero at -200.
TEST_F(StatsTest, DefenceCurveByKindWithProtectBloodiedAndTheNegativeFloor) {
  MonsterDef& k = Kind("soldier");
  struct Case {
    float def, fireDef;
    bool equipped, protect, bloodied;
    int type;
    float expected;
  } cases[] = {
      {200, 0, false, false, false, CharStats::ATK_PHYS, 50},
      {0, 0, false, false, false, CharStats::ATK_PHYS, 100},
      {600, 0, false, false, false, CharStats::ATK_PHYS, 25},
      {200, 0, true, true, false, CharStats::ATK_PHYS, 100.0f / 3},   // protect doubles with equipment
      {200, 0, false, true, false, CharStats::ATK_PHYS, 50},         // ... and only with it
      {0, 300, false, false, true, CharStats::ATK_FIRE, 125},        // bloodied: no defence, x 1.25
      {0, 0, false, false, false, 1, 100},                           // kinds 1, 4, 7 have no defence
      {-100, 0, false, false, false, CharStats::ATK_PHYS, 200},
      {-200, 0, false, false, false, CharStats::ATK_PHYS, 200},      // no division by zero
      {-1000, 0, false, false, false, CharStats::ATK_PHYS, 200},     // nor a negative result
  };
  for (const Case& t : cases) {
    k.defense = t.def;
    k.fireDef = t.fireDef;
    // Set in all rows, but read in the bloodied one alone, where it shows which defences the
    // debuff leaves standing.
    k.holyDef = 300;
    Character& m = Spawn("soldier", Vector2(500, 500));
    m.equipment.active = t.equipped;
    if (t.protect) m.buffs.SetBuff(CharBuffs::CHAR_BUFF_PROTECT, 0);
    if (t.bloodied) m.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_BLOODIED, 10);
    EXPECT_NEAR(m.stats.GetAdjustedDamage(100, t.type), t.expected, 0.01f) << "defence " << t.def;
    if (t.bloodied) {
      // Bloodied does not touch holy damage: the defence of 300 still counts and there is no 1.25,
      // so 100 x 200 / 500 = 40. In the same row the equal fire defence is ignored.
      EXPECT_NEAR(m.stats.GetAdjustedDamage(100, CharStats::ATK_HOLY), 40, 0.01f);
    }
    m.exists = false;
  }
}

// With a usable shield the share blocked is (1 + value) / 100, at most 1. The rows that expect 50
// with a value of 99 would let 0 through if the shield counted, so they prove that the hack type,
// the two-handed grip and the bow fall back to blocking half.
TEST_F(StatsTest, BlockLetsThroughByShieldValueGripAndKind) {
  const int sword = LootDef::WEAP_TYPE_SWORD;  // weapon i has type i
  const int heater = AddLoot(LootCatalog::CATEGORY_SHIELD, LootDef::SHIELD_TYPE_HEATER, "heater");
  const int hack = AddLoot(LootCatalog::CATEGORY_SHIELD, LootDef::SHIELD_TYPE_1H_HACK, "hack");
  struct Case {
    int shield;
    float phys;
    int type;
    bool twoHanded;
    int weapon;
    float passes;
  } cases[] = {
      {heater, 49, CharStats::ATK_PHYS, false, sword, 50},  // (1 + 49) / 100 blocked
      {heater, 150, CharStats::ATK_PHYS, false, sword, 0},  // clamped to a full block
      {heater, 99, 1, false, sword, 99},                    // a kind without shield value: 1 %
      {hack, 99, CharStats::ATK_PHYS, false, sword, 50},
      {heater, 99, CharStats::ATK_PHYS, true, sword, 50},   // two-handed grip
      {-1, 0, CharStats::ATK_PHYS, false, sword, 50},       // empty off hand
      {heater, 99, CharStats::ATK_PHYS, false, LootDef::WEAP_TYPE_BOW, 50},  // loadout without shield
  };
  for (const Case& t : cases) {
    Character& h = Hero(Vector2(500, 500));
    auto& lo = h.equipment.loadout[0];
    Equip(lo[CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, t.weapon);
    // A shield of -1 leaves the slot as the new hero has it, and the row's `phys` is then unused.
    if (t.shield >= 0) {
      Loot(LootCatalog::CATEGORY_SHIELD, t.shield).values[LootDef::SHIELD_PHYS] = t.phys;
      Equip(lo[CharEquipment::LOADOUT_SHIELD], LootCatalog::CATEGORY_SHIELD, t.shield);
    }
    h.equipment.twoHanded[0] = t.twoHanded;
    EXPECT_NEAR(h.stats.GetBlockAdjustedDamage(100, t.type), t.passes, 0.01f) << "shield " << t.shield;
    h.exists = false;
    // Without this the items of earlier rows would stay in the inventory, and `Equip` would have
    // to go one or two slots further with each row.
    PlayerMgr::State().player[0]->playerInv.inventory = {};
  }
  // Monsters block by their kind's physical and magic reductions.
  MonsterDef& k = Kind("soldier");
  // The two reductions are percentages taken off the damage: 100 - 80 = 20 for the physical blow
  // and 100 - 30 = 70 for fire, which counts as magic here.
  k.blockDmgReduce = 80;
  k.blockMagReduce = 30;
  Character& m = Spawn("soldier", Vector2(800, 500));
  EXPECT_NEAR(m.stats.GetBlockAdjustedDamage(100, CharStats::ATK_PHYS), 20, 0.01f);
  EXPECT_NEAR(m.stats.GetBlockAdjustedDamage(100, CharStats::ATK_FIRE), 70, 0.01f);
}

// The getter returns the share of poise damage that still gets through a block. A shield value of
// 60 leaves 1 - 0.6 = 0.4, and poise armour closes part of that remaining gap instead of adding to
// the shield value, so the helm halves 0.4 to 0.2.
TEST_F(StatsTest, BlockedPoiseFollowsShieldAndPoiseArmour) {
  const int heater = AddLoot(LootCatalog::CATEGORY_SHIELD, LootDef::SHIELD_TYPE_HEATER, "heater");
  Loot(LootCatalog::CATEGORY_SHIELD, heater).values[LootDef::SHIELD_REDUCT] = 60;
  const int helm = AddLoot(LootCatalog::CATEGORY_ARMOR, LootDef::ARMOR_TYPE_HELM, "helm");
  Loot(LootCatalog::CATEGORY_ARMOR, helm).values[LootDef::ARMOR_POISE] = 80;  // max poise 40
  Character& h = Hero(Vector2(500, 500));
  auto& lo = h.equipment.loadout[0];
  Equip(lo[CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, LootDef::WEAP_TYPE_SWORD);
  Equip(lo[CharEquipment::LOADOUT_SHIELD], LootCatalog::CATEGORY_SHIELD, heater);
  EXPECT_NEAR(h.stats.GetShieldAdjustedPoise(), 0.4f, 1e-5f);
  Equip(h.equipment.helm, LootCatalog::CATEGORY_ARMOR, helm);
  // r = 0.6 + 0.4 x 40 / 80 = 0.8.
  EXPECT_NEAR(h.stats.GetShieldAdjustedPoise(), 0.2f, 1e-5f);
  // Damaged data with negative poise counts as none.
  Loot(LootCatalog::CATEGORY_ARMOR, helm).values[LootDef::ARMOR_POISE] = -200;
  EXPECT_NEAR(h.stats.GetShieldAdjustedPoise(), 0.4f, 1e-5f);
}

// For n = 2 the sum is 1500 + 200 + 100 + 80 = 1880, and a boss adds 2000 + 1000 to reach 4880.
// Co-op raises the base to 1500 before the playthrough terms are applied, giving 2250 + 300 + 180
// = 2730. At n = 0 none of these terms apply, not even the constant 80.
TEST_F(StatsTest, MonsterHealthGrowsWithPlaythroughsCoopAndBosses) {
  Kind("soldier").hp = 1000;
  struct Case {
    int n;
    bool coop, boss;
    float hp;
  } cases[] = {
      {0, false, false, 1000},
      {2, false, false, 1.5f * 1000 + 0.1f * 1000 * 2 + 50 * 2 + 80},
      {2, true, false, 1.5f * 1500 + 0.1f * 1500 * 2 + 50 * 2 + 80},
      {2, false, true, 1.5f * 1000 + 0.1f * 1000 * 2 + 50 * 2 + 80 + 2000 + 500 * 2},
      {0, true, false, 1500},
  };
  for (const Case& t : cases) {
    GameState::State().playthroughCount = t.n;
    // An index of -1 means that there is no second player. Both settings are global and outlive
    // the row, so each row sets both.
    GameState::Program().coopPlayerIdx = t.coop ? 1 : -1;
    Character& m = Spawn("soldier", Vector2(500, 500));
    m.boss = t.boss;
    EXPECT_NEAR(m.stats.GetMaxHP(), t.hp, 0.01f) << "n " << t.n << " coop " << t.coop << " boss " << t.boss;
    m.exists = false;
  }
  // The currency bat has as many hit points as the main player's level.
  AddKind("veskbat", 1, MonsterDef::TYPE_MONSTER);
  // The last row leaves co-op switched on. A result of 37 instead of 55.5 therefore also shows
  // that the bat's health is not scaled for co-op.
  PlayerMgr::State().player[0]->stats.level = 37;
  EXPECT_FLOAT_EQ(Spawn("veskbat", Vector2(500, 500)).stats.GetMaxHP(), 37);
}

TEST_F(StatsTest, PlayerMaximaComeFromTheStatisticsAndClampTheCap) {
  Character& h = Hero(Vector2(500, 500));
  Player& p = *PlayerMgr::State().player[0];
  EXPECT_FLOAT_EQ(h.stats.GetMaxHP(), 100);  // 102 cut to a multiple of 5
  p.stats.level = 60;                        // 100 + 2 x (40 + 10): the level is capped at 40
  // The cap damage is deliberately larger than permitted. The uncapped maximum is 200, so at most
  // 100 of it may be taken away.
  h.hpCapDmg = 200;
  EXPECT_FLOAT_EQ(h.stats.GetMaxHP(), 100);  // 200 less the cap damage clamped to half
  // `GetMaxHP` writes the clamped value back into the character, so this check depends on the call
  // before it.
  EXPECT_FLOAT_EQ(h.hpCapDmg, 100);
  // Casting needs more than half the uncapped stamina left.
  EXPECT_FLOAT_EQ(h.stats.GetCastMin(), 40);
  // The uncapped stamina is 80. Cap damage of 39 leaves 41, just above the minimum of 40, while 40
  // leaves exactly the minimum, which is not enough.
  h.spCapDmg = 39;
  EXPECT_TRUE(h.stats.GetCanCast());
  h.spCapDmg = 40;
  EXPECT_FALSE(h.stats.GetCanCast());
}

// The limits belong to the lighter class: exactly a quarter of the maximum is still light and
// exactly the maximum is still heavy, while 0.01 more moves the character to a higher class.
TEST_F(StatsTest, LoadClassesAtTheirBoundaries) {
  const float m = CharStats::FRESH_PLAYER_MAX_EQUIP_WEIGHT;
  struct Case {
    float weight;
    int cls;
  } cases[] = {{0.25f * m, CharStats::WEIGHT_LIGHT}, {0.25f * m + 0.01f, CharStats::WEIGHT_MID},
               {0.75f * m, CharStats::WEIGHT_MID_HEAVY}, {m, CharStats::WEIGHT_HEAVY},
               {m + 0.01f, CharStats::WEIGHT_OVERBURDENED}};
  for (const Case& t : cases) {
    // The weight is changed in the catalogue and the item is then worn directly with an inventory
    // index of -1. The load is thus found through the equipment and the catalogue, without an
    // inventory entry, and no inventory has to be cleared.
    world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot[0].weight = t.weight;
    Character& h = Hero(Vector2(500, 500));
    h.equipment.armor = {0, LootCatalog::CATEGORY_ARMOR, -1};
    EXPECT_EQ(h.stats.GetWeightClass(), t.cls) << t.weight;
    h.exists = false;
  }
  // Monsters weigh nothing.
  EXPECT_EQ(Spawn("soldier", Vector2(500, 500)).stats.GetWeightClass(), CharStats::WEIGHT_LIGHT);
}

TEST_F(StatsTest, PlayerWeaponValuesByKindAttackIdAndAmmunition) {
  // The weapon type constants serve as catalogue indices in this test as well, which works because
  // the fixture's weapons are ordered by type.
  const int bow = LootDef::WEAP_TYPE_BOW;
  const int sword = LootDef::WEAP_TYPE_SWORD;
  const int dagger = LootDef::WEAP_TYPE_DAGGER;
  // The bow's 20 is a placeholder that the next statement replaces with 40. After the split for
  // fire all three weapons have the same physical value, so the rows differ by attack id and not
  // by weapon strength.
  for (int w : {bow, sword, dagger}) Loot(LootCatalog::CATEGORY_WEAPON, w).values[LootDef::WEAP_ATTACK] = 20;
  // A fire bow: attack 40 halved into 20 physical and 20 fire.
  Loot(LootCatalog::CATEGORY_WEAPON, bow).values[LootDef::WEAP_ATTACK] = 40;
  Loot(LootCatalog::CATEGORY_WEAPON, bow).flags = LootDef::WEAP_FLAG_FIRE;
  const int arrows = AddLoot(LootCatalog::CATEGORY_CONSUMABLE, Consumables::TYPE_ARROW, "arrows");
  // The expected values are the weapon's 20 times the factor of the attack id. For the strong
  // dagger that is 20 x (1.5 + 0.05 x 5) = 35, so the row relies on the hero starting with DEX 5.
  // A kind that the weapon does not deal, such as lightning on the sword, gives 0.
  struct Case {
    int weapon, ptype, flags, kind;
    float value;
  } cases[] = {
      {bow, ParticleCatalog::ARROW, 12, CharStats::ATK_FIRE, 23},   // fire arrows add 3 to the bow's fire
      {bow, ParticleCatalog::ARROW, 10, CharStats::ATK_FIRE, 20},
      {bow, ParticleCatalog::ARROW, 12, CharStats::ATK_PHYS, 20},
      {sword, ParticleCatalog::HIT, 19, CharStats::ATK_PHYS, 20},
      {sword, ParticleCatalog::HIT, 40, CharStats::ATK_PHYS, 30},   // strong x 1.5
      {sword, ParticleCatalog::HIT, 133, CharStats::ATK_PHYS, 5},   // upper sword x 0.25
      {dagger, ParticleCatalog::HIT, 42, CharStats::ATK_PHYS, 35},  // strong dagger x (1.5 + 0.05 DEX)
      {sword, ParticleCatalog::HIT, 141, CharStats::ATK_PHYS, 20},  // upper spear unchanged
      {sword, ParticleCatalog::HIT, 187, CharStats::ATK_PHYS, 5},   // spear spin x 0.25
      {sword, ParticleCatalog::HIT, 19, CharStats::ATK_LIT, 0},
  };
  for (const Case& t : cases) {
    Character& h = Hero(Vector2(500, 500));
    auto& lo = h.equipment.loadout[0];
    Equip(lo[CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, t.weapon);
    // Ammunition is worn in the shield slot, so a bow has no room for a shield. Without it the
    // attack value would be cut to a tenth, as the check after the loop shows.
    if (t.weapon == bow) Equip(lo[CharEquipment::LOADOUT_SHIELD], LootCatalog::CATEGORY_CONSUMABLE, arrows, 5);
    EXPECT_NEAR(h.stats.GetAttackVal(Make(t.ptype, t.flags, h.ID), t.kind), t.value, 1e-4f)
        << "weapon " << t.weapon << " id " << t.flags << " kind " << t.kind;
    h.exists = false;
    PlayerMgr::State().player[0]->playerInv.inventory = {};
  }
  // A bow without arrows may not attack: a tenth of the value.
  Character& h = Hero(Vector2(500, 500));
  Equip(h.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, bow);
  EXPECT_NEAR(h.stats.GetAttackVal(Make(ParticleCatalog::ARROW, 10, h.ID), CharStats::ATK_PHYS), 2, 1e-4f);
  // Without active equipment a player's blow is worth 1.
  h.equipment.active = false;
  // The bow is still in the loadout, but inactive equipment takes away both its attack and its
  // fire: physical falls to the bare 1 and fire to 0.
  EXPECT_FLOAT_EQ(h.stats.GetAttackVal(Make(ParticleCatalog::HIT, 19, h.ID), CharStats::ATK_PHYS), 1);
  EXPECT_FLOAT_EQ(h.stats.GetAttackVal(Make(ParticleCatalog::HIT, 19, h.ID), CharStats::ATK_FIRE), 0);
}

// With `attack` at 100 the first playthrough shows the plain value of each blow. For the slash
// worth 20, n = 1 gives a multiplier of 1 + 4 and so 100, and n = 2 gives 1 + 5 + 0.5 and so 130.
// An id without a value of its own, such as 999, still deals 5 physical.
TEST_F(StatsTest, MonsterAttackValuesByIdKindAndPlaythrough) {
  MonsterDef& k = Kind("soldier");
  k.attack = 100;
  struct Case {
    int n, ptype, flags, kind;
    float value;
  } cases[] = {
      {0, ParticleCatalog::HIT, 19, CharStats::ATK_PHYS, 20},  // sword slash
      {0, ParticleCatalog::HIT, 48, CharStats::ATK_PHYS, 40},  // strong greatsword
      {0, ParticleCatalog::HIT, 19, CharStats::ATK_FIRE, 0},
      {0, ParticleCatalog::HIT, 113, CharStats::ATK_FIRE, 15},  // fire bite
      {0, ParticleCatalog::HIT, 113, CharStats::ATK_PHYS, 5},
      {0, ParticleCatalog::HIT, 237, CharStats::ATK_PHYS, 0},
      {0, ParticleCatalog::HIT, 999, CharStats::ATK_PHYS, 5},
      {0, ParticleCatalog::ARROW, 12, CharStats::ATK_FIRE, 15},
      {0, ParticleCatalog::ARROW, 12, CharStats::ATK_PHYS, 0},
      {0, ParticleCatalog::SMOKE, 0, CharStats::ATK_DARK, 5},  // any other particle: 5 in every kind
      // Later playthroughs raise the multiplier by 3 + n, and by 0.5 (n - 1)
      // more from the second on; kinds the blow does not deal stay 0.
      {1, ParticleCatalog::HIT, 19, CharStats::ATK_PHYS, 20 * (1 + 4)},
      {2, ParticleCatalog::HIT, 19, CharStats::ATK_PHYS, 20 * (1 + 5 + 0.5f)},
      {2, ParticleCatalog::HIT, 19, CharStats::ATK_FIRE, 0},
  };
  for (const Case& t : cases) {
    // The count is global, so it has to be set for every row before the value is asked for.
    GameState::State().playthroughCount = t.n;
    Character& m = Spawn("soldier", Vector2(500, 500));
    EXPECT_NEAR(m.stats.GetAttackVal(Make(t.ptype, t.flags, m.ID), t.kind), t.value, 1e-3f)
        << "n " << t.n << " type " << t.ptype << " id " << t.flags << " kind " << t.kind;
    m.exists = false;
  }
}

// A monster's poise damage is the value of the blow times `poiseAttack` / 100, so 34 x 0.5 = 17.
// The buff doubles this to 34. The values expected for the player are stated for the hero as the
// fixture makes it.
TEST_F(StatsTest, PoiseDamageOfMonstersAndPlayers) {
  MonsterDef& k = Kind("soldier");
  k.poiseAttack = 50;
  Character& m = Spawn("soldier", Vector2(500, 500));
  EXPECT_FLOAT_EQ(m.stats.GetAttackPoiseDamage(Make(ParticleCatalog::HIT, 31, m.ID)), 17);  // greathammer 34 x 0.5
  m.buffs.SetBuff(CharBuffs::CHAR_BUFF_ALL, 5);
  EXPECT_FLOAT_EQ(m.stats.GetAttackPoiseDamage(Make(ParticleCatalog::HIT, 31, m.ID)), 34);

  Character& h = Hero(Vector2(800, 500));
  EXPECT_FLOAT_EQ(h.stats.GetAttackPoiseDamage(Make(ParticleCatalog::HIT, 235, h.ID)), 200);
  h.equipment.twoHanded[0] = true;
  EXPECT_FLOAT_EQ(h.stats.GetAttackPoiseDamage(Make(ParticleCatalog::ARROW, 10, h.ID)), 10);
}

// The parts are simply added: level 8, helm 30, ring 50 and a last 1, which fits an eighth of the
// level. Poise gets nothing from the level and stays 0.
TEST_F(StatsTest, DefenceOfAPlayerSumsLevelArmourRingsAndBuffs) {
  const int helm = AddLoot(LootCatalog::CATEGORY_ARMOR, LootDef::ARMOR_TYPE_HELM, "helm");
  Loot(LootCatalog::CATEGORY_ARMOR, helm).values[LootDef::ARMOR_FIRE_DEFENSE] = 30;
  const int ring = AddLoot(LootCatalog::CATEGORY_RING, Rings::TYPE_RING, "firering");
  Loot(LootCatalog::CATEGORY_RING, ring).flags = Rings::RING_FIRE_DEFENSE;
  Character& h = Hero(Vector2(500, 500));
  PlayerMgr::State().player[0]->stats.level = 8;
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_FIRE), 8 + 1);
  Equip(h.equipment.helm, LootCatalog::CATEGORY_ARMOR, helm);
  Equip(h.equipment.ring[2], LootCatalog::CATEGORY_RING, ring);
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_FIRE), 8 + 30 + 50 + 1);
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_POISE), 0);
  // The displayed defence has neither the full level nor the buffs.
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_FIRE, PlayerMgr::State().player[0]->stats), 30 + 50 + 1);
  h.buffs.SetBuff(CharBuffs::CHAR_BUFF_ALL, 5);  // golden with equipment: +100 magic defence
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_FIRE), 8 + 30 + 50 + 1 + 100);
  // Helm and ring protect against fire alone, so they are missing from this sum. The buff is worth
  // 200 against a physical kind, twice what it gives against magic.
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_BLUNT), 8 + 1 + 200);
}

// The rolls are random, so the first part compares a frequency. One roll in six should succeed,
// about 100 of 600, and the tolerance of 0.05 accepts roughly 70 to 130.
TEST_F(StatsTest, DropRollsScaleWithTheDropRateAndNeverExceedCertainty) {
  Character& h = Hero(Vector2(500, 500));
  Player& p = *PlayerMgr::State().player[0];
  int wins = 0;
  for (int i = 0; i < 600; ++i) wins += h.stats.GetDropSuccess(100) ? 1 : 0;
  // Drop rate 40: p = 40 / 240.
  EXPECT_NEAR(wins / 600.0, 40.0 / 240.0, 0.05);
  // A drop rate at or below 0 (a damaged save's attributes) never drops,
  // unless the debug switch makes every roll succeed.
  for (int will : {-9, -200}) {
    p.stats.stat[PlayerStats::STAT_WILL] = will;
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(h.stats.GetDropSuccess(100)) << will;
  }
  DebugMgr::State().autoDrops = true;
  // The will is still -200 from the loop, so this success comes from the debug switch alone. The
  // switch stays on for the last check, which shows that a character without a player fails before
  // the switch is looked at.
  EXPECT_TRUE(h.stats.GetDropSuccess(100));
  // Without a player no roll succeeds.
  EXPECT_FALSE(Spawn("soldier", Vector2(800, 500)).stats.GetDropSuccess(100));
}

// The getters take a player and a candidate item and calculate as if the candidate were worn,
// without changing the equipment. Asking again without a candidate must therefore give the old
// result.
TEST_F(StatsTest, ThePickerPreviewsACandidateInPlaceOfTheWornItem) {
  Player& p = *PlayerMgr::State().player[0];
  // This refers to the list itself and not to one of its items, so it remains valid when `AddLoot`
  // appends more armour.
  auto& armour = world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot;
  armour[0].weight = 10;  // "plate", type armour
  const int light = AddLoot(LootCatalog::CATEGORY_ARMOR, LootDef::ARMOR_TYPE_ARMOR, "light");
  Loot(LootCatalog::CATEGORY_ARMOR, light).weight = 2;
  Loot(LootCatalog::CATEGORY_ARMOR, light).values[LootDef::ARMOR_PHYS_DEFENSE] = 40;
  // The axe gets an index of its own at the end, so the fixture's weapons keep the rule that index
  // and type agree.
  const int heavyAxe = AddLoot(LootCatalog::CATEGORY_WEAPON, LootDef::WEAP_TYPE_AXE, "heavyaxe");
  Loot(LootCatalog::CATEGORY_WEAPON, heavyAxe).weight = 40;
  const int ring = AddLoot(LootCatalog::CATEGORY_RING, Rings::TYPE_RING, "physring");
  Loot(LootCatalog::CATEGORY_RING, ring).flags = Rings::RING_PHYS_DEFENSE;

  Character& h = Hero(Vector2(500, 500));
  Equip(h.equipment.armor, LootCatalog::CATEGORY_ARMOR, 0);
  Equip(h.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, LootDef::WEAP_TYPE_SWORD);
  // A candidate is a loose inventory record that is never put into the inventory. Category, index
  // and count are enough for the preview.
  auto candidate = [](int category, int idx) {
    InvLoot l;
    l.category = category;
    l.catalogIdx = idx;
    l.count = 1;
    return l;
  };
  const InvLoot lightArmour = candidate(LootCatalog::CATEGORY_ARMOR, light);
  const InvLoot axe = candidate(LootCatalog::CATEGORY_WEAPON, heavyAxe);
  const InvLoot physRing = candidate(LootCatalog::CATEGORY_RING, ring);
  EXPECT_FLOAT_EQ(h.stats.GetEquipWeight(), 10 + 3);
  // The candidate is of the same armour type as the worn plate, so its 2 replaces the plate's 10
  // while the sword's 3 stays.
  EXPECT_FLOAT_EQ(h.stats.GetEquipWeight(&p, &lightArmour), 2 + 3);
  // A weapon counts only for the loadout being edited (items 4..6 edit
  // loadout 0, items 7..9 loadout 1).
  p.playerInv.selItem = 4;
  EXPECT_FLOAT_EQ(h.stats.GetEquipWeight(&p, &axe), 10 + 40);
  EXPECT_EQ(h.stats.GetWeightClass(&p, &axe), CharStats::WEIGHT_OVERBURDENED);
  p.playerInv.selItem = 7;
  // The axe would now go into loadout 1, which is not the active one, so the sword of loadout 0 is
  // weighed as before.
  EXPECT_FLOAT_EQ(h.stats.GetEquipWeight(&p, &axe), 10 + 3);
  // Defence and ring flags with the candidate worn.
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_BLUNT, &p, &lightArmour), 40 + 0.125f);
  p.playerInv.selItem = 16;
  // The 40 of the light armour is gone, since the earlier preview left no trace. The ring's 50
  // comes in, and the plate adds nothing to this kind.
  EXPECT_FLOAT_EQ(h.stats.GetDefense(CharStats::DEF_BLUNT, &p, &physRing), 50 + 0.125f);
  EXPECT_TRUE(h.stats.GetRingFlag(Rings::RING_PHYS_DEFENSE, &p, &physRing));
  EXPECT_FALSE(h.stats.GetRingFlag(Rings::RING_PHYS_DEFENSE));
}

// This test needs the level table alone and so runs without the fixture. Levels below the table
// give 0, and levels above it give the last entry, at `MAX_LEVEL` - 1.
TEST(LevelTableTest, EntriesAreCutToTwentiesAndLookupsClampTheLevel) {
  LevelMgr::Init();
  EXPECT_EQ(LevelMgr::State().veskToLevel[1], 500);
  EXPECT_EQ(LevelMgr::State().veskToLevel[2], 520);
  EXPECT_EQ(LevelMgr::State().veskToLevel[10], 940);
  EXPECT_EQ(LevelMgr::GetVeskToLevel(-3), 0);
  EXPECT_EQ(LevelMgr::GetVeskToLevel(100000), LevelMgr::State().veskToLevel[LevelMgr::MAX_LEVEL - 1]);
}

}  // namespace
}  // namespace chartest
