// Shrines: the keyword lines of a shrine segment, the table built from the
// map, the claim reach, the creed loadout refill, calling a desecration off,
// the hired NPCs' kinds and the shrine record of a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "content/SkillTree.h"
#include "player/Creeds.h"
#include "player/IvrenholdMgr.h"
#include "tests/character/CharFixture.h"
#include "tests/map/MarkerSheet.h"

namespace {

using chartest::CharTest;

// Filled by CaptureLog while a test runs. It has to live outside the fixture because the sink is a
// plain function with no object to write into. The text is copied, so a stored line does not
// depend on the buffer behind the string_view.
std::vector<std::string> logLines;
void CaptureLog(std::string_view line) { logLines.emplace_back(line); }

// A shrine marker at cell (x, y) with its keyword text.
Seg ShrineSeg(int x, int y, const std::string& text) {
  Seg s;
  // The offsets put the marker inside its cell but off its centre. Cell (50, 40) gives X 3210,
  // while the keyword test expects 3232, so a shrine that kept the marker's own position would be
  // noticed.
  s.loc = Vector2(static_cast<float>(x) * 64 + 10, static_cast<float>(y) * 32 + 5);
  s.strFlag = text;
  return s;
}

// Adds creeds, loadout items and a log sink to the character fixture. Tests place shrines straight
// into the current world's table with Put, so a test that calls NewWorld has to do so before
// placing them.
class ShrineTest : public CharTest {
 protected:
  // The base fixture comes first, since the rest adds to what it set up. The idol's first value,
  // 77, is the icon that the keyword and save tests expect on a woods shrine.
  void SetUp() override {
    CharTest::SetUp();
    Creeds::Init();
    // The woods creed's idol and its four loadout items (loadout flags).
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "icon_wood", 0, 4).values[0] = 77;
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "heal_herb", 0, 39);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "mana_herb", 0, 40);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "buff_ivrepoison", 0, 84);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "throw_w_dagger", 0, 88);
    // The list outlives a single test, so lines from an earlier one must go before the sink is
    // installed again.
    logLines.clear();
    GameConsole::SetSink(CaptureLog);
  }
  void TearDown() override {
    // The sink is removed before the base teardown, so nothing logged during or after it reaches
    // logLines.
    GameConsole::SetSink(nullptr);
    CharTest::TearDown();
  }
  static Player& P(int i = 0) { return *PlayerMgr::State().player[i]; }
  // The current world's shrines.
  static IvrenholdMgr& Mgr() { return MapMgr::Shrines(); }
  // Builds a shrine from keyword text without painting a marker on the map. The index serves both
  // as table slot and as shrine ID. The reference is to the table's own entry, so fields a test
  // changes are seen by the manager too, and a second Put at that index replaces the shrine.
  static Ivrenhold& Put(int idx, int x, int y, const std::string& text) {
    auto& entry = Mgr().ivrenholds[static_cast<size_t>(idx)];
    entry = Ivrenhold::FromSegment(ShrineSeg(x, y, text), idx, 0);
    return *entry;
  }
  // The slot shrine s hired `type` into; -1 none.
  static int SlotOf(const Ivrenhold& s, int type) {
    // Tests look the slot up instead of assuming it, because the slot decides the hire's arrival
    // time and its place. With a duplicate type the lowest slot would win.
    for (int i = 0; i < Ivrenhold::TOTAL_MERCHANTS; ++i)
      if (s.merchant[static_cast<size_t>(i)] == type) return i;
    return -1;
  }
  // Adds up stack sizes, not slots. A stack counts as issued when it carries a creed above 0;
  // bought stacks of the same item are told apart by that mark alone.
  int Count(const std::string& id, bool issued) {
    int n = 0;
    for (const InvLoot& l : P().playerInv.inventory)
      if (!l.Empty() && l.name == id && (l.ivrenholdConsumableCreed > 0) == issued) n += l.count;
    return n;
  }
};

