// The shrine's creed levels and the travel levels: what cleansing and
// forgiveness cost, creed work (devotion capped at 7 with its achievement,
// finished tasks hidden until the creed is left, no work for a
// non-member), joining a creed, the purge of work flags, and the
// fast-travel list and journey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LocStrings.h"
#include "content/LootCodes.h"
#include "dialog/ServiceLevels.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "map/MapMgr.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineStore.h"
#include "player/Creeds.h"
#include "player/IvrenholdMgr.h"
#include "services/ScrollManager.h"
#include "tests/dialog/DialogFixture.h"

namespace {

using dialogtest::DialogTest;

// Runs the shrine and travel levels mostly by direct calls: a test places shrines in the map's
// list, spawns the hero, sets creed levels, standings, flags and visit counts, then calls Init and
// after it Select, TurnInItem or Travel, and reads the player back. Init has to follow the changes
// of state, because it builds the lists and texts that the later call works from. The oath and
// work levels are not told a creed; they take it from the shrine, so changing a shrine's creed
// changes what is joined. A started journey shows as fastTravelFrame 5 with its destination.
class ShrineLevelsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Creeds::Init();
    AddLootDef(LootCatalog::CATEGORY_MATERIALS, "bone", 0, 0);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "horn_guide", 0, 74);
    // The list starts with only the empty flag, an entry that a purge has to leave in place.
    P().flags = {Player::EMPTY_FLAG};
  }
  void TearDown() override { DialogTest::TearDown(); }
  // Shrine idx of `creed` around cell column x, row 6.
  Ivrenhold& Put(int idx, int x, int creed) {
    Seg marker;
    // Columns are 64 wide: column 4 is x 256, close to a hero at 300, while column 40 is x 2560,
    // far from it.
    marker.loc = Vector2(static_cast<float>(x) * 64, 200);
    auto& entry = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
    // Replaces whatever shrine had this index. The returned reference points into the map's own
    // list, so a test can change the creed later and the levels see it.
    entry = Ivrenhold::FromSegment(marker, idx, 0);
    Ivrenhold& s = *entry;
    s.creed = creed;
    return s;
  }
  void Give(const std::string& id, int count) {
    InvLoot l;
    l.InitFromName(id);
    P().playerInv.Add(l, false, count);
  }
  WorkMenu& Work() { return Menus().LevelAs<WorkMenu>(DialogMenuMgr::LEVEL_WORK); }
};

TEST_F(ShrineLevelsTest, CleansingAndForgivenessCostAndPay) {
  Player& p = P();
  p.corruption = 37;
  // Ten per point of corruption: 37 * 10.
  EXPECT_EQ(CleanseCorruption::GetCost(p), 370);
  p.creedStanding[2] = -1;
  p.creedStanding[5] = -3;
  p.creedLevel[4] = -1;
  EXPECT_EQ(ForgiveSin::GetCost(p), 21000);

  auto& forgive = Menus().LevelAs<ForgiveSin>(DialogMenuMgr::LEVEL_FORGIVE_SIN);
  // One short of the price: Select must neither take the money nor forgive a part.
  p.vesk = 20999;
  forgive.Init(&p, DialogMenuMgr::SPECIAL_RETURN_TO_DIALOG);
  forgive.selected = 0;
  forgive.Select(&p);
  EXPECT_EQ(p.vesk, 20999);
  EXPECT_EQ(p.creedStanding[5], -3);
  p.vesk = 21500;
  forgive.Select(&p);
  // 21500 - 21000 leaves 500, and the single payment sets all three negative values to 0.
  EXPECT_EQ(p.vesk, 500);
  EXPECT_EQ(p.creedStanding[2], 0);
  EXPECT_EQ(p.creedStanding[5], 0);
  EXPECT_EQ(p.creedLevel[4], 0);
}

