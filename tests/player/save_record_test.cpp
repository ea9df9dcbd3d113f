// The character save record: its size and fixed bytes, the same bytes
// after a read, the side effects of writing and reading, play time, and a
// damaged record that reads as an unreadable slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/LootCodes.h"
#include "content/SkillTree.h"
#include "map/VeskStatueMgr.h"
#include "menu/AppearanceCatalog.h"
#include "player/CharSaveList.h"
#include "player/LevelMgr.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/Equip.h"
#include "tests/support/sync_storage.h"

namespace chartest {
namespace {

constexpr int64_t kSecond = 10'000'000;  // 100 ns ticks

int64_t fakeNow = 0;
int64_t FakeClock() { return fakeNow; }

std::mutex logMutex;
std::vector<std::string> logLines;
void CaptureLog(std::string_view line) {
  std::lock_guard<std::mutex> g(logMutex);
  logLines.emplace_back(line);
}

std::vector<uint8_t> Bytes(Player& p, const CharEquipment& eq) {
  BinaryWriter w;
  w.Write(int32_t{Player::VERSION});
  p.Write(w, eq);
  return w.Bytes();
}

void PutInt(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
void PutFloat(std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(b.data() + at, &v, 4); }

// Where `pattern` first occurs in `b`; fails the test when it does not.
size_t Find(const std::vector<uint8_t>& b, const std::vector<uint8_t>& pattern) {
  auto it = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
  EXPECT_NE(it, b.end());
  return static_cast<size_t>(it - b.begin());
}
std::vector<uint8_t> IntBytes(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return out;
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<uint8_t> out(values.size() * 4);
  size_t at = 0;
  for (float v : values) std::memcpy(out.data() + 4 * at++, &v, 4);
  return out;
}

class SaveRecordTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    fakeNow = 1000 * kSecond;
    Player::State().clockTicks = FakeClock;
    logLines.clear();
    GameConsole::SetSink(CaptureLog);
    AddLootDef(LootCatalog::CATEGORY_RING, "rune_dash", Rings::TYPE_RUNE, 2);
    AddLootDef(LootCatalog::CATEGORY_CONSUMABLE, "potion");
  }
  void TearDown() override {
    GameConsole::SetSink(nullptr);
    VeskStatueMgr::State().needsVeskStatue = false;
    CharTest::TearDown();
  }

