// Equipment slots: the grip, the rules for attacking and blocking, what
// fits a loadout slot, the save block and the online text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "character/CharEquipment.h"
#include "content/LootCodes.h"
#include "menu/AppearanceCatalog.h"
#include "online/SteamDataConversion.h"
#include "player/Player.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using LC = LootCatalog;

// Fixture that extends the world CharTest builds with the extra items these rules need, then hands
// each test a hero with a reset inventory. Tests fill slots through Hold when the inventory entry
// matters, and write a slot's fields directly when they need a state without one, such as an
// off-hand weapon or an index past its category. Slot indices are positions in world_.loot, so the
// expected numbers depend on what the catalogue holds.
class EquipmentTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    // Appends to the end of the category, so entries that CharTest put there keep their indices
    // and only the new names have to be looked up with Idx.
    auto add = [&](int cat, const char* name, int type) {
      LootDef d(cat);
      d.name = name;
      d.type = type;
      world_.loot.category[static_cast<size_t>(cat)].loot.push_back(d);
    };
    add(LC::CATEGORY_WEAPON, "mace_pot", LootDef::WEAP_TYPE_HAMMER);
    add(LC::CATEGORY_WEAPON, "spear_oar", LootDef::WEAP_TYPE_SPEAR);
    add(LC::CATEGORY_CONSUMABLE, "arrows", Consumables::TYPE_ARROW);
    add(LC::CATEGORY_CONSUMABLE, "bolts", Consumables::TYPE_BOLT);
    add(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE);
    add(LC::CATEGORY_MAGIC, "fire", Magic::TYPE_ELEMENTAL_SPELL);
    add(LC::CATEGORY_MAGIC, "heal", Magic::TYPE_HOLY_INCANTATION);
    add(LC::CATEGORY_RING, "charm", Rings::TYPE_CHARM);
    add(LC::CATEGORY_RING, "ring", Rings::TYPE_RING);
    // The online text tests compare decoded appearance values with the sizes of these tables, so
    // they have to be filled before any test body runs.
    HairCatalog::Init();
    BeardCatalog::Init();
    SkinCatalog::Init();
    EyeCatalog::Init();
    // p and eq are shortcuts reached through this hero and are usable only as long as it is.
    hero = &Hero(Vector2(500, 500));
    p = hero->GetPlayer();
    p->playerInv.Reset();
    eq = &hero->equipment;
  }

  // A wrong category is reported without stopping the test, and the index is returned either way.
  int Idx(int cat, const char* name) const {
    int c = 0, i = -1;
    world_.loot.FindLoot(name, &c, &i);
    EXPECT_EQ(c, cat) << name;
    return i;
  }
  // The name has to exist in that category, because the index is used unchecked. The reference
  // points into the category's vector, so adding loot to the same category while holding it could
  // leave it dangling.
  const LootDef& Def(int cat, const char* name) const {
    return world_.loot.category[static_cast<size_t>(cat)].loot[static_cast<size_t>(Idx(cat, name))];
  }
  // Puts `count` of the item into the inventory and the slot.
  void Hold(EquippedLoot& slot, int cat, const char* name, int count = 1) {
    InvLoot l;
    l.name = name;
    l.category = cat;
    l.catalogIdx = Idx(cat, name);
    l.count = 1;
    // The quantity goes in through the last argument; l.count stays 1. A failed ASSERT below
    // returns from Hold only, so the calling test carries on with the slot not set.
    const int inv = p->playerInv.Add(l, false, count);
    ASSERT_GE(inv, 0) << name;
    slot.SetFromInventory(inv, hero);
  }
  // The weapon of type t in the test catalogue ("w<t>").
  static std::string W(int t) { return "w" + std::to_string(t); }

  Character* hero = nullptr;
  Player* p = nullptr;
  CharEquipment* eq = nullptr;
};

