// The store and its confirmation: prices, the quantity limits, the mouse
// pointing at another item, what the buy and sell lists leave out, selling
// a whole stack, an empty store, and a trade that can no longer be paid
// when Yes comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/ServiceLevels.h"
#include "hud/MouseMgr.h"
#include "player/InvPicker.h"
#include "shell/Program.h"
#include "tests/dialog/DialogFixture.h"

namespace {

using dialogtest::DialogTest;
using LC = LootCatalog;

// Plays the store and its confirmation box with key presses. A small catalogue and a hero are set
// up, the store is opened on a stock list or on the hero's own inventory, and the results are read
// back from the levels' public fields, the player's gold and the slots. Opening a level ends with
// Settle, so its fade is over before the first key. The prices set up here are part of the totals
// expected further down, so changing one changes the other.
class ShopLevelsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Item(LC::CATEGORY_WEAPON, "blade", 100);
    Item(LC::CATEGORY_WEAPON, "club", 40);
    // The stick is worth 0 and the idol, though worth 80, has flags 5; the sell list has to leave
    // out both.
    Item(LC::CATEGORY_WEAPON, "stick", 0);
    Item(LC::CATEGORY_CONSUMABLE, "flask", 30);
    Item(LC::CATEGORY_CONSUMABLE, "idol", 80, 5);
    Item(LC::CATEGORY_MATERIALS, "ore", 5);
    Item(LC::CATEGORY_MAGIC, "spark", 50);
    Item(LC::CATEGORY_MAGIC, "flare", 60);
    Hero(Vector2(300, 200));
  }
  void Item(int category, const std::string& id, float value, int flags = 0) {
    LootDef& d = AddLootDef(category, id, 0, flags);
    d.value = value;
    d.titleStr = id;
  }
  // Returns what the inventory's Add returns, which the tests use as the index of the slot the
  // item went into.
  int Give(const std::string& id, int count) {
    InvLoot l;
    l.InitFromName(id);
    return P().playerInv.Add(l, false, count);
  }
  int Count(const std::string& id) {
    int n = 0;
    for (const InvLoot& l : P().playerInv.inventory)
      if (!l.Empty() && l.name == id) n += l.count;
    return n;
  }
  Storefront& Store() { return Menus().LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE); }
  BuyYouSure& Confirm() { return Menus().LevelAs<BuyYouSure>(DialogMenuMgr::LEVEL_BUY_YOU_SURE); }
  void OpenBuy(const std::vector<std::string>& stock) {
    Menus().Activate(DialogMenuMgr::LEVEL_STORE);
    Store().InitBuy(stock, -1, &P());
    Settle();
  }
  void OpenSell() {
    Menus().Activate(DialogMenuMgr::LEVEL_STORE);
    Store().InitSell(&P(), -1);
    Settle();
  }
  // Selects the store's category `category`.
  void ShowCategory(int category) {
    // Needs at least one category, as the list is indexed before the first press. Eight presses
    // bound the search, so a category that isn't there ends in the failed assertion below and not
    // in an endless loop.
    for (int i = 0; i < 8 && Store().categories[size_t(Store().selCategory)] != category; ++i)
      Press(&Player::keyCatRight);
    ASSERT_EQ(Store().categories[size_t(Store().selCategory)], category);
  }
  // Yes through both steps of a quantity item (one for any other).
  void SayYes() {
    Press(&Player::keyAccept);
    // The first Yes either trades at once or starts the step to the second question, which ignores
    // keys while it animates; 40 frames outlast that. The level is checked before the second
    // Accept because after a finished trade the store is back, where Accept would open a new
    // confirmation.
    for (int f = 0; f < 40; ++f) Frame();
    if (Menus().curLev == DialogMenuMgr::LEVEL_BUY_YOU_SURE) Press(&Player::keyAccept);
    Settle();
  }
  // Accept on the store's selection, the confirmation settled.
  void Choose() {
    Press(&Player::keyAccept);
    Settle();
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> ids;
    for (const InvLoot& l : Store().invLoot) ids.push_back(l.name);
    return ids;
  }
  OwnProgram program_;
};

TEST_F(ShopLevelsTest, PricesBuyAtValueAndSellAtATenthOfItAtLeastOne) {
  struct Case {
    float value;
    int buy, sell;
  };
  // Selling pays a tenth with the fraction dropped: 25 gives 2 and 999 gives 99. Below 10 the
  // minimum of 1 applies, so a value of 0.5 costs 0 to buy yet sells for 1.
  for (const Case& c : std::vector<Case>{{5, 5, 1}, {25, 25, 2}, {999, 999, 99}, {30.9f, 30, 3}, {0.5f, 0, 1}}) {
    LootDef d(LC::CATEGORY_CONSUMABLE);
    d.value = c.value;
    EXPECT_EQ(Storefront::GetBuyPrice(d), c.buy) << c.value;
    EXPECT_EQ(Storefront::GetSellPrice(d), c.sell) << c.value;
  }
}