  // A character with something in every part of the record.
  void Fill(Player& p, CharEquipment& eq) {
    p.name = "Ysolde";
    p.kills = 41;
    p.deaths = 3;
    p.corruption = 7;
    p.playthroughNumber = 2;
    p.lastIvrenholdIdx = 5;
    p.respawnLoc = Vector2(1234.5f, -96.25f);
    p.ivrenholdRespawnLoc = Vector2(640, 320);
    p.stats.level = 12;
    p.stats.treeUnlocks[17] = 2;
    p.stats.classUnlocks = {4, 9};
    p.creedStanding[2] = 30;
    p.creedUnlocks[4] = {1, 0, 1, 0};
    p.creedLevel = {0, 2, 0, 3, 0, 0, 0, 0, 0, 0};
    p.npcStanding[31] = -2;
    p.vesk = 5000;
    p.gold = 12;
    p.skinIdx = 13, p.skinClass = 1, p.hair = 24, p.hairColor = 17, p.beard = 10, p.beardColor = 16, p.eyeColor = 9;
    EquippedLoot& sword = eq.loadout[0][CharEquipment::LOADOUT_WEAPON];
    ASSERT_NO_FATAL_FAILURE(equip::Equip(p, sword, "w3"));
    p.playerInv.inventory[static_cast<size_t>(sword.invIdx)].upgrade = 2;
    InvLoot rune;
    rune.InitFromName("rune_dash");
    p.playerInv.Add(rune, false, 1);
    InvLoot potion;
    potion.InitFromName("potion");
    p.playerInv.Add(potion, false, 5);
    p.playerBeasts.AddKill("zombie");
    p.playerBeasts.AddKill("alpha");
    p.playerBeasts.AddKilledBy("beta");
    p.flags.push_back("gate");
    p.challenge.category[PlayerChallenges::CATEGORY_SHIELDS].activeChallenge = 0;
    p.ivrenholdCreed[39] = 9;
    p.ivrenholdCreed[3] = -1;
    p.ivrenholdVisitCount[0] = 4;
    p.ivrenholdPilgrim[7] = {1, 2, 3, 4};
    p.veskOwnerVec = Vector2(300, 400);
    p.veskTiedUp = 250;
    p.statue.exists = true;
    p.veskStatueVec = Vector2(10, 20);
    p.veskStatueAnim = 3;
    p.veskStatueKey = 1;
    p.veskStatueFace = Character::FACE_LEFT;
    p.statue.vesk = 777;
  }
  std::vector<uint8_t> FilledRecord() {
    Player p(0);
    CharEquipment eq;
    Fill(p, eq);
    return Bytes(p, eq);
  }
  // The slot a record lands in, read the way a scan reads it.
  static void Scan(CharSaveList& list, int slot, std::vector<uint8_t> bytes) {
    StorageJobMgr::ReadSlotFile(list, slot, std::move(bytes), "dat" + std::to_string(slot) + ".slv");
  }
  OwnContent content_;
  OwnProgram program_;
};

TEST_F(SaveRecordTest, FreshCharacterHasTheFixedSizeAndBytes) {
  for (int k : {0, 1, 9, 127}) {
    Player p(0);
    p.name = std::string(static_cast<size_t>(k), 'a');
    const std::vector<uint8_t> b = Bytes(p, CharEquipment());
    ASSERT_EQ(b.size(), 4938u + static_cast<size_t>(k)) << "name of " << k;
    EXPECT_EQ(b[b.size() - 1], 0);  // no statue
    EXPECT_EQ(b[b.size() - 2], 0);  // no lost Vesk
    EXPECT_EQ(b[4], k);             // the name's length
  }
  Player p(0);
  p.name.clear();
  const std::vector<uint8_t> b = Bytes(p, CharEquipment());
  // The empty inventory follows the 330-byte equipment block and comes
  // before the empty bestiary's count and the one flag.
  const std::vector<uint8_t> tail = IntBytes({0, 1});
  const size_t bestiary = Find(b, [&] {
    std::vector<uint8_t> t = tail;
    t.push_back(11);
    for (char ch : std::string(Player::EMPTY_FLAG)) t.push_back(static_cast<uint8_t>(ch));
    return t;
  }());
  ASSERT_GE(bestiary, 1024u);
  EXPECT_TRUE(std::all_of(b.begin() + static_cast<long>(bestiary) - 1024, b.begin() + static_cast<long>(bestiary),
                          [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(bestiary, b.size() - 2 - 40 * 24 - 20);
}

TEST_F(SaveRecordTest, WriteSideEffects) {
  Player p(0);
  CharEquipment eq;
  Fill(p, eq);
  p.currentCreedIdx = -1;
  const std::vector<uint8_t> b = Bytes(p, eq);
  EXPECT_EQ(p.currentCreedIdx, 3) << "creed levels [0, 2, 0, 3, 0 ...]";
  // Row 11 sits behind the name, a bool, five ints, a long and two ints.
  int32_t stored = 0;
  std::memcpy(&stored, b.data() + 4 + 1 + p.name.size() + 1 + 20 + 8 + 8, 4);
  EXPECT_EQ(stored, 3);
  EXPECT_TRUE(p.GetFlag("ch@n_3_0")) << "active challenges join the flags";
  Bytes(p, eq);
  EXPECT_EQ(std::count(p.flags.begin(), p.flags.end(), "ch@n_3_0"), 1) << "only once";
}

TEST_F(SaveRecordTest, WriteReadWriteGivesTheSameBytes) {
  const std::vector<uint8_t> first = FilledRecord();
  Player q(1);
  q.respawnFrame = q.endGameFrame = q.namelessEndFrame = 5;
  q.flags.push_back("from_before");
  CharEquipment eq;
  BinaryReader r(first, "dat0.slv");
  ASSERT_EQ(r.ReadInt32(), Player::VERSION);
  q.Read(r, eq);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(Bytes(q, eq), first);

  EXPECT_EQ(q.name, "Ysolde");
  EXPECT_EQ(eq.hair, 24) << "appearance copied into the equipment";
  EXPECT_EQ(eq.eyeColor, 9);
  const InvLoot* sword = q.playerInv.GetLoot(eq.loadout[0][CharEquipment::LOADOUT_WEAPON].invIdx);
  ASSERT_NE(sword, nullptr);
  EXPECT_TRUE(sword->equipped) << "markers recomputed from the equipment read";
  EXPECT_EQ(std::count_if(q.playerInv.inventory.begin(), q.playerInv.inventory.end(),
                          [](const InvLoot& l) { return l.equipped; }),
            1);
  EXPECT_TRUE(q.runes[2]) << "runes recomputed";
  EXPECT_EQ(q.respawnFrame + q.endGameFrame + q.namelessEndFrame, 0);
  EXPECT_FALSE(q.GetFlag("from_before"));
  EXPECT_EQ(q.challenge.category[PlayerChallenges::CATEGORY_SHIELDS].activeChallenge, 0);
  EXPECT_TRUE(q.needsVeskStatue);
  EXPECT_EQ(q.statue.vesk, 777);
  EXPECT_TRUE(q.statue.exists) << "the statue stands again before any drawing (headless games keep its Vesk)";
  EXPECT_EQ(q.statue.loc, q.veskStatueVec);
  EXPECT_FALSE(VeskStatueMgr::State().needsVeskStatue) << "reading touches nothing process-wide";
  EXPECT_EQ(q.stats.level, 12);
}

TEST_F(SaveRecordTest, PlayTime) {
  Player p(0);  // play starts now
  CharEquipment eq;
  fakeNow += 10 * kSecond;
  Bytes(p, eq);
  EXPECT_EQ(p.elapsedTimeTicks, 10 * kSecond);
  fakeNow += 10 * kSecond;
  std::vector<uint8_t> saved = Bytes(p, eq);
  EXPECT_EQ(p.elapsedTimeTicks, 20 * kSecond);
  EXPECT_EQ(p.elapsedTimeStr, "0:00:20");
  fakeNow -= 3600 * kSecond;  // a clock that goes back lowers nothing
  Bytes(p, eq);
  EXPECT_EQ(p.elapsedTimeTicks, 20 * kSecond);

  // Loading restarts the count: time between the scan and the load (the
  // title and load screens) is not play time.
  CharSaveList list;
  Scan(list, 0, saved);
  ASSERT_TRUE(list.charSaveChar[0]->exists);
  fakeNow += 100 * kSecond;
  Player live(0);
  CharEquipment liveEq;
  list.charSaveChar[0]->Load(live, liveEq);
  fakeNow += 10 * kSecond;
  Bytes(live, liveEq);
  EXPECT_EQ(live.elapsedTimeTicks, 30 * kSecond);
}

TEST_F(SaveRecordTest, LoadingASlotWithoutLostVeskLeavesNone) {
  Player plain(0);
  CharSaveList list;
  Scan(list, 2, Bytes(plain, CharEquipment()));
  Scan(list, 3, FilledRecord());

  Player& live = *PlayerMgr::State().player[0];
  CharEquipment eq;
  list.charSaveChar[3]->Load(live, eq);
  ASSERT_EQ(live.veskTiedUp, 250);
  EXPECT_TRUE(VeskStatueMgr::State().needsVeskStatue) << "a loaded statue is rendered again";
  list.charSaveChar[2]->Load(live, eq);
  EXPECT_EQ(live.veskTiedUp, 0);
  EXPECT_EQ(live.veskOwnerVec, Vector2());
  EXPECT_FALSE(live.needsVeskStatue);

  // The same straight through the reader.
  Player over(0);
  over.veskOwnerVec = Vector2(1, 2);
  over.veskTiedUp = 9;
  const std::vector<uint8_t> b = Bytes(plain, CharEquipment());
  BinaryReader r(b, "dat2.slv");
  r.ReadInt32();
  CharEquipment e;
  over.Read(r, e);
  EXPECT_EQ(over.veskTiedUp, 0);
  EXPECT_EQ(over.veskOwnerVec, Vector2());
}

TEST_F(SaveRecordTest, SlotFlagsGiveChallengeModeAndDeadForever) {
  struct Case {
    const char* what;
    int hardcore, loadout;
    bool dedFlag;
    bool challengeMode, deadForever;
  } cases[] = {
      {"no challenge", -1, -1, false, false, false},
      {"loadout challenge", -1, 1, false, true, false},
      {"hardcore, alive", 0, -1, false, true, false},
      {"hardcore, died", 0, -1, true, true, true},
      {"the flag without hardcore", -1, 2, true, true, false},
  };
  CharSaveList list;
  for (const Case& k : cases) {
    Player p(0);
    p.challenge.category[PlayerChallenges::CATEGORY_HARDCORE].activeChallenge = k.hardcore;
    p.challenge.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge = k.loadout;
    if (k.dedFlag) p.flags.push_back(CharSaveChar::DEAD_FOREVER_FLAG);
    Scan(list, 4, Bytes(p, CharEquipment()));
    const CharSaveChar& e = *list.charSaveChar[4];
    EXPECT_TRUE(e.exists) << k.what;
    EXPECT_EQ(e.challengeMode, k.challengeMode) << k.what;
    EXPECT_EQ(e.deadForever, k.deadForever) << k.what;
  }
}

// Every cut of a valid record, and every count, length, table index and
// position made wrong, reads as an unreadable slot with a log line naming
// the slot and the offset.
TEST_F(SaveRecordTest, DamagedRecordsAreUnreadable) {
  const std::vector<uint8_t> good = FilledRecord();
  CharSaveList list;
  auto expectUnreadable = [&](std::vector<uint8_t> b, const std::string& what, const char* field = nullptr) {
    logLines.clear();
    Scan(list, 6, std::move(b));
    const CharSaveChar& e = *list.charSaveChar[6];
    EXPECT_FALSE(e.exists) << what;
    EXPECT_TRUE(e.unreadable) << what;
    ASSERT_FALSE(logLines.empty()) << what;
    const std::string& line = logLines.back();
    EXPECT_NE(line.find("slot 6"), std::string::npos) << line;
    EXPECT_NE(line.find("offset"), std::string::npos) << line;
    if (field) {
      EXPECT_NE(line.find(field), std::string::npos) << what << ": " << line;
    }
  };
  for (size_t cut = 4; cut < good.size(); ++cut) {
    expectUnreadable(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)),
                     "cut at " + std::to_string(cut));
  }

  const size_t bestiary = Find(good, {3, 0, 0, 0, 5, 'a', 'l', 'p', 'h', 'a'});
  const size_t flagCount = Find(good, {3, 0, 0, 0, 11, '_', '_', '_'});
  const size_t looks = Find(good, IntBytes({13, 1, 24, 17, 10, 16, 9}));
  const size_t respawn = Find(good, FloatBytes({1234.5f, -96.25f}));
  std::vector<uint8_t> lostPattern{1};
  for (uint8_t v : IntBytes({250})) lostPattern.push_back(v);
  for (uint8_t v : FloatBytes({300, 400})) lostPattern.push_back(v);
  const size_t lostVesk = Find(good, lostPattern) + 1;
  struct Patch {
    const char* what;
    size_t at;
    int32_t value;
    const char* field;
  } patches[] = {
      {"bestiary count too large", bestiary, 0x7fffffff, nullptr},
      {"bestiary count negative", bestiary, -1, nullptr},
      {"bestiary count one more", bestiary, 4, nullptr},
      {"flag count too large", flagCount, 1 << 20, nullptr},
      {"flag count negative", flagCount, -5, nullptr},
      {"name longer than the record", 4, -1, nullptr},
      {"skin", looks, SkinCatalog::TOTAL_SKINS, "skinIdx"},
      {"skin class", looks + 4, 2, "skinClass"},
      {"hair", looks + 8, -1, "hair"},
      {"eye colour", looks + 24, 10, "eyeColor"},
      {"shrine index", 4 + 7 + 1 + 20 + 8 + 4, 40, "lastIvrenholdIdx"},
      {"creed", 4 + 7 + 1 + 20 + 8 + 8, 10, "currentCreedIdx"},
      {"level", respawn + 16, 1 << 30, "level"},
  };
  for (const Patch& k : patches) {
    std::vector<uint8_t> b = good;
    PutInt(b, k.at, k.value);
    expectUnreadable(b, k.what, k.field);
  }
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    std::vector<uint8_t> b = good;
    PutFloat(b, respawn + 4, bad);
    expectUnreadable(b, "respawn point", "respawnLoc");
    b = good;
    PutFloat(b, lostVesk + 4, -bad);
    expectUnreadable(b, "lost Vesk holder", "veskOwnerVec");
  }
  // Bytes after the record are not damage.
  std::vector<uint8_t> longer = good;
  longer.insert(longer.end(), 100, 0xAB);
  Scan(list, 6, longer);
  EXPECT_TRUE(list.charSaveChar[6]->exists);
}

// A scan fills only the entries: the live players' runes, flags and the
// statue request stay as they were, until an entry is loaded.
TEST_F(SaveRecordTest, ScanLeavesLivePlayersAlone) {
  const std::vector<uint8_t> record = FilledRecord();
  GameState::Program().mainPlayerIdx = 0;
  GameState::Program().coopPlayerIdx = 1;
  Player& main = *PlayerMgr::State().player[0];
  Player& coop = *PlayerMgr::State().player[1];
  main.runes[5] = true;
  const std::vector<std::string> coopFlags = coop.flags;
  CharSaveList list;
  Scan(list, 1, record);
  ASSERT_TRUE(list.charSaveChar[1]->exists);
  for (int r = 0; r < Player::TOTAL_RUNES; ++r) EXPECT_FALSE(coop.runes[r]) << "rune " << r;
  EXPECT_TRUE(main.runes[5]);
  EXPECT_EQ(coop.flags, coopFlags);
  EXPECT_FALSE(VeskStatueMgr::State().needsVeskStatue);

  CharEquipment eq;
  list.charSaveChar[1]->Load(coop, eq);
  EXPECT_TRUE(coop.runes[2]) << "its own rune";
  EXPECT_TRUE(coop.runes[5]) << "the main player's rune, shared on loading";
  EXPECT_TRUE(coop.GetFlag("gate"));
  GameState::Program().coopPlayerIdx = -1;
}

// Every stored number that the game later sums or uses as an index has a
// range: a value at either end of it reads, one past it makes the slot
// unreadable with the field and its offset named.
TEST_F(SaveRecordTest, RangedFieldsReadAtTheirLimitsAndNotPast) {
  const std::vector<uint8_t> good = FilledRecord();
  const size_t respawn = Find(good, FloatBytes({1234.5f, -96.25f}));
  const size_t looks = Find(good, IntBytes({13, 1, 24, 17, 10, 16, 9}));
  std::vector<uint8_t> lostPattern{1};
  for (uint8_t v : IntBytes({250})) lostPattern.push_back(v);
  for (uint8_t v : FloatBytes({300, 400})) lostPattern.push_back(v);
  const size_t lostVesk = Find(good, lostPattern) + 1;
  const size_t shrines = lostVesk - 1 - Player::TOTAL_IVRENHOLDS * 24;
  const size_t statueEnd = good.size();  // the statue's anim, key, face and Vesk end the record
  std::vector<uint8_t> potion{1, 6, 'p', 'o', 't', 'i', 'o', 'n'};
  const size_t potionCount = Find(good, potion) + potion.size() + 4;
  const size_t stats = respawn + 16;    // level, 30 proficiencies, 500 node counts, 2 class nodes
  constexpr int64_t kNone = INT64_MIN;  // no value past the end (the end is INT32_MAX)
  struct Field {
    const char* name;
    size_t at;
    int64_t lo, hi;
  } fields[] = {
      {"kills", 4 + 7 + 1, 0, Player::MAX_TALLY},
      {"deaths", 4 + 7 + 5, 0, Player::MAX_TALLY},
      {"ivrenholdRestCount", 4 + 7 + 9, 0, Player::MAX_TALLY},
      {"corruption", 4 + 7 + 13, 0, Player::MAX_TALLY},
      {"playthroughNumber", 4 + 7 + 1 + 20 + 8, 0, GameState::MAX_PLAYTHROUGHS},
      {"level", stats, 0, LevelMgr::MAX_LEVEL - 1},
      {"itemClass", stats + 4, 0, PlayerStats::MAX_ITEM_CLASS},
      {"itemClass", stats + 4 + 29 * 4, 0, PlayerStats::MAX_ITEM_CLASS},
      {"treeUnlocks", stats + 124 + 17 * 4, 0, PlayerStats::MAX_NODE_UNLOCKS},
      {"treeUnlocks", stats + 124 + 499 * 4, 0, PlayerStats::MAX_NODE_UNLOCKS},
      {"classUnlocks", stats + 2124, -1, PlayerStats::MAX_TREE_UNLOCKS - 1},
      {"classUnlocks", stats + 2128, -1, PlayerStats::MAX_TREE_UNLOCKS - 1},
      {"expungedCount", looks - 12, 0, Player::MAX_TALLY},
      {"vesk", looks - 8, 0, kNone},
      {"gold", looks - 4, 0, kNone},
      {"item count", potionCount, 0, Player::MAX_TALLY},
      {"ivrenholdVisitCount", shrines + 4, 0, Player::MAX_TALLY},
      {"ivrenholdVisitCount", shrines + 39 * 24 + 4, 0, Player::MAX_TALLY},
      {"veskTiedUp", lostVesk, 0, kNone},
      {"veskStatueAnim", statueEnd - 16, 0, CharDef::ANIM_MAX - 1},
      {"veskStatueKey", statueEnd - 12, -1, Animation::MAX_KEYS - 1},
      {"statue vesk", statueEnd - 4, 0, kNone},
  };
  CharSaveList list;
  for (const Field& f : fields) {
    SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(f.at));
    auto scan = [&](int64_t v) {
      std::vector<uint8_t> b = good;
      PutInt(b, f.at, static_cast<int32_t>(v));
      logLines.clear();
      Scan(list, 5, b);
      return list.charSaveChar[5]->exists;
    };
    EXPECT_TRUE(scan(f.lo)) << "low end";
    EXPECT_TRUE(scan(f.hi == kNone ? INT32_MAX : f.hi)) << "high end";
    for (int64_t past : {f.lo - 1, f.hi == kNone ? kNone : f.hi + 1}) {
      if (past == kNone) continue;
      EXPECT_FALSE(scan(past)) << past;
      EXPECT_TRUE(list.charSaveChar[5]->unreadable);
      ASSERT_FALSE(logLines.empty());
      const std::string& line = logLines.back();
      EXPECT_NE(line.find(std::string(f.name) + " " + std::to_string(past) + " out of range"), std::string::npos)
          << line;
      EXPECT_NE(line.find("at offset " + std::to_string(f.at) + "; slot 5 is unreadable."), std::string::npos) << line;
    }
  }