// SetTwoHandeds fills one flag per loadout from what the slots hold at that moment. The test
// therefore calls it again after changing slots, before it reads the flags a second time.
TEST_F(EquipmentTest, BothHandsWithAnEmptyOffHandOrAmmunitionButNotWithAShield) {
  auto& lo = eq->loadout;
  Hold(lo[0][0], LC::CATEGORY_WEAPON, "w1");
  Hold(lo[1][0], LC::CATEGORY_WEAPON, "w1");
  Hold(lo[1][1], LC::CATEGORY_CONSUMABLE, "arrows", 20);
  eq->SetTwoHandeds();
  EXPECT_TRUE(eq->twoHanded[0]) << "empty off hand";
  EXPECT_TRUE(eq->twoHanded[1]) << "arrows in the off hand";
  Hold(lo[0][1], LC::CATEGORY_SHIELD, "buckler");
  // The arrows stay in the off hand, so the flag that was true a moment ago can only fall because
  // the main weapon is gone.
  lo[1][0].Remove(hero);
  eq->SetTwoHandeds();
  EXPECT_FALSE(eq->twoHanded[0]) << "a shield";
  EXPECT_FALSE(eq->twoHanded[1]) << "no main weapon";
}

// In the off-hand slot catalogIdx serves two categories: shields use their plain index, weapons
// use 128 plus theirs. So 128 with the weapon category resolves to weapon 0, here "w0", while 127
// with the shield category is looked up as shield 127 and gives null. Crossbow() has to cope with
// that null definition.
TEST_F(EquipmentTest, AnOffHandValueOf128IsWeaponZero) {
  EquippedLoot& off = eq->loadout[0][CharEquipment::LOADOUT_SHIELD];
  off.category = LC::CATEGORY_WEAPON;
  off.catalogIdx = CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
  ASSERT_NE(off.GetDef(), nullptr);
  EXPECT_EQ(off.GetDef()->name, "w0");
  EXPECT_TRUE(eq->Crossbow());
  off.catalogIdx = CharEquipment::LOADOUT_OFFHAND_WEAP_IDX - 1;  // shield 127 of a category of two
  off.category = LC::CATEGORY_SHIELD;
  EXPECT_EQ(off.GetDef(), nullptr);
  EXPECT_FALSE(eq->Crossbow());
}

// Each attack of a bow has its own ammunition slot. Only the first is filled here, so attack 0 is
// allowed and attack 1 is not.
TEST_F(EquipmentTest, ABowShootsOnlyTheAttackWhoseArrowsAreThere) {
  Hold(eq->loadout[0][0], LC::CATEGORY_WEAPON, W(LootDef::WEAP_TYPE_BOW).c_str());
  Hold(eq->loadout[0][CharEquipment::LOADOUT_ARROWS_1], LC::CATEGORY_CONSUMABLE, "arrows", 12);
  eq->SetTwoHandeds();
  EXPECT_TRUE(eq->CanAttack(0));
  EXPECT_FALSE(eq->CanAttack(1));
  // An emptied inventory slot is no ammunition, although the slot still
  // points at it.
  p->playerInv.inventory[static_cast<size_t>(eq->loadout[0][1].invIdx)].Clear();
  EXPECT_FALSE(eq->CanAttack(0));
}