// Each row is parsed afresh. An unknown creed name or unknown words leave the shrine unclaimed,
// line ends may be \n or \r\n, and a trigger name loses its trailing \r.
TEST_F(ShrineTest, KeywordLinesSetUpTheShrine) {
  struct Case {
    const char* text;
    int creed;
    float claimFrame;
    int icon, hired, halfWidth;
    const char* trigger;
  } cases[] = {
      {"creed woods", 4, 1, 77, 0, 12, ""},
      {"creed moss\nwhatever words", 0, 0, Ivrenhold::UNCLAIMED_ICON, 0, 12, ""},
      {"hascleric\nhaspriest", 0, 0, Ivrenhold::UNCLAIMED_ICON, 1, 12, ""},
      {"hasmerchant\r\nhasblacksmith\nhasmage\nhasalchemist\nhasleader", 0, 0, Ivrenhold::UNCLAIMED_ICON, 4, 12, ""},
      {"shrine\ntrigger gate_up\r", 0, 0, Ivrenhold::UNCLAIMED_ICON, 0, 5, "gate_up"},
  };
  for (const Case& k : cases) {
    const Ivrenhold s = Ivrenhold::FromSegment(ShrineSeg(50, 40, k.text), 3, 0);
    EXPECT_EQ(s.creed, k.creed) << k.text;
    EXPECT_FLOAT_EQ(s.claimFrame, k.claimFrame) << k.text;
    EXPECT_EQ(s.imgIdx, k.icon) << k.text;
    int hired = 0;
    // Zero marks an empty slot. The row with hascleric and haspriest expects one hire, as both
    // words mean the priest; the row with five has-lines expects four.
    for (int m : s.merchant) hired += m != 0 ? 1 : 0;
    EXPECT_EQ(hired, k.hired) << k.text;
    // Bounds are in cells around the marker's cell. At cell 50 a normal shrine spans 38 to 62,
    // while one with the shrine keyword spans 45 to 55.
    EXPECT_EQ(s.left, 50 - k.halfWidth) << k.text;
    EXPECT_EQ(s.right, 50 + k.halfWidth) << k.text;
    // The top is 28 for a normal shrine and 30 for the small kind; the bottom is two cells below
    // the marker for both.
    EXPECT_EQ(s.top, 40 - (k.halfWidth == 5 ? 10 : 12)) << k.text;
    EXPECT_EQ(s.bottom, 42) << k.text;
    EXPECT_EQ(s.trigger, k.trigger) << k.text;
    // The marker stood at X 3210, and the shrine takes the middle of its cell, 3200 + 32 = 3232.
    EXPECT_FLOAT_EQ(s.loc.X, 50 * 64 + 32) << k.text;
  }
  Ivrenhold priests = Ivrenhold::FromSegment(ShrineSeg(50, 40, "hascleric"), 0, 0);
  // A repeated type must be reported as already hired, which differs from a full shrine: here
  // three slots' worth of hires are still missing.
  EXPECT_EQ(priests.AddMerchant(Ivrenhold::MERCHANT_PRIEST), Ivrenhold::HIRE_ALREADY);
  Ivrenhold full = Ivrenhold::FromSegment(ShrineSeg(50, 40, "hasmerchant\nhasblacksmith\nhasmage\nhasalchemist"), 0, 0);
  // The four hires before it are all of other types, so the refusal can come only from the lack of
  // a slot.
  EXPECT_EQ(full.AddMerchant(Ivrenhold::MERCHANT_SELLSWORD), Ivrenhold::HIRE_FULL);
}

TEST_F(ShrineTest, TheTableTakesTheIndoorLayerFirstAndOnlyShrineMarkers) {
  markers::MarkerSheet sheet;
  // The outdoor marker is added first on purpose: the table must follow layer order, not the order
  // of adding. The trigger marker carries the same creed text, so its flag alone has to keep it
  // out.
  sheet.Add(*map_, Layer::O_MID, XSpriteFlags::MAP_FLAGS_IVRENHOLD, {20 * 64, 30 * 32}, {1, 1}, "creed iron");
  sheet.Add(*map_, Layer::O_MID, XSpriteFlags::MAP_FLAGS_TRIGGER, {40 * 64, 30 * 32}, {1, 1}, "creed iron");
  sheet.Add(*map_, Layer::I_MID, XSpriteFlags::MAP_FLAGS_IVRENHOLD, {70 * 64, 30 * 32}, {1, 1}, "shrine");
  Mgr().InitFromMap(*map_);
  ASSERT_EQ(Mgr().Count(), 2);
  EXPECT_TRUE(Mgr().ivrenholds[0]->shrine);
  // Slot 0 is the indoor marker at 70 * 64, giving cell 70, although it was added last.
  EXPECT_EQ(Mgr().ivrenholds[0]->x, 70);
  EXPECT_EQ(Mgr().ivrenholds[1]->creed, Creeds::CREED_IRON);
  // The ID equals the table index. The skipped trigger marker leaves no gap, so the second shrine
  // is 1.
  EXPECT_EQ(Mgr().ivrenholds[1]->ID, 1);
}

// A claim answers the shrine's index if it is free, 1000 plus the index if a creed holds it, and
// -1 if out of reach. For shrine 2 these are 2, 1002 and -1.
TEST_F(ShrineTest, ClaimReachesOnlyTheMainPlayerNearAndBelowTheAltar) {
  Ivrenhold& s = Put(2, 40, 40, "");
  Character& hero = Hero(s.loc);
  struct Case {
    float dx, dy;
    int creed;
    bool coop;
    int expected;
  } cases[] = {{120, 0, 0, false, 2}, {-120, 128, 0, false, 2}, {121, 0, 0, false, -1}, {0, 129, 0, false, -1},
               {0, -1, 0, false, -1}, {0, 0, 3, false, 1002},   {0, 0, 0, true, -1}};
  // The rows stand on both sides of the limits: 120 units sideways and 0 to 128 downwards are
  // still in reach, while 121, 129 and one unit above the altar are not. The last row stands
  // exactly at the altar, so its -1 comes from who asks and not from the distance.
  for (const Case& k : cases) {
    s.creed = k.creed;
    hero.loc = s.loc + Vector2(k.dx, k.dy);
    // Cleared for each row, so that a partner set by one row cannot affect the next.
    GameState::Program().coopPlayerIdx = -1;
    Player& who = k.coop ? P(1) : P(0);
    if (k.coop) {
      Character& other = Spawn("hero", hero.loc, 1, Character::TEAM_GOOD_GUYS);
      P(1).active = true;
      GameState::Program().coopPlayerIdx = 1;
      other.loc = hero.loc;
    }
    EXPECT_EQ(Mgr().GetIvrenholdClaim(who, 2), k.expected) << k.dx << "," << k.dy << " coop " << k.coop;
  }
}

