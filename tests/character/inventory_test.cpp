// Adding and stacking items in a player's inventory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/GameState.h"
#include "content/LootCodes.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "shell/Game1.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

// Exercises a player's inventory: resolving item ids, stacking, the room limit, slotting, runes,
// and taking equipment on and off. SetUp adds definitions to the world's loot catalog, places the
// hero and empties player 0's inventory; Item then turns an id into an instance and PlayerInv::Add
// places it. An equipment slot does not hold the item itself but an index into the inventory, with
// category and catalog index beside it, so many checks follow a slot through GetLoot to see that
// both sides agree. The co-op index used by the rune test is program-wide state.
class InventoryTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    // The order of the calls fixes the catalog indices: potion is consumable 0, as a test below
    // expects, then come arrows 1, idol 2 and torch 3. The durability of 40 is read back there
    // too.
    auto add = [&](int cat, const char* name, int type, int flags) {
      LootDef d(cat);
      d.name = name;
      d.type = type;
      d.flags = flags;
      d.durability = 40;
      world_.loot.category[static_cast<size_t>(cat)].loot.push_back(d);
    };
    using LC = LootCatalog;
    add(LC::CATEGORY_CONSUMABLE, "potion", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_POTION);
    add(LC::CATEGORY_CONSUMABLE, "arrows", Consumables::TYPE_ARROW, 0);
    add(LC::CATEGORY_CONSUMABLE, "idol", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_ICON_THREE);
    add(LC::CATEGORY_CONSUMABLE, "torch", Consumables::TYPE_QUICK_USE, Consumables::FLAGS_TORCH_CONSUMABLE);
    add(LC::CATEGORY_KEYS, "gate_key", 0, 0);
    add(LC::CATEGORY_MATERIALS, "pearl", 0, Materials::FLAGS_BLACK_PEARL);
    add(LC::CATEGORY_MATERIALS, "ore", 0, 0);
    for (int r = 0; r < 6; ++r) {
      const std::string n = "rune" + std::to_string(r);
      LootDef d(LC::CATEGORY_RING);
      d.name = n;
      d.type = Rings::TYPE_RUNE;
      // The flags of a rune are its index in Player::runes, so rune2 switches on runes[2].
      d.flags = r;
      world_.loot.category[LC::CATEGORY_RING].loot.push_back(d);
    }
    hero = &Hero(Vector2(500, 500));
    p = PlayerMgr::State().player[0];
    p->playerInv.Reset();
  }

  InvLoot Item(const char* id) {
    InvLoot l;
    l.InitFromName(id);
    return l;
  }
  // Fills free slots with copies of a weapon until `used` slots are taken.
  void FillTo(int used) {
    // Writes the slots directly instead of calling Add, so neither the room limit nor the side
    // effects of adding come into play.
    PlayerInv& inv = p->playerInv;
    const InvLoot w = Item("w1");
    for (int i = 0; i < used; ++i) inv.inventory[static_cast<size_t>(i)] = w;
  }

  Character* hero = nullptr;
  Player* p = nullptr;
};

TEST_F(InventoryTest, ResolvingAnIdFillsTheInstanceFromItsDefinition) {
  const InvLoot potion = Item("potion");
  EXPECT_EQ(potion.category, LootCatalog::CATEGORY_CONSUMABLE);
  EXPECT_EQ(potion.catalogIdx, 0);
  EXPECT_EQ(potion.count, 1);
  EXPECT_EQ(potion.upgrade, 0);
  EXPECT_FLOAT_EQ(potion.durability, 40);
  const InvLoot tower = Item("tower");
  EXPECT_EQ(tower.category, LootCatalog::CATEGORY_SHIELD);
  EXPECT_EQ(tower.catalogIdx, 1);

  // An unknown id is refused by the inventory instead of taking a slot
  // that would look empty.
  const InvLoot unknown = Item("no_such_item");
  EXPECT_TRUE(unknown.Empty());
  // Add answers the slot it used, or -1 when it takes nothing.
  EXPECT_EQ(p->playerInv.Add(unknown, false, 1), -1);
  EXPECT_EQ(p->playerInv.GetLoot(0), nullptr);
}

