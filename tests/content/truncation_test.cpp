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
#include "shell/Content.h"
#include "tests/content/data_file_fixture.h"
#include "tests/content/small_data_files.h"

namespace {

using namespace smallfiles;

struct ReaderCase {
  const char* file;
  std::vector<uint8_t> bytes;
  // Reads `reader` into the model.
  std::function<void(BinaryReader&)> read;
  // Whether the model still holds what the whole file gave.
  std::function<bool()> unchanged;
};

class TruncationTest : public ::testing::Test {
 protected:
  OwnContent content_;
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
      {"glyph.zgx", GlyphFile(), [&](BinaryReader& r) { glyphs = GlyphData(r).glyphList; },
       [&] { return glyphs.size() == 2; }},
      {"loot.zlx", LootFile(), [&](BinaryReader& r) { loot.ReadMaster(r); },
       [&] {
         return loot.category[0].loot.size() == 1 && loot.category[0].loot[0].upgradePath[1].cost == 500 &&
                loot.category[6].loot.size() == 1 && loot.category[6].loot[0].values.size() == 1;
       }},
      {"monsters.zox", MonsterFile(), [&](BinaryReader& r) { monsters.ReadMaster(r); },
       [&] { return monsters.catalog.size() == 1 && monsters.catalog[0].monsterDrop[0].dropLoot == "cheese"; }},
      {"skilltree.zsx", SkillTreeFile(), [&](BinaryReader& r) { SkillTree::Init(r); },
       [&] { return SkillTree::State().nodes.size() == 2 && SkillTree::State().imgs.size() == 1; }},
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