// The refill has to bring issued stacks to their full count without touching bought stacks of the
// same item.
TEST_F(ShrineTest, LoadoutRefillCountsAndKeepsWhatWasBought) {
  Ivrenhold& s = Put(0, 40, 40, "creed woods");
  Player& p = P();
  p.stats.itemClass[SkillNode::TYPE_HEALTH_POT] = 2;
  p.creedLevel[Creeds::CREED_WOODS] = 1;
  // The last entry unlocks the daggers: clearing it further down takes all 25 away again.
  p.creedUnlocks[Creeds::CREED_WOODS] = {1, 0, 0, 1};
  InvLoot bought;
  bought.InitFromName("heal_herb");
  p.playerInv.Add(bought, false, 5);

  s.SetCreedLoadout(p);
  // Three is the basic issue, which the next test expects without any bonus. Two come from the
  // health-potion proficiency, and one from the creed level and unlocks set above.
  EXPECT_EQ(Count("heal_herb", true), 3 + 2 + 1);
  EXPECT_EQ(Count("mana_herb", true), 0);
  EXPECT_EQ(Count("throw_w_dagger", true), 25);
  EXPECT_EQ(Count("heal_herb", false), 5);

  // Resting again tops up rather than adds; without the unlock no daggers.
  p.creedUnlocks[Creeds::CREED_WOODS][3] = 0;
  // The second rest finds 6 issued herbs and must end at 6, not 12. The daggers issued before must
  // also be taken back, since the loadout no longer holds them.
  s.SetCreedLoadout(p);
  EXPECT_EQ(Count("heal_herb", true), 6);
  EXPECT_EQ(Count("throw_w_dagger", true), 0);
  EXPECT_EQ(Count("heal_herb", false), 5);
}

// Runs series of rests at two shrines and checks what is held after the last. Whatever an earlier
// rest issued, from either creed, must be gone or replaced, and the mana count follows the
// proficiency at the last rest.
TEST_F(ShrineTest, EachRestTakesBackOnlyWhatShrinesIssuedAndIssuesTheWholeLoadout) {
  // The three's health and mana items, beside the woods' of the fixture.
  AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "potion", 0, 41);
  AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "mana_mead", 0, 42);
  AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "buff_ivrefire", 0, 43);
  AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "buff_threelit", 0, 44);
  AddLootDef(LootCatalog::CATEGORY_WEAPON, "club");
  struct Rest {
    int shrine;   // 0 the three's, 1 the woods'
    int manaPot;  // mana-potion proficiency at this rest
  };
  struct Held {
    const char* id;
    int issued, bought;
  };
  struct Case {
    const char* what;
    std::vector<Rest> rests;
    // fullBeforeLast fills the free slots just before the final rest. That leaves the loadout no
    // room beyond the stacks it issued earlier.
    bool boughtPotions, fullBeforeLast;
    std::vector<Held> after;
  } cases[] = {
      {"same creed twice", {{0, 0}, {0, 0}}, false, false, {{"potion", 3, 0}, {"mana_mead", 0, 0}}},
      {"the three, then the woods",
       {{0, 0}, {1, 0}},
       false,
       false,
       {{"heal_herb", 3, 0}, {"potion", 0, 0}, {"mana_herb", 0, 0}}},
      {"the woods, then the three, then the woods",
       {{1, 1}, {0, 1}, {1, 1}},
       false,
       false,
       {{"heal_herb", 3, 0}, {"mana_herb", 1, 0}, {"potion", 0, 0}, {"mana_mead", 0, 0}}},
      {"mana proficiency gained between rests",
       {{0, 0}, {0, 2}, {0, 2}},
       false,
       false,
       {{"potion", 3, 0}, {"mana_mead", 2, 0}}},
      {"bought potions beside issued ones", {{0, 0}, {0, 1}}, true, false, {{"potion", 3, 4}, {"mana_mead", 1, 0}}},
      {"a full inventory refills its own stacks",
       {{0, 1}, {0, 1}},
       false,
       true,
       {{"potion", 3, 0}, {"mana_mead", 1, 0}}},
  };
  // The order matches Rest::shrine, which indexes this array.
  Ivrenhold* shrines[] = {&Put(0, 20, 40, "creed three"), &Put(1, 80, 40, "creed woods")};
  for (const Case& k : cases) {
    Player& p = P();
    // All rows use the same player, so items and proficiency left by the row before must be
    // cleared.
    p.playerInv.Reset();
    p.stats.itemClass[SkillNode::TYPE_MANA_POT] = 0;
    if (k.boughtPotions) {
      InvLoot bought;
      bought.InitFromName("potion");
      ASSERT_GE(p.playerInv.Add(bought, false, 4), 0) << k.what;
    }
    for (size_t r = 0; r < k.rests.size(); ++r) {
      // The first rest must run with free slots, or there would be no issued stacks to refill.
      if (k.fullBeforeLast && r + 1 == k.rests.size()) {
        for (InvLoot& l : p.playerInv.inventory)
          if (l.Empty()) l.InitFromName("club");
        InvLoot more;
        more.InitFromName("club");
        // A negative result from Add means there was no room. This proves the inventory is really
        // full; otherwise the row could pass without testing anything.
        ASSERT_LT(p.playerInv.Add(more, false, 1), 0) << k.what << ": the inventory is not full";
      }
      p.stats.itemClass[SkillNode::TYPE_MANA_POT] = k.rests[r].manaPot;
      shrines[k.rests[r].shrine]->SetCreedLoadout(p);
    }
    for (const Held& h : k.after) {
      EXPECT_EQ(Count(h.id, true), h.issued) << k.what << ": issued " << h.id;
      EXPECT_EQ(Count(h.id, false), h.bought) << k.what << ": bought " << h.id;
    }
  }
}

