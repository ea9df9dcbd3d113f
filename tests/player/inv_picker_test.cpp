// Accepting items in the inventory picker: placing with the loadout rules
// and the one-item-per-group rule, the options a browser offers, handing an
// item to the placing mode, dropping with a quantity, and the renderers'
// grade and description rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/InvLevels.h"
#include "map/PickupMgr.h"
#include "player/InvPicker.h"
#include "player/PlayerChallenges.h"
#include "tests/character/CharFixture.h"
#include "tests/support/GridScroll.h"

namespace chartest {
namespace {

using LC = LootCatalog;
using IP = InvPicker;
using PI = PlayerInv;
using CE = CharEquipment;

// Defines a set of items but puts none in the inventory; each test gives itself what it needs and
// works with the slot numbers it gets back. What is worn lives in hero->equipment and what is
// owned in p->playerInv. An EquippedLoot entry links the two through its inventory slot and
// catalog index, so a test that changes one side often has to look at the other.
class InvPickerTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    hero = &Hero(Vector2(500, 500));
    p = PlayerMgr::State().player[0];
    p->playerInv.Reset();
    p->playerInv.invPicker.p = p;
    struct Item {
      int category;
      const char* name;
      int type, flags;
    };
    // Several items differ in a single number, and the option rules depend on it: potion, herb,
    // idol and firepot share type 0 and differ in their flag, while pearl and dice share flag 14
    // and differ in type.
    const Item items[] = {
        {LC::CATEGORY_WEAPON, "t_sword", LootDef::WEAP_TYPE_SWORD, 0},
        {LC::CATEGORY_WEAPON, "t_bow", LootDef::WEAP_TYPE_BOW, 0},
        {LC::CATEGORY_WEAPON, "t_staff", LootDef::WEAP_TYPE_STAFF, 0},
        {LC::CATEGORY_WEAPON, "t_xbow", LootDef::WEAP_TYPE_CROSSBOW, 0},
        {LC::CATEGORY_WEAPON, "t_gun", LootDef::WEAP_TYPE_FLINTLOCK, 0},
        {LC::CATEGORY_WEAPON, "t_wand", LootDef::WEAP_TYPE_WAND, 0},
        {LC::CATEGORY_SHIELD, "t_shield", 0, 0},
        {LC::CATEGORY_RING, "t_ring", 0, 0},
        {LC::CATEGORY_RING, "t_charm", 1, 0},
        {LC::CATEGORY_MAGIC, "t_spell", 0, 0},
        {LC::CATEGORY_MAGIC, "t_incant", 1, 0},
        {LC::CATEGORY_CONSUMABLE, "t_potion", 0, 0},
        {LC::CATEGORY_CONSUMABLE, "t_herb", 0, 44},
        {LC::CATEGORY_CONSUMABLE, "t_idol", 0, 3},
        {LC::CATEGORY_CONSUMABLE, "t_firepot", 0, 59},
        {LC::CATEGORY_CONSUMABLE, "t_arrows", 1, 0},
        {LC::CATEGORY_CONSUMABLE, "t_bolts", 2, 0},
        {LC::CATEGORY_CONSUMABLE, "t_shot", 3, 0},
        {LC::CATEGORY_ARMOR, "t_helm", 0, 0},
        {LC::CATEGORY_MATERIALS, "t_ore", 0, 0},
        {LC::CATEGORY_MATERIALS, "t_pearl", 0, 14},
        {LC::CATEGORY_MATERIALS, "t_dice", 7, 14},
        {LC::CATEGORY_KEYS, "t_key", 0, 0},
    };
    for (const Item& it : items) AddLootDef(it.category, it.name, it.type, it.flags);
  }

  // Adds `count` of an item; its inventory slot.
  int Give(const std::string& name, int count = 1) {
    InvLoot l;
    l.InitFromName(name);
    // An entry that is still empty means the name is not in the catalog. These are EXPECTs because
    // a fatal gtest assertion cannot be used in a function that returns a value.
    EXPECT_FALSE(l.Empty()) << name;
    const int at = p->playerInv.Add(l, false, count);
    EXPECT_GE(at, 0) << name;
    return at;
  }
  // Points an equipment slot at an inventory slot.
  void Put(EquippedLoot& e, int invIdx) {
    // Writes the entry directly, so neither the loadout rules nor the equipped mark come into
    // play. The catalog index is copied unshifted; a test that needs a proper off-hand weapon adds
    // LOADOUT_OFFHAND_WEAP_IDX itself.
    const InvLoot& l = p->playerInv.inventory[size_t(invIdx)];
    e = {l.catalogIdx, l.category, invIdx};
  }
  // The name has to be one defined in SetUp, because the definition pointer is dereferenced
  // straight away.
  const LootDef& Def(const std::string& name) {
    InvLoot l;
    l.InitFromName(name);
    return *l.GetDef();
  }
  IP& Picker() { return p->playerInv.invPicker; }
  CE& Eq() { return hero->equipment; }
  // Items are placed only from an idle pose (placing plays "land").
  void Press(bool Player::*key) {
    MonsterDef& kind = Kind("hero");
    // A hero kind without an idle animation gets a name for one, so the pose set on the next line
    // is not an empty string.
    if (kind.idleAnim.empty()) kind.idleAnim = "idle";
    // Set again for each press: an earlier placement leaves the hero in another animation, and the
    // next Accept would be turned down.
    hero->anim.animName = kind.idleAnim;
    p->*key = true;
    Picker().Update(1.0f / 60);
    p->*key = false;
  }
  // Opens kind `kind` for equipment-page item `item` with the entry of
  // inventory slot `invIdx` selected.
  void OpenFor(int item, int kind, int invIdx) {
    // Decides which equipment slot a later Accept fills; the kind passed to Activate just decides
    // what is listed.
    p->playerInv.selItem = item;
    Picker().Activate(kind, invIdx);
    // Goes straight to full alpha, because the tests press Accept on the very next update instead
    // of running the frames in between.
    Picker().alpha = 1;
  }