TEST_F(EquipmentTest, TheWeaponChallengesAllowOnlyTheirWeaponAndNoShield) {
  auto& lo = eq->loadout[0];
  PlayerChallenges& ch = p->challenge;
  // The options as the cases use them: -1 is no challenge and lets "w1" attack, 0 accepts the
  // wand, 1 accepts "mace_pot" and 2 accepts "spear_oar". The refusals pair an option with an
  // ordinary weapon or with another option's weapon, so a check that merely looks for some special
  // weapon would fail.
  const struct {
    int option;
    std::string weapon;
    bool attacks;
  } cases[] = {
      {1, "mace_pot", true},  {1, "w1", false},       {1, "spear_oar", false},
      {2, "spear_oar", true}, {2, "mace_pot", false}, {0, W(LootDef::WEAP_TYPE_WAND), true},
      {0, "w1", false},       {-1, "w1", true},
  };
  for (const auto& k : cases) {
    ch.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge = k.option;
    // Empties the slot through Remove before the next weapon goes in, so the previous case's
    // inventory entry does not stay marked as equipped.
    lo[0].Remove(hero);
    Hold(lo[0], LC::CATEGORY_WEAPON, k.weapon.c_str());
    eq->SetTwoHandeds();
    EXPECT_EQ(eq->CanAttack(0), k.attacks) << "option " << k.option << " " << k.weapon;
  }
  // Under "mace_pot" even the pot's shield does not block; without the
  // challenge it does; an empty off hand blocks bare-handed.
  lo[0].Remove(hero);
  Hold(lo[0], LC::CATEGORY_WEAPON, "mace_pot");
  Hold(lo[1], LC::CATEGORY_SHIELD, "tower");
  ch.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge = 1;
  EXPECT_FALSE(eq->CanBlock());
  ch.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge = -1;
  EXPECT_TRUE(eq->CanBlock());
  // The loadout challenge is already back at -1 and the same shield blocked a line earlier, so
  // this refusal comes from the shield category alone.
  ch.category[PlayerChallenges::CATEGORY_SHIELDS].activeChallenge = 0;
  EXPECT_FALSE(eq->CanBlock()) << "the blocking challenge";
}

TEST_F(EquipmentTest, AnOffHandCrossbowNeedsCountedBoltsAndAWandASpellFromTheInventory) {
  auto& lo = eq->loadout[0];
  Hold(lo[0], LC::CATEGORY_WEAPON, "w1");
  // The off-hand weapon is written straight into the slot without an inventory index. The attack
  // still succeeds once bolts are held, so the inventory requirement applies to slot 2 and not to
  // the weapon itself.
  lo[1].category = LC::CATEGORY_WEAPON;
  // Adding the type to the offset works because the test catalogue keeps the weapon of type t at
  // index t.
  lo[1].catalogIdx = CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + LootDef::WEAP_TYPE_CROSSBOW;
  EXPECT_FALSE(eq->CanOffhandAttack()) << "no bolts";
  Hold(lo[2], LC::CATEGORY_CONSUMABLE, "bolts", 5);
  EXPECT_TRUE(eq->CanOffhandAttack());
  lo[1].catalogIdx = CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + LootDef::WEAP_TYPE_WAND;
  EXPECT_FALSE(eq->CanOffhandAttack()) << "bolts are no spell";
  lo[2].Remove(hero);
  lo[2].category = LC::CATEGORY_MAGIC;
  lo[2].catalogIdx = Idx(LC::CATEGORY_MAGIC, "fire");
  EXPECT_FALSE(eq->CanOffhandAttack()) << "a spell without an inventory entry (an online prop's)";
  lo[2].Remove(hero);
  Hold(lo[2], LC::CATEGORY_MAGIC, "fire");
  EXPECT_TRUE(eq->CanOffhandAttack());
  // The spell that just satisfied the wand is still in slot 2, so the refusal comes from the
  // weapon type and not from missing ammunition.
  lo[1].catalogIdx = CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + LootDef::WEAP_TYPE_TORCH;
  EXPECT_FALSE(eq->CanOffhandAttack()) << "a torch";
}