TEST_F(ShrineLevelsTest, WorkRaisesDevotionToSevenAndIsRefusedToNonMembers) {
  Put(0, 4, Creeds::CREED_THREE);
  Hero(Vector2(300, 200));
  Player& p = P();
  Give("bone", 4);
  // The task hands in two bones for 3 devotion. From 5 that would make 8, which is capped at 7.
  // Levels 0 and -1 are not members, so the turn-in is refused and the level stays as it was.
  struct Case {
    int level, expected;
    bool done;
  } cases[] = {{5, 7, true}, {0, 0, false}, {-1, -1, false}};
  // The highest devotion's achievement goes to the online service.
  SteamServiceMgr::Start(online::CreateMemoryStore(online::NewMemoryData()), online::Identity{1, "one"}, false);
  EXPECT_FALSE(SteamServiceMgr::GetHasAchievement("DEVOTION_MAX"));
  for (const Case& k : cases) {
    // The finished task leaves a flag on the player; without this reset it would hide the task
    // from the next two cases.
    p.flags = {Player::EMPTY_FLAG};
    p.creedLevel[Creeds::CREED_THREE] = k.level;
    // The second entry has no number for its amount and is dropped, which leaves one task.
    Work().Init(&p, {"bone/2 3", "unreadable/x 1"});
    ASSERT_EQ(Work().workItem.size(), 1u);
    EXPECT_EQ(Work().TurnInItem(&p), k.done) << k.level;
    EXPECT_EQ(p.creedLevel[Creeds::CREED_THREE], k.expected) << k.level;
    EXPECT_EQ(Work().workItem.empty(), k.done) << k.level;
    if (k.done) {
      EXPECT_TRUE(SteamServiceMgr::GetHasAchievement("DEVOTION_MAX")) << k.level;
    }
  }
  SteamServiceMgr::Shutdown();
  EXPECT_EQ(p.creedUnlocks[Creeds::CREED_THREE][0], 1);
  int bones = 0;
  for (const InvLoot& l : p.playerInv.inventory) bones += l.name == "bone" ? l.count : 0;
  EXPECT_EQ(bones, 2);
}

TEST_F(ShrineLevelsTest, JoiningAnotherCreedLeavesTheOldOneAndBringsItsWorkBack) {
  Ivrenhold& three = Put(0, 4, Creeds::CREED_THREE);
  Hero(Vector2(300, 200));
  Player& p = P();
  p.creedLevel[Creeds::CREED_CLERIC] = 2;
  // This flag marks creed 3's task for two bones as done. The bones are in hand, so missing ones
  // can't be why the list comes up empty.
  p.SetFlag("#wi#_3_bone_2_0");
  Give("bone", 2);
  p.creedLevel[Creeds::CREED_THREE] = 1;
  Work().Init(&p, {"bone/2 1"});
  EXPECT_TRUE(Work().workItem.empty());  // done before
  p.creedLevel[Creeds::CREED_THREE] = 0;

  auto& join = Menus().LevelAs<JoinCreedYouSure>(DialogMenuMgr::LEVEL_JOIN_CREED_YOU_SURE);
  join.Init(&p);
  join.selected = 0;
  join.Select(&p);
  EXPECT_EQ(p.creedLevel[Creeds::CREED_CLERIC], Creeds::CREED_LEVEL_APOSTATE);
  EXPECT_EQ(p.creedLevel[Creeds::CREED_THREE], Creeds::CREED_LEVEL_BUFF);

  // Joining the cleric creed at a cleric shrine purges the three's work.
  three.creed = Creeds::CREED_CLERIC;
  p.creedLevel[Creeds::CREED_CLERIC] = 0;
  join.Init(&p);
  join.Select(&p);
  EXPECT_EQ(p.creedLevel[Creeds::CREED_THREE], Creeds::CREED_LEVEL_APOSTATE);
  three.creed = Creeds::CREED_THREE;
  // Leaving made this level apostate, so membership is set by hand. The task is listed again only
  // because the purge removed its flag.
  p.creedLevel[Creeds::CREED_THREE] = 1;
  Work().Init(&p, {"bone/2 1"});
  EXPECT_EQ(Work().workItem.size(), 1u);
}