  Character* hero = nullptr;
  Player* p = nullptr;
};

TEST_F(InvPickerTest, LoadoutRulesClearWhatTheNewItemCannotKeep) {
  struct Row {
    const char* what;
    int slot;  // 0 main hand, 1 off hand
    const char* item;
    const char* off;    // "" empty
    const char* extra;  // "" empty
    // Each flag counts just when its slot was filled; for an empty string the check below is
    // skipped, whatever the flag says.
    bool offKept, extraKept;
  };
  // The rules look at the whole loadout, not at one slot. A shield beside a sword stays when the
  // third slot holds a charm, but with arrows there both are cleared. In the off-hand rows the
  // third slot has to suit the new item: bolts for the crossbow, bullets for the flintlock, a
  // spell for the wand, a charm for the shield.
  const Row rows[] = {
      {"bow with a shield off hand", 0, "t_bow", "t_shield", "t_ring", false, false},
      {"bow with arrows", 0, "t_bow", "t_arrows", "t_arrows", true, true},
      {"bow with bolts in the off hand", 0, "t_bow", "t_bolts", "", false, false},
      {"staff keeps a spell", 0, "t_staff", "", "t_spell", true, true},
      {"staff drops a shield", 0, "t_staff", "t_shield", "", false, false},
      {"sword keeps shield and charm", 0, "t_sword", "t_shield", "t_ring", true, true},
      {"sword keeps crossbow and bolts", 0, "t_sword", "t_xbow", "t_bolts", true, true},
      {"sword drops shield with arrows", 0, "t_sword", "t_shield", "t_arrows", false, false},
      {"crossbow off hand keeps bolts", 1, "t_xbow", "", "t_bolts", true, true},
      {"crossbow off hand empties arrows", 1, "t_xbow", "", "t_arrows", true, false},
      {"flintlock needs bullets", 1, "t_gun", "", "t_bolts", true, false},
      {"flintlock keeps bullets", 1, "t_gun", "", "t_shot", true, true},
      {"wand keeps a spell", 1, "t_wand", "", "t_spell", true, true},
      {"wand empties a charm", 1, "t_wand", "", "t_ring", true, false},
      {"shield keeps a charm", 1, "t_shield", "", "t_ring", true, true},
      {"shield empties bolts", 1, "t_shield", "", "t_bolts", true, false},
  };
  // A copy and not a reference, taken before the first row, so a stray write to loadout 0 shows up
  // as a difference.
  const auto other = Eq().loadout[0];
  for (const Row& r : rows) {
    auto& lo = Eq().loadout[1];
    // The rows share one hero, so the slots of the row before have to go first. The inventory
    // keeps growing, which does no harm because Put uses the slot number Give returns.
    for (EquippedLoot& e : lo) e.Reset();
    if (*r.off) Put(lo[1], Give(r.off));
    if (*r.extra) Put(lo[2], Give(r.extra));
    // The new item is neither owned nor placed here. The function gets its definition, the loadout
    // and the hand it is meant for, and clears the neighbours that do not go with it.
    IP::ProcessLoadoutChange(Eq(), 1, r.slot, Def(r.item));
    if (*r.off) {
      // A catalog index of -1 marks an empty slot, so zero or more means the item was kept.
      EXPECT_EQ(lo[1].catalogIdx >= 0, r.offKept) << r.what;
    }
    if (*r.extra) {
      EXPECT_EQ(lo[2].catalogIdx >= 0, r.extraKept) << r.what;
    }
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(Eq().loadout[0][k].invIdx, other[k].invIdx) << r.what << ": the other loadout is left alone";
  }
}

