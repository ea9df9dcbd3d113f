// Shrine-board entries are other players' data: malformed ones as a table
// against the service, in the demo world.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "map/Layer.h"
#include "menu/AppearanceCatalog.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"
#include "player/Creeds.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/DemoWorldData.h"
#include "tests/support/DemoWorldFolder.h"
#include "world/World.h"

namespace {

using S = SteamServiceMgr;
using Details = std::vector<int32_t>;

// The three indices cover three cases: 3 is on the map with a creed claimed, 5 is on the map
// unclaimed, and 7 has a claim but no shrine on the map.
constexpr int kClaimed = 3, kUnclaimed = 5, kMissing = 7;
constexpr uint64_t kSelf = 1, kOther = 2;

// Feeds hand-built downloads straight into the service's entry processing and judges the outcome
// by how many character slots fill up. The service runs on an in-memory store under the identity
// kSelf, so entries from kOther count as another player's.
class VisitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root;
    ASSERT_NO_FATAL_FAILURE(root = demoworld::Path());
    world_.Load(root);
    // Must be set before PlaceShrines, which positions the shrines relative to the scroll.
    ScrollManager::State().scroll = Vector2(3000, 4000);
    PlaceShrines();
    S::Start(online::CreateMemoryStore(online::NewMemoryData()), online::Identity{kSelf, "me"}, false);
  }
  void TearDown() override { world_.Unload(); }

  // Two shrines near the view, the first claimed by player 0.
  static void PlaceShrines() {
    for (int idx : {kClaimed, kUnclaimed}) {
      Ivrenhold h;
      h.ID = idx;
      h.left = 40, h.right = 50, h.top = 120, h.bottom = 125;
      // The offsets add up to 300 + 200 = 500, well within the 1000 limit, so distance is not what
      // refuses an entry for either shrine.
      h.loc = ScrollManager::State().scroll + Vector2(300, 200);
      MapMgr::Shrines().ivrenholds[idx] = h;
    }
    PlayerMgr::State().player[0]->ivrenholdCreed[kClaimed] = 2;
    // A claim without a shrine, so that an entry for this index can only fail on the shrine's
    // absence from the map.
    PlayerMgr::State().player[0]->ivrenholdCreed[kMissing] = 2;
  }

  static int Count() {
    int n = 0;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) n += CharMgr::State().character[i].exists ? 1 : 0;
    return n;
  }
  // Builds a details array of the full expected length: the header fields first, then the
  // equipment text converted into EQUIP_LEN integers after them. The index is stored unchecked,
  // which lets the tests pass values such as -1 or INT_MIN.
  static Details Entry(int idx, const std::string& equipment) {
    Details d(S::IVRENHOLD_DETAILS, 0);
    d[S::IVRENHOLD_IDX] = idx;
    d[S::IVRENHOLD_CREED] = 2;
    d[S::IVRENHOLD_PLAYER_LEVEL] = 12;
    d[S::IVRENHOLD_DEVOTION] = 3;
    SteamDataConversion::StringToIntArray(equipment, d, S::IVRENHOLD_DATA_HEADER, S::EQUIP_LEN);
    return d;
  }
  // The visitors one download brings.
  static int Visit(std::vector<std::pair<uint64_t, Details>> entries) {
    online::Download d;
    d.board = "IVRENHOLD";
    for (auto& [user, details] : entries) d.entries.push_back({user, "them", 1, 1, std::move(details)});
    // The result is a difference in occupied slots, so visitors left over from earlier calls don't
    // distort it.
    const int before = Count();
    S::ProcessDownloadedEntries(S::LEADER_STATE_READING_IVRENHOLD, d);
    return Count() - before;
  }
  // Members are destroyed in reverse order, so the demo data goes first, then the world, and the
  // program last.
  OwnProgram program_;

  OwnWorld ownWorld_;
  DemoWorldData world_;
};

TEST_F(VisitorTest, MalformedEntriesAreRefused) {
  const std::string gear(28, ' ');
  Details shortOne = Entry(kClaimed, gear), longOne = Entry(kClaimed, gear);
  // A full entry has 12 details; these two miss that length by one on either side, with everything
  // else valid.
  shortOne.pop_back();
  longOne.push_back(0);
  const struct {
    const char* what;
    uint64_t user;
    Details details;
  } refused[] = {
      {"index -1", kOther, Entry(-1, gear)},
      {"index 40", kOther, Entry(40, gear)},
      {"index 1000", kOther, Entry(1000, gear)},
      {"index INT_MIN", kOther, Entry(INT_MIN, gear)},
      {"an unclaimed shrine", kOther, Entry(kUnclaimed, gear)},
      {"claimed but not on this map", kOther, Entry(kMissing, gear)},
      {"the user's own entry", kSelf, Entry(kClaimed, gear)},
      {"11 details", kOther, shortOne},
      {"13 details", kOther, longOne},
  };
  for (const auto& c : refused) EXPECT_EQ(Visit({{c.user, c.details}}), 0) << c.what;
  // Nothing in a download: nothing visited.
  EXPECT_EQ(Visit({}), 0);
}

