// The bestiary's pages and one monster's page.
#include <gtest/gtest.h>

#include "menu/Bestiary.h"
#include "tests/menu/MenuFixture.h"

namespace menutest {
namespace {

// Runs both bestiary levels against a catalogue of known size, so that page counts and entry
// numbers can be worked out by hand. Tests add their beasts, call Init on the level, and then
// drive it one key press at a time.
class BestiaryTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Keeps the first two kinds, the hero and the soldier, and drops the rest of the fixture's
    // kinds so that they cannot add entries to the list.
    world_.monsters.catalog.erase(world_.monsters.catalog.begin() + 2, world_.monsters.catalog.end());
  }
  // n bestiary kinds "m0".."m<n-1>" after the hero and the soldier.
  void AddBeasts(int n) {
    // Names count from 0 but list numbers from 1, so "Beast 1" is shown as number 2.
    for (int i = 0; i < n; ++i) {
      // The next AddKind may grow the catalogue, so the reference is not used beyond this pass.
      MonsterDef& k = AddKind("m" + std::to_string(i), 1, MonsterDef::TYPE_MONSTER);
      k.bestiary = true;
      k.title.fill("Beast " + std::to_string(i));
    }
  }
  // IdleOn also clears any transition, without which the level would ignore the page keys.
  Bestiary& List() { return IdleOn(MenuMgr::LEVEL_BESTIARY).LevelAs<Bestiary>(MenuMgr::LEVEL_BESTIARY); }
  BestiaryBeast& Beast() {
    return IdleOn(MenuMgr::LEVEL_BESTIARY_BEAST).LevelAs<BestiaryBeast>(MenuMgr::LEVEL_BESTIARY_BEAST);
  }
  // One press of the right (+1) or left (-1) page key, then released.
  static void PageKey(MenuLevel& level, int step) {
    // The key is down for a single update and then released, so each call turns at most one page.
    P().keyCatRight = step > 0;
    P().keyCatLeft = step < 0;
    level.SelectedUpdate(&P(), 1.0f / 60);
    P().keyCatRight = P().keyCatLeft = false;
  }
};