TEST_F(InvPickerTest, AcceptPlacesIntoThePickedSlotAndMarksAnOffHandWeapon) {
  const int xbow = Give("t_xbow");
  // The item names count from 1 and the arrays from 0: ITEM_LOADOUT_2_2 is loadout[1][1].
  OpenFor(PI::ITEM_LOADOUT_2_2, IP::CATEGORY_SHIELD, xbow);
  ASSERT_EQ(Picker().GetSelectedInvIdx(), xbow);
  Press(&Player::keyAccept);
  EXPECT_FALSE(Picker().active) << "placed: the picker closes";
  const EquippedLoot& off = Eq().loadout[1][1];
  EXPECT_EQ(off.invIdx, xbow);
  // An off-hand weapon is stored with its catalog index shifted by this constant, so code that
  // reads the slot must take the shift off before using it as a catalog index. The inventory index
  // stays as it is.
  EXPECT_EQ(off.catalogIdx, p->playerInv.inventory[size_t(xbow)].catalogIdx + CE::LOADOUT_OFFHAND_WEAP_IDX);
  EXPECT_TRUE(p->playerInv.inventory[size_t(xbow)].equipped);

  // A shield goes in as it is.
  const int shield = Give("t_shield");
  OpenFor(PI::ITEM_LOADOUT_1_2, IP::CATEGORY_SHIELD, shield);
  Press(&Player::keyAccept);
  // The shield comes from the same list kind and goes to an off hand too, yet gets no shift; the
  // shift depends on the item being a weapon.
  EXPECT_EQ(Eq().loadout[0][1].catalogIdx, p->playerInv.inventory[size_t(shield)].catalogIdx);
}

TEST_F(InvPickerTest, AConsumableLivesInOneSlotOfItsGroup) {
  const int potion = Give("t_potion", 5);
  const int herb = Give("t_herb", 2);
  Put(Eq().consumable[0], potion);
  Put(Eq().consumable[1], herb);

  // Picking what already sits in the slot changes nothing.
  OpenFor(PI::ITEM_CONSUMABLE_1, IP::CATEGORY_CONSUMABLE, potion);
  // The target is slot 0, where the potion already sits, so Accept has nothing to place.
  Press(&Player::keyAccept);
  EXPECT_TRUE(Picker().active) << "the picker stays open";
  EXPECT_EQ(Eq().consumable[0].invIdx, potion);

  // Moved into slot 2: gone from slot 0, the herb untouched.
  OpenFor(PI::ITEM_CONSUMABLE_1 + 2, IP::CATEGORY_CONSUMABLE, potion);
  // The potion's single stack may be linked from one slot of the group at a time, so filling slot
  // 2 has to empty slot 0 as well.
  Press(&Player::keyAccept);
  EXPECT_FALSE(Picker().active);
  EXPECT_EQ(Eq().consumable[2].invIdx, potion);
  EXPECT_EQ(Eq().consumable[0].catalogIdx, -1);
  EXPECT_EQ(Eq().consumable[1].invIdx, herb);
}

TEST_F(InvPickerTest, AnItemThatCannotBePlacedLeavesEverySlotAsItWas) {
  // The list was built while the potion was there; it is gone by Accept.
  const int potion = Give("t_potion", 1);
  Put(Eq().consumable[0], potion);
  OpenFor(PI::ITEM_CONSUMABLE_1 + 3, IP::CATEGORY_CONSUMABLE, potion);
  ASSERT_EQ(Picker().GetSelectedInvIdx(), potion);
  // The open list still holds this slot number, so Accept now meets an empty inventory entry.
  p->playerInv.inventory[size_t(potion)].Clear();
  Press(&Player::keyAccept);
  EXPECT_TRUE(Picker().active) << "nothing was placed: the picker stays open";
  // This fixes the order of the steps: whether the item can be placed has to be settled before its
  // other slots are cleared, or a failed Accept would cost the player the potion in slot 0.
  EXPECT_EQ(Eq().consumable[0].invIdx, potion) << "the other slots are not touched";
  EXPECT_EQ(Eq().consumable[3].catalogIdx, -1);

  // The same for a weapon whose loadout would have lost its shield.
  const int shield = Give("t_shield");
  const int ring = Give("t_ring");
  // A bow clears both a shield and a charm, as the loadout table above shows, so running the rules
  // too early would be seen in either slot.
  Put(Eq().loadout[0][1], shield);
  Put(Eq().loadout[0][2], ring);
  const int bow = Give("t_bow");
  OpenFor(PI::ITEM_LOADOUT_1_1, IP::CATEGORY_WEAPON, bow);
  p->playerInv.inventory[size_t(bow)].Clear();
  Press(&Player::keyAccept);
  EXPECT_EQ(Eq().loadout[0][1].invIdx, shield);
  EXPECT_EQ(Eq().loadout[0][2].invIdx, ring);
  EXPECT_EQ(Eq().loadout[0][0].catalogIdx, -1);
}

