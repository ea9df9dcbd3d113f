// Breakable prop catalogue: reader, writer and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/FileMgr.h"
#include "content/SmashCatalog.h"
#include "tests/content/data_file_fixture.h"
#include "tools/formats/SmashWriter.h"

namespace {

namespace fs = std::filesystem;

// Checks the breakable prop catalogue against two sources of bytes: records put together field by
// field, which pin the file layout without the writer, and SmashWriter output, which must survive
// a round trip. ReadBytes loads a complete file and insists that nothing is left over, while
// WriteSpawn adds one spawn record. A failed read must leave the catalogue as it was, so the bad
// input test reuses one filled catalogue throughout and compares it at the end.
SmashCatalog BuildCatalog() {
  SmashCatalog c;
  SmashDef crate;
  crate.name = "crate";
  crate.image = 4;
  crate.size = {20, 30};
  // Says how many leading entries of the fixed spawn array are in use; it has to agree with the
  // entries filled in below.
  crate.totalSpawns = 3;
  crate.spawn[0] = {{0, -20}, {10, 15}, {0, -300}, {200, 100}, SmashSpawn::TYPE_SMASHBIT, 7, 6, 0.5f};
  crate.spawn[1] = {{0, -10}, {5, 5}, {0, -50}, {20, 20}, SmashSpawn::TYPE_SMOKE,
                    SmashSpawn::PARTICLE_IDX_20HP, 3, 1.25f};
  crate.spawn[2] = {{}, {}, {}, {}, SmashSpawn::TYPE_WOOD_SND, 0, 1, 0};
  c.smash.push_back(crate);
  SmashDef quiet;  // breaks with no debris and no sound
  quiet.name = "shadow";
  quiet.image = 9;
  quiet.size = {5, 5};
  c.smash.push_back(quiet);
  return c;
}

SmashCatalog ReadBytes(const std::vector<uint8_t>& bytes) {
  BinaryReader r(bytes, "master.zsx");
  SmashCatalog c;
  c.Read(r);
  // Bytes left over would mean that the reader and the file disagree about the layout, even if the
  // fields looked right.
  EXPECT_TRUE(r.AtEnd());
  return c;
}

void WriteSpawn(BinaryWriter& w, int32_t count) {
  // Four x, y pairs in file order: loc, locRange, traj and trajRange. Eight different values make
  // swapped fields visible.
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}) w.Write(f);
  w.Write(int32_t{SmashSpawn::TYPE_DUST});
  w.Write(int32_t{SmashSpawn::PARTICLE_IDX_90HP});
  w.Write(count);
  w.Write(0.75f);
}

TEST(SmashFile, ReadsFieldsInFileOrder) {
  BinaryWriter w;
  w.Write(int32_t{1});
  w.Write("barrel");
  w.Write(int32_t{12});
  w.Write(16.0f);
  w.Write(24.0f);
  // The number of spawns comes after the size and directly before the spawn records.
  w.Write(int32_t{1});
  WriteSpawn(w, 5);
  const SmashCatalog c = ReadBytes(w.Bytes());
  ASSERT_EQ(c.smash.size(), 1u);
  const SmashDef& d = c.smash[0];
  EXPECT_EQ(d.name, "barrel");
  EXPECT_EQ(d.image, 12);
  EXPECT_EQ(d.size, Vector2(16, 24));
  EXPECT_EQ(d.totalSpawns, 1);
  const SmashSpawn& s = d.spawn[0];
  EXPECT_EQ(s.loc, Vector2(1, 2));
  EXPECT_EQ(s.locRange, Vector2(3, 4));
  EXPECT_EQ(s.traj, Vector2(5, 6));
  EXPECT_EQ(s.trajRange, Vector2(7, 8));
  EXPECT_EQ(s.type, SmashSpawn::TYPE_DUST);
  EXPECT_EQ(s.idx, SmashSpawn::PARTICLE_IDX_90HP);
  EXPECT_EQ(s.count, 5);
  EXPECT_EQ(s.rotation, 0.75f);
  // Entries beyond the stored spawns are not read and keep the default count of 1, not 0.
  for (int i = 1; i < SmashDef::TOTAL_SPAWNS; ++i) EXPECT_EQ(d.spawn[i].count, 1) << i;
}

