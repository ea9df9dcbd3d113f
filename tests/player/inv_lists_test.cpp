// The item picker's lists: which inventory items each list kind takes and in
// what order, the preselected item, moving through the grid, and which kinds
// Cancel closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/InvPicker.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using LC = LootCatalog;
using IP = InvPicker;

// Gives the hero a freshly reset inventory with one of each of the 25 items below. They are added
// in table order, and the expected lists rely on that order. The tests open the picker on this
// inventory and drive it by setting keys on the same player.
class InvListsTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    Hero(Vector2(500, 500));
    p = PlayerMgr::State().player[0];
    p->playerInv.Reset();
    p->playerInv.invPicker.p = p;
    struct Item {
      int category;
      const char* name;
      int type, flags;
    };
    // In slot order: the incantation lies before the potion on purpose.
    const Item items[] = {
        {LC::CATEGORY_ARMOR, "t_helm", 0, 0},      {LC::CATEGORY_ARMOR, "t_mail", 1, 0},
        {LC::CATEGORY_ARMOR, "t_gloves", 2, 0},    {LC::CATEGORY_ARMOR, "t_boots", 3, 0},
        {LC::CATEGORY_WEAPON, "t_sword", LootDef::WEAP_TYPE_SWORD, 0},
        {LC::CATEGORY_WEAPON, "t_bow", 8, 0},      {LC::CATEGORY_WEAPON, "t_xbow", 9, 0},
        {LC::CATEGORY_WEAPON, "t_gun", 14, 0},     {LC::CATEGORY_WEAPON, "t_torch", 15, 0},
        {LC::CATEGORY_WEAPON, "t_wand", 16, 0},    {LC::CATEGORY_SHIELD, "t_shield", 0, 0},
        {LC::CATEGORY_SHIELD, "t_shield1h", 4, 0}, {LC::CATEGORY_MAGIC, "t_spell", 0, 0},
        {LC::CATEGORY_MAGIC, "t_incant", 1, 0},    {LC::CATEGORY_MAGIC, "t_hex", 4, 0},
        {LC::CATEGORY_CONSUMABLE, "t_potion", 0, 0}, {LC::CATEGORY_CONSUMABLE, "t_torchc", 0, 68},
        {LC::CATEGORY_CONSUMABLE, "t_arrows", 1, 0}, {LC::CATEGORY_CONSUMABLE, "t_bolts", 2, 0},
        {LC::CATEGORY_CONSUMABLE, "t_shot", 3, 0}, {LC::CATEGORY_RING, "t_ring", 0, 0},
        {LC::CATEGORY_RING, "t_charm", 1, 0},      {LC::CATEGORY_RING, "t_rune", 2, 10},
        {LC::CATEGORY_KEYS, "t_key", 0, 0},        {LC::CATEGORY_MATERIALS, "t_ore", 0, 0},
    };
    // The definitions go in first, because InitFromName in the next loop looks the items up by
    // name.
    for (const Item& it : items) AddLootDef(it.category, it.name, it.type, it.flags);
    for (const Item& it : items) {
      InvLoot l;
      l.InitFromName(it.name);
      // A negative result means the item got no slot. Stopping here keeps a failed setup from
      // showing up later as a wrong list.
      ASSERT_GE(p->playerInv.Add(l, false, 1), 0) << it.name;
    }
  }
  IP& Picker() { return p->playerInv.invPicker; }
  // The picker's list holds inventory slot numbers, not items; this turns them into names so the
  // expected rows stay readable.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (int slot : Picker().items) names.push_back(p->playerInv.inventory[size_t(slot)].name);
    return names;
  }
  // Plays one frame with the key held, then lets it go so that the next call counts as a new
  // press. The key is passed as a pointer to a Player member.
  void Press(bool Player::*key) {
    p->*key = true;
    Picker().Update(1.0f / 60);
    p->*key = false;
  }
  Player* p = nullptr;
};