// The returned pairs are (loadout, slot), with (-1, -1) when nothing fits. Slot 1 takes a shield
// or crossbow beside an empty main hand but arrows beside a bow, which is why the shield lands at
// (0, 1) and the arrows at (1, 1). Bolts fit nowhere until an off-hand crossbow is placed, and
// then go to (0, 2), where the charm is refused from then on.
TEST_F(EquipmentTest, WhatFitsALoadoutSlotDependsOnTheMainAndOffHand) {
  auto& lo = eq->loadout;
  Hold(lo[1][0], LC::CATEGORY_WEAPON, W(LootDef::WEAP_TYPE_BOW).c_str());
  const LootDef& arrows = Def(LC::CATEGORY_CONSUMABLE, "arrows");
  const LootDef& bolts = Def(LC::CATEGORY_CONSUMABLE, "bolts");
  const LootDef& shield = Def(LC::CATEGORY_SHIELD, "buckler");
  const LootDef& charm = Def(LC::CATEGORY_RING, "charm");
  const LootDef& fire = Def(LC::CATEGORY_MAGIC, "fire");
  const LootDef& crossbow = Def(LC::CATEGORY_WEAPON, W(LootDef::WEAP_TYPE_CROSSBOW).c_str());
  using P = std::pair<int, int>;
  // Loadout 0 empty (plain), loadout 1 a bow.
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(shield), P(0, 1));
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(charm), P(0, 2));
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(arrows), P(1, 1));
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(crossbow), P(0, 1));
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(fire), P(-1, -1));
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(bolts), P(-1, -1));
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(Def(LC::CATEGORY_ARMOR, "plate")), P(-1, -1));
  EXPECT_FALSE(eq->CanEquipLootInLoadoutSlot(1, 0, crossbow)) << "no crossbow beside a bow";
  // An off-hand crossbow takes bolts in slot 2 and no charm.
  lo[0][1].category = LC::CATEGORY_WEAPON;
  lo[0][1].catalogIdx = CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + LootDef::WEAP_TYPE_CROSSBOW;
  EXPECT_EQ(eq->GetAvailableLoadoutSlot(bolts), P(0, 2));
  EXPECT_FALSE(eq->CanEquipLootInLoadoutSlot(0, 2, charm));
  // Stepping through the positions, without wrapping.
  const LootDef& sword = Def(LC::CATEGORY_WEAPON, "w1");
  // From (0, 0) the search passes over (0, 1) and (0, 2), which do not take a sword, and stops at
  // (1, 0). Asked again from there it finds nothing later and returns the starting position, not
  // (-1, -1). The backward search behaves the same way with the arrows at (1, 1).
  EXPECT_EQ(eq->GetNextAvailableLoadoutSlot(0, 0, sword), P(1, 0));
  EXPECT_EQ(eq->GetNextAvailableLoadoutSlot(1, 0, sword), P(1, 0));
  EXPECT_EQ(eq->GetPreviousAvailableLoadoutSlot(1, 2, arrows), P(1, 1));
  EXPECT_EQ(eq->GetPreviousAvailableLoadoutSlot(1, 1, arrows), P(1, 1));
}

TEST_F(EquipmentTest, StartingItemsGoIntoTheInventoryWithTheirCount) {
  EquippedLoot& c0 = eq->consumable[0];
  // The part after the slash is the count, so "potion/5" becomes one entry named "potion" holding
  // five.
  c0.SetAndAddToInventory(LC::CATEGORY_CONSUMABLE, "potion/5", hero, false);
  const InvLoot* potion = p->playerInv.GetLoot(c0.invIdx);
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(potion->count, 5);
  EXPECT_TRUE(potion->equipped);
  // A count that is not a number, or a name nowhere, leaves the slot.
  EquippedLoot& c1 = eq->consumable[1];
  c1.SetAndAddToInventory(LC::CATEGORY_CONSUMABLE, "potion/x", hero, false);
  c1.SetAndAddToInventory(-1, "no_such_item", hero, false);
  EXPECT_EQ(c1.catalogIdx, -1);
  // A spell named among the consumables is found among the spells.
  EquippedLoot& i0 = eq->incantation[0];
  // The category argument is only where the name is expected. The slot takes the category in which
  // the item was actually found.
  i0.SetAndAddToInventory(LC::CATEGORY_CONSUMABLE, "heal", hero, false);
  EXPECT_EQ(i0.category, LC::CATEGORY_MAGIC);
  ASSERT_NE(p->playerInv.GetLoot(i0.invIdx), nullptr);
  // The same sword twice: one inventory entry unless duplicates are asked for.
  auto& lo = eq->loadout;
  lo[0][0].SetAndAddToInventory(LC::CATEGORY_WEAPON, "w1", hero, false);
  lo[1][0].SetAndAddToInventory(LC::CATEGORY_WEAPON, "w1", hero, false);
  EXPECT_EQ(lo[0][0].invIdx, lo[1][0].invIdx);
  // The last argument asks for a separate entry even though the same sword is already carried, so
  // the two loadouts stop sharing one inventory index.
  lo[1][0].SetAndAddToInventory(LC::CATEGORY_WEAPON, "w1", hero, true);
  EXPECT_NE(lo[0][0].invIdx, lo[1][0].invIdx);
  EXPECT_TRUE(eq->IsEquippedLoot(lo[1][0].invIdx));
  // Removing the slot clears the mark.
  const int inv = lo[1][0].invIdx;
  // The inventory index was saved beforehand because the emptied slot can no longer supply it for
  // the two checks below.
  lo[1][0].Remove(hero);
  EXPECT_FALSE(eq->IsEquippedLoot(inv));
  EXPECT_FALSE(p->playerInv.inventory[static_cast<size_t>(inv)].equipped);
}

