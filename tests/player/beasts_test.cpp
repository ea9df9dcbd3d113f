// The bestiary: the ruin ghost and knight pairing, entries made by deaths
// alone, drops, and its save block (deterministic, and refused whole when
// damaged).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "character/Character.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "player/Player.h"
#include "player/PlayerBeasts.h"

namespace {

// Only the name is set, which is enough here because the bestiary's entries are keyed by it.
MonsterDef Kind(const std::string& name) {
  MonsterDef d;
  d.name = name;
  return d;
}

std::vector<uint8_t> Save(const PlayerBeasts& b) {
  BinaryWriter w;
  b.Write(w);
  return w.Bytes();
}

TEST(PlayerBeasts, RuinGhostAndKnightCountEachOthersKills) {
  struct Case {
    std::vector<std::string> kills;
    std::map<std::string, int> expected;
  };
  const Case cases[] = {
      {{"ruinghost"}, {{"ruinghost", 1}, {"ruinknight", 1}}},
      {{"ruinknight"}, {{"ruinghost", 1}, {"ruinknight", 1}}},
      {{"ruinghost", "ruinknight", "ruinghost"}, {{"ruinghost", 3}, {"ruinknight", 3}}},
      {{"soldier", "soldier"}, {{"soldier", 2}}},
  };
  for (const Case& c : cases) {
    PlayerBeasts b;
    for (const std::string& k : c.kills) b.AddKill(Kind(k));
    // Comparing whole maps also catches entries that should not be there. In the third case each
    // of the three kills counts for both kinds of the pair, so both stand at 3.
    std::map<std::string, int> got;
    for (const auto& [name, beast] : b.playerBeast) got[name] = beast.kills;
    EXPECT_EQ(got, c.expected) << c.kills.size() << " kills starting with " << c.kills[0];
  }
}

TEST(PlayerBeasts, DeathToAKindAloneMakesItVisible) {
  PlayerBeasts b;
  b.AddKilledBy("ogre");
  EXPECT_TRUE(b.HasBeast(Kind("ogre")));
  EXPECT_EQ(b.playerBeast.at("ogre").kills, 0);
  EXPECT_EQ(b.playerBeast.at("ogre").killedBy, 1);
  EXPECT_FALSE(b.HasBeast(Kind("soldier")));

  // By the killer's kind in the loaded catalogue; a killer without a kind
  // adds nothing.
  MonsterCatalog catalog;
  catalog.catalog = {Kind("soldier"), Kind("ogre")};
  // The catalogue pointer is shared state and is about to point at a local, so it is put back
  // before the test ends. Nothing in between may leave the test early, which is why there is no
  // ASSERT there.
  MonsterCatalog* const before = Loaded::State().monsterCatalog;
  Loaded::State().monsterCatalog = &catalog;
  Character killer;
  // Index 1 is "ogre" in the two-entry catalogue, and 7 lies past its end.
  killer.monsterIdx = 1;
  b.AddKilledBy(killer);
  killer.monsterIdx = 7;
  b.AddKilledBy(killer);
  Loaded::State().monsterCatalog = before;
  // One death by name and one by index. The single entry shows that neither the bad index nor
  // asking HasBeast about "soldier" created one.
  EXPECT_EQ(b.playerBeast.at("ogre").killedBy, 2);
  EXPECT_EQ(b.playerBeast.size(), 1u);
}

TEST(PlayerBeasts, DropsCountPerEntryAndIgnoreEntriesOutsideTheList) {
  PlayerBeasts b;
  const MonsterDef soldier = Kind("soldier");
  b.AddDrop(soldier, 2);
  b.AddDrop(soldier, 2);
  b.AddDrop(soldier, 5);
  b.AddDrop(soldier, 6);
  b.AddDrop(soldier, -1);
  // Valid drop entries are 0 to 5. The two drops of entry 2 and the one of entry 5 are counted; 6
  // and -1 leave no trace.
  EXPECT_EQ(b.playerBeast.at("soldier").drops, (std::array<int, 6>{0, 0, 2, 0, 0, 1}));
  EXPECT_TRUE(b.HasBeastDrop(soldier, 2));
  EXPECT_FALSE(b.HasBeastDrop(soldier, 1));
  EXPECT_FALSE(b.HasBeastDrop(soldier, 6));
  EXPECT_FALSE(b.HasBeastDrop(Kind("ogre"), 2));
}

// A bestiary with kills, deaths and drops, made in the given kind order.
PlayerBeasts Sample(const std::vector<std::string>& order) {
  PlayerBeasts b;
  for (const std::string& k : order) {
    // The death comes before the kill, so the ogre's entry is made by AddKilledBy and then added
    // to.
    if (k == "ogre") b.AddKilledBy(k);
    b.AddKill(k);
    // The name's length picks the drop: "soldier" has 7 letters and gets entry 1, "ogre" gets
    // entry 4.
    b.AddDrop(k, static_cast<int>(k.size()) % 6);
  }
  return b;
}

TEST(PlayerBeasts, SaveBlockIsTheSameBytesWhateverTheKillOrderAndReadsBack) {
  const PlayerBeasts a = Sample({"soldier", "ogre", "ruinghost", "bat"});
  const PlayerBeasts b = Sample({"bat", "ruinghost", "ogre", "soldier"});
  const std::vector<uint8_t> bytes = Save(a);
  EXPECT_EQ(bytes, Save(b));
  // count, then per entry: name, kills, killedBy, six drops.
  size_t expectedSize = 4;
  // The 1 is the length byte in front of each name, and 4 * 8 covers the eight 32-bit numbers. The
  // ruinghost kill also made a "ruinknight" entry, so the loop runs over the map and not over the
  // four names given.
  for (const auto& [name, beast] : a.playerBeast) expectedSize += 1 + name.size() + 4 * 8;
  EXPECT_EQ(bytes.size(), expectedSize);

  PlayerBeasts read;
  read.AddKill("kraken");  // replaced by the block
  BinaryReader r(bytes, "dat0.slv");
  read.Read(r);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(read.playerBeast, a.playerBeast);

  PlayerBeasts empty;
  BinaryReader re(Save(empty), "dat0.slv");
  // A block with a count of zero must clear what the previous read left.
  read.Read(re);
  EXPECT_TRUE(read.playerBeast.empty());
}

TEST(PlayerBeasts, DamagedSaveBlockIsRefusedAndTheBestiaryKept) {
  const std::vector<uint8_t> good = Save(Sample({"soldier", "ogre"}));
  // Overwrites four bytes of a copy, low byte first. Going through uint32_t turns -1 into four
  // 0xFF bytes.
  auto patched = [&](size_t at, int32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; i++)
      b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    return b;
  };
  // The first entry is "ogre": name at 4 (1 + 4 bytes), kills at 9,
  // killedBy at 13, drops from 17.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases = {
      {"count beyond the bytes left", patched(0, 3), "count"},
      {"negative count", patched(0, -1), "negative count"},
      {"negative kills", patched(9, -4), "bestiary kill count -4 out of range"},
      {"kills past the tally limit", patched(9, Player::MAX_TALLY + 1), "bestiary kill count 1000000001 out of range"},
      {"negative drop count", patched(17 + 4 * 3, -1), "bestiary drop count -1 out of range"},
  };
  // The first entry twice.
  std::vector<uint8_t> same(good.begin(), good.begin() + 4 + 5 + 32);
  same.insert(same.end(), good.begin() + 4, good.begin() + 4 + 5 + 32);
  // Two entries follow, so the count fits the bytes and the repeated name is the only damage.
  same[0] = 2;
  cases.push_back({"a kind named twice", same, "bestiary names kind \"ogre\" twice"});
  // Cuts of 0, 3, 6 and so on stay below the full size. Their empty message is found in any
  // string, so only the file name is checked for them.
  for (size_t cut = 0; cut < good.size(); cut += 3)
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)), ""});

  for (const Case& c : cases) {
    PlayerBeasts b;
    b.AddKill("kraken");
    BinaryReader r(c.bytes, "dat3.slv");
    try {
      b.Read(r);
      ADD_FAILURE() << c.what << " (" << c.bytes.size() << " bytes) was accepted";
    } catch (const DataError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("dat3.slv: "), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    }
    // The old entry must survive even when the damage comes after a good first entry, so Read may
    // not leave a partly loaded bestiary behind.
    ASSERT_EQ(b.playerBeast.size(), 1u) << c.what;
    EXPECT_EQ(b.playerBeast.at("kraken").kills, 1) << c.what;
  }
}

}  // namespace