// The oath box asks its question, then says on a line of its own what the
// oath means: for one of no creed, for a member of another creed, and at the
// shrine of the ninth creed.
TEST_F(ShrineLevelsTest, TheOathBoxSaysWhatTheOathMeansOnALineOfItsOwn) {
  Ivrenhold& shrine = Put(0, 4, Creeds::CREED_THREE);
  Hero(Vector2(300, 200));
  Player& p = P();
  dialog_.locStrings[LocStrings::STR_TAKE_THE_OATH].locStr[0] = "Take the oath";
  dialog_.locStrings[LocStrings::STR_JOINING_A_CREED].locStr[0] = "Joining a creed";
  dialog_.locStrings[LocStrings::STR_YOU_WILL_DENOUNCE].locStr[0] = "Denounce";
  dialog_.locStrings[LocStrings::STR_YOU_WILL_ABANDON].locStr[0] = "Abandon";
  struct Case {
    const char* what;
    int shrineCreed, member;
    const char* meaning;
  };
  // The last two cases have the same cleric member and differ only in the shrine, so the shrine's
  // creed alone turns Denounce into Abandon.
  for (const Case& c : {Case{"of no creed", Creeds::CREED_THREE, -1, "Joining a creed"},
                        Case{"of another creed", Creeds::CREED_THREE, Creeds::CREED_CLERIC, "Denounce"},
                        Case{"at the ninth creed's shrine", Creeds::CREED_UNUSED_2, Creeds::CREED_CLERIC, "Abandon"}}) {
    SCOPED_TRACE(c.what);
    shrine.creed = c.shrineCreed;
    p.creedLevel.fill(0);
    if (c.member >= 0) p.creedLevel[static_cast<size_t>(c.member)] = 1;
    auto& join = Menus().LevelAs<JoinCreedYouSure>(DialogMenuMgr::LEVEL_JOIN_CREED_YOU_SURE);
    join.Init(&p);
    ASSERT_EQ(join.lines.size(), 2u);
    EXPECT_EQ(join.lines[0], u"Take the oath");
    EXPECT_EQ(join.lines[1], Text::FromUtf8(c.meaning));
  }
}

