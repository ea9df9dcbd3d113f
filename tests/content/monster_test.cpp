// Monster catalogue: reader, writer, definition resolution, lookups, stance
// tests and bad input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Locale.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/MonsterCatalog.h"
#include "shell/Content.h"
#include "tests/content/data_file_fixture.h"
#include "tests/support/AllocCounter.h"
#include "tools/formats/MonsterWriter.h"

namespace {

// A kind with every stored field set to something distinct.
MonsterDef Kind(const std::string& name, const std::string& def, int seed) {
  // The seed shifts the box size, the hair and the float stats, so two kinds built with different
  // seeds differ in numbers as well as in names. The definition index and the jump flag stay at
  // their defaults because reading works them out.
  MonsterDef m;
  m.name = name;
  for (size_t l = 0; l < 7; l++) {
    m.title[l] = name + "_t" + std::to_string(l);
    m.desc[l] = name + "_d" + std::to_string(l);
  }
  m.titleStr = m.title[0];
  m.boxWidth = 60 + seed;
  m.boxHeight = 180 + seed;
  m.phaseThresh = 0.5f;
  m.crazeThresh = 0.25f;
  m.def = def;
  m.texture = name + "_tex";
  m.helm = "iron_helm";
  m.weapon = "axe";
  m.stepSnd = "step";
  m.screamSnd = "scream";
  m.hair = 1 + seed;
  m.eyes = 7;
  float f = 1;
  // The 17 stats get 10, 20 and so on up to 170, each plus the seed. With seed 3, hp is 13 and
  // darkDef is 173, so two stats swapped between writer and reader cannot compare equal.
  for (float* v : {&m.hp, &m.attack, &m.defense, &m.poise, &m.stamina, &m.poiseAttack, &m.blockReduce,
                   &m.blockDeflect, &m.blockDmgReduce, &m.blockMagReduce, &m.runSpeed, &m.fireDef, &m.litDef,
                   &m.bladedDef, &m.poisonDef, &m.holyDef, &m.darkDef}) {
    *v = f * 10 + static_cast<float>(seed);
    f += 1;
  }
  m.vesk = 150;
  m.ai = MonsterDef::AI_KNIGHT;
  m.type = MonsterDef::TYPE_MONSTER;
  m.flags = MonsterDef::FLAGS_BLIND;
  m.giant = true;
  m.creature = MonsterDef::CREATURE_SKELETON;
  m.bestiary = true;
  m.attackAnim = "slash";
  m.attackReach = MonsterDef::REACH_LUNGE;
  m.specialReach = MonsterDef::REACH_RANGED;
  m.idleAnim = "stand";
  m.blockAbsAnim = "absorb";
  // Filling slots 0 and 5 leaves a gap, which shows that drops keep their slot and are not packed
  // together.
  m.monsterDrop[0] = {0.25f, "potion", 2};
  m.monsterDrop[5] = {1.0f, "black_pearl", 1};  // slots 1..4 empty: rate 0, ""
  return m;
}

// Makes a definition with an idle animation and, on request, one named jump. Whether a monster
// kind can jump follows from the definition it resolves to, so this parameter decides the flag
// that the tests expect.
CharDef Def(const std::string& path, bool canJump) {
  CharDef d;
  d.path = path;
  d.animation[0] = std::make_unique<Animation>();
  d.animation[0]->name = "idle";
  if (canJump) {
    d.animation[3] = std::make_unique<Animation>();
    d.animation[3]->name = "jump";
  }
  return d;
}

// Installs a set of character definitions for the length of a test.
class MonsterCatalogTest : public ::testing::Test {
 protected:
  // The fixture's own content is built before this runs, so the definitions go into that and their
  // indices start at 0. The tests expect exactly this order.
  void SetUp() override {
    CharDefMgr::State().charDefList.push_back(Def("skin", true));      // 0
    CharDefMgr::State().charDefList.push_back(Def("soldier", false));  // 1
    CharDefMgr::State().charDefList.push_back(Def("bat", false));      // 2
    CharDefMgr::State().charDefList.push_back(Def("soldier", true));   // 3: same path as 1
  }
  OwnContent content_;