TEST(SmashFile, CountBelowOneSpawnsOnce) {
  for (int32_t stored : {0, -1, -2147483647 - 1, 1, 2}) {
    BinaryWriter w;
    w.Write(int32_t{1});
    w.Write("pot");
    w.Write(int32_t{0});
    w.Write(1.0f);
    w.Write(1.0f);
    w.Write(int32_t{1});
    WriteSpawn(w, stored);
    // Counts below 1 are raised to 1, down to the lowest int32, while 1 and 2 come back unchanged.
    EXPECT_EQ(ReadBytes(w.Bytes()).smash[0].spawn[0].count, stored < 1 ? 1 : stored) << stored;
  }
}

TEST(SmashFile, WriteReadRoundTrip) {
  const SmashCatalog built = BuildCatalog();
  const std::vector<uint8_t> bytes = SmashWriter::ToBytes(built);
  const SmashCatalog read = ReadBytes(bytes);
  ASSERT_EQ(read.smash.size(), 2u);
  EXPECT_EQ(read.smash[0], built.smash[0]);
  EXPECT_EQ(read.smash[1], built.smash[1]);
  EXPECT_EQ(read.smash[1].totalSpawns, 0);
  // Writing the catalogue again must give identical bytes, which also covers anything the equality
  // operator might not compare.
  EXPECT_EQ(SmashWriter::ToBytes(read), bytes);

  // The process id in the folder name keeps test runs at the same time from sharing files.
  const fs::path dir = fs::temp_directory_path() / ("vi_smash_" + std::to_string(getpid()));
  const std::string path = (dir / "smash" / "data" / "master.zsx").string();
  // Nothing here creates the folders, so WriteFile has to make the whole path itself.
  ASSERT_TRUE(SmashWriter::WriteFile(path, built));
  SmashCatalog fromFile;
  fromFile.Read(path);
  EXPECT_EQ(fromFile.smash, built.smash);
  // The shared reader must be released once a load by path ends; the same is checked after a
  // failed open below.
  EXPECT_EQ(FileMgr::reader, nullptr);
  fs::remove_all(dir);
}

TEST(SmashFile, BadInputFailsAndKeepsTheCatalogue) {
  const std::vector<uint8_t> full = SmashWriter::ToBytes(BuildCatalog());
  SmashCatalog c = BuildCatalog();
  // Tries every length from empty to one byte short. The counts stand ahead of their records, so
  // no shortened file can pass as a smaller valid one.
  for (size_t n = 0; n < full.size(); ++n) {
    BinaryReader r(std::vector<uint8_t>(full.begin(), full.begin() + n), "master.zsx");
    try {
      c.Read(r);
      ADD_FAILURE() << "a file cut to " << n << " bytes was accepted";
    } catch (const DataError& e) {
      EXPECT_TRUE(HoldsAll(e.what(), {"master.zsx: ", "field '"})) << e.what();
    }
  }

  struct Case {
    const char* what;
    int32_t defCount;
    int32_t spawnCount;
    int spawnsStored;
    const char* message;
  };
  // Each row isolates one cause: all 33 spawns are really stored, so the count itself is refused
  // and not missing data, while the third row claims 2 spawns and stores 1.
  const Case cases[] = {
      {"33 spawns", 1, 33, 33, "33 spawns"},
      {"negative spawn count", 1, -1, 0, "negative count"},
      {"spawn count past the data", 1, 2, 1, "too large"},
      {"negative definition count", -5, 0, 0, "negative count"},
      {"definition count past the data", 1000, 0, 0, "too large"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BinaryWriter w;
    // One definition is written whatever this count says, so 1000 runs past the data.
    w.Write(k.defCount);
    w.Write("box");
    w.Write(int32_t{1});
    w.Write(1.0f);
    w.Write(1.0f);
    w.Write(k.spawnCount);
    for (int i = 0; i < k.spawnsStored; ++i) WriteSpawn(w, 1);
    BinaryReader r(w.Bytes(), "master.zsx");
    try {
      c.Read(r);
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.Source(), "master.zsx");
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
  }
  // The same catalogue went through all the failed reads above, so a partial change by any of them
  // would show here.
  EXPECT_EQ(c.smash, BuildCatalog().smash);

  EXPECT_THROW(c.Read("no/such/folder/master.zsx"), FileNotFoundError);
  EXPECT_EQ(c.smash, BuildCatalog().smash);
  EXPECT_EQ(FileMgr::reader, nullptr);
}

}  // namespace