TEST_F(InvListsTest, EachKindListsItsItemsInSlotOrder) {
  using V = std::vector<std::string>;
  struct Row {
    int kind;
    V names;
  };
  // What is missing matters as much as what is listed: t_torch, t_shield1h and t_torchc appear in
  // none of these rows, although the unfiltered list further down counts them. The crossbow, gun
  // and wand are weapons by category but are listed with the shields and not under
  // CATEGORY_WEAPON.
  const Row rows[] = {
      {IP::CATEGORY_HELM, {"t_helm"}},
      {IP::CATEGORY_BOOTS, {"t_boots"}},
      {IP::CATEGORY_WEAPON, {"t_sword", "t_bow"}},
      {IP::CATEGORY_SHIELD, {"t_xbow", "t_gun", "t_wand", "t_shield"}},
      {IP::CATEGORY_CONSUMABLE, {"t_potion"}},
      {IP::CATEGORY_BLACKSMITH, {"t_ore"}},
      {IP::CATEGORY_KEYS, {"t_key"}},
      {IP::CATEGORY_SPELLS, {"t_spell", "t_hex"}},
      {IP::CATEGORY_ARROWS, {"t_arrows"}},
      {IP::CATEGORY_RINGS, {"t_ring"}},
      {IP::CATEGORY_USABLE, {"t_potion", "t_incant"}},  // incantations after every consumable
      {IP::CATEGORY_INCANTATIONS, {"t_incant"}},
      {IP::CATEGORY_CHARMS, {"t_charm"}},
      {IP::CATEGORY_RUNES, {"t_rune"}},
      {IP::CATEGORY_BOLTS, {"t_bolts"}},
      {IP::CATEGORY_BULLETS, {"t_shot"}},
      {IP::CATEGORY_USABLE_CONSUMABLES, {"t_potion"}},
      {IP::CATEGORY_SHIELD_OR_BULLETS, {"t_xbow", "t_gun", "t_wand", "t_shield", "t_shot"}},
      {IP::CATEGORY_LOADOUT_ITEMS, {"t_sword", "t_bow", "t_xbow", "t_gun", "t_wand", "t_shield"}},
      {IP::CATEGORY_ALL_ARMOR, {"t_helm", "t_mail", "t_gloves", "t_boots"}},
      {IP::CATEGORY_MAGIC, {"t_spell", "t_incant", "t_hex"}},
      {IP::CATEGORY_MENU, {}},
      {IP::CATEGORY_OFFERINGS, {}},
      {IP::CATEGORY_ALL_RINGS, {"t_ring", "t_charm"}},
  };
  for (const Row& r : rows) {
    // The -1 asks for no preselected item. The picker is still open from the previous row, so
    // Activate has to replace the old list completely, and go back to the info page.
    Picker().Activate(r.kind, -1);
    EXPECT_EQ(Listed(), r.names) << "kind " << r.kind;
    EXPECT_TRUE(Picker().active);
    EXPECT_EQ(Picker().page, IP::PAGE_INFO);
  }
  Picker().Activate(IP::CATEGORY_ALL, -1);
  // The unfiltered kind takes every item added in SetUp, including the three that the rows above
  // leave out.
  EXPECT_EQ(Picker().GetItemCount(), 25);
  EXPECT_EQ(IP::GetEmptyString(IP::CATEGORY_HELM), IP::STRING_NO_HELMS);
  EXPECT_EQ(IP::GetEmptyString(IP::CATEGORY_INCANTATIONS), IP::STRING_NO_INCANTATIONS);
  // A kind that lists nothing of its own still gets a text, here the one for materials.
  EXPECT_EQ(IP::GetEmptyString(IP::CATEGORY_MENU), IP::STRING_NO_MATERIAL);
}

TEST_F(InvListsTest, TheGridMovesByRowsAndColumnsWithinTheList) {
  // Six loadout items: two rows of four and two.
  const int bowSlot = Picker().p->playerInv.Match([&] {
    InvLoot l;
    l.InitFromName("t_bow");
    return l;
  }());
  ASSERT_GE(bowSlot, 0);
  // The preselection is given as an inventory slot, and the picker turns it into a position in its
  // list. The list is sword, bow, crossbow, gun, wand, shield, so the bow is at position 1.
  Picker().Activate(IP::CATEGORY_LOADOUT_ITEMS, bowSlot);
  EXPECT_EQ(Picker().selItem, 1) << "the bow is preselected";
  EXPECT_EQ(Picker().GetSelectedLoot()->name, "t_bow");
  struct Move {
    bool Player::*key;
    int to;
  };
  // Up and down move by four, left and right by one, and a move off the list is ignored. From 1,
  // down gives 5; a second down would be 9 and right would be 6, so both stay. Up returns to 1,
  // left gives 0, and left and up then stay at 0. The last down gives 4, the wand.
  const Move moves[] = {{&Player::keyDown, 5}, {&Player::keyDown, 5}, {&Player::keyRight, 5},
                        {&Player::keyUp, 1},   {&Player::keyLeft, 0}, {&Player::keyLeft, 0},
                        {&Player::keyUp, 0},   {&Player::keyDown, 4}};
  for (const Move& m : moves) {
    Press(m.key);
    EXPECT_EQ(Picker().selItem, m.to);
  }
  EXPECT_EQ(Picker().GetSelectedLoot()->name, "t_wand");

  // A new list without a preselection starts at its first entry.
  Picker().Activate(IP::CATEGORY_ALL_ARMOR, -1);
  EXPECT_EQ(Picker().selItem, 0);
  Picker().Close();
  // Code that asks for the selection must therefore be ready for null whenever the picker is
  // closed.
  EXPECT_EQ(Picker().GetSelectedLoot(), nullptr) << "nothing is selected while closed";
}

TEST_F(InvListsTest, CancelClosesEquipmentListsButNotBrowsers) {
  struct Row {
    int kind;
    bool closes;
  };
  const Row rows[] = {{IP::CATEGORY_WEAPON, true},          {IP::CATEGORY_HELM, true},
                      {IP::CATEGORY_USABLE_CONSUMABLES, false}, {IP::CATEGORY_LOADOUT_ITEMS, false},
                      {IP::CATEGORY_RUNES, false},          {IP::CATEGORY_BLACKSMITH, false}};
  // A browser is still open when its row ends, so the next Activate is tested on an open picker as
  // well as on a closed one.
  for (const Row& r : rows) {
    Picker().Activate(r.kind, -1);
    Press(&Player::keyBCancel);
    EXPECT_EQ(Picker().active, !r.closes) << "kind " << r.kind;
  }
}

}  // namespace
}  // namespace chartest
