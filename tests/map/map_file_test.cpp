// The map file: record layouts decided by the sheet list, the run-length
// grids, the sequences block, the draw-grid binning, replacing a map by a
// second read, rejecting bad files without touching the loaded map, and the
// writer's round trip.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "map/Map.h"
#include "map/MapSheets.h"
#include "shell/Content.h"
#include "tests/map/MapFixtures.h"
#include "tools/formats/MapWriter.h"

namespace fs = std::filesystem;
using namespace maptest;

namespace {

// Hand-written map bytes, independent of the writer.
class Raw {
 public:
  // A map file opens with the grid's width and height in cells. The calls that follow must keep
  // the file's order: a count and records for layers 0 to 18, the spawn records, the collision
  // grid, the area grid, then the sequences.
  Raw(int x, int y) {
    w.Write(int32_t(x));
    w.Write(int32_t(y));
  }
  // Serves for record counts and also for bare grid markers: -1 ends a column, and -2 gives the
  // reader a negative run length to reject.
  void Count(int n) { w.Write(int32_t(n)); }
  // The part shared by the records of layers 0 to 18. The rotation 0.25 and scaling (1, 2) are
  // fixed so that the tests can check them after the read. Text and number, where the sheet calls
  // for them, come next through Extras.
  void SegHead(int idx, Vector2 loc, const std::string& sheet) {
    w.Write(int32_t(idx));
    w.Write(loc);
    w.Write(0.25f);
    w.Write(Vector2(1, 2));
    w.Write(std::string_view(sheet));
  }
  // Only some cells have these two fields, and nothing in the record says so. Writing them for a
  // cell that has none, or leaving them out where they belong, shifts the start of the next
  // record.
  void Extras(const std::string& s, int i) {
    w.Write(std::string_view(s));
    w.Write(int32_t(i));
  }
  // A layer without records is just a zero count. Passing 18 after layer 0 leaves the spawn count
  // still to be written; passing 20 from the start covers it too.
  void EmptyLayers(int n) {
    for (int i = 0; i < n; ++i) Count(0);
  }
  // Both grids with every column empty.
  void EmptyGrids(int columns) {
    // Twice the column count, because the collision grid and the area grid follow each other with
    // the same shape.
    for (int i = 0; i < 2 * columns; ++i) Count(-1);
  }
  // One run inside a grid column: a 32-bit length and then the one-byte value to repeat.
  void Run(int len, uint8_t v) {
    w.Write(int32_t(len));
    w.Write(v);
  }
  BinaryReader Reader() const { return BinaryReader(w.Bytes(), "map/data/test.zax"); }
  BinaryWriter w;
};

// A one-record layer 0 followed by a plain record, in a 1 x 1 map.
std::vector<uint8_t> OneRecord(const std::string& sheet, int idx, std::optional<std::pair<std::string, int>> extras) {
  // The plain record after the tested one acts as a probe. If the reader takes too many or too few
  // bytes for the first record, the second comes back with the wrong idx, loc or sheet, or the
  // read fails.
  Raw r(1, 1);
  r.Count(2);
  r.SegHead(idx, Vector2(10, 20), sheet);
  if (extras) r.Extras(extras->first, extras->second);
  r.SegHead(2, Vector2(5, 6), "plain");
  r.EmptyLayers(18);
  r.Count(0);  // spawn records
  r.EmptyGrids(1);
  r.Count(0);  // sequences
  return r.w.Bytes();
}

Map ReadBytes(const std::vector<uint8_t>& bytes, const std::vector<std::unique_ptr<XTexture>>& sheets) {
  Map m;
  BinaryReader reader(bytes, "map/data/test.zax");
  // Parse errors are not caught here, so a DataError ends the calling test. Use ErrorOf where a
  // failure is expected.
  m.Read(reader, MapSheets(sheets));
  return m;
}

// A map with something of everything, for round trips and second reads.
Map RichMap(int seed) {
  // The seed changes the grid width, cell values, names, the trigger's position and the number of
  // fog segments, so two maps with different seeds can be told apart after one replaces the other.
  Map m;
  m.AllocGrid(7 + seed, 9);
  for (int x = 0; x < m.xUnits; ++x)
    for (int y = 0; y < m.yUnits; ++y) {
      // Gives full cells, ledges and empty cells in one grid. With seed 0, cell (1, 2) gives 3 + 2
      // = 5 and is full, (0, 7) gives 7 and is a ledge as y > 6, and (0, 1) stays 0.
      m.GetCell(x, y).col = (x * 3 + y + seed) % 5 == 0 ? Map::COL_FULL : (y > 6 ? Map::COL_LEDGE : 0);
      m.GetCell(x, y).layer = x > 3 ? Map::LAYER_DUNGEON + seed : 0;
    }
  Seg a = MakeSeg("mapsheet", CELL_TRIGGER, Vector2(100.5f + static_cast<float>(seed), 64));
  a.strFlag = "door" + std::to_string(seed);
  a.intFlag = 3;
  a.rotation = 0.5f;
  a.scaling = Vector2(-1, 2);
  // Segment 0 of the mid layer, the one the sequence poses below move by ID. The plain segment
  // after it is number 1, so ID 2 is the first one outside the layer.
  m.layer[Layer::O_MID].seg.push_back(a);
  m.layer[Layer::O_MID].seg.push_back(MakeSeg("plain", 1, Vector2(7, 8)));
  Seg c = MakeSeg("charsheet", 1, Vector2(-40, 3300));
  // Empty text is kept on a character sheet, while on a map sheet it reads back as no text. With
  // "" on a map cell the round trip would not compare equal.
  c.strFlag = "";
  c.intFlag = 9;
  m.layer[Layer::I_BACK_2].seg.push_back(c);
  Seg candles = MakeSeg("mapsheet", CELL_CANDLES, Vector2(500, 500));
  candles.strFlag = "boss tree";
  // The reader forces -1 on boss candles whatever the file holds, so another number here would be
  // lost in a round trip.
  candles.intFlag = -1;
  m.layer[Layer::I_MID].seg.push_back(candles);
  for (int i = 0; i < seed; ++i) m.layer[Layer::O_FORE_5].seg.push_back(MakeSeg("mapsheet", CELL_FOG, Vector2(1, 1)));
  // Spawn records have a layout of their own, without rotation or scaling, so both are left as
  // MakeSeg sets them.
  Seg spawn = MakeSeg("skeleton", 0, Vector2(900, 1500));
  spawn.intFlag = 1;
  spawn.strFlag = "flag door1\nboss tree";
  m.layer[Layer::LAYER_ENTITIES].seg.push_back(spawn);

  Sequence seq;
  seq.name = "door" + std::to_string(seed);
  // States come in pairs, a start and an end pose for each node, so two states make one node. The
  // reader rejects an odd count and a count of zero.
  seq.states.resize(2);
  seq.states[0].layer[Layer::O_MID] = SequenceLayer{{SequenceSeg{0, Vector2(100, 64), Vector2(1, 1), 0}}};
  // The second pose has ID -1 and moves no segment of the layer. The reader accepts it, and its
  // location still counts towards the sequence's center.
  seq.states[1].layer[Layer::O_MID] = SequenceLayer{{SequenceSeg{0, Vector2(100, 0), Vector2(1, 1), 1.5f},
                                                     SequenceSeg{-1, Vector2(0, 0), Vector2(1, 1), 0}}};
  // A patch 2 cells wide and 3 high with its corner at cell (2, 3). Values are stored column by
  // column, at index x * 3 + y, and -1 leaves the map's cell unchanged.
  seq.states[1].colX = 2;
  seq.states[1].colY = 3;
  seq.states[1].colW = 2;
  seq.states[1].colH = 3;
  seq.states[1].col = {0, -1, 1, 0, 0, 2};
  seq.script.text = {"iswooddoor", "setduration 50", ""};
  m.sequenceMgr.sequences.push_back(seq);
  return m;
}

// Returns the DataError's text, or an empty string if the read succeeds. Other exception types
// pass through and fail the test. The caller owns the target and can check afterwards what the
// failed read did to it.
std::string ErrorOf(const std::vector<uint8_t>& bytes, const std::vector<std::unique_ptr<XTexture>>& sheets,
                    Map& target) {
  try {
    BinaryReader reader(bytes, "map/data/test.zax");
    target.Read(reader, MapSheets(sheets));
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// ---------------------------------------------------------------- records

struct RecordCase {
  const char* name;
  const char* sheet;
  int idx;
  // nullopt writes no extra fields at all, which is different from writing empty text and a
  // number.
  std::optional<std::pair<std::string, int>> extras;  // written after the sheet name
  // nullopt means the segment has no text; an empty string means it has text of length zero. The
  // reader keeps the two apart, depending on the sheet.
  std::optional<std::string> strFlag;                 // expected
  int intFlag;
};

// The cases pair a sheet and cell with the fields the file holds for it. Map cells carry text and
// a number only for certain flags, the character sheet carries them for cell 0, and a normal sheet
// has none and accepts even cell 99.
TEST(MapReader, RecordLayoutFollowsTheSheetList) {
  const auto sheets = FixtureSheets();
  const RecordCase cases[] = {
      {"boss candles force -1", "mapsheet", CELL_CANDLES, std::pair<std::string, int>{"boss tree", 7}, "boss tree", -1},
      {"boss candles without text", "mapsheet", CELL_CANDLES, std::pair<std::string, int>{"", 3}, std::nullopt, -1},
      {"map text \"\" is none", "mapsheet", CELL_TRIGGER, std::pair<std::string, int>{"", 5}, std::nullopt, 5},
      {"map text kept", "mapsheet", CELL_TRIGGER, std::pair<std::string, int>{"door1", 2}, "door1", 2},
      {"character \"\" kept", "charsheet", 0, std::pair<std::string, int>{"", 4}, std::string(""), 4},
      {"plain map cell", "mapsheet", CELL_PLAIN, std::nullopt, std::nullopt, 0},
      {"water cell has no fields", "mapsheet", CELL_WATER, std::nullopt, std::nullopt, 0},
      {"normal sheet, any cell", "plain", 99, std::nullopt, std::nullopt, 0},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Map m = ReadBytes(OneRecord(c.sheet, c.idx, c.extras), sheets);
    const auto& segs = m.layer[0].seg;
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].strFlag, c.strFlag);
    EXPECT_EQ(segs[0].intFlag, c.intFlag);
    // The file stores the sheet by name; the index is looked up in the sheet list while reading.
    EXPECT_EQ(segs[0].textureIdx, MapSheets(sheets).Find(c.sheet));
    EXPECT_EQ(segs[0].loc, Vector2(10, 20));
    EXPECT_EQ(segs[0].rotation, 0.25f);
    EXPECT_EQ(segs[0].scaling, Vector2(1, 2));
    // The next record starts where the layout says this one ends.
    EXPECT_EQ(segs[1].idx, 2);
    EXPECT_EQ(segs[1].loc, Vector2(5, 6));
    EXPECT_EQ(segs[1].texture, "plain");
    // Depth is not in the file. The reader fills it in from the default of the layer the record
    // belongs to.
    EXPECT_EQ(segs[1].depth, Layer::DEFAULT_DEPTH[0]);
  }
}

TEST(MapReader, SpawnRecordsAndGridRuns) {
  const auto sheets = FixtureSheets();
  Raw r(3, 4);
  // Layers 0 to 18 are empty, so the count of 1 that follows is the spawn count of layer 19. Its
  // record runs idx, position, number, name, text.
  r.EmptyLayers(19);
  r.Count(1);
  r.w.Write(int32_t(12));
  r.w.Write(Vector2(900, 1500));
  r.w.Write(int32_t(1));
  r.w.Write(std::string_view("skeleton"));
  r.w.Write(std::string_view(""));
  // Collision grid: column 0 ends at once, column 1 is full, column 2 has a
  // run of 2 and then nothing (the rest stays 0).
  r.Count(-1);
  // This run fills all four cells, yet the column still needs its -1. Without it the reader would
  // take the next column's first run as part of this one.
  r.Run(4, 1);
  r.Count(-1);
  // A run of length 0 is allowed and writes nothing, but its value byte must still be consumed.
  // The 9 therefore appears nowhere in the expected grid.
  r.Run(0, 9);
  r.Run(2, 5);
  r.Count(-1);
  // Area grid: column 0 ends at once, column 1 two runs, column 2 ends.
  r.Count(-1);
  r.Run(1, 3);
  r.Run(3, 26);
  r.Count(-1);
  r.Count(-1);
  r.Count(0);
  Map m = ReadBytes(r.w.Bytes(), sheets);

  ASSERT_EQ(m.layer[Layer::LAYER_ENTITIES].seg.size(), 1u);
  const Seg& spawn = m.layer[Layer::LAYER_ENTITIES].seg[0];
  EXPECT_EQ(spawn.idx, 12);
  EXPECT_EQ(spawn.texture, "skeleton");
  EXPECT_EQ(spawn.intFlag, 1);
  // A spawn's empty text stays an empty string and does not become nullopt as it does on a map
  // cell.
  EXPECT_EQ(spawn.strFlag, std::string(""));
  EXPECT_EQ(spawn.textureIdx, 0);

  ASSERT_EQ(m.xUnits, 3);
  ASSERT_EQ(m.yUnits, 4);
  const int cols[3][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {5, 5, 0, 0}};
  const int areas[3][4] = {{0, 0, 0, 0}, {3, 26, 26, 26}, {0, 0, 0, 0}};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 4; ++y) {
      EXPECT_EQ(m.GetCol(x, y), cols[x][y]) << x << "," << y;
      EXPECT_EQ(m.GetLayer(x, y), areas[x][y]) << x << "," << y;
    }
  // Outside the grid both queries answer 0.
  EXPECT_EQ(m.GetCol(-1, 0), 0);
  EXPECT_EQ(m.GetCol(1, 4), 0);
  EXPECT_EQ(m.GetLayer(3, 0), 0);
  EXPECT_EQ(m.GetLayer(1, -1), 0);
}