TEST_F(InvPickerTest, BrowserOptionsFollowTheItem) {
  const int potion = Give("t_potion", 3);
  const int firepot = Give("t_firepot", 2);
  const int idol = Give("t_idol");
  const int equippedPotion = Give("t_herb", 1);
  // The herb is the one item worn while the table is checked, which is why it may be used and
  // equipped but not dropped. Both loadouts are empty at that point.
  Put(Eq().consumable[0], equippedPotion);
  const int helm = Give("t_helm");
  const int sword = Give("t_sword");
  const int xbow = Give("t_xbow");
  const int ring = Give("t_ring");
  const int charm = Give("t_charm");
  const int spell = Give("t_spell");
  const int incant = Give("t_incant");
  const int ore = Give("t_ore");
  const int pearl = Give("t_pearl");
  const int dice = Give("t_dice");
  const int key = Give("t_key");
  struct Row {
    const char* what;
    int kind, invIdx;
    bool use, equip, drop;
  };
  // Equipping depends on room as well as on the item: with empty loadouts the crossbow and the
  // charm have a place, but the spell has none without a staff. Pearl and dice differ in type
  // alone, and that decides whether they may be dropped.
  const Row rows[] = {
      {"potion", IP::CATEGORY_USABLE_CONSUMABLES, potion, true, true, true},
      {"equipped herb", IP::CATEGORY_USABLE_CONSUMABLES, equippedPotion, true, true, false},
      {"thrown firepot", IP::CATEGORY_USABLE_CONSUMABLES, firepot, false, true, true},
      {"idol", IP::CATEGORY_USABLE_CONSUMABLES, idol, false, true, false},
      {"helm", IP::CATEGORY_ALL_ARMOR, helm, false, true, true},
      {"sword", IP::CATEGORY_LOADOUT_ITEMS, sword, false, true, true},
      {"crossbow with a free off hand", IP::CATEGORY_LOADOUT_ITEMS, xbow, false, true, true},
      {"ring", IP::CATEGORY_ALL_RINGS, ring, false, true, true},
      {"charm with a free slot", IP::CATEGORY_ALL_RINGS, charm, false, true, true},
      {"incantation", IP::CATEGORY_MAGIC, incant, true, true, false},
      {"spell without a staff", IP::CATEGORY_MAGIC, spell, false, false, false},
      {"ore", IP::CATEGORY_BLACKSMITH, ore, false, false, true},
      {"pearl", IP::CATEGORY_BLACKSMITH, pearl, false, false, false},
      {"dice are type 7", IP::CATEGORY_BLACKSMITH, dice, false, false, true},
      {"key", IP::CATEGORY_KEYS, key, false, false, false},
  };
  for (const Row& r : rows) {
    // GetOptions takes the kind, the player and the inventory slot directly, so no list has to be
    // open.
    const IP::Options o = IP::GetOptions(r.kind, *p, r.invIdx);
    EXPECT_EQ(o.use, r.use) << r.what;
    EXPECT_EQ(o.equip, r.equip) << r.what;
    EXPECT_EQ(o.drop, r.drop) << r.what;
  }
  // A creed's potion is not free to drop; the armour challenge bars armour.
  p->playerInv.inventory[size_t(potion)].ivrenholdConsumableCreed = 2;
  // This potion could be dropped in the first row of the table; the creed mark on its inventory
  // entry is the one thing that changed.
  EXPECT_FALSE(IP::GetOptions(IP::CATEGORY_USABLE_CONSUMABLES, *p, potion).drop);
  p->challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = 0;
  // Option 0 counts as an active challenge. The helm could be equipped before it was set.
  EXPECT_FALSE(IP::GetOptions(IP::CATEGORY_ALL_ARMOR, *p, helm).equip);
  // With a bow in both loadouts neither the crossbow nor the charm has a
  // place.
  for (auto& lo : Eq().loadout) Put(lo[0], Give("t_bow"));
  EXPECT_FALSE(IP::GetOptions(IP::CATEGORY_LOADOUT_ITEMS, *p, xbow).equip);
  EXPECT_FALSE(IP::GetOptions(IP::CATEGORY_ALL_RINGS, *p, charm).equip);
}

TEST_F(InvPickerTest, EquipFromABrowserHandsTheItemToThePlacingMode) {
  struct Row {
    const char* name;
    int kind, mode, item;
  };
  // Each row names the placing mode and the slot it starts on. The shield goes to the general
  // loadout mode, yet starts on the off hand and not on the main hand.
  const Row rows[] = {
      {"t_potion", IP::CATEGORY_USABLE_CONSUMABLES, PI::PICK_CONSUMABLE, PI::ITEM_CONSUMABLE_1},
      {"t_incant", IP::CATEGORY_MAGIC, PI::PICK_INCANTATION, PI::ITEM_INCANTATION_1},
      {"t_ring", IP::CATEGORY_ALL_RINGS, PI::PICK_RING, PI::ITEM_RING_1},
      {"t_helm", IP::CATEGORY_ALL_ARMOR, PI::PICK_HELM, PI::ITEM_HELM},
      {"t_shield", IP::CATEGORY_LOADOUT_ITEMS, PI::PICK_LOADOUT_ITEM, PI::ITEM_LOADOUT_1_2},
  };
  for (const Row& r : rows) {
    const int at = Give(r.name);
    // Set to another page on purpose, so the switch to CATEGORY_EQUIP checked below has to come
    // from InitPickMode.
    p->playerInv.selCategory = PI::CATEGORY_WEAPONS;
    Picker().Activate(r.kind, at);
    EXPECT_TRUE(Picker().InitPickMode()) << r.name;
    EXPECT_FALSE(Picker().active) << r.name;
    // The inventory slot has to outlast the closing of the picker, because the placing mode takes
    // the item from here when Accept is pressed later.
    EXPECT_EQ(Picker().pickModeInvIdx, at) << r.name;
    EXPECT_EQ(p->playerInv.pickMode, r.mode) << r.name;
    EXPECT_EQ(p->playerInv.selItem, r.item) << r.name;
    EXPECT_EQ(p->playerInv.selCategory, PI::CATEGORY_EQUIP) << r.name;
  }
}