// Calling off must remove the guardian that is bound to the shrine, but keep the characters listed
// in its hire slots and those bound to another shrine.
TEST_F(ShrineTest, CallingOffADesecrationSparesHiresAndOtherShrines) {
  struct Case {
    const char* what;
    bool heroInside;
    float start;
    bool calledOff;
  } cases[] = {{"left within 6 s", false, 1, true},
               {"still inside", true, 1, false},
               {"left later, single play", false, 7, false}};
  for (const Case& k : cases) {
    // A new world per row keeps characters and shrines of the row before out of the counts.
    NewWorld();
    Ivrenhold& a = Put(0, 20, 40, "creed iron");
    Ivrenhold& b = Put(1, 80, 40, "creed iron");
    // Cell 50 lies between the two shrines: their bounds are cells 8 to 32 and 68 to 92, so the
    // hero outside the first is not inside the second.
    Character& hero = Hero(k.heroInside ? a.loc : Vector2(50 * 64, 40 * 32));
    (void)hero;
    // Adds a character and ties it to a shrine by index. The tie alone does not make it a hire;
    // for that the shrine must also list it in ivrenholdChar, as done below.
    auto bound = [](const char* kind, Vector2 at, int shrine) {
      const int i = CharMgr::AddCharacter(kind, at, 0, -1, Character::TEAM_GOOD_GUYS);
      CharMgr::State().character[i].ivrenholdIdx = shrine;
      return i;
    };
    const int guardian = bound("soldier", a.loc, 0);
    const int hireA = bound("hero", a.loc, 0);
    const int hireB = bound("hero", b.loc, 1);
    const int pilgrimB = bound("hero", b.loc, 1);
    // The guardian is left out of the slots. It shares shrine 0 with hireA, so this list is the
    // one thing that spares hireA.
    a.ivrenholdChar[0].charIdx = hireA;
    b.ivrenholdChar[0].charIdx = hireB;
    b.ivrenholdChar[Ivrenhold::CHAR_PILGRIM_1].charIdx = pilgrimB;
    a.desecrationFrame = k.start;
    a.desecrationWave = 1;
    a.desecrationWavesTotal = 3;
    // One frame is enough. A frame value of 0 means no desecration is running.
    a.Update(1.0f / 60);
    EXPECT_EQ(a.desecrationFrame == 0, k.calledOff) << k.what;
    EXPECT_EQ(CharMgr::State().character[guardian].exists, !k.calledOff) << k.what;
    for (int kept : {hireA, hireB, pilgrimB})
      EXPECT_TRUE(CharMgr::State().character[kept].exists) << k.what << " " << kept;
  }
  // The refresh after a rest calls off what runs, with the same care.
  Ivrenhold& a = *Mgr().ivrenholds[0];
  // At 8 the 6 s limit has passed, so an update would let it run on; the refresh ends it
  // regardless of the time.
  a.desecrationFrame = 8;
  const int hireB = Mgr().ivrenholds[1]->ivrenholdChar[0].charIdx;
  Mgr().RemoveDesecratingChars();
  EXPECT_EQ(a.desecrationFrame, 0);
  EXPECT_TRUE(CharMgr::State().character[hireB].exists);
}

// A first arrival waits BASE_TIME plus the slot number plus up to 10 s. A vacancy left by a hire
// that is gone is filled without a new wait.
TEST_F(ShrineTest, AHireArrivesAfterItsSlotsTimeAndAReplacementAtOnce) {
  AddKind("merchant", 0, MonsterDef::TYPE_NPC);
  Ivrenhold& s = Put(0, 20, 40, "creed iron\nhasmerchant");
  const int slot = SlotOf(s, Ivrenhold::MERCHANT_MERCHANT);
  ASSERT_GE(slot, 0);
  IvrenholdChar& c = s.ivrenholdChar[static_cast<size_t>(slot)];
  // Copied before the updates begin, so the later comparisons use the original wait even if the
  // field changes.
  const float wait = c.spawnTime;
  EXPECT_GE(wait, Ivrenhold::BASE_TIME + static_cast<float>(slot));
  EXPECT_LE(wait, Ivrenhold::BASE_TIME + static_cast<float>(slot) + 10);
  constexpr float kDt = 1.0f / 60;
  float t = 0;
  // Stops about 0.1 s early to show that nobody comes too soon. The 12 frames after it add 0.2 s,
  // which carries the clock past the arrival time in spite of rounding.
  for (; t < wait - 0.1f; t += kDt) s.Update(kDt);
  EXPECT_EQ(c.charIdx, -1) << "arrived after " << t << " s of " << wait;
  for (int f = 0; f < 12; ++f) s.Update(kDt);
  ASSERT_GE(c.charIdx, 0) << "not arrived " << wait << " s after the claim";
  // A hire that is gone is replaced on the next frame.
  CharMgr::State().character[c.charIdx].exists = false;
  // The new character may get the same index as the old one, so the test checks exists as well as
  // charIdx.
  s.Update(kDt);
  EXPECT_GE(c.charIdx, 0);
  EXPECT_TRUE(CharMgr::State().character[c.charIdx].exists);
}