// The save block -------------------------------------------------------

std::vector<uint8_t> SaveBlock(const CharEquipment& e) {
  BinaryWriter w;
  e.Write(w);
  return w.Bytes();
}

// The size is fixed whatever is equipped: 26 slots of three int32 make 312 bytes, the two grip
// flags add 2 and four int32 add 16, which gives 330. Any change to this layout also shifts the
// offsets used in the out-of-range test.
TEST_F(EquipmentTest, TheSaveBlockIs330BytesAndReadsBack) {
  EXPECT_EQ(SaveBlock(*eq).size(), 330u) << "empty";
  Hold(eq->helm, LC::CATEGORY_ARMOR, "plate");
  Hold(eq->loadout[1][0], LC::CATEGORY_WEAPON, "w5");
  Hold(eq->loadout[1][1], LC::CATEGORY_SHIELD, "tower");
  Hold(eq->ring[3], LC::CATEGORY_RING, "ring");
  Hold(eq->incantation[5], LC::CATEGORY_MAGIC, "heal");
  eq->SetTwoHandeds();
  eq->loadoutIdx = 1;
  // 5 is the highest consumable selection Read accepts, as 6 is refused in the out-of-range test.
  // The use row and loadout index of 1 are likewise at their upper limits.
  eq->selConsumable = 5;
  eq->selIncantation = 4;
  eq->selectedUseRow = 1;
  eq->usePickerConsumableInvIdx = 7;
  const std::vector<uint8_t> bytes = SaveBlock(*eq);
  ASSERT_EQ(bytes.size(), 330u) << "full";

  CharEquipment back;
  // The picker's index is not part of the block. Starting from 3, while the saved object held 7,
  // shows that Read resets it to -1 instead of keeping or loading a value.
  back.usePickerConsumableInvIdx = 3;
  BinaryReader r(bytes, "save");
  back.Read(r);
  EXPECT_TRUE(r.AtEnd());
  // Saving the copy again and comparing bytes covers every stored field at once, including those
  // not checked by name below.
  EXPECT_EQ(SaveBlock(back), bytes);
  EXPECT_EQ(back.loadout[1][1].invIdx, eq->loadout[1][1].invIdx);
  EXPECT_EQ(back.ring[3].catalogIdx, eq->ring[3].catalogIdx);
  EXPECT_EQ(back.usePickerConsumableInvIdx, -1);
}

