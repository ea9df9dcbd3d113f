/*
 * Fills the map model from a map file and holds its small helpers for cells, clock and sheet
 * lookups. Reading by name opens the file and hands its reader to the second Read, which lets
 * ReadInto parse into a temporary map and swap the result in once the end of the file is reached.
 * Only then do the follow-up steps run: layer depths go into the segments, moving parts and
 * triggers are set up, and the draw grid is marked for a rebuild. ReadInto keeps a note of its
 * place in the file, so an error can name the layer, record or column it came from.
 */
#include "map/Map.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "base/FileMgr.h"
#include "map/MapMgr.h"
#include "map/MapSheets.h"
#include "map/TriggerMgr.h"
#include "services/XTexture.h"

namespace {

// Bytes a record takes at least: segment (idx, five floats, a one-byte
// name), spawn record (idx, two floats, facing, two one-byte texts).
constexpr size_t MIN_SEG_BYTES = 4 + 5 * 4 + 1;
// Comes to 18 bytes, since a text without characters still takes its length byte.
constexpr size_t MIN_SPAWN_BYTES = 4 + 2 * 4 + 4 + 1 + 1;
constexpr size_t MIN_SEQUENCE_BYTES = 1 + 4 + 4;

// The problem text of a DataError ("<file>: <problem> at offset <n>").
std::string ProblemOf(const DataError& e) {
  // Cuts the frame off so ReadInto can put the place in front and build a new DataError without
  // naming file and offset twice. "a.zax: bad count at offset 40" becomes "bad count".
  std::string w = e.what();
  const std::string head = e.Source() + ": ";
  const std::string tail = " at offset " + std::to_string(e.Offset());
  // The size test comes first: it keeps head and tail from overlapping and the subtractions from
  // going below zero.
  if (w.size() >= head.size() + tail.size() && w.compare(0, head.size(), head) == 0 &&
      w.compare(w.size() - tail.size(), tail.size(), tail) == 0)
    return w.substr(head.size(), w.size() - head.size() - tail.size());
  return w;
}

// Where in the file the reader is, for error messages.
struct ReadPlace {
  enum Kind { Header, Segment, Spawn, ColGrid, AreaGrid, Sequences } kind = Header;
  // layer is used by Segment alone; record doubles as the column number while the grids are read.
  int layer = 0, record = 0;
  std::string Describe() const {
    switch (kind) {
      case Header: return "grid size";
      case Segment: return "layer " + std::to_string(layer) + " record " + std::to_string(record);
      case Spawn: return "layer 19 (spawn records) record " + std::to_string(record);
      case ColGrid: return "collision grid column " + std::to_string(record);
      case AreaGrid: return "area grid column " + std::to_string(record);
      case Sequences: return "sequence " + std::to_string(record);
    }
    return "";
  }
};

}  // namespace

// ---------------------------------------------------------------- records

void Seg::Read(BinaryReader& reader, const MapSheets& sheets) {
  idx = reader.ReadInt32();
  loc = reader.ReadVector2();
  rotation = reader.ReadSingle();
  scaling = reader.ReadVector2();
  // Taken before the name is read, so both errors below point at the name and not at the byte
  // after it.
  const size_t nameAt = reader.Position();
  texture = reader.ReadString();
  textureIdx = sheets.Find(texture);
  if (textureIdx < 0) throw DataError(reader.Name(), nameAt, "unknown sheet \"" + texture + "\"");
  SegLayout layout;
  std::string problem;
  if (!MapSheets::GetLayout(*sheets.Get(textureIdx), idx, layout, problem))
    throw DataError(reader.Name(), nameAt, problem);
  // Defaults for a cell without extra fields. The layout must be known by now, because it decides
  // how many more bytes belong to this record.
  intFlag = 0;
  strFlag.reset();
  switch (layout.extras) {
    case SegExtras::None: break;
    case SegExtras::Character:
      // An empty text is kept here as a set strFlag, while the MapFlag case turns it into no
      // strFlag.
      strFlag = reader.ReadString();
      intFlag = reader.ReadInt32();
      break;
    case SegExtras::MapFlag: {
      std::string s = reader.ReadString();
      if (!s.empty()) strFlag = std::move(s);
      intFlag = reader.ReadInt32();
      // The stored number is read first even though it is dropped, or the next record would start
      // four bytes early.
      if (layout.forceIntFlagNone) intFlag = -1;
      break;
    }
  }
}

// The facing stands before the two texts, unlike in a segment record. strFlag ends up set even
// when the script is empty.
void Seg::ReadEntity(BinaryReader& reader) {
  idx = reader.ReadInt32();
  loc = reader.ReadVector2();
  intFlag = reader.ReadInt32();
  texture = reader.ReadString();
  strFlag = reader.ReadString();
  textureIdx = 0;
}

// Fills the layer in place, so a throw leaves it partly read. ReadInto has its own loop because it
// must note the record number.
void Layer::Read(BinaryReader& reader, const MapSheets& sheets) {
  const int32_t n = reader.ReadCount(MIN_SEG_BYTES);
  seg.assign(static_cast<size_t>(n), Seg{});
  for (Seg& s : seg) s.Read(reader, sheets);
}