TEST_F(ShrineTest, HiresAndGuardiansComeInWhereTheShrineIsOpen) {
  // A shrine at cell (20, 40) on a floor whose top row is 41: bounds 8..32;
  // the merchant's place is 250 units from the altar (cell 16 or 24). A
  // wall or a pond inside the bounds closes that edge: whoever comes from
  // that side comes in at the last cell before it. With walls beside the
  // altar on both sides, or a wall between the altar and the hire's place
  // (a rampart's merlons), a hire takes up its place at once.
  AddKind("merchant", 0, MonsterDef::TYPE_NPC);
  AddKind("guardmage", 0, MonsterDef::TYPE_MONSTER);
  AddKind("guardian_gen", 0, MonsterDef::TYPE_MONSTER);
  constexpr float kFloor = 41 * 32;
  // These are X positions in units: 512 is the left edge of cell 8 and 2112 the right edge of cell
  // 32. The cliff foot, 992, is the middle of cell 15, next to the wall in 14; the shore, 1696, is
  // the middle of cell 26, next to the pond in 27.
  const float west = 8 * 64, east = 33 * 64, cliffFoot = 15 * 64 + 32, shore = 26 * 64 + 32;
  const float bay = 21 * 64 + 32, altar = 20 * 64 + 32;
  struct Case {
    const char* what;
    std::vector<int> walls;
    std::vector<int> pond;      // cells dug four rows into the floor
    std::vector<float> hireXs;  // where hires may come in; empty: at their places
    float firstGuardX, secondGuardX;
  } cases[] = {
      {"open", {}, {}, {west, east}, east, west},
      {"a cliff inside the west edge", {14}, {}, {cliffFoot, east}, east, cliffFoot},
      {"a pond inside the east edge", {}, {27, 28, 29}, {west, shore}, shore, west},
      {"walled in beside the altar", {19, 21}, {}, {}, altar + 64, altar - 64},
      {"merlons either side of the altar's bay", {19, 22}, {}, {}, bay, bay},
  };
  for (const Case& k : cases) {
    NewWorld();
    // The order matters: the air and floor wipe the area, walls are then put into the air, and the
    // pond is cut out of the floor just painted.
    Paint(0, 30, 99, 40, Map::COL_NONE);
    Paint(0, 41, 99, 45, Map::COL_FULL);
    for (int w : k.walls) Paint(w, 30, w, 40, Map::COL_FULL);
    for (int w : k.pond) Paint(w, 41, w, 44, Map::COL_NONE);
    Ivrenhold& s = Put(0, 20, 40, "creed iron\nhasmerchant");
    const int slot = SlotOf(s, Ivrenhold::MERCHANT_MERCHANT);
    ASSERT_GE(slot, 0);
    IvrenholdChar& c = s.ivrenholdChar[static_cast<size_t>(slot)];
    // A hire may come from either side, so eight arrivals are tried and both entry points
    // accepted. A single arrival would often leave one side untested.
    for (int arrival = 0; arrival < 8; ++arrival) {
      // A spawn time of 0 ends the wait, so one update brings the hire in.
      c.spawnTime = 0;
      s.Update(1.0f / 60);
      ASSERT_GE(c.charIdx, 0) << k.what;
      Character& hire = CharMgr::State().character[c.charIdx];
      if (k.hireXs.empty()) {
        EXPECT_FLOAT_EQ(hire.loc.X, s.GetPilgrimLoc(slot).X) << k.what;
      } else {
        EXPECT_TRUE(hire.loc.X == k.hireXs[0] || hire.loc.X == k.hireXs[1]) << k.what << ": came in at " << hire.loc.X;
      }
      EXPECT_FLOAT_EQ(hire.loc.Y, kFloor) << k.what;
      // Whoever stands east of the altar faces left and the others face right, so newcomers look
      // towards the altar.
      EXPECT_EQ(hire.face, hire.loc.X > s.loc.X ? Character::FACE_LEFT : Character::FACE_RIGHT) << k.what;
      // Marks the hire as gone, which makes the next round's update bring a replacement.
      hire.exists = false;
    }
    s.desecrationWave = 1;
    s.AddGuardian();
    // Collected in character index order, so in a fresh world the first guardian added comes
    // first. The expected pair depends on that order: first the east side, then the west.
    std::vector<float> guards;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
      if (CharMgr::State().character[i].exists && CharMgr::State().character[i].team == Character::TEAM_BAD_GUYS)
        guards.push_back(CharMgr::State().character[i].loc.X);
    // Stops the test here if the number is wrong, because the next lines read both entries.
    ASSERT_EQ(guards.size(), 2u) << k.what;
    EXPECT_FLOAT_EQ(guards[0], k.firstGuardX) << k.what;
    EXPECT_FLOAT_EQ(guards[1], k.secondGuardX) << k.what;
  }
}