// Each case damages one int32 of an otherwise good block. Read has to throw a DataError that names
// both the field and the source given to the reader, and must leave the target as it was.
TEST_F(EquipmentTest, ASaveBlockWithAFieldOutOfRangeFailsNamingItAndChangesNothing) {
  Hold(eq->armor, LC::CATEGORY_ARMOR, "plate");
  const std::vector<uint8_t> good = SaveBlock(*eq);
  // Writes v in little-endian order, so 1024 becomes the bytes 0, 4, 0, 0. The cast to unsigned
  // comes before the shift so that negative values such as -2 are split by their bit pattern.
  auto put = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  // 26 * 12 + 2 is 314. Within a 12-byte slot the catalogue index is at 0, the category at 4 and
  // the inventory index at 8, so "ring 3 inventory index" is 25 * 12 + 8 = 308, the last int32
  // before the flags.
  const size_t tail = 26 * 12 + 2;  // the four int32 after the slots and flags
  const struct {
    size_t at;
    int32_t value;
    const char* field;
  } cases[] = {
      {4, 8, "helm category"},
      {4, -2, "helm category"},
      {12 + 8, 1024, "armor inventory index"},
      {12 + 8, -2, "armor inventory index"},
      {4 * 12 + 5 * 12 + 4, 9, "loadout 1 slot 2 category"},
      {25 * 12 + 8, 5000, "ring 3 inventory index"},
      {tail, 6, "selected consumable"},
      {tail + 4, -1, "selected incantation"},
      {tail + 8, 2, "selected use row"},
      {tail + 12, 2, "loadoutIdx"},
  };
  for (const auto& k : cases) {
    std::vector<uint8_t> bad = good;
    put(bad, k.at, k.value);
    CharEquipment target;
    // Non-default values, so that a Read which assigned fields before finishing its checks would
    // be noticed. The block's armour is valid in its catalogue index, and the target's armour must
    // stay empty all the same.
    target.loadoutIdx = 1;
    target.selConsumable = 3;
    BinaryReader r(bad, "slot_2.sav");
    try {
      target.Read(r);
      ADD_FAILURE() << k.field << " " << k.value << " was accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(k.field), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("slot_2.sav"), std::string::npos) << e.what();
    }
    EXPECT_EQ(target.loadoutIdx, 1) << k.field;
    EXPECT_EQ(target.selConsumable, 3) << k.field;
    EXPECT_EQ(target.armor.catalogIdx, -1) << k.field;
  }
}

// Unlike a field outside its fixed range, which makes Read throw, an index that the loaded
// catalogue does not contain only empties that one slot. The remaining slots load as saved.
TEST_F(EquipmentTest, ACatalogueIndexPastItsCategoryReadsAsAnEmptySlot) {
  Hold(eq->armor, LC::CATEGORY_ARMOR, "plate");
  Hold(eq->loadout[0][0], LC::CATEGORY_WEAPON, "w1");
  // The three values are catalogue index, category and inventory index. 130 stands for weapon 2,
  // which exists, so it must survive even though it is far larger than the number of weapons.
  eq->loadout[0][1] = {CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + 2, LC::CATEGORY_WEAPON, -1};
  eq->gloves = {1, LC::CATEGORY_ARMOR, 4};   // one armour only
  eq->ring[0] = {0, -1, -1};                 // an index with no category
  const int weapons = static_cast<int>(world_.loot.category[LC::CATEGORY_WEAPON].loot.size());
  // 128 plus the number of weapons is the first off-hand value past the end, which catches a
  // bounds check that is off by one.
  eq->loadout[1][1] = {CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + weapons, LC::CATEGORY_WEAPON, -1};
  BinaryReader r(SaveBlock(*eq), "save");
  CharEquipment back;
  back.Read(r);
  EXPECT_EQ(back.armor.catalogIdx, eq->armor.catalogIdx);
  EXPECT_EQ(back.loadout[0][0].catalogIdx, eq->loadout[0][0].catalogIdx);
  EXPECT_EQ(back.loadout[0][1].catalogIdx, CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + 2) << "off-hand weapon 2";
  // All three fields have to be cleared together. The gloves were saved with inventory index 4,
  // which must not remain in an otherwise empty slot.
  for (const EquippedLoot* e : {&back.gloves, &back.ring[0], &back.loadout[1][1]}) {
    EXPECT_EQ(e->catalogIdx, -1);
    EXPECT_EQ(e->category, -1);
    EXPECT_EQ(e->invIdx, -1);
  }
}