void Layer::ReadEntities(BinaryReader& reader) {
  const int32_t n = reader.ReadCount(MIN_SPAWN_BYTES);
  seg.assign(static_cast<size_t>(n), Seg{});
  for (Seg& s : seg) s.ReadEntity(reader);
}

// Drawing uses the segment's own copy, so this has to run again after a layer's depth or its
// segments change.
void Layer::RefreshDepths() {
  for (Seg& s : seg) s.depth = depth;
}

// ---------------------------------------------------------------- the map

Map::Map() {
  AllocGrid(1, 1);
  ResetLayers();
}

void Map::AllocGrid(int x, int y) {
  if (x < 1 || y < 1) throw std::invalid_argument("Map::AllocGrid: grid size must be at least 1 x 1");
  // The new cells are built before anything is changed; if the allocation throws, the old grid and
  // its size still match.
  std::vector<Col> cells(static_cast<size_t>(x) * static_cast<size_t>(y));
  col.swap(cells);
  xUnits = x;
  yUnits = y;
}

int Map::CellX(float worldX) {
  // Floor, not a plain cast: -10 / 64 is about -0.16, which gives column -1, where a cast would
  // give 0, a cell inside the grid.
  float f = std::floor(worldX / FCELL);
  // NaN fails both comparisons and huge values fail one, so the cast stays in range and the result
  // is a column outside the grid.
  return f > -1.0e9f && f < 1.0e9f ? static_cast<int>(f) : -1;
}

int Map::CellY(float worldY) {
  // Rows are 32 px high: y = 100 gives 3.125, so row 3.
  float f = std::floor(worldY / (FCELL / 2));
  return f > -1.0e9f && f < 1.0e9f ? static_cast<int>(f) : -1;
}

void Map::ResetLayers() {
  for (int i = 0; i < Layer::TOTAL_LAYERS; ++i) {
    layer[static_cast<size_t>(i)] = Layer{};
    layer[static_cast<size_t>(i)].depth = Layer::DEFAULT_DEPTH[i];
  }
  sequenceMgr = SequenceMgr{};
}

void Map::RefreshDepths() {
  for (Layer& l : layer) l.RefreshDepths();
}

void Map::Reset() {
  sequenceMgr.Reset(*this);
  TriggerMgr::Init(*this);
}

void Map::Read(std::string_view name, std::string_view dataRoot) {
  std::string path(dataRoot);
  if (!path.empty() && path.back() != '/') path += '/';
  path += "map/data/";
  path += name;
  path += ".zax";
  FileMgr::Open(path);
  // Closes the file on a throw as well. It is declared after Open, so a failed Open does not lead
  // to a Close.
  struct CloseOnExit {
    ~CloseOnExit() { FileMgr::Close(); }
  } closer;
  Read(*FileMgr::reader, MapSheets::FromTextures());
}

void Map::Read(BinaryReader& reader, const MapSheets& sheets) {
  ReadInto(reader, sheets);
  // The steps after reading: depths, the map's moving parts and run-time
  // collision codes, the triggers, and a rebuild of the draw grid.
  RefreshDepths();
  MapMgr::GameInit(*this);
  TriggerMgr::Init(*this);
  mapGrid.needsUpdate = true;
}

void Map::ReadGrid(BinaryReader& reader, bool areas, int& column) {
  for (int x = 0; x < xUnits; ++x) {
    // column refers to the caller's ReadPlace record, so an error thrown below is reported with
    // this column.
    column = x;
    int y = 0;
    for (;;) {
      const size_t at = reader.Position();
      const int32_t run = reader.ReadInt32();
      // Tested before the check for negative lengths, since -1 is the end mark. A column of 3, 1,
      // -1 sets rows 0 to 2 to 1 and leaves the rest 0.
      if (run == -1) break;
      if (run < 0) throw DataError(reader.Name(), at, "negative run length " + std::to_string(run));
      // y stays at or below yUnits, so this difference cannot overflow, while y + run could.
      if (run > yUnits - y)
        throw DataError(reader.Name(), at,
                        "run of " + std::to_string(run) + " cells from row " + std::to_string(y) +
                            " passes the column's end (" + std::to_string(yUnits) + " rows)");
      // Read for a run of length 0 too, which then writes no cell.
      const int value = reader.ReadByte();
      for (int i = 0; i < run; ++i, ++y) {
        Col& c = GetCell(x, y);
        (areas ? c.layer : c.col) = value;
      }
    }
  }
}