  // Reading also resolves each kind's definition against the list filled in SetUp, so call this
  // after the definitions, the language and any log capture are in place.
  static MonsterCatalog Read(const std::vector<MonsterDef>& kinds) {
    BinaryReader r(MonsterWriter::ToBytes(kinds), "monsters.zox");
    MonsterCatalog c;
    c.ReadMaster(r);
    EXPECT_TRUE(r.AtEnd());
    return c;
  }
};

TEST_F(MonsterCatalogTest, WriteReadRoundTrip) {
  std::vector<MonsterDef> kinds = {Kind("hero", "skin", 0), Kind("skeleton", "soldier", 3)};
  MonsterCatalog c = Read(kinds);
  // Stops the test if the count is wrong, because the lines below index into the list.
  ASSERT_EQ(c.catalog.size(), 2u);
  // Resolved on reading, not stored.
  kinds[0].defIdx = 0;
  kinds[0].canJump = true;
  // The soldier path exists at 1 and 3, and the later one is expected.
  kinds[1].defIdx = 3;
  kinds[1].canJump = true;
  EXPECT_EQ(c.catalog, kinds);
  EXPECT_EQ(c.catalog[0].monsterDrop[3], MonsterDrop{});  // an empty drop slot
}

TEST_F(MonsterCatalogTest, DefinitionResolution) {
  // Has to exist before the read, since the message about the missing definition is logged during
  // it.
  LogCapture log;
  MonsterCatalog c = Read({Kind("a", "soldier", 0), Kind("b", "bat", 0), Kind("c", "nothing", 0)});
  // Two definitions with the same path: the later one's index.
  EXPECT_EQ(c.catalog[0].defIdx, 3);
  // Of the two soldier definitions just the later one has a jump, so the flag and the index must
  // come from the same definition.
  EXPECT_TRUE(c.catalog[0].canJump);
  EXPECT_TRUE(c.catalog[0].IsUsable());
  EXPECT_EQ(c.catalog[1].defIdx, 2);
  EXPECT_FALSE(c.catalog[1].canJump);
  // No definition with that path: logged and marked unusable instead of
  // animating as definition 0.
  EXPECT_EQ(c.catalog[2].defIdx, -1);
  EXPECT_FALSE(c.catalog[2].IsUsable());
  EXPECT_FALSE(c.catalog[2].canJump);
  // One message for three kinds: the two that resolve are not logged, including the one whose path
  // is found twice.
  ASSERT_EQ(log.All().size(), 1u);
  EXPECT_EQ(log.Count({"monsters.zox", "monster kind 2 \"c\"", "\"nothing\"", "cannot be used"}), 1);
}

TEST_F(MonsterCatalogTest, TitleStrAndLookupByName) {
  int old = Locale::State().language;
  Locale::State().language = 5;
  // The first kind uses the bat definition but is named rat. Looking up "bat" must give 1, so the
  // search goes by a kind's name and not by its definition.
  MonsterCatalog c = Read({Kind("rat", "bat", 0), Kind("bat", "bat", 0), Kind("rat", "skin", 0)});
  Locale::State().language = old;
  EXPECT_EQ(c.catalog[1].titleStr, "bat_t5");
  EXPECT_EQ(c.GetIdxFromString("rat"), 0);  // the first of two
  EXPECT_EQ(c.GetIdxFromString("bat"), 1);
  EXPECT_EQ(c.GetIdxFromString("dragon"), -1);
}

TEST_F(MonsterCatalogTest, BadInputFailsNamingTheFileAndKeepsTheCatalogue) {
  TempDataDir dir;
  WorkDirScope cwd(dir.Path());
  MonsterCatalog c;
  // The directory is still empty, and a missing file is reported by its own exception type rather
  // than as damaged data.
  EXPECT_THROW(c.ReadMaster(), FileNotFoundError);
  std::vector<uint8_t> good = MonsterWriter::ToBytes({Kind("hero", "skin", 0), Kind("rat", "bat", 1)});
  dir.Write(MonsterCatalog::PATH, good);
  c.ReadMaster();
  // Kept to show that a failed load leaves the earlier catalogue whole, including after errors
  // deep in the file.
  const MonsterCatalog before = c;
  ASSERT_EQ(c.catalog.size(), 2u);

  BinaryWriter hugeCount;
  hugeCount.Write(int32_t{20000000});
  BinaryWriter negative;
  negative.Write(int32_t{-1});
  // The cases are a last field cut by one byte, a file cut in half, a count of 20000000 with no
  // records behind it, a count of -1, and an empty file in which even the count is missing. Each
  // has to give a DataError that names a field.
  for (const auto& bytes : {Truncated(good, good.size() - 1), Truncated(good, good.size() / 2), hugeCount.Bytes(),
                            negative.Bytes(), std::vector<uint8_t>{}}) {
    dir.Write(MonsterCatalog::PATH, bytes);
    try {
      c.ReadMaster();
      FAIL() << "damaged catalogue accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("monsters.zox"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("field '"), std::string::npos) << e.what();
    }
    EXPECT_EQ(c.catalog, before.catalog);
    // A reader left set after an exception would still be there when the next case loads its file.
    EXPECT_EQ(FileMgr::reader, nullptr);
  }
}

TEST(MonsterDefRules, RangeOfReachCodes) {
  // Codes 0 to 5 get longer step by step, from 120 to 900. The others tried here, negative
  // included, fall back to 100, which is shorter than any of those six.
  const std::pair<int, float> cases[] = {{0, 120}, {1, 180}, {2, 250}, {3, 350}, {4, 500},
                                         {5, 900}, {6, 100}, {7, 100}, {-1, 100}};
  for (auto [reach, range] : cases) EXPECT_EQ(MonsterDef::GetRange(reach), range) << reach;
}

TEST(MonsterDefRules, DefaultsBeforeReading) {
  MonsterDef m;
  // The stance tests below depend on such default names, so changing one here changes which
  // animations count for a kind that sets no name of its own.
  EXPECT_EQ(m.runSpeed, 300);
  EXPECT_EQ(m.idleAnim, "idle");
  EXPECT_EQ(m.runStartAnim, "runstart");
  EXPECT_EQ(m.blockAbsAnim, "blockabs");
  EXPECT_EQ(m.specialAnim, "special");
  EXPECT_EQ(m.stepSnd, "");
  EXPECT_EQ(m.scale, 1);
  EXPECT_EQ(m.bloodType, MonsterDef::BLOOD_DUST);
  // A kind that was never read points at definition 0. The -1 that marks an unusable kind comes
  // from a failed lookup while reading.
  EXPECT_EQ(m.defIdx, 0);
}

TEST(MonsterDefRules, StanceTestsOfThePlayersKind) {
  MonsterDef hero;
  hero.type = MonsterDef::TYPE_NPC;
  hero.idleAnim = "stand";  // the kind's own names do not count for type 0
  struct Case {
    const char* anim;
    bool idle, runStart, runEnd, run, idleOrRunning, flying;
  };
  // The combined test is not the sum of the others: princessmaid is idle yet fails it, while
  // walkrun and rblockret pass it alone. A run end such as orunend also counts as idle.
  const Case cases[] = {
      {"idle", true, false, false, false, true, false},
      {"hidle", true, false, false, false, true, false},
      {"princessmaid", true, false, false, false, false, false},
      {"stand", false, false, false, false, false, false},
      {"drrunstart", false, true, false, false, true, false},
      {"orunend", true, false, true, false, true, false},
      {"srunend", true, false, true, false, true, false},
      {"srun", false, false, false, false, false, false},  // not in any run list
      {"sidle", true, false, false, false, true, false},
      {"drrun", false, false, false, true, true, false},
      {"walkrun", false, false, false, false, true, false},
      {"rblockret", false, false, false, false, true, false},
      {"ublockadv", false, false, false, false, false, false},
      {"djump", false, false, false, false, false, true},
      {"", false, false, false, false, false, false},  // no animation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hero.GetIdle(c.anim), c.idle) << c.anim;
    EXPECT_EQ(hero.GetRunStart(c.anim), c.runStart) << c.anim;
    EXPECT_EQ(hero.GetRunEnd(c.anim), c.runEnd) << c.anim;
    EXPECT_EQ(hero.GetRun(c.anim), c.run) << c.anim;
    EXPECT_EQ(hero.GetIdleOrRunning(c.anim), c.idleOrRunning) << c.anim;
    // Called on the class, since flying stances do not depend on the kind.
    EXPECT_EQ(MonsterDef::GetIdleFlying(c.anim), c.flying) << c.anim;
  }
}

TEST(MonsterDefRules, StanceTestsOfOtherKindsUseTheirOwnNames) {
  MonsterDef m;
  m.type = MonsterDef::TYPE_MONSTER;
  m.idleAnim = "stand";
  m.runEndAnim = "halt";
  m.runAnim = "lope";
  m.blockRetAnim = "retreat";
  EXPECT_TRUE(m.GetIdle("stand"));
  // Setting an idle name replaces the default instead of adding to it.
  EXPECT_FALSE(m.GetIdle("idle"));
  // The kind's run end name counts as idle too, as the run ends of the player's kind do.
  EXPECT_TRUE(m.GetIdle("halt"));
  EXPECT_TRUE(m.GetRunEnd("halt"));
  EXPECT_TRUE(m.GetRun("lope"));
  EXPECT_FALSE(m.GetRun("run"));
  EXPECT_TRUE(m.GetRunStart("runstart"));  // default name kept
  // The first three are names set above. The backup ones are not set in this test and still count.
  for (const char* anim : {"stand", "lope", "retreat", "backup", "backupstart", "backupend"}) {
    EXPECT_TRUE(m.GetIdleOrRunning(anim)) << anim;
  }
  EXPECT_FALSE(m.GetIdleOrRunning("walk"));
  EXPECT_TRUE(MonsterDef::GetIdleFlying("fly"));
  // A kind whose stored idle name is empty is still not idle without an
  // animation.
  m.idleAnim = "";
  EXPECT_FALSE(m.GetIdle(""));
}

TEST(MonsterDefRules, StanceTestsAllocateNothing) {
  MonsterDef hero;
  MonsterDef m;
  m.type = MonsterDef::TYPE_MONSTER;
  // Starts after both kinds are built, so the strings they hold are not counted.
  AllocScope scope;
  // Each call runs only if the one before it returned true, so the check on the result also proves
  // that all three were measured.
  bool any = hero.GetIdleOrRunning("drrunend") && m.GetIdle("idle") && hero.GetRun("orun");
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_TRUE(any);
}

}  // namespace