TEST_F(ShopLevelsTest, PlusStopsAtGoldOrRoomAndTheTradePaysUnitTimesCount) {
  struct Case {
    int gold, held, most;
  };
  // 300 gold buys ten flasks at 30; holding 95, room allows four more.
  for (const Case& c : std::vector<Case>{{300, 0, 10}, {10000, 95, 4}}) {
    // Both cases share one player, so slots and pickups are emptied first; flasks left from the
    // first case would count as held in the second.
    for (InvLoot& l : P().playerInv.inventory) l.Clear();
    if (c.held > 0) Give("flask", c.held);
    P().gold = c.gold;
    P().pickup.clear();
    OpenBuy({"flask"});
    Choose();
    ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_BUY_YOU_SURE) << c.gold;
    // The count starts at 1, so nine presses reach 10 and three reach 4; the rest of the twenty
    // must have no effect.
    for (int i = 0; i < 20; ++i) Press(&Player::keyXInfo);
    EXPECT_EQ(Confirm().count, c.most) << c.gold;
    Press(&Player::keyYToggle);
    Press(&Player::keyXInfo);
    EXPECT_EQ(Confirm().count, c.most) << c.gold;
    SayYes();
    EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_STORE);
    EXPECT_EQ(P().gold, c.gold - 30 * c.most);
    EXPECT_EQ(Count("flask"), c.held + c.most);
    ASSERT_EQ(P().pickup.size(), 1u);
    EXPECT_EQ(P().pickup[0].count, c.most);
  }
}

TEST_F(ShopLevelsTest, NoStepsBackBetweenTheQuestionAndTheTrade) {
  P().gold = 1000;
  OpenBuy({"flask"});
  Choose();
  Press(&Player::keyXInfo);
  Press(&Player::keyAccept);
  ASSERT_TRUE(Confirm().countBuyConfirm);
  // While the step animates, Yes and Cancel are ignored.
  Press(&Player::keyBCancel);
  Press(&Player::keyAccept);
  EXPECT_TRUE(Confirm().countBuyConfirm);
  EXPECT_EQ(P().gold, 1000);
  for (int f = 0; f < 40; ++f) Frame();
  // No in the second step goes back to the first with the count kept.
  Press(&Player::keyBCancel);
  EXPECT_FALSE(Confirm().countBuyConfirm);
  EXPECT_EQ(Confirm().count, 2);
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_BUY_YOU_SURE);
  EXPECT_EQ(P().gold, 1000);
}

TEST_F(ShopLevelsTest, PointingAtAnotherItemStartsItsQuantityOver) {
  P().gold = 1000;
  OpenBuy({"flask", "idol"});
  ASSERT_EQ(Listed(), (std::vector<std::string>{"flask", "idol"}));
  Choose();
  Press(&Player::keyXInfo);
  Press(&Player::keyXInfo);
  ASSERT_EQ(Confirm().count, 3);
  // No in the first step: back to the store, the count left as it was.
  Press(&Player::keyBCancel);
  Settle();
  ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_STORE);
  // The pointer over cell i of the grid (scale 1, alpha 1, no scroll).
  const auto hover = [&](int i) {
    const Rectangle panel = Storefront::GetPanelRect(1, 1, &P());
    const float cell = InvPicker::CELL;
    MouseMgr::State().isActive = true;
    // The first cell starts 32 right of the panel's corner and 72 below it; the added half cell
    // puts the pointer in the middle of cell i.
    MouseMgr::State().mLoc = Vector2(float(panel.X) + 32 + float(i % InvPicker::COLUMNS) * cell + cell / 2,
                                     float(panel.Y) + 72 + float(i / InvPicker::COLUMNS) * cell + cell / 2);
    Store().scroll = 0;
    // Drawing is what reads the pointer, so no frame has to run for the selection to change.
    Store().SelectedDraw(1, 1, 0, &P());
  };
  hover(0);
  EXPECT_EQ(Store().selItem, 0);
  EXPECT_EQ(Confirm().count, 3) << "the same item keeps its count";
  // The confirmation is closed at this point, yet its count falls from 3 to 1 as soon as the
  // selection moves.
  hover(1);
  EXPECT_EQ(Store().selItem, 1);
  EXPECT_EQ(Confirm().count, 1);
}