TEST_F(InventoryTest, AFullInventoryStillTakesWhatDoesNotCountAgainstTheRoom) {
  PlayerInv& inv = p->playerInv;
  FillTo(PlayerInv::COUNTED_LIMIT);
  // Overwrites one of the weapons, so the number of used slots stays at the limit while the
  // potions have a stack to grow.
  inv.inventory[0] = Item("potion");  // slot 0 holds a stack of potions
  struct Case {
    const char* id;
    bool added;
  } cases[] = {
      {"w2", false},      // a weapon counts
      {"ore", false},     // a material without a stack counts
      {"gate_key", true}, {"rune0", true}, {"idol", true}, {"pearl", true},
      {"potion", true},   // stacks onto slot 0
  };
  for (const Case& c : cases) {
    const int slot = inv.Add(Item(c.id), false, 1);
    EXPECT_EQ(slot >= 0, c.added) << c.id;
  }
  EXPECT_EQ(inv.inventory[0].count, 2);
  // Every occupied slot counts toward the limit, the free items' too: with
  // 973 in use a weapon goes in again.
  for (int i = PlayerInv::COUNTED_LIMIT - 5; i < PlayerInv::COUNTED_LIMIT; ++i)
    inv.inventory[static_cast<size_t>(i)].Clear();
  // The four free items took slots beyond the limit of 974, making 978. Clearing five leaves 973,
  // so one weapon fits and the next is refused.
  EXPECT_GE(inv.Add(Item("w2"), false, 1), 0);
  EXPECT_EQ(inv.Add(Item("w2"), false, 1), -1);
}

TEST_F(InventoryTest, StacksGrowInAddButHasRoomKeepsTheLimit) {
  PlayerInv& inv = p->playerInv;
  const int first = inv.Add(Item("potion"), false, 97);
  ASSERT_GE(first, 0);
  // 97 + 2 makes 99 and fits; 97 + 5 would be 102 and does not.
  EXPECT_FALSE(inv.HasRoom(Item("potion"), 5));
  EXPECT_TRUE(inv.HasRoom(Item("potion"), 2));
  // Add does not apply the stack limit itself, so a caller that must respect it has to ask HasRoom
  // first.
  EXPECT_EQ(inv.Add(Item("potion"), false, 5), first);
  EXPECT_EQ(inv.inventory[static_cast<size_t>(first)].count, 102);

  // Arrows stack to 999; weapons and armour never stack.
  inv.Add(Item("arrows"), false, 990);
  EXPECT_TRUE(inv.HasRoom(Item("arrows"), 9));
  EXPECT_FALSE(inv.HasRoom(Item("arrows"), 10));
  const int a = inv.Add(Item("w3"), false, 1);
  const int b = inv.Add(Item("w3"), false, 1);
  EXPECT_NE(a, b);
  // Match answers the first slot holding such a weapon, not the copy added last.
  EXPECT_EQ(inv.Match(Item("w3")), a);
  EXPECT_EQ(inv.Match(Item("potion")), -1) << "only weapons, shields and armour match";
}