TEST(MapReader, CellUnderANegativePointIsOutsideTheGrid) {
  // Cells are 64 wide and 32 high, and positions round down. A plain cast to int would cut -1 / 64
  // to 0 and put a point left of the map into column 0. NaN, whose cast to int is undefined, also
  // has to give -1.
  EXPECT_EQ(Map::CellX(-1), -1);
  EXPECT_EQ(Map::CellX(-64), -1);
  EXPECT_EQ(Map::CellX(63.9f), 0);
  EXPECT_EQ(Map::CellX(64), 1);
  EXPECT_EQ(Map::CellY(-0.5f), -1);
  EXPECT_EQ(Map::CellY(32), 1);
  EXPECT_EQ(Map::CellX(std::numeric_limits<float>::quiet_NaN()), -1);
}

// ---------------------------------------------------------------- sequences

TEST(MapReader, SequenceBlockAndScript) {
  const auto sheets = FixtureSheets();
  // Going through the writer and back also runs the script parser, so type and duration below come
  // from the text lines and not from RichMap, which leaves them unset.
  Map m = ReadBytes(MapWriter::ToBytes(RichMap(1), sheets), sheets);
  ASSERT_EQ(m.sequenceMgr.sequences.size(), 1u);
  const Sequence& s = m.sequenceMgr.sequences[0];
  EXPECT_EQ(s.name, "door1");
  EXPECT_EQ(s.Nodes(), 1);
  EXPECT_EQ(s.sequenceType, Sequence::SEQ_WOOD_DOOR);
  // The script gives hundredths of a second: "setduration 50" is 0.5 s.
  EXPECT_FLOAT_EQ(s.duration, 0.5f);
  ASSERT_EQ(s.script.line.size(), 3u);
  // The empty third line still takes a slot, so parsed lines keep the same indices as the text.
  EXPECT_EQ(s.script.line[2].command, SequenceScriptLine::COMMAND_NONE);
  // Mean of the three poses (100, 64), (100, 0) and (0, 0).
  EXPECT_NEAR(s.center.X, 200.0f / 3, 1e-3);
  EXPECT_NEAR(s.center.Y, 64.0f / 3, 1e-3);
  // With a height of 3, (1, 2) is index 1 * 3 + 2 = 5, which holds 2, and (0, 1) is index 1, which
  // holds -1.
  EXPECT_EQ(s.states[1].GetPatch(1, 2), 2);
  EXPECT_EQ(s.states[1].GetPatch(0, 1), -1);
}