TEST_F(InvPickerTest, SideSlotPlacingModesMoveToAndFillOnlySlotsThatTakeTheItem) {
  struct Row {
    const char* what;
    int mode;
    const char* item;
    // Main hand and off hand of each loadout ("" empty).
    const char *main0, *off0, *main1, *off1;
    // Keys pressed one per frame: L, R, U, D, then Accept.
    const char* keys;
    // Where the selection must be after the keys and before Accept.
    int endsOn;
    bool placed;
  };
  // Being able to reach a slot does not mean it takes the item: the shield gets to the bow's off
  // hand and is refused there. Arrows end on the bow's third slot after "RD", but with no bow the
  // same keys leave them on 1_2. The spell reaches 2_3 behind the wand with "RRU", and "RRLL"
  // brings it back to the staff's 1_2.
  const Row rows[] = {
      {"shield beside a sword", PI::PICK_SHIELD, "t_shield", "t_sword", "", "t_sword", "", "R", PI::ITEM_LOADOUT_2_2,
       true},
      {"shield refused beside a bow", PI::PICK_SHIELD, "t_shield", "t_sword", "", "t_bow", "", "R",
       PI::ITEM_LOADOUT_2_2, false},
      {"charm beside a sword", PI::PICK_CHARM, "t_charm", "t_sword", "", "t_sword", "", "R", PI::ITEM_LOADOUT_2_3,
       true},
      {"charm refused beside a crossbow", PI::PICK_CHARM, "t_charm", "t_sword", "t_xbow", "", "", "L",
       PI::ITEM_LOADOUT_1_3, false},
      {"arrows go to the bow's loadout", PI::PICK_ARROWS, "t_arrows", "t_sword", "", "t_bow", "", "RD",
       PI::ITEM_LOADOUT_2_3, true},
      {"arrows stay put without a bow", PI::PICK_ARROWS, "t_arrows", "t_sword", "", "t_sword", "", "RD",
       PI::ITEM_LOADOUT_1_2, false},
      {"spell: staff slots, then only a wand's third", PI::PICK_SPELLS, "t_spell", "t_staff", "", "t_sword", "t_wand",
       "RRU", PI::ITEM_LOADOUT_2_3, true},
      {"spell back left to the staff", PI::PICK_SPELLS, "t_spell", "t_staff", "", "t_sword", "t_wand", "RRLL",
       PI::ITEM_LOADOUT_1_2, true},
  };
  PlayerInv& inv = p->playerInv;
  // Runs one frame of the whole inventory page and not of the picker, since the picker is closed
  // while an item is being placed. The key is released afterwards so that the next one counts as a
  // new press.
  auto frame = [&](bool Player::*key) {
    p->*key = true;
    inv.Update(1.0f / 60);
    p->*key = false;
  };
  for (const Row& r : rows) {
    for (auto& lo : Eq().loadout)
      for (EquippedLoot& e : lo) e.Reset();
    const char* held[4] = {r.main0, r.off0, r.main1, r.off1};
    for (int i = 0; i < 4; ++i) {
      if (!*held[i]) continue;
      // Maps 0 to 3 onto loadout and hand: i = 3 gives loadout[1][1], the second loadout's off
      // hand.
      EquippedLoot& e = Eq().loadout[size_t(i / 2)][size_t(i % 2)];
      Put(e, Give(held[i]));
      // Put copies the plain catalog index, so a weapon in the off hand gets the shift that Accept
      // would have given it. A shield is left alone.
      if (i % 2 == 1 && e.category == LC::CATEGORY_WEAPON) e.catalogIdx += CE::LOADOUT_OFFHAND_WEAP_IDX;
    }
    const int item = Give(r.item);
    inv.Open();
    // Mode, item and selection are set after Open, so nothing Open sets up can overwrite them.
    inv.pickMode = r.mode;
    Picker().pickModeInvIdx = item;
    // The charm starts on the third slot of the first loadout, the other items on its off hand.
    inv.selItem = r.mode == PI::PICK_CHARM ? PI::ITEM_LOADOUT_1_3 : PI::ITEM_LOADOUT_1_2;
    for (const char* k = r.keys; *k; ++k)
      frame(*k == 'L'   ? &Player::keyLeft
            : *k == 'R' ? &Player::keyRight
            : *k == 'U' ? &Player::keyUp
                        : &Player::keyDown);
    EXPECT_EQ(inv.selItem, r.endsOn) << r.what;
    frame(&Player::keyAccept);
    // Turns the page item back into array indexes: ITEM_LOADOUT_2_3 is 5 past ITEM_LOADOUT_1_1,
    // which gives loadout[1][2]. This relies on the six loadout items being numbered in a row,
    // three to a loadout.
    const int k = r.endsOn - PI::ITEM_LOADOUT_1_1;
    const EquippedLoot& slot = Eq().loadout[size_t(k / 3)][size_t(k % 3)];
    // The inventory index alone proves nothing, as an emptied slot might still hold an old one;
    // the catalog index has to show the slot as filled too.
    EXPECT_EQ(slot.invIdx == item && slot.catalogIdx >= 0, r.placed) << r.what;
    EXPECT_EQ(inv.pickMode, r.placed ? PI::PICK_NONE : r.mode) << r.what << ": a refusal keeps the mode";
  }
}