TEST_F(InventoryTest, ANewItemClearsSlotsStillPointingAtItsPlaceAndIsSelectedOnce) {
  PlayerInv& inv = p->playerInv;
  CharEquipment& eq = hero->equipment;
  // A loadout slot left pointing at slot 0 after its item went away.
  eq.loadout[0][CharEquipment::LOADOUT_WEAPON] = {0, LootCatalog::CATEGORY_WEAPON, 0};
  // An empty slot is selected on purpose, so that the move to slot 0 can be seen.
  eq.selConsumable = 3;
  const int slot = inv.Add(Item("potion"), true, 1);
  ASSERT_EQ(slot, 0);
  // Without this the weapon slot would point at the potion that now lies in slot 0.
  EXPECT_EQ(eq.loadout[0][CharEquipment::LOADOUT_WEAPON].catalogIdx, -1);
  // Auto-selected into the first free consumable slot, and the empty
  // selection moved onto it.
  EXPECT_EQ(eq.consumable[0].catalogIdx, inv.inventory[0].catalogIdx);
  EXPECT_EQ(eq.consumable[0].invIdx, 0);
  EXPECT_EQ(eq.selConsumable, 0);
  // A second potion stacks; a potion already slotted is not slotted again;
  // arrows and the torch are never auto-selected.
  inv.inventory[0].Clear();
  inv.Add(Item("potion"), true, 1);
  inv.Add(Item("arrows"), true, 10);
  inv.Add(Item("torch"), true, 1);
  int slotted = 0;
  for (const EquippedLoot& e : eq.consumable) slotted += e.catalogIdx >= 0 ? 1 : 0;
  EXPECT_EQ(slotted, 1);
}

TEST_F(InventoryTest, RunesFollowTheRingsHeldAndAreSharedWithTheCoopPartner) {
  PlayerInv& inv = p->playerInv;
  inv.Add(Item("rune2"), false, 1);
  inv.Add(Item("rune5"), false, 1);
  for (int r = 0; r < Player::TOTAL_RUNES; ++r) EXPECT_EQ(p->runes[r], r == 2 || r == 5) << r;

  Player& partner = *PlayerMgr::State().player[1];
  partner.playerInv.Reset();
  // Has to be set before the partner adds its rune, because that Add is what brings the main
  // player's runes across. The sharing runs one way: rune0 does not come back to player 0.
  GameState::Program().coopPlayerIdx = 1;
  partner.playerInv.Add(Item("rune0"), false, 1);
  EXPECT_TRUE(partner.runes[0]);
  EXPECT_TRUE(partner.runes[2]) << "the partner takes the main player's runes";
  EXPECT_FALSE(p->runes[0]) << "the main player keeps only its own";
  // Program state outlives the test, so the index must not be left at 1.
  GameState::Program().coopPlayerIdx = -1;
}