TEST(MapSequences, ScriptLines) {
  struct Case {
    const char* line;
    int command;
    float duration;
    bool taper;
    int type;
  } cases[] = {
      {"setduration 150", SequenceScript::COMMAND_SET_DURATION, 1.5f, false, Sequence::SEQ_NONE},
      // No usable number: the 2 s default stays (a zero would divide the
      // blend by zero).
      {"setduration", SequenceScript::COMMAND_SET_DURATION, 2, false, Sequence::SEQ_NONE},
      {"setduration x5", SequenceScript::COMMAND_SET_DURATION, 2, false, Sequence::SEQ_NONE},
      {"setduration 0", SequenceScript::COMMAND_SET_DURATION, 2, false, Sequence::SEQ_NONE},
      {"setduration -50", SequenceScript::COMMAND_SET_DURATION, 2, false, Sequence::SEQ_NONE},
      {"taper", SequenceScript::COMMAND_TAPER, 2, true, Sequence::SEQ_NONE},
      {"isladder", SequenceScript::COMMAND_IS_LADDER, 2, false, Sequence::SEQ_LADDER},
      {"isstonedoor", SequenceScript::COMMAND_IS_STONE_DOOR, 2, false, Sequence::SEQ_STONE_DOOR},
      {"settrigo", SequenceScript::COMMAND_SET_TRIGO, 2, false, Sequence::SEQ_NONE},
      {"stop", SequenceScript::COMMAND_STOP, 2, false, Sequence::SEQ_NONE},
      {"wobble 3", SequenceScriptLine::COMMAND_NONE, 2, false, Sequence::SEQ_NONE},
      {"", SequenceScriptLine::COMMAND_NONE, 2, false, Sequence::SEQ_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh sequence for each line, so that duration, taper and type start from their defaults.
    // A bad number still records the command and only leaves the duration alone.
    Sequence s;
    s.script.text = {c.line};
    s.ParseScript();
    EXPECT_EQ(s.script.line[0].command, c.command);
    EXPECT_FLOAT_EQ(s.duration, c.duration);
    EXPECT_EQ(s.taper, c.taper);
    EXPECT_EQ(s.sequenceType, c.type);
  }
}

TEST(MapSequences, ResetSnapsToTheFirstStartPose) {
  const auto sheets = FixtureSheets();
  Map m = ReadBytes(MapWriter::ToBytes(RichMap(1), sheets), sheets);
  // Node 0 starts with segment 0 of the mid layer at (100, 64); move it away
  // and patch the grid as an end state would, then reset.
  Sequence& s = m.sequenceMgr.sequences[0];
  s.states[0].colX = 1;
  s.states[0].colY = 1;
  s.states[0].colW = 1;
  s.states[0].colH = 2;
  // A patch one cell wide and two high at (1, 1): the first value goes to cell (1, 1), and the -1
  // belongs to (1, 2).
  s.states[0].col = {Map::COL_FULL, -1};
  m.layer[Layer::O_MID].seg[0].loc = Vector2(0, 0);
  m.GetCell(1, 2).col = 7;
  // Values that differ from the reset ones, so the checks below can see that Reset put both back.
  s.playNode = 3;
  s.playState = Sequence::STATE_ON;
  m.Reset();
  EXPECT_EQ(m.layer[Layer::O_MID].seg[0].loc, Vector2(100, 64));
  EXPECT_EQ(m.GetCol(1, 1), Map::COL_FULL);
  EXPECT_EQ(m.GetCol(1, 2), 7);  // -1 leaves the cell alone
  EXPECT_EQ(s.playNode, 0);
  EXPECT_EQ(s.playState, Sequence::STATE_OFF);
}

// ---------------------------------------------------------------- chunks

TEST(MapGridTest, ChunkBinning) {
  Map m;
  m.AllocGrid(120, 60);  // 3 x 2 chunks: 120 / 50 + 1, 60 / 50 + 1
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vector2 loc;
    int cx, cy;  // -1: in no chunk
  } cases[] = {
      {{3199.9f, 0}, 0, 0},       {{3200, 0}, 1, 0},          {{-1, 0}, -1, -1},   {{0, -1}, -1, -1},
      {{-3199, 100}, -1, -1},     {{0, 1599.9f}, 0, 0},       {{0, 1600}, 0, 1},   {{9599, 3199}, 2, 1},
      {{9600, 0}, -1, -1},        {{nan, 0}, -1, -1},         {{1e30f, 1e30f}, -1, -1},
  };
  // Pushed in case order, so a segment's index in the layer is also its case number. The point at
  // -3199 would land in chunk 0 if the division cut towards zero, and 1e30 does not fit an int.
  for (const Case& c : cases) m.layer[Layer::O_MID].seg.push_back(MakeSeg("plain", 0, c.loc));
  // A chunk is 50 x 50 cells, or 3200 x 1600 world units. Three chunks reach x = 9600 although the
  // map's cells end at 120 * 64 = 7680, so a segment at x = 9599 still has a chunk.
  m.mapGrid.Create(m);
  EXPECT_EQ(m.mapGrid.tX, 3);
  EXPECT_EQ(m.mapGrid.tY, 2);
  EXPECT_FALSE(m.mapGrid.needsUpdate);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    int foundX = -1, foundY = -1, times = 0;
    // The search goes one chunk past the grid on each side, which also checks that GetSegs can be
    // asked about chunks outside it.
    for (int x = -1; x <= 3; ++x)
      for (int y = -1; y <= 2; ++y)
        for (int idx : m.mapGrid.GetSegs(x, y, Layer::O_MID))
          if (idx == i) {
            foundX = x;
            foundY = y;
            ++times;
          }
    EXPECT_EQ(foundX, cases[i].cx);
    EXPECT_EQ(foundY, cases[i].cy);
    // A segment listed in two chunks would be visited twice when both are in view.
    EXPECT_LE(times, 1);
  }
  EXPECT_TRUE(m.mapGrid.GetSegs(0, 0, Layer::O_BACK_5).empty());
  // The layers are numbered 0 to 19, so 20 is out of range and must give an empty list.
  EXPECT_TRUE(m.mapGrid.GetSegs(0, 0, 20).empty());
}