// No browser list hands a shield, a charm, arrows or a spell to a placing
// mode of their own; the equipment page's off-hand and third slots reach
// them: Accept there opens the list the loadout calls for, and Accept in
// that list fills the slot.
TEST_F(InvPickerTest, TheLoadoutSideSlotsOpenTheListTheirLoadoutNeedsAndFillFromIt) {
  struct Row {
    const char* what;
    const char *main, *off;  // loadout 1's main and off hand ("" empty)
    int item;                // the equipment-page item
    int kind;                // the list Accept opens
    const char* pick;        // the entry accepted in it
  };
  // The off hand can outweigh the main hand. A sword alone calls for charms in the third slot, but
  // a wand beside it calls for spells, a crossbow for bolts and a flintlock for bullets. A bow
  // calls for arrows in both side slots, and a loadout without weapons still takes a charm.
  const Row rows[] = {
      {"shield beside a sword", "t_sword", "", PI::ITEM_LOADOUT_2_2, IP::CATEGORY_SHIELD, "t_shield"},
      {"charm beside a sword", "t_sword", "", PI::ITEM_LOADOUT_2_3, IP::CATEGORY_CHARMS, "t_charm"},
      {"charm with no weapon", "", "", PI::ITEM_LOADOUT_2_3, IP::CATEGORY_CHARMS, "t_charm"},
      {"arrows in a bow's off hand", "t_bow", "", PI::ITEM_LOADOUT_2_2, IP::CATEGORY_ARROWS, "t_arrows"},
      {"arrows in a bow's third slot", "t_bow", "", PI::ITEM_LOADOUT_2_3, IP::CATEGORY_ARROWS, "t_arrows"},
      {"spell beside a staff", "t_staff", "", PI::ITEM_LOADOUT_2_3, IP::CATEGORY_SPELLS, "t_spell"},
      {"spell behind a wand", "t_sword", "t_wand", PI::ITEM_LOADOUT_2_3, IP::CATEGORY_SPELLS, "t_spell"},
      {"bolts behind a crossbow", "t_sword", "t_xbow", PI::ITEM_LOADOUT_2_3, IP::CATEGORY_BOLTS, "t_bolts"},
      {"shot behind a flintlock", "t_sword", "t_gun", PI::ITEM_LOADOUT_2_3, IP::CATEGORY_BULLETS, "t_shot"},
  };
  PlayerInv& inv = p->playerInv;
  MonsterDef& kind = Kind("hero");
  if (kind.idleAnim.empty()) kind.idleAnim = "idle";
  for (const Row& r : rows) {
    // The equipment has to be cleared along with the inventory, because its entries hold slot
    // numbers that the next items will use again.
    inv.Reset();
    for (auto& lo : Eq().loadout)
      for (EquippedLoot& e : lo) e.Reset();
    if (*r.main) Put(Eq().loadout[1][0], Give(r.main));
    if (*r.off) {
      Put(Eq().loadout[1][1], Give(r.off));
      Eq().loadout[1][1].catalogIdx += CE::LOADOUT_OFFHAND_WEAP_IDX;
    }
    // A potion belongs in none of these lists and takes the slot before the wanted item, so a list
    // that is not filtered has something wrong to show.
    Give("t_potion");
    const int want = Give(r.pick);
    inv.Open();
    inv.selItem = r.item;
    // This Accept goes through inv.Update and not through Press, so the idle pose has to be set by
    // hand.
    hero->anim.animName = kind.idleAnim;
    p->keyAccept = true;
    inv.Update(1.0f / 60);
    p->keyAccept = false;
    // Fatal, because the lines below search this list and select from it.
    ASSERT_TRUE(Picker().active) << r.what;
    EXPECT_EQ(Picker().category, r.kind) << r.what;
    const auto at = std::find(Picker().items.begin(), Picker().items.end(), want);
    ASSERT_NE(at, Picker().items.end()) << r.what << ": the list lacks the item";
    // selItem is a position in the list, not an inventory slot, so the slot number is looked up
    // and its position used.
    Picker().selItem = int(at - Picker().items.begin());
    Picker().alpha = 1;
    Press(&Player::keyAccept);
    const int k = r.item - PI::ITEM_LOADOUT_1_1;
    EXPECT_EQ(Eq().loadout[size_t(k / 3)][size_t(k % 3)].invIdx, want) << r.what;
    EXPECT_FALSE(Picker().active) << r.what;
    inv.active = false;
  }
}