TEST_F(VisitorTest, TheAltarMustBeNearerThan1000) {
  // A reference into the map's own shrine, so moving h.loc below changes what the next visit is
  // measured against.
  Ivrenhold& h = *MapMgr::Shrines().ivrenholds[kClaimed];
  h.loc = ScrollManager::State().scroll + Vector2(600, -400);  // exactly 1000 by the axes
  EXPECT_EQ(Visit({{kOther, Entry(kClaimed, std::string(28, ' '))}}), 0);
  // 600 + 399 = 999 is just inside the limit. The same player was turned away at 1000 and is
  // accepted here, so a refusal for distance does not mark the entry as seen.
  h.loc = ScrollManager::State().scroll + Vector2(-600, 399);
  EXPECT_EQ(Visit({{kOther, Entry(kClaimed, std::string(28, ' '))}}), 1);
  // The same player and shrine come once.
  EXPECT_EQ(Visit({{kOther, Entry(kClaimed, std::string(28, ' '))}}), 0);
  // Only the pairing of player and shrine is used up: a different player may still come to the
  // same shrine.
  EXPECT_EQ(Visit({{kOther + 1, Entry(kClaimed, std::string(28, ' '))}}), 1);
}

TEST_F(VisitorTest, AVisitorsOutfitStaysInsideTheTables) {
  const struct {
    const char* what;
    Details details;
  } cases[] = {
      {"control codes", Entry(kClaimed, std::string(28, '\x01'))},
      {"top digits", Entry(kClaimed, std::string(28, '\xf3'))},
      {"bytes past the digits", Entry(kClaimed, std::string(28, '\xff'))},
      {"short text", Entry(kClaimed, "  ")},
  };
  Details extremes(S::IVRENHOLD_DETAILS, INT_MAX);
  // The index has to be put back to a claimed shrine, or the entry would be refused before its
  // other values were tried.
  extremes[S::IVRENHOLD_IDX] = kClaimed;
  uint64_t user = 100;
  auto check = [&](const char* what, const Details& d) {
    // Each check takes a fresh user, starting at 101, because a repeated player and shrine would
    // be refused. A failed ASSERT leaves only this lambda, and the remaining cases still run.
    ASSERT_EQ(Visit({{++user, d}}), 1) << what;
    const Character* v = nullptr;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
      if (CharMgr::State().character[i].exists && CharMgr::State().character[i].ivrenholdIdx == kClaimed)
        v = &CharMgr::State().character[i];
    ASSERT_NE(v, nullptr) << what;
    const CharEquipment& e = v->equipment;
    EXPECT_GE(e.hair, 0) << what;
    // With an empty catalogue the bound becomes 1, so index 0 is still accepted.
    EXPECT_LT(static_cast<size_t>(e.hair), std::max<size_t>(HairCatalog::State().hairType.size(), 1)) << what;
    EXPECT_GE(e.skinIdx, 0) << what;
    EXPECT_LT(static_cast<size_t>(e.skinIdx), std::max<size_t>(SkinCatalog::State().skin.size(), 1)) << what;
    EXPECT_GE(e.propCreed, 0) << what;
    EXPECT_LT(e.propCreed, Creeds::TOTAL_CREEDS) << what;
    const size_t armour = Loaded::State().lootCatalog->category[LootCatalog::CATEGORY_ARMOR].loot.size();
    for (const EquippedLoot* slot : {&e.helm, &e.armor, &e.gloves, &e.boots}) {
      EXPECT_GE(slot->catalogIdx, -1) << what;
      // The size is cast to int because -1 is a permitted index here; compared as unsigned it
      // would turn into a huge number and fail.
      EXPECT_LT(slot->catalogIdx, static_cast<int>(armour)) << what;
    }
    // Make room for the next visitor of this shrine.
    CharMgr::State().character[static_cast<int>(v - CharMgr::State().character.get())].exists = false;
  };
  for (const auto& c : cases) check(c.what, c.details);
  check("INT_MAX everywhere", extremes);
}