TEST_F(ShrineTest, ARestKeepsTheShrinesHires) {
  AddKind("merchant", 0, MonsterDef::TYPE_NPC);
  Ivrenhold& s = Put(0, 20, 40, "creed iron\nhasmerchant");
  const int slot = SlotOf(s, Ivrenhold::MERCHANT_MERCHANT);
  ASSERT_GE(slot, 0);
  IvrenholdChar& c = s.ivrenholdChar[static_cast<size_t>(slot)];
  constexpr float kDt = 1.0f / 60;
  // The 20 s is only an upper limit; the loop ends as soon as the hire has come.
  for (int f = 0; f < 60 * 20 && c.charIdx < 0; ++f) s.Update(kDt);
  ASSERT_GE(c.charIdx, 0);
  const int hire = c.charIdx;
  Hero(s.loc);
  s.RefreshChar(P());
  EXPECT_TRUE(CharMgr::State().character[hire].exists);
  EXPECT_EQ(c.charIdx, hire);
  // An update follows the rest because it would replace a missing hire. The same index before and
  // after shows the original is still linked to its slot.
  s.Update(kDt);
  EXPECT_EQ(c.charIdx, hire);
}

// A co-op partner lying dying rises at the other's rest with nobody's blow
// on it, as a respawned hero does: its next death, to a fall or the
// ground's poison, is nobody's kill.
TEST_F(ShrineTest, ARestRaisesADyingPartnerThatNobodyHasStruck) {
  Ivrenhold& s = Put(0, 20, 40, "creed iron");
  Character& hero = Hero(s.loc);
  Character& partner = Spawn("hero", s.loc + Vector2(600, 0), 1, Character::TEAM_GOOD_GUYS);
  partner.state = Character::STATE_GROUND;
  P(1).active = true;
  GameState::Program().coopPlayerIdx = 1;
  Character& foe = Spawn("soldier", s.loc + Vector2(800, 0));
  // Sets up a death with a known killer: the blow is the soldier's, and the partner is already
  // dying when the other player rests.
  partner.lastHitBy = foe.ID;
  partner.hp = 0;
  partner.dyingFrame = 3;

  s.RefreshChar(P(0));
  ASSERT_EQ(partner.dyingFrame, 0) << "the partner rose";
  EXPECT_EQ(partner.loc, hero.loc);
  EXPECT_EQ(partner.lastHitBy, -1) << "the risen partner still counts its killer's blow";

  partner.hp = 0;
  // The second death has no new blow before it. If lastHitBy still held the soldier's ID, the kill
  // would be credited to that kind, which the count below would show.
  partner.update.UpdateDeath();
  ASSERT_GT(partner.dyingFrame, 0.99f) << "it died again";
  EXPECT_EQ(P(1).playerBeasts.playerBeast.count("soldier"), 0u) << "the second death went to the first killer";
}

TEST_F(ShrineTest, PriestsMagesAndAlchemistsSitAtTheirFurniture) {
  // The body's definition gains the shrine workers' idles.
  CharDef& body = CharDefMgr::State().charDefList[0];
  // Finds the first unused animation slot, since the five animations are appended after those the
  // definition has. If there are too few slots left, the assertions stop the test.
  int free = 0;
  while (free < CharDef::ANIM_MAX && body.animation[static_cast<size_t>(free)]) ++free;
  ASSERT_TRUE(chartest::AddAnim(body, free, "sit", {{2}, {2}}));
  ASSERT_TRUE(chartest::AddAnim(body, free + 1, "uidle", {{2}, {2}}));
  ASSERT_TRUE(chartest::AddAnim(body, free + 2, "urun", {{2}, {2}}));
  // The start and end animations hand over to run and idle by script, so a worker can set off and
  // come to rest.
  ASSERT_TRUE(chartest::AddAnim(body, free + 3, "urunstart", {{2}, {2, 0, {"setanim run"}}}));
  ASSERT_TRUE(chartest::AddAnim(body, free + 4, "urunend", {{2}, {2, 0, {"setanim idle"}}}));
  for (const char* kind : {"priest", "mage", "chemist", "merchant"}) AddKind(kind, 0, MonsterDef::TYPE_NPC);
  struct Case {
    const char* hire;
    int type;
    bool sits;
  } cases[] = {{"haspriest", Ivrenhold::MERCHANT_PRIEST, true},
               {"hasmage", Ivrenhold::MERCHANT_MAGE, true},
               {"hasalchemist", Ivrenhold::MERCHANT_ALCHEMIST, true},
               {"hasmerchant", Ivrenhold::MERCHANT_MERCHANT, false}};
  constexpr float kDt = 1.0f / 60;
  for (const Case& k : cases) {
    NewWorld();
    Paint(0, 30, 99, 40, Map::COL_NONE);
    Paint(0, 41, 99, 45, Map::COL_FULL);
    Ivrenhold& s = Put(0, 20, 40, std::string("creed iron\n") + k.hire);
    const int slot = SlotOf(s, k.type);
    ASSERT_GE(slot, 0) << k.hire;
    const IvrenholdChar& hired = s.ivrenholdChar[static_cast<size_t>(slot)];
    // The hire comes in, walks to its place and settles there.
    auto settled = [&] {
      if (hired.charIdx < 0) return false;
      const Character& w = CharMgr::State().character[hired.charIdx];
      return std::fabs(w.loc.X - s.GetPilgrimLoc(slot).X) <= 50 &&
             (w.anim.animName == "sit" || w.anim.animName == "uidle");
    };
    // Both updates are needed: the shrine brings the hire in, and the character manager moves it.
    // The limit is 40 s.
    for (int f = 0; f < 60 * 40 && !settled(); ++f) {
      s.Update(kDt);
      CharMgr::Update(kDt, kDt);
    }
    ASSERT_TRUE(settled()) << k.hire << ": the hire never settled at its place";
    Character& worker = CharMgr::State().character[hired.charIdx];
    EXPECT_EQ(worker.anim.animName, k.sits ? "sit" : "uidle") << k.hire;

    // The buy prompt stands 40 lower over a sitting worker.
    Character& hero = Hero(worker.loc - Vector2(60, 0));
    hero.face = Character::FACE_RIGHT;
    P().creedLevel = {};
    P().prompts.Update(P());
    const Prompt& buy = P().prompts.prompt[PlayerPrompts::PROMPT_IVRENHOLD_BUY];
    ASSERT_TRUE(buy.active) << k.hire;
    EXPECT_EQ(buy.loc, worker.loc - Vector2(0, k.sits ? 100.0f : 140.0f)) << k.hire;
    hero.exists = false;

    // Under a desecration nobody sits.
    s.desecrationFrame = 8;
    worker.anim.SetAnimation("idle", true, true);
    EXPECT_NE(worker.anim.animName, "sit") << k.hire;
  }
}

