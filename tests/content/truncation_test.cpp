// Every content reader against every truncation of a small valid file: each
// cut must fail with a DataError that names the file and the field being
// read, and must leave the model that was loaded before untouched. (The
// character definition and breakable-prop readers have their own loops in
// their suites.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/GlyphData.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/SkillTree.h"
#include "tests/content/data_file_fixture.h"
#include "tools/formats/DialogWriter.h"
#include "tools/formats/GlyphWriter.h"
#include "tools/formats/LootWriter.h"
#include "tools/formats/MonsterWriter.h"
#include "tools/formats/SkillTreeWriter.h"
#include "tools/formats/StringsWriter.h"

namespace {

struct ReaderCase {
  const char* file;
  std::vector<uint8_t> bytes;
  // Reads `reader` into the model.
  std::function<void(BinaryReader&)> read;
  // Whether the model still holds what the whole file gave.
  std::function<bool()> unchanged;
};

std::vector<uint8_t> StringsFile() {
  std::vector<LocPair> t(2);
  t[0] = {"STR_SHIELD_REDUC", {"Reduction", "Réduction", "", "", "", "", "軽減"}};
  t[1] = {"STR_SHIELD_DEFLECT", {"Deflect", "", "", "", "", "", ""}};
  return StringsWriter::ToBytes(t);
}

std::vector<uint8_t> DialogFile() {
  NPCDialog d;
  d.name = "smith";
  DialogNode n;
  n.name = "hello";
  n.text[0] = TextSeries{{"Well met.", "Need a blade?"}};
  NodeOption o;
  o.text[0] = "Yes";
  o.action = "shop";
  n.option = {o};
  n.giveScript = {"rusty_key"};
  d.nodeList = {n};
  return DialogWriter::ToBytes({d});
}

std::vector<uint8_t> LootFile() {
  // A weapon (25 values, two paths) beside a key (one value, one path).
  LootCatalog c;
  LootDef sword(LootCatalog::CATEGORY_WEAPON);
  sword.name = "sword";
  sword.upgradePath[1] = {"red_stone", 2, "red_sword", 500};
  c.category[0].loot.push_back(sword);
  LootDef key(LootCatalog::CATEGORY_KEYS);
  key.name = "key";
  c.category[6].loot.push_back(key);
  return LootWriter::ToBytes(c);
}

std::vector<uint8_t> MonsterFile() {
  MonsterDef m;
  m.name = "rat";
  m.def = "rat";
  m.monsterDrop[0] = {0.5f, "cheese", 1};
  return MonsterWriter::ToBytes({m});
}

std::vector<uint8_t> SkillTreeFile() {
  SkillNode root;
  root.name = "root";
  SkillNode child;
  child.name = "child";
  child.parent = {0, -1};
  return SkillTreeWriter::ToBytes({root, child}, {SkillImg{10, {1, 2}, 0.5f, {1, 1}}});
}

class TruncationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SkillTree::Reset();
    CharDefMgr::Reset();
  }
  DialogMgr strings, dialogs;
  std::vector<Glyph> glyphs;
  LootCatalog loot;
  MonsterCatalog monsters;
  std::vector<SkillNode> skillNodes;
};

TEST_F(TruncationTest, EveryReaderRejectsEveryCutOfASmallValidFile) {
  LogCapture log;  // the monster kind's definition is not loaded here
  std::vector<ReaderCase> cases = {
      {"strings.ztx", StringsFile(), [&](BinaryReader& r) { strings.ReadLocText(r); },
       [&] { return strings.locStrings.size() == 2 && strings.GetEnglishLocStr(1) == "Deflect"; }},
      {"dialog.zdx", DialogFile(), [&](BinaryReader& r) { dialogs.ReadMaster(r, nullptr); },
       [&] { return dialogs.dialogList.size() == 1 && dialogs.dialogList[0].nodeList.size() == 1; }},
      {"glyph.zgx", GlyphWriter::ToBytes({{65, 12.5f, 0}, {700, 20.0f, 1}}),
       [&](BinaryReader& r) { glyphs = GlyphData(r).glyphList; }, [&] { return glyphs.size() == 2; }},
      {"loot.zlx", LootFile(), [&](BinaryReader& r) { loot.ReadMaster(r); },
       [&] {
         return loot.category[0].loot.size() == 1 && loot.category[0].loot[0].upgradePath[1].cost == 500 &&
                loot.category[6].loot.size() == 1 && loot.category[6].loot[0].values.size() == 1;
       }},
      {"monsters.zox", MonsterFile(), [&](BinaryReader& r) { monsters.ReadMaster(r); },
       [&] { return monsters.catalog.size() == 1 && monsters.catalog[0].monsterDrop[0].dropLoot == "cheese"; }},
      {"skilltree.zsx", SkillTreeFile(), [&](BinaryReader& r) { SkillTree::Init(r); },
       [&] { return SkillTree::nodes.size() == 2 && SkillTree::imgs.size() == 1; }},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.file);
    BinaryReader whole(c.bytes, c.file);
    ASSERT_NO_THROW(c.read(whole));
    EXPECT_TRUE(whole.AtEnd());
    ASSERT_TRUE(c.unchanged());
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      BinaryReader cut(Truncated(c.bytes, n), c.file);
      try {
        c.read(cut);
        ADD_FAILURE() << "a file cut to " << n << " bytes was accepted";
      } catch (const DataError& e) {
        EXPECT_EQ(e.Source(), c.file);
        EXPECT_TRUE(HoldsAll(e.what(), {std::string(c.file) + ": ", "field '"})) << e.what();
      }
      ASSERT_TRUE(c.unchanged()) << "cut at " << n;
    }
  }
}

}  // namespace
