// UI string table, string ids and glyph widths: readers, writers, lookups
// and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "content/DialogMgr.h"
#include "content/GlyphData.h"
#include "content/LocStrings.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/content/data_file_fixture.h"
#include "tests/support/AllocCounter.h"
#include "tools/formats/GlyphWriter.h"
#include "tools/formats/StringsWriter.h"

namespace {

// Checks the UI string table and the glyph width table by writing small tables to bytes with the
// matching writer and reading them back. String lookups go through Loaded::State().dialog and the
// current language in Locale::State(), so the fixture sets the first and the tests set the second.
// Glyph tables are read into a GlyphData and looked up on that object. Damaged or missing input
// must raise DataError or FileNotFoundError, and a failed read of the strings must leave the
// previous table in place.
std::vector<LocPair> BuildTable() {
  std::vector<LocPair> t(3);
  t[0] = {"STR_SHIELD_REDUC", {"Reduction", "Réduction", "Riduzione", "Reduktion", "Reducción", "Redução", "軽減"}};
  // Text in slot 0 alone, so a lookup that wrongly follows another language comes back empty.
  t[1] = {"STR_SHIELD_DEFLECT", {"Deflect", "", "", "", "", "", ""}};
  // Zero-length key and texts must survive the round trip as a real row.
  t[2] = {"", {"", "", "", "", "", "", ""}};
  return t;
}

// Makes Loaded::State().dialog point at a test table for the length of a test, in a
// program of the test's own (the language back to English after it).
class LocStringsTest : public ::testing::Test {
 protected:
  // The static lookups find their table through this pointer; while it is null they return empty
  // text.
  void SetUp() override { Loaded::State().dialog = &dialog_; }
  // Goes through bytes in memory, so no file is needed. The AtEnd check catches a reader that
  // stops short of what the writer wrote, and the name passed here is the one load reports quote.
  void Load(const std::vector<LocPair>& table) {
    BinaryReader r(StringsWriter::ToBytes(table), "strings.ztx");
    dialog_.ReadLocText(r);
    EXPECT_TRUE(r.AtEnd());
  }
  OwnContent content_;
  OwnProgram program_;
  DialogMgr dialog_;
};

TEST_F(LocStringsTest, WriteReadRoundTripKeepsEveryLanguage) {
  std::vector<LocPair> table = BuildTable();
  Load(table);
  ASSERT_EQ(dialog_.locStrings.size(), table.size());
  EXPECT_TRUE(dialog_.locStringsLoaded);
  for (size_t i = 0; i < table.size(); i++) {
    EXPECT_EQ(dialog_.locStrings[i].orig, table[i].orig) << i;
    EXPECT_EQ(dialog_.locStrings[i].locStr, table[i].locStr) << i;
  }
}

TEST_F(LocStringsTest, GetLocStrFollowsTheCurrentLanguage) {
  Load(BuildTable());
  Locale::State().language = 0;
  EXPECT_EQ(LocStrings::GetLocStr(LocStrings::STR_SHIELD_REDUC), "Reduction");
  Locale::State().language = 6;
  // Index 6 is the last of the seven language slots in a row.
  EXPECT_EQ(LocStrings::GetLocStr(LocStrings::STR_SHIELD_REDUC), "軽減");
  EXPECT_EQ(LocStrings::GetLocString(LocStrings::STR_SHIELD_REDUC), "軽減");
  // The English text stays reachable whatever the language.
  EXPECT_EQ(dialog_.GetEnglishLocStr(LocStrings::STR_SHIELD_DEFLECT), "Deflect");
}

TEST_F(LocStringsTest, GetLocStrIsTheStoredTextAndAllocatesNothing) {
  Load(BuildTable());
  Locale::State().language = 1;
  // Opened after the load and the language change, so it counts just the lookup.
  AllocScope scope;
  const std::string& s = LocStrings::GetLocStr(0);
  EXPECT_EQ(scope.Count(), 0);
  // Comparing addresses proves the result refers to the stored string; an equal copy would fail
  // here.
  EXPECT_EQ(&s, &dialog_.locStrings[0].locStr[1]);
}

TEST_F(LocStringsTest, IdsOrLanguagesOutsideTheTableGiveEmptyText) {
  Load(BuildTable());
  // Three rows make 0 to 2 valid. Id 3 is the first past the end, and STR_IVRENHOLDS_WILL_ADD
  // (1075) is a real id that this short table does not reach.
  for (int id : {-1, 3, LocStrings::STR_IVRENHOLDS_WILL_ADD, 100000}) {
    EXPECT_EQ(LocStrings::GetLocStr(id), "") << id;
  }
  // The first index past the seven language slots, 0 to 6.
  Locale::State().language = 7;
  EXPECT_EQ(LocStrings::GetLocStr(0), "");
  Loaded::State().dialog = nullptr;  // table not loaded yet
  // Back to a valid language, so the empty text below comes from the null table and not from the
  // bad language.
  Locale::State().language = 0;
  EXPECT_EQ(LocStrings::GetLocStr(0), "");
}

TEST_F(LocStringsTest, TableShorterThanTheGamesIdsIsReportedAtLoad) {
  LogCapture log;
  Load(BuildTable());  // 3 rows of 1076
  ASSERT_EQ(log.All().size(), 1u);
  // 1076 ids run from 0 to 1075; rows 0 to 2 are present, so 3 to 1075 are the missing ones.
  EXPECT_TRUE(HoldsAll(log.All()[0], {"strings.ztx", "3 rows", "0..1075", "ids 3..1075"})) << log.All()[0];
  EXPECT_EQ(dialog_.locStrings.size(), 3u);  // still loaded: the rows it has are usable

  std::vector<LocPair> full(LocStrings::TOTAL_LOC_STRINGS);
  // The last row has index 1075, which is looked up below by its id.
  full.back().locStr[0] = "last";
  Load(full);
  EXPECT_EQ(log.All().size(), 1u);  // a whole table says nothing
  Locale::State().language = 0;
  EXPECT_EQ(LocStrings::GetLocStr(LocStrings::STR_IVRENHOLDS_WILL_ADD), "last");
}

// An id is a row position, so adding or removing one in the middle shifts those after it. Checks
// spread from 0 to 1075 show roughly where a shift begins.
TEST(LocStringIds, SpotChecksAcrossTheTable) {
  EXPECT_EQ(LocStrings::TOTAL_LOC_STRINGS, 1076);
  EXPECT_EQ(LocStrings::STR_SHIELD_REDUC, 0);
  EXPECT_EQ(LocStrings::STR_CANCEL, 99);
  EXPECT_EQ(LocStrings::STR_REMOVE, 157);
  EXPECT_EQ(LocStrings::STR_LEVEL, 159);
  EXPECT_EQ(LocStrings::STR_PR, 205);
  EXPECT_EQ(LocStrings::STR_ACCEPT, 222);
  EXPECT_EQ(LocStrings::STR_PURCHASE_SKILL, 251);
  EXPECT_EQ(LocStrings::STR_ENGLISH, 326);
  EXPECT_EQ(LocStrings::STR_JAPANESE, 332);
  EXPECT_EQ(LocStrings::STR_MSG_MAX_LEVEL, 446);
  EXPECT_EQ(LocStrings::STR_MSG_MAX_LEVEL_MSG, 447);
  EXPECT_EQ(LocStrings::STR_SKILL_SWORDFIGHTER_CLASS, 463);
  EXPECT_EQ(LocStrings::STR_HUD_VIS_OFF, 1072);
  EXPECT_EQ(LocStrings::STR_IVRENHOLDS_WILL_ADD, 1075);
}

TEST_F(LocStringsTest, ReadLocTextFromTheDataFolderAndItsFailures) {
  TempDataDir dir;
  // The overload without a reader opens STRINGS_PATH relative to the working directory, which is
  // the temporary folder for this test.
  WorkDirScope cwd(dir.Path());
  // Missing file: a clear error, and a table read before stays.
  Load(BuildTable());
  EXPECT_THROW(dialog_.ReadLocText(), FileNotFoundError);
  EXPECT_EQ(dialog_.locStrings.size(), 3u);

  // Truncated inside the last row, and a count larger than the file:
  // DataError naming the file; the old table stays whole.
  std::vector<uint8_t> good = StringsWriter::ToBytes(BuildTable());
  BinaryWriter huge;
  // Announces 1,073,741,824 rows with no bytes behind them.
  huge.Write(int32_t{1 << 30});
  for (const auto& bytes : {Truncated(good, good.size() - 3), huge.Bytes()}) {
    dir.Write(DialogMgr::STRINGS_PATH, bytes);
    try {
      dialog_.ReadLocText();
      FAIL() << "damaged table accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("strings.ztx"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("field '"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dialog_.locStrings.size(), 3u);
    EXPECT_EQ(dialog_.locStrings[0].locStr[0], "Reduction");
  }

  // A good file replaces the table.
  std::vector<LocPair> one(1);
  one[0].locStr[0] = "Only";
  dir.Write(DialogMgr::STRINGS_PATH, StringsWriter::ToBytes(one));
  testing::internal::CaptureStdout();
  dialog_.ReadLocText();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Reading loc text..."), std::string::npos) << log;
  EXPECT_NE(log.find("Read loc text."), std::string::npos) << log;
  // One row, not four: the new table replaces the old one instead of being appended.
  ASSERT_EQ(dialog_.locStrings.size(), 1u);
  EXPECT_EQ(dialog_.GetEnglishLocStr(0), "Only");
}

// --- glyph widths ---------------------------------------------------------

GlyphData ReadGlyphs(const std::vector<Glyph>& glyphs) {
  BinaryReader r(GlyphWriter::ToBytes(glyphs), "glyph.zgx");
  GlyphData data(r);
  EXPECT_TRUE(r.AtEnd());
  return data;
}

TEST(GlyphFile, WriteReadRoundTripNumbersGlyphsInFileOrder) {
  // The third number is the entry's place in the list, so the comparison below holds when the
  // reader numbers glyphs in file order. The codes are deliberately unsorted.
  std::vector<Glyph> glyphs = {{12354, 28.5f, 0}, {65, 12.0f, 1}, {12000, 30.0f, 2}};
  GlyphData data = ReadGlyphs(glyphs);
  EXPECT_EQ(data.glyphList, glyphs);
  // The highest code is 12354, and slot 0 counts too, so the map has 12355 slots.
  ASSERT_EQ(data.glyphMap.size(), 12355u);
  ASSERT_NE(data.GetGlyph(12000), nullptr);
  EXPECT_EQ(data.GetGlyph(12000)->ID, 2);
  EXPECT_FLOAT_EQ(data.GetGlyphLength(65), 12.0f);
}

TEST(GlyphFile, MapCoversCodesUpToTheHighestOnly) {
  GlyphData data = ReadGlyphs({{700, 20.0f, 0}, {32, 8.0f, 1}});
  EXPECT_EQ(data.glyphMap.size(), 701u);
  EXPECT_FLOAT_EQ(data.GetGlyphLength(700), 20.0f);
  // Past the map, unmapped inside it, negative: no glyph, width 0.
  for (int c : {701, 33, 0, -1, 1 << 30}) {
    EXPECT_EQ(data.GetGlyph(c), nullptr) << c;
    EXPECT_EQ(data.GetGlyphLength(c), 0.0f) << c;
  }
}

TEST(GlyphFile, RepeatedCodeKeepsTheLaterGlyph) {
  // Code 65 comes first with ID 0 and again with ID 2. The map keeps ID 2 and width 14, while the
  // list still holds all three entries.
  GlyphData data = ReadGlyphs({{65, 10.0f, 0}, {66, 11.0f, 1}, {65, 14.0f, 2}});
  ASSERT_NE(data.GetGlyph(65), nullptr);
  EXPECT_EQ(data.GetGlyph(65)->ID, 2);
  EXPECT_FLOAT_EQ(data.GetGlyphLength(65), 14.0f);
  EXPECT_EQ(data.glyphList.size(), 3u);
}

TEST(GlyphFile, EmptyTableMapsNothing) {
  GlyphData data = ReadGlyphs({});
  EXPECT_TRUE(data.glyphMap.empty());
  EXPECT_EQ(data.GetGlyph(0), nullptr);
}

TEST(GlyphFile, BadInputIsADataErrorNotAHugeMap) {
  BinaryWriter negative;
  negative.Write(int32_t{1});
  negative.Write(int32_t{-5});
  negative.Write(1.0f);
  BinaryWriter huge;  // a code far past Unicode would size the map by it
  huge.Write(int32_t{1});
  huge.Write(int32_t{0x7FFFFFFF});
  huge.Write(1.0f);
  BinaryWriter count;
  // Promises 1000 glyphs and then ends.
  count.Write(int32_t{1000});
  std::vector<uint8_t> good = GlyphWriter::ToBytes({{65, 1.0f, 0}, {66, 2.0f, 1}});
  for (const auto& bytes : {negative.Bytes(), huge.Bytes(), count.Bytes(), Truncated(good, good.size() - 1)}) {
    BinaryReader r(bytes, "glyph.zgx");
    // The variable needs its name: GlyphData(r) alone as a statement would declare a new variable
    // r instead of reading from the reader.
    EXPECT_THROW(GlyphData data(r), DataError);
  }
}

TEST(GlyphFile, ConstructedFromAPath) {
  TempDataDir dir;
  dir.Write("hud/glyph.zgx", GlyphWriter::ToBytes({{12001, 31.0f, 0}}));
  GlyphData data((dir.Path() / "hud/glyph.zgx").string());
  EXPECT_FLOAT_EQ(data.GetGlyphLength(12001), 31.0f);
  EXPECT_THROW(GlyphData((dir.Path() / "hud/none.zgx").string()), FileNotFoundError);
  // A little-endian count of 1, then one byte of the four-byte code.
  dir.Write("hud/bad.zgx", {1, 0, 0, 0, 65});
  try {
    GlyphData bad((dir.Path() / "hud/bad.zgx").string());
    FAIL() << "truncated glyph file accepted";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.zgx"), std::string::npos) << e.what();
  }
}

}  // namespace