// Y on the equipment page: armour, rings, consumables and loadout weapons
// are taken off, a staff takes its loadout's other two slots with it, an
// off-hand weapon its third slot; on the empty off hand of a sword loadout
// it takes up a one-handed shield, the first in the pack or a new one. Only
// an idle character acts.
TEST_F(InventoryTest, YOnTheEquipmentPageUnequipsOrTakesUpAOneHandedShield) {
  using LC = LootCatalog;
  // Two shields of the same type let the cases tell a new shield, which comes out as shield_1h,
  // from one already in the pack, parma.
  AddLootDef(LC::CATEGORY_SHIELD, "shield_1h", LootDef::SHIELD_TYPE_1H_HACK);
  AddLootDef(LC::CATEGORY_SHIELD, "parma", LootDef::SHIELD_TYPE_1H_HACK);
  AddLootDef(LC::CATEGORY_RING, "band", Rings::TYPE_RING);
  using PI = PlayerInv;
  // Turns a page item into the slot it shows. Loadout items must be numbered in a row, three per
  // loadout: ITEM_LOADOUT_2_1 gives k = 3 and so loadout[1][0]. Of the rings and consumables just
  // the first is handled.
  auto slotOf = [](CharEquipment& eq, int item) -> EquippedLoot& {
    if (item == PI::ITEM_ARMOR) return eq.armor;
    if (item == PI::ITEM_RING_1) return eq.ring[0];
    if (item == PI::ITEM_CONSUMABLE_1) return eq.consumable[0];
    const int k = item - PI::ITEM_LOADOUT_1_1;
    return eq.loadout[static_cast<size_t>(k / 3)][static_cast<size_t>(k % 3)];
  };
  const std::string sword = "w" + std::to_string(LootDef::WEAP_TYPE_SWORD);
  const std::string staff = "w" + std::to_string(LootDef::WEAP_TYPE_STAFF);
  const std::string bow = "w" + std::to_string(LootDef::WEAP_TYPE_BOW);
  const std::string dagger = "w" + std::to_string(LootDef::WEAP_TYPE_DAGGER);
  struct Case {
    const char* what;
    int item;                                        // selected
    std::vector<std::pair<int, std::string>> worn;   // (item, id) before
    // Slots not listed here go unchecked.
    std::vector<std::pair<int, std::string>> after;  // (item, id or "" empty)
    std::vector<std::string> pack;                   // also in the pack
    bool idle;
    // Worn shields count as well, because wearing leaves the item in the inventory. The buckler is
    // of another type, so its case expects 0.
    int shieldsInPack;  // one-handed shields after
    bool acts = true;   // the character plays "land"
  };
  const std::vector<Case> cases = {
      {"armour", PI::ITEM_ARMOR, {{PI::ITEM_ARMOR, "plate"}}, {{PI::ITEM_ARMOR, ""}}, {}, true, 0},
      {"a ring", PI::ITEM_RING_1, {{PI::ITEM_RING_1, "band"}}, {{PI::ITEM_RING_1, ""}}, {}, true, 0},
      {"a consumable",
       PI::ITEM_CONSUMABLE_1,
       {{PI::ITEM_CONSUMABLE_1, "potion"}},
       {{PI::ITEM_CONSUMABLE_1, ""}},
       {},
       true,
       0},
      {"a sword keeps its shield",
       PI::ITEM_LOADOUT_1_1,
       {{PI::ITEM_LOADOUT_1_1, sword}, {PI::ITEM_LOADOUT_1_2, "buckler"}},
       {{PI::ITEM_LOADOUT_1_1, ""}, {PI::ITEM_LOADOUT_1_2, "buckler"}},
       {},
       true,
       0},
      {"a staff takes its other slots",
       PI::ITEM_LOADOUT_2_1,
       {{PI::ITEM_LOADOUT_2_1, staff}, {PI::ITEM_LOADOUT_2_2, "potion"}, {PI::ITEM_LOADOUT_2_3, "arrows"}},
       {{PI::ITEM_LOADOUT_2_1, ""}, {PI::ITEM_LOADOUT_2_2, ""}, {PI::ITEM_LOADOUT_2_3, ""}},
       {},
       true,
       0},
      {"an off-hand weapon takes the third slot",
       PI::ITEM_LOADOUT_1_2,
       {{PI::ITEM_LOADOUT_1_1, sword}, {PI::ITEM_LOADOUT_1_2, dagger}, {PI::ITEM_LOADOUT_1_3, "arrows"}},
       {{PI::ITEM_LOADOUT_1_1, sword}, {PI::ITEM_LOADOUT_1_2, ""}, {PI::ITEM_LOADOUT_1_3, ""}},
       {},
       true,
       0},
      {"an empty off hand beside a sword takes up a new small shield",
       PI::ITEM_LOADOUT_1_2,
       {{PI::ITEM_LOADOUT_1_1, sword}},
       {{PI::ITEM_LOADOUT_1_2, "shield_1h"}},
       {},
       true,
       1},
      {"... or the small shield in the pack",
       PI::ITEM_LOADOUT_1_2,
       {{PI::ITEM_LOADOUT_1_1, sword}},
       {{PI::ITEM_LOADOUT_1_2, "parma"}},
       {"parma"},
       true,
       1},
      {"an empty off hand beside a bow stays empty",
       PI::ITEM_LOADOUT_1_2,
       {{PI::ITEM_LOADOUT_1_1, bow}},
       {{PI::ITEM_LOADOUT_1_2, ""}},
       {},
       true,
       0,
       false},
      {"a busy character keeps everything",
       PI::ITEM_ARMOR,
       {{PI::ITEM_ARMOR, "plate"}},
       {{PI::ITEM_ARMOR, "plate"}},
       {},
       false,
       0,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlayerInv& inv = p->playerInv;
    inv.Reset();
    hero->equipment = CharEquipment();
    hero->equipment.active = true;
    for (const std::string& id : k.pack) ASSERT_GE(inv.Add(Item(id.c_str()), false, 1), 0) << id;
    for (const auto& [item, id] : k.worn) {
      // The slot is filled from an inventory index, so a worn item has to be added first.
      const int at = inv.Add(Item(id.c_str()), false, 1);
      ASSERT_GE(at, 0) << id;
      slotOf(hero->equipment, item).SetFromInventory(at, hero);
    }
    // Standing or mid-swing (this body has no bow poses to play).
    hero->anim.animName = k.idle ? "idle" : "attack";
    inv.Open();
    inv.Update(1.0f / 60);
    // Set after Open and a first Update, so whatever those do to the selection does not matter.
    inv.selItem = k.item;
    p->keyYToggle = true;
    inv.Update(1.0f / 60);
    // The next case runs an Update before choosing its item, and a key left down would act there.
    p->keyYToggle = false;
    for (const auto& [item, id] : k.after) {
      const EquippedLoot& e = slotOf(hero->equipment, item);
      // An unequipped slot has catalogIdx -1 and its invIdx is not looked at; it yields the empty
      // string that the table uses for an empty slot.
      const InvLoot* held = e.catalogIdx >= 0 ? inv.GetLoot(e.invIdx) : nullptr;
      EXPECT_EQ(held ? held->name : std::string(), id) << "slot " << item;
    }
    int shields = 0;
    for (const InvLoot& l : inv.inventory)
      if (!l.Empty() && l.category == LC::CATEGORY_SHIELD && l.GetDef()->type == LootDef::SHIELD_TYPE_1H_HACK)
        ++shields;
    // Stays 1 when parma is taken up, so no second shield may be created beside the one carried.
    EXPECT_EQ(shields, k.shieldsInPack);
    EXPECT_EQ(hero->anim.animName == "land", k.acts) << hero->anim.animName;
    inv.active = false;
  }
}

TEST_F(InventoryTest, TheTitleHeroWearsItsWholeOutfit) {
  using LC = LootCatalog;
  auto add = [&](int cat, const char* name) {
    LootDef d(cat);
    d.name = name;
    world_.loot.category[static_cast<size_t>(cat)].loot.push_back(d);
  };
  add(LC::CATEGORY_ARMOR, "cleric_boots");
  add(LC::CATEGORY_ARMOR, "knight_armor");
  add(LC::CATEGORY_ARMOR, "shroud_gloves");
  add(LC::CATEGORY_WEAPON, "sword");
  add(LC::CATEGORY_SHIELD, "shield_tower");
  add(LC::CATEGORY_WEAPON, "halberd");
  for (const char* c : {"vesk1", "vesk2", "icon_three"}) add(LC::CATEGORY_CONSUMABLE, c);
  // The catalog must hold the outfit's ids by now. Dressing fills both the pack and the slots, and
  // the loop below compares the two sides: name, catalog index, category and the worn mark.
  Game1::DressTitleHero(*p, *hero);
  const CharEquipment& eq = hero->equipment;
  const struct {
    const EquippedLoot* slot;
    const char* id;
  } outfit[] = {{&eq.boots, "cleric_boots"},   {&eq.armor, "knight_armor"},        {&eq.gloves, "shroud_gloves"},
                {&eq.loadout[0][0], "sword"},  {&eq.loadout[0][1], "shield_tower"}, {&eq.loadout[1][0], "halberd"},
                {&eq.consumable[0], "vesk1"}, {&eq.consumable[1], "vesk2"},         {&eq.consumable[2], "icon_three"}};
  for (const auto& o : outfit) {
    const InvLoot* item = p->playerInv.GetLoot(o.slot->invIdx);
    ASSERT_NE(item, nullptr) << o.id;
    EXPECT_EQ(item->name, o.id);
    EXPECT_EQ(item->catalogIdx, o.slot->catalogIdx) << o.id;
    EXPECT_EQ(item->category, o.slot->category) << o.id;
    EXPECT_TRUE(item->equipped) << o.id << " is marked as worn";
  }
}

}  // namespace
}  // namespace chartest