// A visitor walks in from the edge of the shrine's grounds on their floor:
// the demo terrace's shrine of the three creed, whose marker stands just
// above the terrace.
TEST_F(VisitorTest, AVisitorArrivesOnTheFloorBesideTheShrine) {
  const Seg* marker = nullptr;
  for (const Seg& seg : world_.map.layer[Layer::O_MID].seg)
    if (seg.strFlag == "creed three\nhaspriest") marker = &seg;
  ASSERT_NE(marker, nullptr);
  // Replaces the shrine placed by SetUp at this index; player 0's claim on it stays.
  MapMgr::Shrines().ivrenholds[kClaimed] = Ivrenhold::FromSegment(*marker, kClaimed, 0);
  const Ivrenhold& h = *MapMgr::Shrines().ivrenholds[kClaimed];
  ScrollManager::State().scroll = h.loc;
  // Gives the next multiple of 32 strictly below the marker on screen: a Y of 4010 gives 125.3 +
  // 1, floored to 126, so 4032. A Y already on a multiple moves one full step down.
  const float floorY = std::floor(h.loc.Y / 32 + 1) * 32;  // the top of the altar's floor
  for (uint64_t user = 10; user < 16; ++user) {
    ASSERT_EQ(Visit({{user, Entry(kClaimed, std::string(28, ' '))}}), 1);
    const Character* v = nullptr;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
      if (CharMgr::State().character[i].exists && CharMgr::State().character[i].ivrenholdIdx == kClaimed)
        v = &CharMgr::State().character[i];
    ASSERT_NE(v, nullptr);
    // Either edge is accepted. The right column is inclusive, hence the + 1: columns 40 to 50
    // would give 2560 or 3264.
    EXPECT_TRUE(v->loc.X == h.left * 64.0f || v->loc.X == (h.right + 1) * 64.0f) << v->loc.X;
    EXPECT_EQ(v->loc.Y, floorY) << "on the floor, not in it";
    EXPECT_EQ(v->anim.animName, "idle");
    CharMgr::State().character[static_cast<int>(v - CharMgr::State().character.get())].exists = false;
  }
}

// A visitor comes once a run: after a new game or a load in the same run
// (the world made fresh, the shrine claimed again) the entry already used
// is refused ("Already seen!").
TEST_F(VisitorTest, AVisitorSeenThisRunComesNoMoreAfterANewGame) {
  ASSERT_EQ(Visit({{kOther, Entry(kClaimed, std::string(28, ' '))}}), 1);
  WorldReset::ResetKeepingPlayers();
  // Without placing the shrine again, the refusal below could come from a missing shrine instead
  // of the entry having been seen.
  PlaceShrines();
  EXPECT_EQ(Visit({{kOther, Entry(kClaimed, std::string(28, ' '))}}), 0) << "a visitor already seen came again";
  EXPECT_EQ(Visit({{kOther + 1, Entry(kClaimed, std::string(28, ' '))}}), 1) << "another player's visitor is new";
}

// Two profiles on one store: what one uploads for its shrine, the other
// sees as a visitor at its own shrine of that index.
TEST_F(VisitorTest, OneProfilesShrineVisitsTheOther) {
  // Both stores are created over this same data, which is how the second profile finds what the
  // first uploaded.
  auto store = online::NewMemoryData();
  Player& p = *PlayerMgr::State().player[0];
  p.stats.level = 17;
  // Creed 2 is the one claimed at kClaimed, so its level is what should arrive as the devotion of
  // 4 checked at the end.
  p.creedLevel[2] = 4;
  S::Start(online::CreateMemoryStore(store), online::Identity{kOther, "other"}, false);
  S::UploadIvrenhold(p, kClaimed);
  // Each round waits for the service's pending work and then lets Update take in the results;
  // several rounds allow for steps that follow from earlier answers.
  for (int k = 0; k < 8; ++k) S::Service()->WaitIdle(), S::Update();
  S::Start(online::CreateMemoryStore(store), online::Identity{kSelf, "me"}, false);
  const int before = Count();
  S::GetLeaderboard("IVRENHOLD", S::LEADER_STATE_FINDING_IVRENHOLD_FOR_READ);
  for (int k = 0; k < 8; ++k) S::Service()->WaitIdle(), S::Update();
  EXPECT_EQ(Count() - before, 1);
  // The key is the uploading user, then the shrine index: player 2 at shrine 3.
  ASSERT_EQ(S::State().ivrenSeen, std::vector<std::string>{"2_3"});
  std::vector<online::StoredEntry> entries;
  std::string error;
  online::CreateMemoryStore(store)->ReadGlobal("IVRENHOLD", 1, 10, entries, error);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].details[S::IVRENHOLD_PLAYER_LEVEL], 17);
  EXPECT_EQ(entries[0].details[S::IVRENHOLD_DEVOTION], 4);
}

}  // namespace