// ---------------------------------------------------------------- second read

TEST(MapReader, SecondReadReplacesEverything) {
  const auto sheets = FixtureSheets();
  Map m;
  {
    // The first map is the larger one: 10 columns against 7, and three fog segments against none.
    // Anything the second read failed to clear would show up as a leftover.
    BinaryReader reader(MapWriter::ToBytes(RichMap(3), sheets), "a");
    m.Read(reader, MapSheets(sheets));
  }
  // Building the chunks clears needsUpdate, so finding it set after the second read shows that the
  // read itself asked for a rebuild. Old chunks would hold indices of segments that are gone.
  m.mapGrid.Create(m);
  ASSERT_FALSE(m.mapGrid.needsUpdate);
  ASSERT_EQ(m.layer[Layer::O_FORE_5].seg.size(), 3u);

  const Map second = RichMap(0);
  BinaryReader reader(MapWriter::ToBytes(second, sheets), "b");
  m.Read(reader, MapSheets(sheets));
  EXPECT_TRUE(m.mapGrid.needsUpdate);
  EXPECT_EQ(m.xUnits, second.xUnits);
  EXPECT_EQ(m.yUnits, second.yUnits);
  // Each cell holds both the collision and the area value, so this one comparison covers both
  // grids.
  EXPECT_EQ(m.col, second.col);
  for (int l = 0; l < Layer::TOTAL_LAYERS; ++l) {
    SCOPED_TRACE(l);
    const auto& got = m.layer[static_cast<size_t>(l)].seg;
    const auto& want = second.layer[static_cast<size_t>(l)].seg;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].loc, want[i].loc);
      EXPECT_EQ(got[i].texture, want[i].texture);
      EXPECT_EQ(got[i].strFlag, want[i].strFlag);
    }
  }
  ASSERT_EQ(m.sequenceMgr.sequences.size(), 1u);
  EXPECT_EQ(m.sequenceMgr.sequences[0].name, "door0");
}