TEST_F(ShopLevelsTest, SellingAWholeStackEmptiesTheSlotAndTheEntry) {
  const int slot = Give("ore", 3);
  Give("club", 1);
  P().gold = 10;
  OpenSell();
  ShowCategory(LC::CATEGORY_MATERIALS);
  ASSERT_EQ(Listed(), std::vector<std::string>{"ore"});
  Choose();
  for (int i = 0; i < 5; ++i) Press(&Player::keyXInfo);
  EXPECT_EQ(Confirm().count, 3) << "no more than the stack";
  SayYes();
  // A tenth of 5 is 0 once truncated, so each ore sells for the minimum of 1: 10 + 3 * 1 = 13.
  EXPECT_EQ(P().gold, 13);
  EXPECT_EQ(P().drawGoldAdd, 3);
  EXPECT_TRUE(P().playerInv.inventory[size_t(slot)].Empty());
  EXPECT_TRUE(Listed().empty());
}

TEST_F(ShopLevelsTest, SellListLeavesOutEquippedBoundWorthlessAndUnsellableItems) {
  const int worn = Give("blade", 1);
  Give("club", 1);
  Give("stick", 1);
  const int bound = Give("flask", 2);
  P().playerInv.inventory[size_t(bound)].ivrenholdConsumableCreed = 3;
  Give("idol", 1);
  Give("spark", 1);
  Character& c = *CharMgr::GetPlayerCharacter(&P());
  c.equipment.loadout[0][0].SetFromInventory(worn, &c);
  OpenSell();
  // Consumables and magic have nothing left to sell, so these categories are missing altogether
  // and not shown empty.
  EXPECT_EQ(Store().categories, std::vector<int>{LC::CATEGORY_WEAPON});
  EXPECT_EQ(Listed(), std::vector<std::string>{"club"});
}

TEST_F(ShopLevelsTest, BuyListHidesSpellsAlreadyHeld) {
  Give("spark", 1);
  OpenBuy({"spark", "flask", "flare", "nosuchitem"});
  // Magic stays because the flare is still for sale beside the held spark; the unknown id adds
  // neither an entry nor a category.
  EXPECT_EQ(Store().categories, (std::vector<int>{LC::CATEGORY_MAGIC, LC::CATEGORY_CONSUMABLE}));
  EXPECT_EQ(Listed(), std::vector<std::string>{"flare"});
}

TEST_F(ShopLevelsTest, StoreWithoutCategoriesRefusesItsKeys) {
  P().gold = 1000;
  OpenBuy({"nosuchitem"});
  ASSERT_TRUE(Store().categories.empty());
  Press(&Player::keyCatRight);
  Press(&Player::keyCatLeft);
  Press(&Player::keyAccept);
  Settle();
  EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_STORE);
  EXPECT_EQ(Store().selCategory, 0);
  EXPECT_EQ(Store().GetItemCount(), 0);
}

TEST_F(ShopLevelsTest, TradeThatCanNoLongerBePaidAtYesChangesNothing) {
  struct Case {
    const char* what;
    bool sell;
    void (*change)(Player&, int slot);
  };
  // Each change happens while the confirmation is open, so the trade was possible when it was
  // chosen. The blade costs 100: 100 gold pays for it, 99 does not.
  const std::vector<Case> cases = {
      {"gold spent meanwhile", false, [](Player& p, int) { p.gold = 99; }},
      {"the stack used up meanwhile", true, [](Player& p, int slot) { p.playerInv.inventory[size_t(slot)].Clear(); }},
      {"the item equipped meanwhile", true,
       [](Player& p, int slot) {
         Character& c = *CharMgr::GetPlayerCharacter(&p);
         c.equipment.loadout[0][0].SetFromInventory(slot, &c);
       }},
  };
  for (const Case& c : cases) {
    for (InvLoot& l : P().playerInv.inventory) l.Clear();
    const int slot = Give("blade", 1);
    P().gold = 100;
    if (c.sell) {
      OpenSell();
    } else {
      OpenBuy({"blade"});
    }
    Choose();
    ASSERT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_BUY_YOU_SURE) << c.what;
    c.change(P(), slot);
    // Taken after the change, so the comparison sees only what Yes did: 99 gold must stay 99, and
    // a cleared slot must stay without a blade.
    const int gold = P().gold, blades = Count("blade");
    SayYes();
    EXPECT_EQ(P().gold, gold) << c.what;
    EXPECT_EQ(Count("blade"), blades) << c.what;
    EXPECT_EQ(Menus().curLev, DialogMenuMgr::LEVEL_STORE) << c.what;
  }
}

}  // namespace