TEST_F(InvPickerTest, UsingAnIncantationCastsItFromItsSlot) {
  const int incant = Give("t_incant");
  const int loose = Give("t_spell");
  // The incantation sits in the last-checked slot 3 while slot 0 is selected, so the cast has to
  // find the item by its inventory slot and move the selection there.
  Put(Eq().incantation[3], incant);
  Eq().selIncantation = 0;
  Eq().selectedUseRow = 0;
  EXPECT_TRUE(InvPickerOptions::CastIncantation(*p, incant));
  EXPECT_EQ(Eq().selIncantation, 3);
  EXPECT_EQ(Eq().selectedUseRow, 1);
  // The sel fields hold the current selection and the use fields what the cast reads. Both pairs
  // have to change together, or the cast would come from another slot.
  EXPECT_EQ(Eq().useIncantation, 3) << "the cast reads this slot";
  EXPECT_EQ(Eq().useUseRow, 1);

  // Held in no incantation slot: nothing to cast from, nothing changes.
  Eq().selIncantation = 1;
  Eq().selectedUseRow = 0;
  // The spell is owned but sits in no incantation slot, so the function has to return false before
  // it touches the selection.
  EXPECT_FALSE(InvPickerOptions::CastIncantation(*p, loose));
  EXPECT_EQ(Eq().selIncantation, 1);
  EXPECT_EQ(Eq().selectedUseRow, 0);
}

TEST_F(InvPickerTest, DroppingPartOfAStackMakesAPickupThatKeepsTheUpgrade) {
  const int potion = Give("t_potion", 5);
  // Set to something other than the default, so the check on the pickup shows that the upgrade was
  // copied and not made anew.
  p->playerInv.inventory[size_t(potion)].upgrade = 2;
  Picker().Activate(IP::CATEGORY_USABLE_CONSUMABLES, potion);
  DropYouSure drop;
  drop.Init(p, p->playerInv.inventory[size_t(potion)].GetDef(), p->playerInv.inventory[size_t(potion)], potion);
  // Stands for the quantity the player chooses: 3 of 5 are dropped, which leaves 2 in the
  // inventory and puts 3 in the pickup.
  drop.count = 3;
  ASSERT_TRUE(drop.Drop(*p));
  EXPECT_EQ(p->playerInv.inventory[size_t(potion)].count, 2);
  ASSERT_EQ(PickupMgr::Count(), 1);
  const Pickup* made = nullptr;
  // The pool has a fixed set of slots and the new pickup may be in any of them. The count above is
  // 1, so the one that exists is the one just made.
  for (const Pickup& pk : PickupMgr::State().pickup)
    if (pk.exists) made = &pk;
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->loot.size(), 1u);
  EXPECT_EQ(made->loot[0].name, "t_potion");
  EXPECT_EQ(made->loot[0].count, 3);
  EXPECT_EQ(made->loot[0].upgrade, 2);
  EXPECT_TRUE(made->droppedByCharacter);
  EXPECT_LT(made->loc.Y, hero->loc.Y) << "dropped above the character";
  // The quantity is added to the text just for more than one item.
  EXPECT_EQ(DropYouSure::DropText("t_potion", 3), "t_potion/3");
  EXPECT_EQ(DropYouSure::DropText("t_potion", 1), "t_potion");

  // Every pickup slot holding something that may not be recycled: the item
  // stays where it is.
  for (Pickup& pk : PickupMgr::State().pickup) {
    pk.exists = true;
    pk.flag = "story_key";
  }
  // The two asked for are exactly what is left, so taking them out before a pickup slot is found
  // would lose the whole stack.
  drop.count = 2;
  EXPECT_FALSE(drop.Drop(*p));
  EXPECT_EQ(p->playerInv.inventory[size_t(potion)].count, 2);
}

TEST_F(InvPickerTest, DroppingTheLastEntryKeepsTheSelectionOnTheList) {
  Give("t_potion", 1);
  Give("t_herb", 1);
  const int last = Give("t_firepot", 1);
  // The list has three entries and the last one, position 2, is preselected, so dropping it leaves
  // the selection past the end unless it is moved.
  Picker().Activate(IP::CATEGORY_USABLE_CONSUMABLES, last);
  ASSERT_EQ(Picker().selItem, 2);
  DropYouSure drop;
  drop.Init(p, p->playerInv.inventory[size_t(last)].GetDef(), p->playerInv.inventory[size_t(last)], last);
  // No quantity is chosen here; the stack holds a single item, and dropping it has to empty the
  // inventory entry and shorten the open list.
  ASSERT_TRUE(drop.Drop(*p));
  EXPECT_TRUE(p->playerInv.inventory[size_t(last)].Empty());
  EXPECT_EQ(Picker().GetItemCount(), 2);
  EXPECT_EQ(Picker().selItem, 1) << "clamped to the shorter list";
  ASSERT_NE(Picker().GetSelectedLoot(), nullptr);
  EXPECT_EQ(Picker().GetSelectedLoot()->name, "t_herb");
}