// The online text ------------------------------------------------------

std::vector<int> Codes(const std::string& s) {
  std::vector<int> v;
  // The cast to unsigned char keeps codes above 127 positive where char is signed.
  for (char ch : s) v.push_back(static_cast<unsigned char>(ch));
  return v;
}

// Each value takes two characters whose codes start at 32, with the low part second. Appearance
// and slot values are stored plus one, so appearance 0 gives 32, 33 and an empty slot's -1 gives
// 32, 32. The creed is stored without the added one, so creed 0 also gives 32, 32.
TEST_F(EquipmentTest, TheOnlineTextHoldsFourteenPairsAndReadsBack) {
  CharEquipment fresh;
  const std::vector<int> codes = Codes(fresh.SerializeToString());
  ASSERT_EQ(codes.size(), 28u);
  for (size_t k = 0; k < 7; ++k) EXPECT_EQ(std::vector<int>(codes.begin() + 2 * k, codes.begin() + 2 * k + 2), std::vector<int>({32, 33})) << "appearance " << k;
  for (size_t k = 7; k < 14; ++k) EXPECT_EQ(std::vector<int>(codes.begin() + 2 * k, codes.begin() + 2 * k + 2), std::vector<int>({32, 32})) << "slot or creed " << k;

  // Hair 24, hair colour 17, beard 10, skin class 1, eye colour 9 and creed 9 are the last
  // accepted values; the next higher ones are refused in the hostile text test.
  eq->hair = 24;
  eq->hairColor = 17;
  eq->beard = 10;
  eq->beardColor = 3;
  eq->skinIdx = 13;
  eq->skinClass = 1;
  eq->eyeColor = 9;
  eq->propCreed = 9;
  eq->helm = {0, LC::CATEGORY_ARMOR, 5};
  // Only the worn loadout goes into the text. Its off-hand weapon keeps the offset, 128 + 9 = 137,
  // which is how the reader tells it from a shield.
  eq->loadoutIdx = 1;
  eq->loadout[1][0] = {20, LC::CATEGORY_WEAPON, 6};
  eq->loadout[1][1] = {CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + 9, LC::CATEGORY_WEAPON, 7};
  const std::string text = eq->SerializeToString();
  CharEquipment back;
  back.InitFromString(text);
  EXPECT_EQ(back.SerializeToString(), text);
  EXPECT_EQ(back.hair, 24);
  EXPECT_EQ(back.skinIdx, 13);
  EXPECT_EQ(back.propCreed, 9);
  EXPECT_EQ(back.loadoutIdx, 0) << "the worn loadout comes back as loadout 0";
  EXPECT_EQ(back.loadout[0][0].catalogIdx, 20);
  EXPECT_EQ(back.loadout[0][1].category, LC::CATEGORY_WEAPON);
  EXPECT_EQ(back.loadout[0][1].catalogIdx, CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + 9);
  EXPECT_EQ(back.helm.category, LC::CATEGORY_ARMOR);
  EXPECT_EQ(back.helm.invIdx, -1) << "inventory indices are not in the text";

  // 26 characters: no creed; 25: ignored.
  back.InitFromString(text.substr(0, 26));
  // back held creed 9 from the full text, so 0 shows that the short form resets the creed instead
  // of leaving the old one.
  EXPECT_EQ(back.propCreed, 0);
  EXPECT_EQ(back.hair, 24);
  // A value that differs from the text's 24, so that reading the 25-character text by mistake
  // would show.
  back.hair = 5;
  back.InitFromString(text.substr(0, 25));
  EXPECT_EQ(back.hair, 5);
}