void Map::ReadInto(BinaryReader& reader, const MapSheets& sheets) {
  Map fresh;
  ReadPlace place;
  try {
    const size_t sizeAt = reader.Position();
    const int32_t x = reader.ReadInt32();
    const int32_t y = reader.ReadInt32();
    if (x < 1 || y < 1 || x > MAX_GRID_UNITS || y > MAX_GRID_UNITS ||
        static_cast<long long>(x) * static_cast<long long>(y) > MAX_GRID_CELLS)
      throw DataError(reader.Name(), sizeAt,
                      "grid size " + std::to_string(x) + " x " + std::to_string(y) + " outside 1.." +
                          std::to_string(MAX_GRID_UNITS) + " per axis (at most " + std::to_string(MAX_GRID_CELLS) +
                          " cells)");
    // Each column of the two grids takes at least its end mark.
    if (static_cast<uint64_t>(x) * 8 > reader.Remaining())
      throw DataError(reader.Name(), sizeAt, "grid of " + std::to_string(x) + " columns is longer than the file");
    // Reached after both size checks, so a damaged size cannot ask for a huge grid. The second one
    // needs two 4-byte end marks per column: 100 columns need at least 800 bytes left.
    fresh.AllocGrid(x, y);

    for (int l = 0; l < Layer::LAYER_ENTITIES; ++l) {
      // Set before the count is read, so a bad count is reported as record 0 of this layer.
      place.kind = ReadPlace::Segment;
      place.layer = l;
      place.record = 0;
      Layer& layer = fresh.layer[static_cast<size_t>(l)];
      const int32_t n = reader.ReadCount(MIN_SEG_BYTES);
      layer.seg.assign(static_cast<size_t>(n), Seg{});
      for (int i = 0; i < n; ++i) {
        place.record = i;
        layer.seg[static_cast<size_t>(i)].Read(reader, sheets);
      }
    }
    {
      place.kind = ReadPlace::Spawn;
      place.record = 0;
      Layer& layer = fresh.layer[Layer::LAYER_ENTITIES];
      const int32_t n = reader.ReadCount(MIN_SPAWN_BYTES);
      layer.seg.assign(static_cast<size_t>(n), Seg{});
      for (int i = 0; i < n; ++i) {
        place.record = i;
        layer.seg[static_cast<size_t>(i)].ReadEntity(reader);
      }
    }
    for (int pass = 0; pass < 2; ++pass) {
      place.kind = pass == 0 ? ReadPlace::ColGrid : ReadPlace::AreaGrid;
      fresh.ReadGrid(reader, pass == 1, place.record);
    }
    place.kind = ReadPlace::Sequences;
    place.record = 0;
    {
      const int32_t n = reader.ReadCount(MIN_SEQUENCE_BYTES);
      fresh.sequenceMgr.sequences.assign(static_cast<size_t>(n), Sequence{});
      for (int i = 0; i < n; ++i) {
        place.record = i;
        // Sequences come last and get the fresh map, whose layers and grid are complete by now and
        // can be checked against.
        fresh.sequenceMgr.sequences[static_cast<size_t>(i)].Read(reader, fresh);
      }
    }
  } catch (const DataError& e) {
    throw DataError(e.Source(), e.Offset(), place.Describe() + ": " + ProblemOf(e));
  }
  // Outside the try block, so an error from here carries no place. It still comes before the swap
  // and leaves the old model in use.
  reader.ExpectEnd();

  // Success: the new layers, grid and sequences replace the old ones.
  xUnits = fresh.xUnits;
  yUnits = fresh.yUnits;
  col.swap(fresh.col);
  layer.swap(fresh.layer);
  std::swap(sequenceMgr, fresh.sequenceMgr);
  // The queues hold indices into the replaced segment lists, so they are emptied.
  for (AdditveSegStruct& q : additiveSegs) q.totalSegs = 0;
  totalNoParchmentSegs = 0;
}

int Map::GetAdditiveQueue(int l) {
  switch (l) {
    case Layer::O_BACK_1: return ADDITIVE_SEG_O_BACK;
    case Layer::O_MID: return ADDITIVE_SEG_O_MID;
    case Layer::I_BACK_1: return ADDITIVE_SEG_I_BACK;
    case Layer::I_MID: return ADDITIVE_SEG_I_MID;
    default: return ADDITIVE_SEG_ANY;
  }
}

void Map::UpdateDelta(float frameTime) {
  pDelta = delta;
  delta += frameTime;
  // One subtraction is enough for frames shorter than the wrap: 62.80 + 0.03 becomes 0.01. pDelta
  // is then larger than delta. The wrap lies close to ten full turns (62.83), so sines of the
  // clock run on almost without a jump.
  if (delta > DELTA_WRAP) delta -= DELTA_WRAP;
}

const XSprite* MapCellOf(const Seg& s, const MapSheetList& sheets) {
  if (s.textureIdx < 0 || s.textureIdx >= static_cast<int>(sheets.size())) return nullptr;
  const XTexture* sheet = sheets[static_cast<size_t>(s.textureIdx)].get();
  if (!sheet || sheet->type != XTexture::TYPE_MAP) return nullptr;
  return sheet->GetSprite(s.idx);
}

int MapFlagOf(const Seg& s, const MapSheetList& sheets) {
  const XSprite* cell = MapCellOf(s, sheets);
  return cell ? cell->flags : 0;
}