// ---------------------------------------------------------------- bad files

TEST(MapReader, BadFilesAreRejectedAndLeaveTheMapAsItWas) {
  const auto sheets = FixtureSheets();
  const std::vector<uint8_t> good = MapWriter::ToBytes(RichMap(2), sheets);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Each of these texts must appear in the error, so that a message leads to the layer, record,
    // column or sequence at fault.
    std::vector<const char*> mentions;
  };
  std::vector<Case> cases;
  {
    Raw r(1, 1);
    // Three empty layers and one good record come first, so the error must count to layer 3,
    // record 1, and not just report the first position.
    r.EmptyLayers(3);
    r.Count(2);
    r.SegHead(0, Vector2(), "plain");
    r.SegHead(0, Vector2(), "nosuch");
    cases.push_back({"unknown sheet", r.w.Bytes(), {"layer 3 record 1", "unknown sheet \"nosuch\""}});
  }
  {
    Raw r(1, 1);
    r.Count(1);
    r.SegHead(CELL_COUNT, Vector2(), "mapsheet");  // the hole
    cases.push_back({"missing map cell", r.w.Bytes(), {"layer 0 record 0", "mapsheet", "cell 12"}});
  }
  {
    Raw r(1, 1);
    r.Count(1);
    r.SegHead(500, Vector2(), "mapsheet");
    cases.push_back({"cell past the sheet", r.w.Bytes(), {"cell 500", "mapsheet"}});
  }
  {
    Raw r(1, 1);
    r.EmptyLayers(6);
    r.Count(-3);
    cases.push_back({"negative count", r.w.Bytes(), {"layer 6", "negative count"}});
  }
  {
    Raw r(0, 5);
    cases.push_back({"empty grid", r.w.Bytes(), {"grid size 0 x 5"}});
  }
  {
    // Ten billion cells, more than a 32-bit int can count. The size has to be refused before the
    // grid is allocated.
    Raw r(100000, 100000);
    cases.push_back({"huge grid", r.w.Bytes(), {"grid size"}});
  }
  {
    Raw r(2, 4);
    r.EmptyLayers(20);
    r.Count(-1);
    // 3 + 2 = 5 cells in a column of 4. Each run fits alone; only their sum goes past the end.
    r.Run(3, 1);
    r.Run(2, 1);
    cases.push_back({"run past the column", r.w.Bytes(), {"collision grid column 1", "passes the column's end"}});
  }
  {
    Raw r(1, 4);
    r.EmptyLayers(20);
    r.Count(-1);
    r.Count(-2);
    cases.push_back({"negative run", r.w.Bytes(), {"area grid column 0", "negative run length -2"}});
  }
  {
    Map bad = RichMap(2);
    bad.sequenceMgr.sequences[0].states[0].layer[Layer::O_MID]->seg[0].ID = 2;  // the layer has 2 segments
    cases.push_back({"pose outside its layer", MapWriter::ToBytes(bad, sheets), {"sequence 0", "segment 2 outside"}});
  }
  {
    Map bad = RichMap(2);
    // With 9 columns the patch starts at column 8 and is 2 wide, so its second column would be 9,
    // one past the last.
    bad.sequenceMgr.sequences[0].states[1].colX = bad.xUnits - 1;  // 2 wide
    cases.push_back({"patch past the grid", MapWriter::ToBytes(bad, sheets), {"sequence 0", "reaches outside"}});
  }
  {
    Map bad = RichMap(2);
    bad.sequenceMgr.sequences[0].states[1].colY = -1;
    cases.push_back({"patch above the grid", MapWriter::ToBytes(bad, sheets), {"reaches outside"}});
  }
  {
    // Empty, but its width alone would be walked two billion times.
    Map bad = RichMap(2);
    SequenceState& st = bad.sequenceMgr.sequences[0].states[1];
    st.colW = 0x7fffffff;
    // Zero height makes the cell count 0, which matches the empty list, so a check of the list's
    // size alone would let the patch through. The width must be checked by itself, and adding it
    // to colX = 2 would overflow an int.
    st.colH = 0;
    st.col.clear();
    cases.push_back({"empty patch of huge width", MapWriter::ToBytes(bad, sheets), {"reaches outside"}});
  }
  {
    Map bad = RichMap(2);
    bad.sequenceMgr.sequences[0].states.resize(3);
    cases.push_back({"odd state count", MapWriter::ToBytes(bad, sheets), {"sequence 0", "has 3 states"}});
    // The copy already stored in the list is made of bytes, so the same map can be changed again
    // for the next case.
    bad.sequenceMgr.sequences[0].states.clear();
    cases.push_back({"no states", MapWriter::ToBytes(bad, sheets), {"sequence 0", "has 0 states"}});
  }
  {
    // The sequences are the last block, so the missing bytes belong to sequence 0 and the layers
    // and grids before it read without error.
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    cases.push_back({"truncated", cut, {"sequence 0"}});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly loaded good map, so damage left by one bad file cannot hide
    // or cause a failure in the next.
    Map m;
    {
      BinaryReader reader(good, "good");
      m.Read(reader, MapSheets(sheets));
    }
    const std::vector<Col> gridBefore = m.col;
    const std::vector<Seg> midBefore = m.layer[Layer::O_MID].seg;
    const std::string error = ErrorOf(c.bytes, sheets, m);
    ASSERT_FALSE(error.empty());
    EXPECT_NE(error.find("map/data/test.zax"), std::string::npos) << error;
    for (const char* text : c.mentions) EXPECT_NE(error.find(text), std::string::npos) << error;
    // Several cases fail late. "run past the column" has already read 20 empty layers by then, so
    // a reader that filled the map as it went would have emptied the mid layer. The map may change
    // only once the whole file has been accepted.
    EXPECT_EQ(m.col, gridBefore);
    EXPECT_EQ(m.layer[Layer::O_MID].seg, midBefore);
    EXPECT_EQ(m.sequenceMgr.sequences.size(), 1u);
  }
}