TEST_F(EquipmentTest, HostileOnlineTextsGiveValuesInsideTheCatalogues) {
  // Pairs by position: 0..6 appearance, 7..10 armour, 11 main, 12 off hand,
  // 13 creed. Each case writes one pair (the value before the text's + 1).
  auto text = [](size_t pos, std::string pair) {
    // Starts from a fresh object's valid text and replaces a single pair, so only the field under
    // test can be out of range. Position 8, the armour, begins at character 16.
    std::string s = CharEquipment().SerializeToString();
    s.replace(2 * pos, 2, pair);
    return s;
  };
  // Adds the one that the text carries for appearance and slot values. The creed case calls
  // Int16ToString directly because its pair has no such addition.
  auto enc = [](int v) { return SteamDataConversion::Int16ToString(v + 1); };
  // Used as an index, the count is the first value past the end, for the main hand directly and
  // for the off hand after adding 128.
  const int weapons = static_cast<int>(world_.loot.category[LC::CATEGORY_WEAPON].loot.size());
  const std::string below = std::string("\x05\x01", 2);  // codes below 32: a negative value
  const std::string top = std::string("\xff\xff", 2);    // the largest pair there is
  const struct {
    const char* what;
    std::string s;
  } cases[] = {
      {"hair past the styles", text(0, enc(25))},
      {"negative hair", text(0, below)},
      {"hair colour past the colours", text(1, enc(18))},
      {"beard past the beards", text(2, enc(11))},
      {"beard colour", text(3, top)},
      {"huge skin", text(4, enc(44000))},
      {"negative skin", text(4, below)},
      {"skin class 2", text(5, enc(2))},
      {"eye colour past the colours", text(6, enc(10))},
      {"armour past the armour", text(8, enc(1))},
      {"negative helm", text(7, below)},
      {"main weapon past the weapons", text(11, enc(weapons))},
      {"off-hand weapon past the weapons", text(12, enc(128 + weapons))},
      {"shield past the shields", text(12, enc(2))},
      {"huge off hand", text(12, top)},
      {"creed past the table", text(13, SteamDataConversion::Int16ToString(10))},
      {"negative creed", text(13, below)},
  };
  for (const auto& k : cases) {
    CharEquipment e;
    e.InitFromString(k.s);
    EXPECT_TRUE(appearance::InTable(e.hair, HairCatalog::State().hairType.size())) << k.what;
    EXPECT_TRUE(appearance::InTable(e.hairColor, HairCatalog::State().hairColor.size())) << k.what;
    EXPECT_TRUE(appearance::InTable(e.beard, BeardCatalog::State().beardType.size())) << k.what;
    EXPECT_TRUE(appearance::InTable(e.beardColor, HairCatalog::State().hairColor.size())) << k.what;
    EXPECT_TRUE(appearance::InTable(e.skinIdx, SkinCatalog::State().skin.size())) << k.what;
    EXPECT_TRUE(appearance::InTable(e.skinClass, 2)) << k.what;
    EXPECT_TRUE(appearance::InTable(e.eyeColor, EyeCatalog::State().eyeColor.size())) << k.what;
    EXPECT_TRUE(e.propCreed >= 0 && e.propCreed < 10) << k.what;
    // Either outcome is accepted here: an empty slot, or an index that resolves to a definition.
    // What must not happen is a filled slot whose GetDef is null.
    for (const EquippedLoot* slot : {&e.helm, &e.armor, &e.gloves, &e.boots, &e.loadout[0][0], &e.loadout[0][1]})
      EXPECT_TRUE(slot->catalogIdx == -1 || slot->GetDef() != nullptr) << k.what << ": " << slot->catalogIdx;
  }
  // The values that were out of range became the first entry or empty.
  CharEquipment e;
  // Appearance fields fall back to entry 0, while an equipment slot with a bad index becomes
  // empty, since -1 is a valid state only for slots.
  e.InitFromString(text(0, enc(25)));
  EXPECT_EQ(e.hair, 0);
  e.InitFromString(text(8, enc(1)));
  EXPECT_EQ(e.armor.catalogIdx, -1);
}

}  // namespace
}  // namespace chartest