TEST_F(BestiaryTest, PagesHoldEightEntriesAndTheLastTheRest) {
  const struct {
    int monsters;
    std::vector<size_t> entries;  // per page
  } cases[] = {
      {0, {0}},  // one empty page
      {1, {1}},
      {8, {8}},
      {16, {8, 8}},
      {17, {8, 8, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.monsters);
    // Drops the beasts of the previous case and keeps the hero and the soldier.
    world_.monsters.catalog.resize(2);
    AddBeasts(c.monsters);
    Bestiary& list = List();
    list.Init(&P());
    ASSERT_EQ(list.totalPages, static_cast<int>(c.entries.size()));
    EXPECT_EQ(list.showTabs, c.monsters > 0);
    // One press follows each page, so the press after the last page is the one that wraps. With 17
    // beasts the pages hold 8, 8 and 1, and the third press returns to page 0.
    for (size_t page = 0; page < c.entries.size(); ++page) {
      EXPECT_EQ(list.page, static_cast<int>(page));
      EXPECT_EQ(list.item.size(), c.entries[page]) << "page " << page;
      PageKey(list, 1);
    }
    // Past the last page: the first again (with no monsters paging is off).
    EXPECT_EQ(list.page, 0);
    EXPECT_EQ(list.item.size(), c.entries[0]);
  }
}

TEST_F(BestiaryTest, PagingWrapsBothWaysAndSelectsTheFirstEntry) {
  AddBeasts(17);
  Bestiary& list = List();
  list.Init(&P());
  PageKey(list, -1);
  EXPECT_EQ(list.page, 2);
  ASSERT_EQ(list.item.size(), 1u);
  // The third page starts after 2 x 8 entries, so its single entry is number 17. It has not been
  // met, so its title is hidden.
  EXPECT_EQ(list.item[0].str[0], " 17. ???");
  list.selected = 0;
  PageKey(list, 1);
  EXPECT_EQ(list.page, 0);
  // A selection other than 0 is needed to show that turning the page resets it.
  list.selected = 5;
  PageKey(list, 1);
  EXPECT_EQ(list.page, 1);
  EXPECT_EQ(list.selected, 0);
  // Nothing moves while the level fades.
  P().menuMgr.transMode = MenuMgr::TRANS_IN;
  P().keyCatRight = true;
  list.SelectedUpdate(&P(), 1.0f / 60);
  EXPECT_EQ(list.page, 1);
}

// Left and right page too for the main player on keyboard and mouse.
TEST_F(BestiaryTest, ArrowsPageOnlyForTheMainPlayerOnKeyboardAndMouse) {
  AddBeasts(17);
  const struct {
    bool keyMouse;
    int mainPlayer;
    int page;
  } cases[] = {{true, 0, 1}, {false, 0, 0}, {true, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "keyboard " << c.keyMouse << " main " << c.mainPlayer);
    // Player 0 presses the key in each case; what varies is whether its profile uses keyboard and
    // mouse and whether it is the main player. Both must hold for the page to turn.
    InputMgr::State().inputProfile[0].keyMouseEnable = c.keyMouse;
    GameState::Program().mainPlayerIdx = c.mainPlayer;
    Bestiary& list = List();
    // Init returns the list to page 0, so a page turned in one case does not carry over into the
    // next.
    list.Init(&P());
    P().keyRight = true;
    list.SelectedUpdate(&P(), 1.0f / 60);
    P().keyRight = false;
    EXPECT_EQ(list.page, c.page);
  }
  // The profile and the main player index are shared program state, so they are set back after the
  // last case.
  InputMgr::Init();
  GameState::Program().mainPlayerIdx = 0;
}

TEST_F(BestiaryTest, MetMonstersShowTheirTitleAndUnmetOnesAreLocked) {
  AddBeasts(10);
  P().playerBeasts.AddKill("m8");
  P().playerBeasts.AddKilledBy("m1");  // a death to it is enough
  Bestiary& list = List();
  list.Init(&P());
  EXPECT_EQ(list.item[1].str[0], "2. Beast 1");
  EXPECT_FALSE(list.item[1].locked);
  EXPECT_EQ(list.item[0].str[0], " 1. ???");
  EXPECT_TRUE(list.item[0].locked);
  // The locked text is the normal one with a marker in front.
  EXPECT_EQ(list.item[0].lockStr, "\xC2\x81 1. ???");
  PageKey(list, 1);
  // m8 is the ninth beast, so it opens the second page.
  EXPECT_EQ(list.item[0].str[0], "9. Beast 8");

  // Selecting it opens that monster's page.
  list.selected = 0;
  list.Select(&P(), 0);
  const BestiaryBeast& beast = P().menuMgr.LevelAs<BestiaryBeast>(MenuMgr::LEVEL_BESTIARY_BEAST);
  // The level is handed the kind's catalogue index, not the row: m8 sits in row 0 of its page but
  // comes after the hero, the soldier and eight other beasts.
  EXPECT_EQ(beast.monsterDefIdx, world_.monsters.GetIdxFromString("m8"));
  EXPECT_EQ(beast.kills, 1);
  EXPECT_EQ(beast.title, "Beast 8");
}

TEST_F(BestiaryTest, BeastViewPagesOnlyThroughMetBestiaryMonsters) {
  AddBeasts(5);
  // The soldier is met but not a bestiary kind, so paging has to pass over it, just as it passes
  // over the unmet m1 and m3.
  world_.Kind("soldier").bestiary = false;
  for (const char* met : {"soldier", "m0", "m2", "m4"}) P().playerBeasts.AddKill(met);
  BestiaryBeast& beast = Beast();
  const auto idx = [&](const char* name) { return world_.monsters.GetIdxFromString(name); };
  beast.Init(&P(), idx("m0"));
  const struct {
    int step;
    const char* expected;
  } steps[] = {{1, "m2"}, {1, "m4"}, {1, "m0"}, {-1, "m4"}, {-1, "m2"}};
  for (const auto& s : steps) {
    PageKey(beast, s.step);
    EXPECT_EQ(beast.monsterDefIdx, idx(s.expected)) << s.expected;
  }
  // With only one met monster the page stays.
  P().playerBeasts.Reset();
  P().playerBeasts.AddKill("m2");
  // The steps above ended on m2, now the only one met, so the search comes round to where it
  // started.
  PageKey(beast, 1);
  EXPECT_EQ(beast.monsterDefIdx, idx("m2"));
}

TEST_F(BestiaryTest, BeastPageShowsDropsTheCountsAndScrollsItsDescription) {
  AddBeasts(1);
  MonsterDef& kind = world_.Kind("m0");
  // Slots 0, 1 and 3 get a drop and slot 2 stays empty. Only 0 and 3 are recorded as seen below,
  // which gives the four different results: known, hidden, empty and unknown to the catalogue.
  kind.monsterDrop[0] = {0.5f, "buckler", 1};
  kind.monsterDrop[1] = {0.5f, "tower", 1};
  kind.monsterDrop[3] = {0.5f, "nowhere", 1};
  world_.loot.category[LootCatalog::CATEGORY_SHIELD].loot[0].title.fill("Small shield");
  world_.loot.category[LootCatalog::CATEGORY_SHIELD].loot[0].img = 42;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word ";
  kind.desc.fill(text);  // 200 characters: five lines of 50 at most
  P().playerBeasts.AddKill("m0");
  P().playerBeasts.AddKill("m0");
  P().playerBeasts.AddKilledBy("m0");
  P().playerBeasts.AddDrop("m0", 0);
  P().playerBeasts.AddDrop("m0", 3);
  BestiaryBeast& beast = Beast();
  beast.Init(&P(), world_.monsters.GetIdxFromString("m0"));
  EXPECT_EQ(beast.kills, 2);
  EXPECT_EQ(beast.killedBy, 1);
  EXPECT_EQ(beast.drops[0].name, u"Small shield");
  EXPECT_EQ(beast.drops[0].img, 42);
  EXPECT_EQ(beast.drops[1].name, u"???");
  EXPECT_EQ(beast.drops[1].img, -1);
  EXPECT_TRUE(beast.drops[2].name.empty());
  EXPECT_EQ(beast.drops[3].name, u"nowhere");  // seen, but not in the catalogue
  // The limit below is positive from four lines on: 24 x 4 - 76 = 20, while three lines would give
  // -4 and nothing to scroll.
  ASSERT_GE(beast.desc.size(), 4u);

  // Lines are 24 high and 76 of that height is visible, so five lines could scroll by 120 - 76 =
  // 44.
  const float max = 24.0f * static_cast<float>(beast.desc.size()) - 76;
  P().keyRAnalog.Y = -1;
  // Ten seconds of full stick is meant to run well past the end, so the value compared is the
  // clamp and not the scroll speed.
  for (int frame = 0; frame < 600; ++frame) beast.SelectedUpdate(&P(), 1.0f / 60);
  EXPECT_FLOAT_EQ(beast.descScroll, max);
  P().keyRAnalog.Y = 1;
  for (int frame = 0; frame < 600; ++frame) beast.SelectedUpdate(&P(), 1.0f / 60);
  EXPECT_FLOAT_EQ(beast.descScroll, 0);
  // A short description does not scroll.
  kind.desc.fill("Short.");
  // The description is split into lines in Init, so the new text needs another call. One line
  // gives 24 - 76 = -52, and the scroll must stay at 0 instead of going negative.
  beast.Init(&P(), world_.monsters.GetIdxFromString("m0"));
  P().keyRAnalog.Y = -1;
  beast.SelectedUpdate(&P(), 1.0f / 60);
  EXPECT_FLOAT_EQ(beast.descScroll, 0);
}

TEST_F(BestiaryTest, TallMonstersShrinkToThePortrait) {
  const struct {
    float boxHeight, scale;
  } cases[] = {{100, 1}, {140, 1}, {280, 0.5f}, {560, 0.25f}};
  // Boxes up to 140 high keep their size and taller ones are scaled by 140 / height, so 280 gives
  // 0.5 and 560 gives 0.25.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(BestiaryBeast::PortraitScale(c.boxHeight), c.scale) << c.boxHeight;
}

}  // namespace
}  // namespace menutest