TEST(MapReader, ReadsTheNamedFileAndNamesItInErrors) {
  const auto sheets = FixtureSheets();
  // The clock value keeps the folder name apart from those of other runs, which may leave files
  // behind when an assertion stops the test before the cleanup.
  const fs::path root = fs::temp_directory_path() /
                        ("vi_map_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  OwnContent content;
  // Read by name takes no sheet list, so the sheets must be in the global tables first. The loop
  // below gives each name its index in the texture list, the same order the writer was given.
  Textures::State().tex = FixtureSheets();
  for (size_t i = 0; i < Textures::State().tex.size(); ++i)
    SheetIndex::State().textures[Textures::State().tex[i]->name] = static_cast<int>(i);
  // The map/data folders do not exist yet; WriteFile has to create them.
  ASSERT_TRUE(MapWriter::WriteFile((root / "map/data/fortress.zax").string(), RichMap(1), sheets));
  Map m;
  m.Read("fortress", root.string());
  EXPECT_EQ(m.xUnits, 8);
  EXPECT_EQ(m.layer[Layer::O_MID].seg[0].strFlag, std::string("door1"));
  EXPECT_THROW(m.Read("missing", root.string()), FileNotFoundError);
  // The shared reader must be released when opening fails too, not only after a good read.
  EXPECT_EQ(FileMgr::reader, nullptr);

  // Just the grid's width of 1 in little-endian order; the file ends before the height.
  const std::vector<uint8_t> bad = {1, 0, 0, 0};
  ASSERT_TRUE(FileMgr::WriteFileAtomic((root / "map/data/bad.zax").string(), bad));
  try {
    m.Read("bad", root.string());
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("map/data/bad.zax"), std::string::npos) << e.what();
  }
  // Still 8 columns (7 + seed 1) from the good file, after both a missing and a broken one.
  EXPECT_EQ(m.xUnits, 8);
  fs::remove_all(root);
}