  // Play time is a 64-bit count of ticks: up to a century of them.
  const size_t ticks = 4 + 7 + 1 + 20;
  auto scanTicks = [&](int64_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + ticks, &v, 8);
    logLines.clear();
    Scan(list, 5, b);
    return list.charSaveChar[5]->exists;
  };
  EXPECT_TRUE(scanTicks(0));
  EXPECT_TRUE(scanTicks(Player::MAX_PLAY_TICKS));
  EXPECT_EQ(list.charSaveChar[5]->p.elapsedTimeStr, "876000:00:00");
  for (int64_t past : {int64_t{-1}, Player::MAX_PLAY_TICKS + 1, INT64_MAX}) {
    EXPECT_FALSE(scanTicks(past)) << past;
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("elapsedTimeTicks " + std::to_string(past) + " out of range"), std::string::npos)
        << logLines.back();
  }
}

// Attributes and proficiencies are summed from the tree's values and the
// stored counts: whatever those hold (a damaged tree, counts a save could
// not hold), the sums stay defined and within their limits.
TEST_F(SaveRecordTest, StatSumsStayWithinTheirLimits) {
  auto node = [](int type, int value) {
    SkillNode n;
    n.type = type;
    n.value = value;
    n.img = 0;
    return n;
  };
  SkillTree::State().nodes = {node(SkillNode::TYPE_STR, 1),
                              node(SkillNode::TYPE_STR, INT32_MAX),
                              node(SkillNode::TYPE_STR, INT32_MAX),
                              node(SkillNode::TYPE_HEALTH_POT, INT32_MAX),
                              node(SkillNode::TYPE_HEALTH_POT, 7),
                              node(SkillNode::TYPE_MANA_POT, INT32_MIN),
                              node(SkillNode::TYPE_SWORD_CLASS, 3),
                              node(SkillNode::TYPE_BOW_CLASS, INT32_MIN),
                              node(SkillNode::TYPE_BOW_CLASS, INT32_MIN)};
  PlayerStats s;
  s.treeUnlocks.fill(1);
  s.treeUnlocks[0] = INT32_MAX;  // no save holds this; the sum still may not overflow
  s.UpdateStats();
  EXPECT_EQ(s.stat[PlayerStats::STAT_STR], PlayerStats::MAX_STAT_VALUE);
  EXPECT_EQ(s.stat[PlayerStats::STAT_DEX], -PlayerStats::MAX_STAT_VALUE);
  EXPECT_EQ(s.itemClass[SkillNode::TYPE_BOW_CLASS], 0);
  EXPECT_EQ(s.itemClass[SkillNode::TYPE_HEALTH_POT], PlayerStats::MAX_ITEM_CLASS);
  EXPECT_EQ(s.itemClass[SkillNode::TYPE_MANA_POT], 0);
  EXPECT_EQ(s.itemClass[SkillNode::TYPE_SWORD_CLASS], 3);
  // Equipment bonuses go on top without overflowing either.
  EXPECT_EQ(s.GetEquipAdjustedStat(PlayerStats::STAT_STR), PlayerStats::MAX_STAT_VALUE);

  // Within the limits the sums are the plain ones.
  SkillTree::State().nodes = {node(SkillNode::TYPE_STR, 1), node(SkillNode::TYPE_HEALTH_POT, 2),
                              node(SkillNode::TYPE_HEALTH_POT, 3)};
  s.treeUnlocks.fill(0);
  s.treeUnlocks[0] = PlayerStats::MAX_NODE_UNLOCKS;
  s.treeUnlocks[1] = s.treeUnlocks[2] = 1;
  s.UpdateStats();
  EXPECT_EQ(s.stat[PlayerStats::STAT_STR], PlayerStats::BASE_STAT + PlayerStats::MAX_NODE_UNLOCKS);
  EXPECT_EQ(s.itemClass[SkillNode::TYPE_HEALTH_POT], 5);
}