// A desecration run to its end by creed: nothing comes for 10 s; then once
// a second a straggler of the shrine is pulled back near the altar; with
// none left the next wave comes (two guardians named by wave and creed),
// and past the third the shrine is expunged: the creed and the player's
// record of it cleared, the hires gone, an expunged heart in the pack.
TEST_F(ShrineTest, ADesecrationSendsTwoWavesAndThenExpungesTheShrine) {
  for (const char* kind : {"guardian", "guardian_gen", "guardian_cleric", "guardian_rotten", "guardmage",
                           "guardmage_cleric", "horseman", "merchant"})
    AddKind(kind, 0, MonsterDef::TYPE_MONSTER);
  AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "expunged_heart");
  struct Case {
    const char* creed;
    int creedIdx;
    // Sorted because bound() sorts what it finds; the order in which guardians are added is not
    // part of this test.
    std::vector<std::string> wave2, wave3;  // sorted
  } cases[] = {
      {"iron", Creeds::CREED_IRON, {"guardian_gen", "guardmage"}, {"guardmage", "horseman"}},
      {"cleric", Creeds::CREED_CLERIC, {"guardian_cleric", "guardmage_cleric"}, {"guardmage_cleric", "horseman"}},
      {"three", Creeds::CREED_THREE, {"guardian", "guardmage"}, {"guardmage", "horseman"}},
      {"dark", Creeds::CREED_DARK, {"guardian_rotten", "guardmage"}, {"guardmage", "horseman"}},
  };
  constexpr float kDt = 1.0f / 60;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.creed);
    NewWorld();
    Paint(0, 30, 99, 40, Map::COL_NONE);
    Paint(0, 41, 99, 45, Map::COL_FULL);
    Ivrenhold& s = Put(0, 20, 40, std::string("creed ") + k.creed + "\nhasmerchant");
    Player& p = P();
    // Copies the shrine's creed into the player's record, so the test can later see that record
    // being cleared.
    Mgr().InitToPlayer(p);
    ASSERT_EQ(p.ivrenholdCreed[0], k.creedIdx);
    Hero(s.loc);
    // A straggler of the shrine far off; the desecration begins.
    const int straggler = CharMgr::AddCharacter("merchant", s.loc + Vector2(3000, 0), 0, -1, Character::TEAM_GOOD_GUYS);
    ASSERT_GE(straggler, 0);
    CharMgr::State().character[straggler].ivrenholdIdx = 0;
    // Starts at 1 because 0 would mean that no desecration is running.
    s.desecrationFrame = 1;
    s.desecrationWave = 1;
    s.desecrationWavesTotal = 3;
    // The shrine's own, bar the hero: their kinds, sorted.
    auto bound = [&] {
      std::vector<std::string> kinds;
      for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
        const Character& c = CharMgr::State().character[i];
        // The hero is left out by its player index, so the list holds just the shrine's own
        // characters and an empty list means the wave is beaten.
        if (c.exists && c.playerIdx < 0 && c.ivrenholdIdx == 0) kinds.push_back(c.GetDef()->name);
      }
      std::sort(kinds.begin(), kinds.end());
      return kinds;
    };
    auto clear = [&] {
      for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
        if (CharMgr::State().character[i].playerIdx < 0) CharMgr::State().character[i].exists = false;
    };
    while (s.desecrationFrame < 9.95f) s.Update(kDt);
    EXPECT_EQ(bound(), std::vector<std::string>{"merchant"}) << "nothing comes in the first 10 s";
    EXPECT_FLOAT_EQ(CharMgr::State().character[straggler].loc.X, s.loc.X + 3000);
    // The 12 frames carry the clock from about 9.95 past 10 s, far enough for one pull. The
    // straggler moves from 3000 units away to 1000, and while it lives the wave stays at 1.
    for (int f = 0; f < 12; ++f) s.Update(kDt);
    EXPECT_FLOAT_EQ(CharMgr::State().character[straggler].loc.X, s.loc.X + 1000) << "pulled back past 10 s";
    EXPECT_EQ(s.desecrationWave, 1);
    // Each wave comes once the shrine's own are gone.
    for (const auto& expected : {k.wave2, k.wave3}) {
      clear();
      const int wave = s.desecrationWave;
      // The check for survivors runs once a second, so 90 frames, 1.5 s, cover one check wherever
      // in the second the clearing falls.
      for (int f = 0; f < 90 && s.desecrationWave == wave; ++f) s.Update(kDt);
      ASSERT_EQ(s.desecrationWave, wave + 1) << "no next wave within a second and a half";
      EXPECT_EQ(bound(), expected) << "wave " << s.desecrationWave;
    }
    EXPECT_EQ(p.ivrenholdCreed[0], k.creedIdx) << "still the creed's while the guardians stand";
    clear();
    // Wave 3 equals desecrationWavesTotal, so clearing it brings no new guardians but ends the
    // desecration and expunges the shrine.
    for (int f = 0; f < 90 && s.desecrationFrame > 0; ++f) s.Update(kDt);
    ASSERT_EQ(s.desecrationFrame, 0) << "never expunged";
    EXPECT_EQ(s.creed, 0);
    EXPECT_EQ(s.merchant, (std::array<int, Ivrenhold::TOTAL_MERCHANTS>{}));
    EXPECT_EQ(p.ivrenholdCreed[0], 0);
    EXPECT_EQ(p.ivrenholdPilgrim[0], (std::array<int, Player::TOTAL_PILGRIMS>{}));
    EXPECT_EQ(p.expungedCount, 1);
    EXPECT_EQ(GameState::State().vanquishedMode, GameState::VANQUISHED_MODE_EXPUNGED);
    EXPECT_GT(GameState::State().vanquishedFrame, 0);
    int hearts = 0;
    for (const InvLoot& l : p.playerInv.inventory) hearts += !l.Empty() && l.name == "expunged_heart" ? l.count : 0;
    EXPECT_EQ(hearts, 1);
    // Nobody comes any more: the shrine is nobody's.
    for (int f = 0; f < 120; ++f) s.Update(kDt);
    EXPECT_TRUE(bound().empty());
  }
}