// ---------------------------------------------------------------- writer

TEST(MapWriterTest, RoundTrip) {
  const auto sheets = FixtureSheets();
  const Map original = RichMap(2);
  const std::vector<uint8_t> bytes = MapWriter::ToBytes(original, sheets);
  const Map back = ReadBytes(bytes, sheets);
  // Equal bytes show that reading loses nothing the writer stores. A field that the writer itself
  // dropped would go unnoticed here, which is why the fields are compared with the original below.
  EXPECT_EQ(MapWriter::ToBytes(back, sheets), bytes);

  EXPECT_EQ(back.col, original.col);
  for (int l = 0; l < Layer::TOTAL_LAYERS; ++l) {
    const auto& a = original.layer[static_cast<size_t>(l)].seg;
    const auto& b = back.layer[static_cast<size_t>(l)].seg;
    ASSERT_EQ(a.size(), b.size()) << l;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(b[i].idx, a[i].idx);
      EXPECT_EQ(b[i].loc, a[i].loc);
      EXPECT_EQ(b[i].rotation, a[i].rotation);
      EXPECT_EQ(b[i].scaling, a[i].scaling);
      EXPECT_EQ(b[i].texture, a[i].texture);
      EXPECT_EQ(b[i].strFlag, a[i].strFlag);
      EXPECT_EQ(b[i].intFlag, a[i].intFlag);
      // Compared with the layer's default and not with the original, since depth is set by the
      // reader.
      EXPECT_EQ(b[i].depth, Layer::DEFAULT_DEPTH[l]);
    }
  }
  const Sequence& s = back.sequenceMgr.sequences[0];
  const Sequence& o = original.sequenceMgr.sequences[0];
  EXPECT_EQ(s.states, o.states);
  EXPECT_EQ(s.script.text, o.script.text);

  // A plain segment's text is not file content: it does not come back.
  Map extra = RichMap(0);
  extra.layer[0].seg.push_back(MakeSeg("plain", 0, Vector2()));
  extra.layer[0].seg[0].strFlag = "lost";
  // Layer 0 of RichMap is empty, so the added segment is number 0 there.
  EXPECT_EQ(ReadBytes(MapWriter::ToBytes(extra, sheets), sheets).layer[0].seg[0].strFlag, std::nullopt);
}

// Each map has one thing wrong: a sheet missing from the list, a cell the map sheet does not
// define, or a collision value the file may not store. The writer throws instead of producing a
// file that would not read back.
TEST(MapWriterTest, RefusesWhatTheFileCannotHold) {
  const auto sheets = FixtureSheets();
  Map unknown = RichMap(0);
  unknown.layer[2].seg.push_back(MakeSeg("nosuch", 0, Vector2()));
  EXPECT_THROW(MapWriter::ToBytes(unknown, sheets), std::invalid_argument);
  Map hole = RichMap(0);
  hole.layer[2].seg.push_back(MakeSeg("mapsheet", CELL_COUNT, Vector2()));
  EXPECT_THROW(MapWriter::ToBytes(hole, sheets), std::invalid_argument);
  Map runtime = RichMap(0);
  runtime.GetCell(0, 0).col = Map::COL_BLUE_EMPTY;
  EXPECT_THROW(MapWriter::ToBytes(runtime, sheets), std::invalid_argument);
}