TEST_F(ShrineLevelsTest, PurgeRemovesEveryFlagOfTheCreedAtOnce) {
  Player& p = P();
  // The 150 flags stand next to each other, and one call has to take them all. The flag of creed 4
  // differs from the first of them just by its creed number and must stay, as must the ordinary
  // one, in the old order.
  for (int i = 0; i < 150; ++i) p.flags.push_back("#wi#_3_bone_2_" + std::to_string(i));
  p.flags.push_back("#wi#_4_bone_2_0");
  p.flags.push_back("met_oldman");
  p.creedUnlocks[3] = {2, 1, 0, 4};
  WorkMenu::PurgeWork(&p, 3);
  EXPECT_EQ(p.flags, (std::vector<std::string>{Player::EMPTY_FLAG, "#wi#_4_bone_2_0", "met_oldman"}));
  EXPECT_EQ(p.creedUnlocks[3], (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(ShrineLevelsTest, TravelListSkipsSinsAndNeedsAGuideAndAHornByHorn) {
  Put(0, 4, Creeds::CREED_THREE);
  Ivrenhold& dark = Put(1, 40, Creeds::CREED_DARK);
  // Visited like the first two, but its shrine field keeps it off the list.
  Put(2, 80, Creeds::CREED_THREE).shrine = true;
  Put(3, 120, Creeds::CREED_THREE);
  Hero(Vector2(300, 200));
  Player& p = P();
  // Shrine 3 is left out here, so it stays unvisited and is not listed.
  for (int i : {0, 1, 2}) p.ivrenholdVisitCount[static_cast<size_t>(i)] = 1;
  p.creedStanding[Creeds::CREED_DARK] = -1;
  auto& travel = Menus().LevelAs<FastTravel>(DialogMenuMgr::LEVEL_FAST_TRAVEL);
  auto listed = [&travel] {
    std::vector<int> out;
    for (const IvrenholdDestination& d : travel.dest) out.push_back(d.ivrenIdx);
    return out;
  };
  travel.Init(&p, false);
  EXPECT_EQ(listed(), (std::vector<int>{0}));
  // The standing with the dark creed was all that hid shrine 1; at 0 it is offered again.
  p.creedStanding[Creeds::CREED_DARK] = 0;
  travel.Init(&p, false);
  EXPECT_EQ(listed(), (std::vector<int>{0, 1}));

  // With true, Init lists just the shrines that have a guide: shrine 1 gets one here, and shrine
  // 0, listed a moment ago, drops out.
  p.ivrenholdPilgrim[1][2] = Ivrenhold::MERCHANT_GUIDE;
  travel.Init(&p, true);
  ASSERT_EQ(listed(), (std::vector<int>{1}));
  EXPECT_FALSE(travel.Travel(&p));  // no horn left
  EXPECT_FLOAT_EQ(p.fastTravelFrame, 0);
  Give("horn_guide", 2);
  EXPECT_TRUE(travel.Travel(&p));
  EXPECT_FLOAT_EQ(p.fastTravelFrame, 5);
  EXPECT_EQ(p.fastTravelDest, dark.loc);
  int horns = 0;
  for (const InvLoot& l : p.playerInv.inventory) horns += l.name == "horn_guide" ? l.count : 0;
  EXPECT_EQ(horns, 1);

  // An empty list ignores Accept.
  p.fastTravelFrame = 0;
  p.ivrenholdVisitCount.fill(0);
  travel.Init(&p, false);
  EXPECT_FALSE(travel.Travel(&p));
  EXPECT_FLOAT_EQ(p.fastTravelFrame, 0);
}

// Cancel leaves the travel list (opened straight, the menus close); without
// a player character the list does nothing, Cancel included.
TEST_F(ShrineLevelsTest, TravelCancelLeavesOnlyWithAPlayerCharacter) {
  for (const bool hasCharacter : {true, false}) {
    SCOPED_TRACE(hasCharacter ? "with a character" : "without one");
    // A new world each time, so the hero of the first round is gone in the second.
    NewWorld();
    if (hasCharacter) Hero(Vector2(300, 200));
    DialogMenuMgr& m = Menus();
    P().dialog.Activate(DialogMenuMgr::LEVEL_FAST_TRAVEL, -1);
    Settle();
    ASSERT_TRUE(m.active);
    ASSERT_EQ(m.curLev, DialogMenuMgr::LEVEL_FAST_TRAVEL);
    Press(&Player::keyBCancel);
    Settle();
    EXPECT_EQ(m.active, !hasCharacter);
  }
}

// A destination's title is the name of an area chosen by the shrine's
// index (the area names are UI strings 1001 on).
TEST_F(ShrineLevelsTest, DestinationTitlesAreTheirAreasNames) {
  struct Row {
    int shrine;
    int area;  // -1: no area
  };
  std::vector<Row> rows;
  // Shrines 0 to 16 have the area of the same number. From 17 to 31 the table decides: 17 and 18
  // are crossed, and 26, 27 and 28 share area 20.
  for (int i = 0; i <= 16; ++i) rows.push_back({i, i});
  const std::vector<Row> named = {{17, 18}, {18, 17}, {19, 4},  {20, 5},  {21, 9},  {22, 19}, {23, 8}, {24, 3},
                                  {25, 7},  {26, 20}, {27, 20}, {28, 20}, {29, 15}, {30, 18}, {31, 22}};
  rows.insert(rows.end(), named.begin(), named.end());
  for (int other : {-1, 32, 39}) rows.push_back({other, -1});
  for (const Row& r : rows)
    EXPECT_EQ(FastTravel::GetTitle(r.shrine), r.area < 0 ? "Unknown Ivrenhold" : Str(1001 + r.area))
        << "shrine " << r.shrine;

  // The list shows them.
  Put(17, 4, Creeds::CREED_THREE);
  Put(18, 40, Creeds::CREED_THREE);
  Hero(Vector2(300, 200));
  P().ivrenholdVisitCount[17] = P().ivrenholdVisitCount[18] = 1;
  auto& travel = Menus().LevelAs<FastTravel>(DialogMenuMgr::LEVEL_FAST_TRAVEL);
  travel.Init(&P(), false);
  ASSERT_EQ(travel.dest.size(), 2u);
  EXPECT_EQ(travel.dest[0].title, Str(1001 + 18));
  EXPECT_EQ(travel.dest[1].title, Str(1001 + 17));
}

// The pointer over the destination list (four of five rows in view): a row
// it moves onto is selected, a click also travels there; off the rows
// (beside the panel, between two rows, on the row scrolled out of view)
// nothing changes.
TEST_F(ShrineLevelsTest, PointerPicksADestinationAndAClickTravelsThere) {
  ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(1280, 720);
  for (int i = 0; i < 5; ++i) {
    Put(i, 4 + 40 * i, Creeds::CREED_THREE);
    P().ivrenholdVisitCount[static_cast<size_t>(i)] = 1;
  }
  Hero(Vector2(300, 200));
  MouseMgr::State().isActive = true;
  auto& travel = Menus().LevelAs<FastTravel>(DialogMenuMgr::LEVEL_FAST_TRAVEL);
  // Row i covers 20 + 80i to 92 + 80i below the panel's top: y 56 is in row 0 (20 to 92), 130 in
  // row 1 (100 to 172) and 300 in row 3 (260 to 332), while 96 falls in the gap from 92 to 100.
  // Row 4 starts at 340, so 350 would hit it if it were in view.
  struct Row {
    const char* what;
    Vector2 pointer;  // from the panel's corner
    bool click;
    int selected;     // from row 2
    int travelledTo;  // -1: no journey
  };
  // Rows start 20 below the panel's top, 72 high on an 80 px pitch.
  for (const Row& r :
       {Row{"on the first row", {200, 56}, false, 0, -1}, Row{"on the fourth row", {400, 300}, false, 3, -1},
        Row{"a click on the second row", {100, 130}, true, 1, 1},
        Row{"a click beside the panel", {-40, 130}, true, 2, -1},
        Row{"a click between two rows", {200, 96}, true, 2, -1},
        Row{"a click on the row below the view", {200, 350}, true, 2, -1}}) {
    SCOPED_TRACE(r.what);
    P().fastTravelFrame = 0;
    Menus().Activate(DialogMenuMgr::LEVEL_FAST_TRAVEL);
    travel.Init(&P(), false);
    ASSERT_EQ(travel.dest.size(), 5u);
    Settle();
    // Set after Settle, whose frames ease the scroll towards the selected row.
    travel.selItem = 2;
    travel.scroll = 0;
    P().keyQueueAccept = false;
    const Rectangle panel = Storefront::GetPanelRect(1, 1, &P());
    // Each case moves the pointer to a new spot, as a pointer at rest selects nothing.
    MouseMgr::State().mLoc = Vector2(static_cast<float>(panel.X), static_cast<float>(panel.Y)) + r.pointer;
    // The click is on for this one draw; left on, it would count again in the next.
    MouseMgr::State().isClick = r.click;
    travel.SelectedDraw(1, 1, 0, &P());
    MouseMgr::State().isClick = false;
    EXPECT_EQ(travel.selItem, r.selected);
    // The queued click reaches the level as Accept.
    const bool accepted = P().keyQueueAccept;
    EXPECT_EQ(accepted, r.travelledTo >= 0);
    // The draw only queues the Accept; the journey starts when the key reaches the level.
    if (accepted) Press(&Player::keyAccept);
    if (r.travelledTo < 0) {
      EXPECT_FLOAT_EQ(P().fastTravelFrame, 0);
    } else {
      EXPECT_FLOAT_EQ(P().fastTravelFrame, 5);
      EXPECT_EQ(P().fastTravelDest, MapMgr::Shrines().ivrenholds[static_cast<size_t>(r.travelledTo)]->loc);
    }
  }

  // A list scrolling under a pointer that rests keeps its selection; the
  // pointer's next move chooses again.
  Menus().Activate(DialogMenuMgr::LEVEL_FAST_TRAVEL);
  travel.Init(&P(), false);
  Settle();
  const Rectangle panel = Storefront::GetPanelRect(1, 1, &P());
  MouseMgr::State().mLoc = Vector2(static_cast<float>(panel.X) + 200, static_cast<float>(panel.Y) + 300);
  travel.SelectedDraw(1, 1, 0, &P());
  ASSERT_EQ(travel.selItem, 3);
  // Frames ease the scroll and draws read the pointer, so both run in turn. With the scroll past
  // 40, the pointer at y 300 lies beyond 340 in the list, where the fifth row begins, yet the
  // selection has to stay on the fourth.
  for (int f = 0; f < 60; ++f) {
    Frame();
    travel.SelectedDraw(1, 1, 0, &P());
  }
  EXPECT_GT(travel.scroll, 40) << "the list did not scroll the fourth row's neighbour into view";
  EXPECT_EQ(travel.selItem, 3) << "the list ran on under the resting pointer";
  MouseMgr::State().mLoc.Y += 2;
  travel.SelectedDraw(1, 1, 0, &P());
  EXPECT_NE(travel.selItem, 3);
}

TEST_F(ShrineLevelsTest, PartnerTravelsAlongAndItsMenusClose) {
  Ivrenhold& s = Put(0, 4, Creeds::CREED_THREE);
  Hero(Vector2(300, 200));
  Spawn("hero", Vector2(340, 200), 1, Character::TEAM_GOOD_GUYS);
  P(1).active = true;
  GameState::Program().coopPlayerIdx = 1;
  // The partner has both the dialogue and its menus open, and the leader's journey has to close
  // the two of them.
  P(1).dialog.active = true;
  P(1).dialog.menuMgr.active = true;
  P().ivrenholdVisitCount[0] = 2;
  auto& travel = Menus().LevelAs<FastTravel>(DialogMenuMgr::LEVEL_FAST_TRAVEL);
  travel.Init(&P(), false);
  ASSERT_TRUE(travel.Travel(&P()));
  EXPECT_FLOAT_EQ(P(1).fastTravelFrame, 5);
  EXPECT_EQ(P(1).fastTravelDest, s.loc);
  EXPECT_FALSE(P(1).dialog.active);
  EXPECT_FALSE(P(1).dialog.menuMgr.active);
}

TEST_F(ShrineLevelsTest, ReturnBellAloneTravelsHomeAndSavesNoPartner) {
  Hero(Vector2(300, 200));
  P().respawnLoc = Vector2(900, 400);
  // With jobs not run at once, a queued save would stay in the list where the check below can see
  // it.
  StorageJobMgr::State().synchronous = false;
  StorageJobMgr::Reset();
  auto& bell = Menus().LevelAs<BellTravelYouSure>(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE);
  bell.Init(&P(), 0, BellTravelYouSure::TYPE_NORMAL_BELL);
  bell.selected = 0;
  bell.Select(&P());
  EXPECT_FLOAT_EQ(P().fastTravelFrame, 5);
  EXPECT_EQ(P().fastTravelDest, Vector2(900, 400));
  EXPECT_TRUE(StorageJobMgr::State().storageJob.empty());
  // This setting is shared by all tests, so it is set back here. The checks above are EXPECTs,
  // which don't leave the test early when they fail, so this line is still reached.
  StorageJobMgr::State().synchronous = true;
}

TEST_F(ShrineLevelsTest, RegroupBellAsksTheCoopPlayerAndStartsNoJourney) {
  // The regroup at the journey's end: the movement code asks the co-op
  // player with the co-op bell's picture; ringing it travels nowhere.
  LootDef& coopBell = AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "bell_coop", 0, Consumables::FLAGS_COOP_BELL);
  // 57 is the picture number that has to come out in two places: on the question, and on the
  // partner's character once the bell is rung.
  coopBell.values[0] = 57;
  PlayerMgr::State().player[1]->Activate(1);
  GameState::Program().coopPlayerIdx = 1;
  Hero(Vector2(300, 200));
  Character& partnerChar = Spawn("hero", Vector2(340, 200), 1, Character::TEAM_GOOD_GUYS);
  partnerChar.state = Character::STATE_GROUND;
  const int partner = partnerChar.ID;
  P(1).playerInv.active = true;
  BellTravelYouSure::Open(&P(1), -1, BellTravelYouSure::TYPE_COOP_END_BELL);
  auto& bell = Menus(1).LevelAs<BellTravelYouSure>(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE);
  EXPECT_TRUE(P(1).dialog.active);
  EXPECT_EQ(Menus(1).curLev, DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE);
  EXPECT_EQ(bell.type, BellTravelYouSure::TYPE_COOP_END_BELL);
  EXPECT_EQ(bell.icon, 57);
  EXPECT_FALSE(P(1).playerInv.active);
  Settle(1);
  bell.selected = 0;
  bell.Select(&P(1));
  EXPECT_EQ(CharMgr::State().character[partner].draw.consumableIdx, 57);
  EXPECT_FLOAT_EQ(P(0).fastTravelFrame, 0);
  EXPECT_FLOAT_EQ(P(1).fastTravelFrame, 0);
  // Stops as soon as the menus close; the limit of 120 frames turns a question that never closes
  // into a failed check.
  for (int f = 0; f < 120 && Menus(1).active; ++f) Frame(1);
  EXPECT_FALSE(Menus(1).active) << "the question stays open";
}

}  // namespace
