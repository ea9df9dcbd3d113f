/*
 * Exercises binary serialisation and whole-file reading and writing. The reader tests build a
 * buffer with BinaryWriter or from literal bytes, hand it to a BinaryReader with a source name,
 * and check the values, the position and the DataError raised for bad input. Where a length or
 * count claims too much, an AllocScope around the read limits what may be allocated before the
 * refusal. The file tests run in a temporary folder made per test and compare its listing and
 * contents after writes that succeed or fail.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "tests/support/AllocCounter.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// BinaryReader / BinaryWriter

TEST(BinaryReader, RoundTripsEveryType) {
  // The prefix carries seven bits per byte, so one byte reaches 127, two reach 16383, and 20000
  // needs a third.
  const std::string longText(20000, 'x');  // three-byte length prefix
  const std::string text127(127, 'a');     // largest one-byte prefix
  const std::string text128(128, 'b');     // smallest two-byte prefix
  const float negZero = -0.0f;
  BinaryWriter w;
  w.Write(uint8_t{0xFE});
  w.WriteSByte(-5);
  w.Write(true);
  w.Write(false);
  w.Write(int16_t{-12345});
  w.Write(uint16_t{54321});
  w.Write(int32_t{INT32_MIN});
  w.Write(uint32_t{0xDEADBEEF});
  w.Write(int64_t{INT64_MIN + 7});
  w.Write(uint64_t{0x0123456789ABCDEFull});
  w.Write(3.25f);
  w.Write(negZero);
  w.Write(std::numeric_limits<float>::infinity());
  w.Write(std::numeric_limits<float>::quiet_NaN());
  w.Write(-1.0e300);
  w.Write(Vector2(1.5f, -2.5f));
  // A string literal converts to bool more readily than to std::string_view, so these two writes
  // also check that a literal picks a text overload and not the bool one.
  w.Write("");
  w.Write("Grüße, 勇者");
  w.Write(std::string_view(text127));
  w.Write(std::string_view(text128));
  w.Write(std::string_view(longText));
  const uint8_t raw[] = {9, 8, 7};
  w.WriteBytes(raw, sizeof raw);

  // The stream holds no type tags, so the reads must follow the writes in the same order and with
  // the same widths.
  BinaryReader r(w.Bytes(), "roundtrip.bin");
  EXPECT_EQ(r.ReadByte(), 0xFE);
  EXPECT_EQ(r.ReadSByte(), -5);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_EQ(r.ReadInt16(), -12345);
  EXPECT_EQ(r.ReadUInt16(), 54321);
  EXPECT_EQ(r.ReadInt32(), INT32_MIN);
  EXPECT_EQ(r.ReadUInt32(), 0xDEADBEEFu);
  EXPECT_EQ(r.ReadInt64(), INT64_MIN + 7);
  EXPECT_EQ(r.ReadUInt64(), 0x0123456789ABCDEFull);
  EXPECT_EQ(r.ReadSingle(), 3.25f);
  const float z = r.ReadSingle();
  // Negative zero equals positive zero under ==, so the sign bit needs a check of its own.
  EXPECT_EQ(z, 0.0f);
  EXPECT_TRUE(std::signbit(z));
  EXPECT_TRUE(std::isinf(r.ReadSingle()));
  EXPECT_TRUE(std::isnan(r.ReadSingle()));
  EXPECT_EQ(r.ReadDouble(), -1.0e300);
  EXPECT_EQ(r.ReadVector2(), Vector2(1.5f, -2.5f));
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadString(), "Grüße, 勇者");
  EXPECT_EQ(r.ReadString(), text127);
  EXPECT_EQ(r.ReadString(), text128);
  EXPECT_EQ(r.ReadString(), longText);
  EXPECT_EQ(r.ReadBytes(3), std::vector<uint8_t>({9, 8, 7}));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(BinaryReader, LittleEndianLayoutAndSevenBitPrefix) {
  BinaryWriter w;
  w.Write(int32_t{0x01020304});
  w.Write(std::string_view(std::string(300, 'q')));
  const std::vector<uint8_t>& b = w.Bytes();
  ASSERT_GE(b.size(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 6),
            std::vector<uint8_t>({0x04, 0x03, 0x02, 0x01, 0xAC, 0x02}));  // 300 = 0x2C | 0x80, 0x02
  EXPECT_EQ(b.size(), 4u + 2u + 300u);
}

// One field of a record for the truncation test: writes itself and reads
// itself back.
struct Field {
  const char* name;
  std::function<void(BinaryWriter&)> write;
  std::function<void(BinaryReader&)> read;
};

// Cuts the record at every byte position inside every field. starts[i] is the offset of field i,
// so the cuts run from starts[i], where none of the field is present, to starts[i + 1] - 1, where
// only its last byte is missing. The int32 field, for one, gets four cuts, with 0 to 3 of its
// bytes left.
TEST(BinaryReader, TruncationInsideAnyFieldNamesFileAndFieldOffset) {
  const std::vector<Field> fields = {
      {"byte", [](BinaryWriter& w) { w.Write(uint8_t{1}); }, [](BinaryReader& r) { r.ReadByte(); }},
      {"sbyte", [](BinaryWriter& w) { w.WriteSByte(-1); }, [](BinaryReader& r) { r.ReadSByte(); }},
      {"bool", [](BinaryWriter& w) { w.Write(true); }, [](BinaryReader& r) { r.ReadBoolean(); }},
      {"int16", [](BinaryWriter& w) { w.Write(int16_t{2}); }, [](BinaryReader& r) { r.ReadInt16(); }},
      {"uint16", [](BinaryWriter& w) { w.Write(uint16_t{3}); }, [](BinaryReader& r) { r.ReadUInt16(); }},
      {"int32", [](BinaryWriter& w) { w.Write(int32_t{4}); }, [](BinaryReader& r) { r.ReadInt32(); }},
      {"uint32", [](BinaryWriter& w) { w.Write(uint32_t{5}); }, [](BinaryReader& r) { r.ReadUInt32(); }},
      {"int64", [](BinaryWriter& w) { w.Write(int64_t{6}); }, [](BinaryReader& r) { r.ReadInt64(); }},
      {"uint64", [](BinaryWriter& w) { w.Write(uint64_t{7}); }, [](BinaryReader& r) { r.ReadUInt64(); }},
      {"single", [](BinaryWriter& w) { w.Write(8.0f); }, [](BinaryReader& r) { r.ReadSingle(); }},
      {"double", [](BinaryWriter& w) { w.Write(9.0); }, [](BinaryReader& r) { r.ReadDouble(); }},
      {"vector2", [](BinaryWriter& w) { w.Write(Vector2(1, 2)); }, [](BinaryReader& r) { r.ReadVector2(); }},
      {"string", [](BinaryWriter& w) { w.Write(std::string_view(std::string(200, 's'))); },
       [](BinaryReader& r) { r.ReadString(); }},
      {"bytes", [](BinaryWriter& w) { w.WriteBytes("abcd", 4); }, [](BinaryReader& r) { r.ReadBytes(4); }},
      {"count", [](BinaryWriter& w) { w.Write(int32_t{0}); }, [](BinaryReader& r) { r.ReadCount(4); }},
      {"ranged", [](BinaryWriter& w) { w.Write(int32_t{3}); },
       [](BinaryReader& r) { r.ReadInt32InRange(0, 9, "kind"); }},
  };
  BinaryWriter w;
  std::vector<size_t> starts;
  for (const Field& f : fields) {
    starts.push_back(w.Size());
    f.write(w);
  }
  // The end of the last field, so that starts[i + 1] exists for the last i as well.
  starts.push_back(w.Size());
  const std::vector<uint8_t> all = w.Bytes();

  // The whole record reads cleanly.
  {
    BinaryReader r(all, "record.dat");
    for (const Field& f : fields) f.read(r);
    EXPECT_TRUE(r.AtEnd());
  }
  // Cut inside every field: the fields before it read, it throws at its start.
  for (size_t i = 0; i < fields.size(); ++i) {
    for (size_t cut = starts[i]; cut < starts[i + 1]; ++cut) {
      BinaryReader r(std::vector<uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut)),
                     "record.dat");
      // These reads stand outside the try block, so an exception from an earlier field fails the
      // test and cannot pass for the expected one.
      for (size_t j = 0; j < i; ++j) fields[j].read(r);
      try {
        fields[i].read(r);
        ADD_FAILURE() << fields[i].name << " cut at " << cut << " did not throw";
      } catch (const DataError& e) {
        EXPECT_EQ(e.Source(), "record.dat");
        // The offset is the start of the field and not the place where the bytes ran out: a string
        // cut in its text still reports the offset of its length prefix.
        EXPECT_EQ(e.Offset(), starts[i]) << fields[i].name << " cut at " << cut;
        const std::string msg = e.what();
        EXPECT_EQ(msg.rfind("record.dat: ", 0), 0u) << msg;
        const std::string tail = " at offset " + std::to_string(starts[i]);
        // The size test comes first because the unsigned subtraction would wrap if the message
        // were shorter than the tail.
        EXPECT_TRUE(msg.size() >= tail.size() && msg.compare(msg.size() - tail.size(), tail.size(), tail) == 0)
            << msg;
      }
    }
  }
}

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

TEST(BinaryReader, StringLengthPrefixLimits) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
  };
  // Each prefix byte adds seven bits, lowest first, and its top bit says that another byte
  // follows. Four 0xFF bytes give 28 set bits; a fifth of 0x07 makes INT32_MAX, while 0x0F makes
  // 2^32 - 1, too large for an int32. Spare zero groups are accepted within five bytes, so 0x81
  // 0x80 0x80 0x80 0x00 reads as 1.
  const Case cases[] = {
      {"six-byte prefix", Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), false},
      {"five bytes, all continuing", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), false},
      {"five bytes above INT32_MAX", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), false},
      {"INT32_MAX with nothing after it", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07}), false},
      {"prefix cut short", Bytes({0x80}), false},
      {"longer than what is left", Bytes({0x05, 'a', 'b'}), false},
      {"five-byte prefix of 1", Bytes({0x81, 0x80, 0x80, 0x80, 0x00, 'z'}), true},
  };
  for (const Case& c : cases) {
    BinaryReader r(c.bytes, "strings.dat");
    if (c.ok) {
      EXPECT_EQ(r.ReadString(), "z") << c.what;
      continue;
    }
    // Opened after the reader exists, so building the reader is not counted.
    AllocScope scope;
    EXPECT_THROW(r.ReadString(), DataError) << c.what;
    // Only the error message is allocated, never a buffer of the claimed size.
    EXPECT_LT(scope.Bytes(), 4096) << c.what;
    // A refused string leaves the position at its prefix, not after it.
    EXPECT_EQ(r.Position(), 0u) << c.what;
  }
}

TEST(BinaryReader, CountsMustFitTheBytesLeft) {
  // Builds a reader over a count followed by trailing zero bytes, the room that ReadCount weighs
  // against count times element size.
  auto reader = [](int32_t count, size_t trailing) {
    BinaryWriter w;
    w.Write(count);
    std::vector<uint8_t> pad(trailing, 0);
    w.WriteBytes(pad.data(), pad.size());
    return BinaryReader(w.Bytes(), "counts.dat");
  };
  {
    BinaryReader r = reader(3, 12);
    EXPECT_EQ(r.ReadCount(4), 3);  // exactly fits
  }
  {
    BinaryReader r = reader(4, 12);
    EXPECT_THROW(r.ReadCount(4), DataError);
  }
  {
    BinaryReader r = reader(0, 0);
    // Zero elements fit in zero bytes, even at 100 bytes each.
    EXPECT_EQ(r.ReadCount(100), 0);
  }
  {
    BinaryReader r = reader(-1, 100);
    EXPECT_THROW(r.ReadCount(1), DataError);
  }
  {
    // Huge element size: no overflow of count x size.
    BinaryReader r = reader(3, 100);
    EXPECT_THROW(r.ReadCount(std::numeric_limits<size_t>::max() / 2), DataError);
  }
  {
    BinaryReader r = reader(INT32_MAX, 16);
    AllocScope scope;
    try {
      r.ReadCount(1);
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.Offset(), 0u);
      EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos) << e.what();
    }
    EXPECT_LT(scope.Bytes(), 4096);
  }
}

TEST(BinaryReader, RangeChecksAndSeek) {
  BinaryWriter w;
  w.Write(int32_t{7});
  w.Write(int32_t{-1});
  BinaryReader r(w.Bytes(), "range.dat");
  // Both bounds are inclusive: 7 passes a range of 0 to 7.
  EXPECT_EQ(r.ReadInt32InRange(0, 7, "kind"), 7);
  try {
    r.ReadInt32InRange(0, 7, "kind");
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.Offset(), 4u);
    EXPECT_NE(std::string(e.what()).find("kind"), std::string::npos) << e.what();
  }

  // The end, 8, is a valid position with nothing to read; 9 is refused and leaves the position at
  // 8.
  r.Seek(8);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_THROW(r.ReadByte(), DataError);
  EXPECT_THROW(r.Seek(9), DataError);
  EXPECT_EQ(r.Position(), 8u);
  r.Seek(4);
  EXPECT_EQ(r.ReadInt32(), -1);
}

TEST(BinaryReader, ReadBytesBeyondTheEndDoesNotAllocate) {
  BinaryReader r(Bytes({1, 2, 3}), "bytes.dat");
  AllocScope scope;
  // size_t{1} keeps the shift out of int, where shifting by 40 would be undefined. The request for
  // 2^40 bytes must be refused before a buffer of that size is made.
  EXPECT_THROW(r.ReadBytes(size_t{1} << 40), DataError);
  EXPECT_LT(scope.Bytes(), 4096);
}

// ---------------------------------------------------------------------------
// Files

class FileMgrFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vi_filemgr_XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so tmpl is the real path only
    // after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // Runs even when an assertion left the test early, so an open reader or an installed sink does
    // not carry over to the next test.
    FileMgr::Close();
    GameConsole::SetSink(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A missing file gives an empty vector, just as an empty file does, so a test that must tell
  // them apart has to check existence too.
  static std::vector<uint8_t> Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Sorted because directory iteration has no defined order. Folders are listed too, and a
  // leftover temporary file anywhere below dir would show up as an extra name.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir;
};

std::vector<std::string> logged;
void Capture(std::string_view line) { logged.emplace_back(line); }

TEST_F(FileMgrFiles, WriteFileAtomicReplacesContentsAndLeavesNoTemporaryFile) {
  const fs::path target = dir / "save" / "slot" / "dat0.slv";  // folders created on the way
  ASSERT_TRUE(FileMgr::WriteFileAtomic(target.string(), Bytes({1, 2, 3, 4, 5})));
  EXPECT_EQ(Slurp(target), Bytes({1, 2, 3, 4, 5}));
  // One byte over five: a write that kept the old length would leave 2, 3, 4, 5 behind.
  ASSERT_TRUE(FileMgr::WriteFileAtomic(target.string(), Bytes({9})));
  EXPECT_EQ(Slurp(target), Bytes({9}));
  ASSERT_TRUE(FileMgr::WriteFileAtomic(target.string(), nullptr, 0));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"save", "save/slot", "save/slot/dat0.slv"}));
}

TEST_F(FileMgrFiles, WriteFileAtomicUnderARegularFileFailsAndTouchesNothing) {
  // A regular file sits where both writes need a folder: as the direct parent in the first, and
  // one level higher in the second, where "sub" would have to be created.
  const fs::path blocker = dir / "config";
  { std::ofstream(blocker, std::ios::binary) << "keep me"; }
  logged.clear();
  GameConsole::SetSink(&Capture);
  EXPECT_FALSE(FileMgr::WriteFileAtomic((blocker / "config.ini").string(), Bytes({1, 2})));
  EXPECT_FALSE(FileMgr::WriteFileAtomic((blocker / "sub" / "config.ini").string(), Bytes({1, 2})));
  GameConsole::SetSink(nullptr);
  EXPECT_EQ(logged.size(), 2u);
  for (const std::string& line : logged) EXPECT_NE(line.find("config.ini"), std::string::npos) << line;
  EXPECT_EQ(Slurp(blocker), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_EQ(Listing(), std::vector<std::string>{"config"});
}

TEST_F(FileMgrFiles, WriteFileAtomicOverAFolderFailsAndRemovesItsTemporaryFile) {
  // The rename step fails: the target is a non-empty folder.
  const fs::path target = dir / "taken";
  fs::create_directories(target / "inside");
  logged.clear();
  GameConsole::SetSink(&Capture);
  EXPECT_FALSE(FileMgr::WriteFileAtomic(target.string(), Bytes({1})));
  GameConsole::SetSink(nullptr);
  EXPECT_EQ(logged.size(), 1u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"taken", "taken/inside"}));
}

TEST_F(FileMgrFiles, OpenReadsTheWholeFileIntoTheSharedReader) {
  const fs::path file = dir / "data.bin";
  BinaryWriter w;
  w.Write(int32_t{42});
  w.Write("name");
  ASSERT_TRUE(FileMgr::WriteFileAtomic(file.string(), w.Bytes()));

  // Open fills the static reader and Close resets it to null. The failed Open calls further down
  // start from null and must leave it so.
  FileMgr::Open(file.string());
  ASSERT_NE(FileMgr::reader, nullptr);
  EXPECT_EQ(FileMgr::reader->Name(), file.string());
  EXPECT_EQ(FileMgr::reader->ReadInt32(), 42);
  EXPECT_EQ(FileMgr::reader->ReadString(), "name");
  EXPECT_TRUE(FileMgr::reader->AtEnd());
  FileMgr::Close();
  EXPECT_EQ(FileMgr::reader, nullptr);

  EXPECT_THROW(FileMgr::Open((dir / "missing.bin").string()), FileNotFoundError);
  EXPECT_EQ(FileMgr::reader, nullptr);
  EXPECT_THROW(FileMgr::Open(dir.string()), FileNotFoundError);  // a folder is not a file

  std::vector<uint8_t> out;
  EXPECT_TRUE(FileMgr::ReadFile(file.string(), out));
  EXPECT_EQ(out, w.Bytes());
  // Unlike Open, ReadFile reports a missing file by returning false.
  EXPECT_FALSE(FileMgr::ReadFile((dir / "missing.bin").string(), out));
}

}  // namespace
