// Every reader of a fixed-layout data file against the end of its data: bytes
// after the last record are refused (a damaged count, or another file), a
// file whose first bytes were zeroed does not read as an empty table, a count
// the format cannot leave at 0 is refused where it is read, and the counts a
// format does allow at 0 still read. One row per reader.
//
// Save files are not here: a slot file may hold an older record's tail after
// its record (see the storage tests).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "base/FileMgr.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/SmashCatalog.h"
#include "map/Map.h"
#include "map/MapSheets.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "tests/content/data_file_fixture.h"
#include "tests/content/small_data_files.h"
#include "tools/formats/CharDefWriter.h"
#include "tools/formats/MapWriter.h"
#include "tools/formats/SheetListWriter.h"
#include "tools/formats/SmashWriter.h"
#include "tools/formats/SoundBankWriter.h"

namespace {

using namespace smallfiles;

constexpr size_t kNone = std::string::npos;

struct ReaderRow {
  const char* file;
  std::vector<uint8_t> bytes;  // a small valid file
  std::function<void(BinaryReader&)> read;
  // A count the format cannot leave at 0: where it is stored and what the
  // error says of it; kNone when every count of the format may be 0.
  size_t neededCountAt = kNone;
  const char* zeroSays = nullptr;
  // A valid file with counts of 0 where the format allows them.
  std::vector<uint8_t> allowedZeros;
};

std::vector<std::unique_ptr<XTexture>> Sheets() {
  std::vector<std::unique_ptr<XTexture>> list;
  list.push_back(std::make_unique<XTexture>(
      "plain", XTexture::TYPE_NORMAL,
      std::vector<std::optional<XSprite>>{XSprite{"a", Rectangle(0, 0, 8, 8), Vector2(4, 4), 0}, std::nullopt}));
  list.push_back(std::make_unique<XTexture>("empty", XTexture::TYPE_MAP, std::vector<std::optional<XSprite>>{}));
  return list;
}

std::vector<uint8_t> MapFile(int segments) {
  const auto sheets = Sheets();
  Map m;
  m.AllocGrid(3, 2);
  m.GetCell(1, 1).col = 1;
  for (int i = 0; i < segments; ++i) {
    Seg s;
    s.texture = "plain";
    s.loc = Vector2(10.0f * static_cast<float>(i), 5);
    m.layer[3].seg.push_back(s);
  }
  return MapWriter::ToBytes(m, sheets);
}

std::vector<uint8_t> CharDefFile(bool withAnimation) {
  CharDef d;
  d.path = "rat";
  d.frame.clear();
  if (withAnimation) {
    auto idle = std::make_unique<Animation>();
    idle->name = "idle";
    idle->keyFrame[0].frameRef = 0;
    idle->keyFrame[0].duration = 4;
    d.animation[0] = std::move(idle);
    d.frame.resize(1);
    d.frame[0] = std::make_unique<Frame>();
  } else {
    d.animation[0] = std::make_unique<Animation>();  // stored with an empty name: an empty slot
  }
  return CharDefWriter::ToBytes(d);
}

std::vector<uint8_t> SmashFile(bool withSpawn) {
  SmashCatalog c;
  SmashDef crate;
  crate.name = "crate";
  if (withSpawn) {
    crate.totalSpawns = 1;
    crate.spawn[0].count = 3;
  }
  c.smash.push_back(crate);
  return SmashWriter::ToBytes(c);
}

std::vector<uint8_t> SheetListFile(bool withCells) {
  std::vector<std::unique_ptr<XTexture>> list = Sheets();
  if (!withCells) {
    list.resize(1);
    list[0]->cell.clear();  // a sheet with no cells
  }
  return SheetListWriter::ToBytes(list);
}

std::vector<uint8_t> SoundBankFile(bool withSounds) {
  SoundManager m;
  if (withSounds) {
    m.soundBank.resize(1);
    m.soundBank[0].title = "sfx";
    BankSound s;
    s.name = "hit";
    s.wav = {"hit"};
    s.wavBank = {"sfx"};
    m.soundBank[0].bankSound = {s};
    BankCue c;
    c.name = "hit";
    c.bankSnd = {"hit"};
    m.soundBank[0].bankCue = {c};
    m.waveBank.resize(1);
    m.waveBank[0].title = "sfx";
    m.waveBank[0].bankWave = {{"hit", "hit.wav"}};
  }
  return SoundBankWriter::ToBytes(m);
}

class FileEndTest : public ::testing::Test {
 protected:
  OwnContent content_;
  LogCapture log;  // the monster kinds name definitions that are not loaded here
};

TEST_F(FileEndTest, EveryReaderRefusesBytesAfterItsDataAndTheZeroCountsItsFormatCannotHave) {
  const auto sheets = Sheets();
  DialogMgr dialogs;
  LootCatalog loot;
  MonsterCatalog monsters;
  SmashCatalog smash;
  std::vector<ReaderRow> rows = {
      {"strings.ztx", StringsFile(), [&](BinaryReader& r) { dialogs.ReadLocText(r); }, 0, "no strings (count 0)", {}},
      {"dialog.zdx", DialogFile(), [&](BinaryReader& r) { dialogs.ReadMaster(r, nullptr); }, kNone, nullptr,
       [] {
         NPCDialog silent;  // a dialog may have no nodes
         silent.name = "silent";
         return DialogWriter::ToBytes({silent});
       }()},
      {"glyph.zgx", GlyphFile(), [](BinaryReader& r) { GlyphData g(r); }, kNone, nullptr, GlyphWriter::ToBytes({})},
      {"loot.zlx", LootFile(), [&](BinaryReader& r) { loot.ReadMaster(r); }, kNone, nullptr,
       LootWriter::ToBytes(LootCatalog{})},
      {"monsters.zox", MonsterFile(), [&](BinaryReader& r) { monsters.ReadMaster(r); }, 0,
       "no monster kinds (count 0)", {}},
      {"skilltree.zsx", SkillTreeFile(), [](BinaryReader& r) { SkillTree::Init(r); }, 0,
       "no skill nodes (count 0)", SkillTreeWriter::ToBytes({SkillNode{}}, {})},
      {"rat.zsx", CharDefFile(true), [](BinaryReader& r) { CharDef().Read(r); }, kNone, nullptr, CharDefFile(false)},
      {"master.zsx", SmashFile(true), [&](BinaryReader& r) { smash.Read(r); }, kNone, nullptr, SmashFile(false)},
      {"fortress.zax", MapFile(2), [&](BinaryReader& r) { Map().Read(r, MapSheets(sheets)); }, 0, "grid size 0 x 2",
       MapFile(0)},
      {"master.zcm", SheetListFile(true), [](BinaryReader& r) { Textures::ReadSheetList(r); }, kNone, nullptr,
       SheetListFile(false)},
      {"sfx.zxp", SoundBankFile(true), [](BinaryReader& r) { SoundManager::Read(r); }, kNone, nullptr,
       SoundBankFile(false)},
  };
  // Reads `bytes` and returns the DataError it gave, or nothing.
  auto errorOf = [](const ReaderRow& row, const std::vector<uint8_t>& bytes) -> std::optional<DataError> {
    BinaryReader r(bytes, row.file);
    try {
      row.read(r);
    } catch (const DataError& e) {
      return e;
    }
    return std::nullopt;
  };
  for (const ReaderRow& row : rows) {
    SCOPED_TRACE(row.file);
    BinaryReader whole(row.bytes, row.file);
    ASSERT_NO_THROW(row.read(whole));
    EXPECT_TRUE(whole.AtEnd());

    for (const std::vector<uint8_t>& extra : {std::vector<uint8_t>{0}, std::vector<uint8_t>{1, 2, 3, 4}}) {
      std::vector<uint8_t> longer = row.bytes;
      longer.insert(longer.end(), extra.begin(), extra.end());
      const auto e = errorOf(row, longer);
      ASSERT_TRUE(e) << extra.size() << " bytes after the data were accepted";
      EXPECT_EQ(e->Source(), row.file);
      EXPECT_EQ(e->Offset(), row.bytes.size());
      EXPECT_TRUE(HoldsAll(e->what(), {std::to_string(extra.size()) + " bytes after the end of the data"})) << e->what();
    }

    std::vector<uint8_t> zeroed = row.bytes;
    std::fill(zeroed.begin(), zeroed.begin() + 4, uint8_t{0});
    const auto e = errorOf(row, zeroed);
    EXPECT_TRUE(e) << "a file whose first four bytes are zeroed was read";
    if (e) {
      EXPECT_EQ(e->Source(), row.file);
    }

    if (row.neededCountAt != kNone) {
      std::vector<uint8_t> noRecords = row.bytes;
      std::fill(noRecords.begin() + static_cast<std::ptrdiff_t>(row.neededCountAt),
                noRecords.begin() + static_cast<std::ptrdiff_t>(row.neededCountAt + 4), uint8_t{0});
      const auto z = errorOf(row, noRecords);
      ASSERT_TRUE(z) << "a count of 0 was accepted";
      EXPECT_EQ(z->Offset(), row.neededCountAt);
      EXPECT_TRUE(HoldsAll(z->what(), {row.zeroSays})) << z->what();
    }
    if (!row.allowedZeros.empty()) {
      BinaryReader r(row.allowedZeros, row.file);
      EXPECT_NO_THROW(row.read(r)) << "the counts of 0 the format allows";
      EXPECT_TRUE(r.AtEnd());
    }
  }
}

}  // namespace