// Just smith_iron is added here, so the iron smith gets the suffix while the cleric smith and the
// iron chemist fall back to the plain name. An empty slot with no creed gives the priest.
TEST_F(ShrineTest, HiredKindsTakeTheCreedSuffixTheCatalogueKnows) {
  AddKind("smith_iron", 0, MonsterDef::TYPE_NPC);
  EXPECT_EQ(Ivrenhold::GetIvrenholdCharName(Ivrenhold::MERCHANT_BLACKSMITH, Creeds::CREED_IRON), "smith_iron");
  EXPECT_EQ(Ivrenhold::GetIvrenholdCharName(Ivrenhold::MERCHANT_BLACKSMITH, Creeds::CREED_CLERIC), "smith");
  EXPECT_EQ(Ivrenhold::GetIvrenholdCharName(Ivrenhold::MERCHANT_OFF, Creeds::CREED_NONE), "priest");
  EXPECT_EQ(Ivrenhold::GetIvrenholdCharName(Ivrenhold::MERCHANT_ALCHEMIST, Creeds::CREED_IRON), "chemist");
}

// Follows the whole path of a save: shrine table to player, player to bytes, bytes to another
// player, and from there into a fresh table. Then it changes the record so that it no longer fits
// the table.
TEST_F(ShrineTest, ShrineRecordRoundTripsAndAForeignTableIsRefused) {
  Put(0, 20, 40, "");
  Ivrenhold& s = Put(1, 80, 40, "creed woods\nhasmerchant");
  s.visitcount = 3;
  const auto hired = s.merchant;
  Player& p = P();
  Mgr().InitToPlayer(p);
  EXPECT_EQ(p.ivrenholdCreed[1], Creeds::CREED_WOODS);
  // No shrine stands in slot 5, so its entry in the record must be 0.
  EXPECT_EQ(p.ivrenholdCreed[5], 0);

  BinaryWriter w;
  CharEquipment eq;
  p.Write(w, eq);
  Player& q = P(2);
  BinaryReader r(w.Bytes(), "dat0.slv");
  q.Read(r, eq);

  IvrenholdMgr loaded;
  // The fresh table has shrines at the same indices but no creed text, so the creed, visits and
  // hires found later can come only from the record.
  loaded.ivrenholds[0] = Ivrenhold::FromSegment(ShrineSeg(20, 40, ""), 0, 0);
  loaded.ivrenholds[1] = Ivrenhold::FromSegment(ShrineSeg(80, 40, ""), 1, 0);
  ASSERT_TRUE(loaded.InitFromPlayer(q));
  EXPECT_EQ(loaded.ivrenholds[1]->creed, Creeds::CREED_WOODS);
  EXPECT_EQ(loaded.ivrenholds[1]->visitcount, 3);
  EXPECT_EQ(loaded.ivrenholds[1]->merchant, hired);
  // The icon is the woods idol's 77 again, so loading a creed must also replace the unclaimed
  // icon.
  EXPECT_EQ(loaded.ivrenholds[1]->imgIdx, 77);
  EXPECT_EQ(loaded.ivrenholds[0]->creed, 0);

  // A record naming a shrine this map lacks changes nothing.
  q.ivrenholdCreed[1] = Creeds::CREED_IRON;
  // A visit count is enough to name shrine 2, even with no creed. The change to shrine 1 would be
  // valid by itself, so its creed staying woods shows that the record is checked as a whole before
  // anything is applied.
  q.ivrenholdVisitCount[2] = 1;
  EXPECT_FALSE(loaded.InitFromPlayer(q));
  EXPECT_EQ(loaded.ivrenholds[1]->creed, Creeds::CREED_WOODS);
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines.back().find("shrine 2"), std::string::npos) << logLines.back();
}

}  // namespace