// A damaged-slot campaign: a real save (a character with something in every
// part of the record, on a skill tree whose nodes its counts raise) damaged
// a few hundred ways from a fixed seed, ten files at a time in the save
// folder, scanned by the storage job and every save among them loaded. Each
// slot must end as a save, as unreadable, or (its version damaged to 0) as
// deleted; a loaded save must write a record that reads again. Run by the
// sanitizer pass of scripts/test (its own ctest entry, label fuzz), where
// undefined behaviour anywhere on the way stops the run.
TEST_F(SaveRecordTest, DamagedSlotCampaign) {
  SkillTree::State().nodes.assign(SkillNode::TOTAL_CLASSES, SkillNode());
  for (int i = 0; i < SkillNode::TOTAL_CLASSES; ++i) {
    SkillNode& n = SkillTree::State().nodes[static_cast<size_t>(i)];
    n.type = i;
    n.img = i;
    n.value = SkillNode::IsClassType(i) ? 2 : 1;
  }
  CharSaveList list;
  SyncSaveFolder folder(&list);
  const std::vector<uint8_t> good = FilledRecord();

  std::mt19937 rng(56);
  auto below = [&rng](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  auto damage = [&](std::vector<uint8_t> b) {
    switch (rng() % 5) {
      case 0:  // bits flipped
        for (size_t k = 1 + below(8); k > 0; --k) b[below(b.size())] ^= static_cast<uint8_t>(1u << below(8));
        break;
      case 1:  // cut short
        b.resize(below(b.size()));
        break;
      case 2: {  // a run zeroed
        const size_t at = below(b.size());
        std::fill(b.begin() + static_cast<long>(at),
                  b.begin() + static_cast<long>(std::min(b.size(), at + 1 + below(64))), 0);
        break;
      }
      case 3: {  // bytes inserted
        std::vector<uint8_t> extra(1 + below(16));
        for (uint8_t& v : extra) v = static_cast<uint8_t>(rng());
        b.insert(b.begin() + static_cast<long>(below(b.size())), extra.begin(), extra.end());
        break;
      }
      default: {  // a 32-bit field overwritten with an extreme value
        static constexpr int32_t kExtremes[] = {INT32_MAX, INT32_MIN, -1, INT32_MAX - 4, 1 << 30, 0};
        const int32_t v = below(4) == 0 ? static_cast<int32_t>(rng()) : kExtremes[below(std::size(kExtremes))];
        PutInt(b, 4 + below(b.size() - 8), v);
        break;
      }
    }
    return b;
  };

  int saves = 0, unreadable = 0, deleted = 0;
  constexpr int kRounds = 30;  // ten slots each
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::vector<uint8_t>> files;
    std::filesystem::create_directories(StorageJobMgr::SAVE_DIR);
    for (int slot = 0; slot < StorageJobMgr::SLOT_COUNT; ++slot) {
      files.push_back(damage(good));
      std::ofstream(StorageJobMgr::SlotPath(slot), std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(files.back().data()), static_cast<std::streamsize>(files.back().size()));
    }
    logLines.clear();
    list.Init(*PlayerMgr::State().player[0]);
    SyncSaveFolder::RunJobs();
    ASSERT_TRUE(list.ScanDone()) << "round " << round;
    for (int slot = 0; slot < StorageJobMgr::SLOT_COUNT; ++slot) {
      const CharSaveChar& e = *list.charSaveChar[static_cast<size_t>(slot)];
      const std::vector<uint8_t>& file = files[static_cast<size_t>(slot)];
      SCOPED_TRACE("round " + std::to_string(round) + ", slot " + std::to_string(slot) + ", " +
                   std::to_string(file.size()) + " bytes");
      int32_t version = -1;
      if (file.size() >= 4) std::memcpy(&version, file.data(), 4);
      if (e.exists) {
        EXPECT_FALSE(e.unreadable);
        ++saves;
        Player live(0);
        CharEquipment eq;
        e.Load(live, eq);
        // What a loaded save writes reads again.
        Scan(list, slot, Bytes(live, eq));
        EXPECT_TRUE(list.charSaveChar[static_cast<size_t>(slot)]->exists);
      } else if (e.unreadable) {
        ++unreadable;
      } else {
        EXPECT_EQ(version, StorageJobMgr::DELETED_VERSION) << "neither a save nor unreadable";
        ++deleted;
      }
    }
  }
  EXPECT_EQ(saves + unreadable + deleted, kRounds * StorageJobMgr::SLOT_COUNT);
  // The damage is varied enough to leave both outcomes.
  EXPECT_GT(saves, 0);
  EXPECT_GT(unreadable, 0);
  std::printf("damaged slots: %d saves, %d unreadable, %d deleted\n", saves, unreadable, deleted);
}

}  // namespace
}  // namespace chartest