TEST_F(InvPickerTest, ListScrollEasesTheSelectedRowIntoView) {
  InvLoot ore;
  ore.InitFromName("t_ore");
  // Writes the slots directly so that each copy is an entry of its own and the list is long enough
  // to scroll.
  for (size_t i = 0; i < gridscroll::kEntries; ++i) p->playerInv.inventory[i] = ore;
  OpenFor(PI::ITEM_MENU_INVENTORY, IP::CATEGORY_BLACKSMITH, -1);
  ASSERT_EQ(Picker().GetItemCount(), gridscroll::kEntries);
  // The shared check gets the scroll, the selection and a callback that runs one frame, so it can
  // follow the easing step by step.
  gridscroll::CheckRows(Picker().scroll, Picker().selItem, [this] { Picker().Update(1.0f / 60); });
}

TEST(InvPickerRenderRules, ScalingGradesAndDescriptionScroll) {
  struct Grade {
    float value;
    int shown;
  };
  // Each grade holds from its value up to the next: 1.2 is still D and 3.4 still S. Anything above
  // zero gets at least E, as 0.2 does, while exactly zero has a text of its own.
  const Grade grades[] = {{0.5f, IP::STRING_SCL_E}, {1, IP::STRING_SCL_D},    {1.2f, IP::STRING_SCL_D},
                          {1.5f, IP::STRING_SCL_C}, {2, IP::STRING_SCL_B},    {2.5f, IP::STRING_SCL_A},
                          {3, IP::STRING_SCL_S},    {3.4f, IP::STRING_SCL_S}, {0.2f, IP::STRING_SCL_E},
                          {0, IP::STRING_SCL_N}};
  for (const Grade& g : grades) EXPECT_EQ(IP::GetGrade(g.value), g.shown) << g.value;
  EXPECT_GT(IP::GetDescExcess(12, 24), 0) << "12 lines need the scroll bar";
  EXPECT_EQ(IP::GetDescExcess(8, 24), 0) << "8 lines fit";
}

// The prompt strip: prompts keep their places (20, 190, 360) while they fit
// there; a long one pushes the next right past it, and a strip too narrow
// for all of them draws them smaller, never overlapping and never past its
// end.
TEST(InvPickerRenderRules, PromptsNeverRunIntoOneAnother) {
  struct Case {
    const char* what;
    std::vector<float> w;  // widths at text size 1
    float width;
    std::vector<float> x;  // expected places
    bool smaller;
  };
  // At size 0.5 the first case ends its first prompt at 20 + 100 = 120, well before 190. In the
  // second the middle prompt ends at 190 + 180 = 370, past 360, so the last one moves to 370 plus
  // the gap. In the third the prompts need 500 and the margin 20, which fills the 520 before any
  // gap is counted, so they have to shrink.
  const Case cases[] = {
      {"short prompts keep their places", {200, 200, 150}, 520, {20, 190, 360}, false},
      {"a long middle one pushes the last", {200, 360, 150}, 700, {20, 190, 190 + 180 + IP::PROMPT_GAP}, false},
      {"too long for the strip: smaller", {200, 500, 300}, 520, {}, true},
      {"a lone close prompt", {150}, 520, {20}, false},
  };
  for (const Case& c : cases) {
    // PlacePrompts takes the preferred places in x and writes the final ones back into it; the
    // return value is the text size to draw with. The list is cut to the number of prompts, so x
    // and the widths match.
    std::vector<float> x = {20, 190, 360};
    x.resize(c.w.size());
    if (c.w.size() == 1) x[0] = 20;
    const float size = IP::PlacePrompts(x, c.w, c.width, 0.5f);
    // The shrinking case gives no places, since they depend on the size that was chosen; the rules
    // below still cover it.
    if (!c.x.empty()) {
      for (size_t i = 0; i < x.size(); ++i) EXPECT_FLOAT_EQ(x[i], c.x[i]) << c.what << " " << i;
    }
    EXPECT_EQ(size < 0.5f, c.smaller) << c.what;
    // Measured at the returned size and not at 0.5, because that is how wide the prompts are
    // drawn. The 0.01 allows for float rounding.
    for (size_t i = 1; i < x.size(); ++i)
      EXPECT_GE(x[i], x[i - 1] + c.w[i - 1] * size + IP::PROMPT_GAP - 0.01f) << c.what << ": prompt " << i;
    EXPECT_LE(x.back() + c.w.back() * size, c.width) << c.what << ": the last ends within the strip";
  }
}

}  // namespace
}  // namespace chartest
