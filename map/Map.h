#pragma once
// The world map model: 20 layers of placed sprites (Seg), the cell grid
// (one Col per 64 x 32 px cell: a collision code and an area id), the map
// sequences, and the draw grid of 3200 x 1600 px chunks. The map is read
// from map/data/<name>.zax (format below), drawn in layers around the
// camera, and keeps the map animation clock.
//
// The map file (little-endian; text = 7-bit byte count, then UTF-8; no
// header, version or checksum):
//   int32 xUnits, int32 yUnits (grid size in cells)
//   layers 0..18, each: int32 count, then that many segment records:
//     int32 idx; float32 x, y, rotation, scaleX, scaleY; text sheet name;
//     then, by the sheet (MapSheets): type TYPE_CHARACTER: text strFlag,
//     int32 intFlag; type TYPE_MAP with a cell flag that carries a text
//     (MapSheets::FlagCarriesFields): text strFlag ("" = none), int32
//     intFlag (-1 for the boss candles whatever is stored); else nothing.
//   layer 19, int32 count, then spawn records: int32 idx; float32 x, y;
//     int32 facing (intFlag); text monster kind; text entity script.
//   the collision grid, then the area grid, each column by column (x from 0
//     up), each column a list of runs from y = 0 down: int32 length (-1 ends
//     the column), then one byte value for the next `length` cells; cells no
//     run covers stay 0.
//   int32 sequence count, then the sequence records (SequenceMgr.h).
//
// The reader is strict where the format gives it no way to recover: a sheet
// name the sheet list does not hold, or a map-sheet cell the sheet has no
// entry for, leaves the rest of the file unreadable (the record's length
// depends on them) and fails the load; so do runs past a column's end,
// negative counts and lengths, grid sizes outside 1..MAX_GRID_UNITS, poses
// naming a segment outside their layer and collision patches reaching
// outside the grid. A failed read throws DataError naming the file, the
// offset and the record, and leaves the model as it was: the file is read
// into a fresh model that replaces the old one only on success.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/Layer.h"
#include "map/MapGrid.h"
#include "map/SequenceMgr.h"

class BinaryReader;
class MapSheets;
class GlowMgr;
class Effect;
class Player;
struct XSprite;
class XTexture;

// One grid cell: a collision code (COL_ constants of Map; above 255 only at
// run time) and the area id of the cell.
struct Col {
  int col = 0;
  int layer = 0;
  bool operator==(const Col&) const = default;
};

class Map {
 public:
  // Cell size in world pixels: 64 wide, half of that high.
  static constexpr float FCELL = 64.0f;
  static constexpr int ICELL = 64;

  // Fall heights (px below the last grounded point).
  static constexpr float CHAR_FALLING_MAJOR_PAIN = 720;
  static constexpr float CHAR_FALLING_NEAR_DEATH = 1080;
  static constexpr float CHAR_FALLING_DEATH = 1440;
  static constexpr int MAX_UNITS = 10;

  // The largest grid the reader accepts: per axis, and in cells.
  static constexpr int MAX_GRID_UNITS = 16384;
  static constexpr long long MAX_GRID_CELLS = 16LL * 1024 * 1024;

  // Collision codes. Stored in the map file:
  static constexpr int COL_NONE = 0;
  static constexpr int COL_FULL = 1;
  static constexpr int COL_RISE = 2;
  static constexpr int COL_FALL = 3;
  static constexpr int COL_SPIKES = 4;
  static constexpr int COL_LEDGE = 5;
  static constexpr int COL_LEDGE_RISE = 6;
  static constexpr int COL_LEDGE_FALL = 7;
  static constexpr int COL_TRAPDOOR_RISE = 8;
  static constexpr int COL_TRAPDOOR_FALL = 9;
  static constexpr int COL_LADDER_RIGHT = 10;
  static constexpr int COL_LADDER_LEFT = 11;
  static constexpr int COL_PLAT_TOP_LIMIT = 12;
  static constexpr int COL_PLAT_BOTTOM_LIMIT = 13;
  static constexpr int COL_OBELISK_LIMIT = 14;
  static constexpr int COL_POISON = 15;
  static constexpr int COL_PIPE_UP = 16;
  static constexpr int COL_PIPE_DOWN = 17;
  static constexpr int COL_PIPE_RIGHT = 18;
  static constexpr int COL_PIPE_LEFT = 19;
  // Set at load from sprite flags, or while running:
  static constexpr int COL_BLINK_MAIN_1 = 90;
  static constexpr int COL_BLINK_MAIN_2 = 91;
  static constexpr int COL_BLINK_QUICK_1 = 92;
  static constexpr int COL_BLINK_QUICK_2 = 93;
  static constexpr int COL_BLINK_QUICK_3 = 94;
  static constexpr int COL_BLINK_QUICK_4 = 95;
  static constexpr int COL_BLINK_QUICK_5 = 96;
  static constexpr int COL_BLINK_QUICK_6 = 97;
  static constexpr int COL_RED_BLOCK = 98;
  static constexpr int COL_BLUE_ETHER = 99;
  // Rot-wood piece n has code 100 + n (end exclusive).
  static constexpr int COL_ROT_WOOD_START_IDX = 100;
  static constexpr int COL_ROT_WOOD_END_IDX = 1100;
  static constexpr int COL_RED_EMPTY = 1101;
  static constexpr int COL_BLUE_EMPTY = 1102;

  // Area ids of the grid.
  static constexpr int LAYER_OUTSIDE = 0;
  static constexpr int LAYER_DUNGEON = 1;
  static constexpr int LAYER_IVRENHOLD = 2;
  static constexpr int LAYER_FORTRESS = 3;
  static constexpr int LAYER_FOREST = 4;
  static constexpr int LAYER_VILLAGE = 5;
  static constexpr int LAYER_SHIP_IN = 6;
  static constexpr int LAYER_SHIP_OUT = 7;
  static constexpr int LAYER_DARK_CAVE = 8;
  static constexpr int LAYER_RED_DUNGEON = 9;
  static constexpr int LAYER_BLUE_CAVE = 10;
  static constexpr int LAYER_SWAMP = 11;
  static constexpr int LAYER_STORMY = 12;
  static constexpr int LAYER_DOME = 13;
  static constexpr int LAYER_RUINS = 14;
  static constexpr int LAYER_LAKE = 15;
  static constexpr int LAYER_DARKWOODS = 16;
  static constexpr int LAYER_PYRAMID = 17;
  static constexpr int LAYER_MINE = 18;
  static constexpr int LAYER_LAB = 19;
  static constexpr int LAYER_TOMB = 20;
  static constexpr int LAYER_PALACE = 21;
  static constexpr int LAYER_INNER_PALACE = 22;
  static constexpr int LAYER_WELL = 23;
  static constexpr int LAYER_INNER_DUNGEON = 24;
  static constexpr int LAYER_RESCUED = 25;
  static constexpr int LAYER_STARRY = 26;
  static constexpr int TOTAL_LAYERS = 27;

  // Additive queues: index by layer (ADDITIVE_SEG_ANY for all layers but the
  // four blood-receiving ones, whose queues wait for DrawAdditives).
  static constexpr int ADDITIVE_SEG_ANY = 0;
  static constexpr int ADDITIVE_SEG_I_BACK = 1;
  static constexpr int ADDITIVE_SEG_I_MID = 2;
  static constexpr int ADDITIVE_SEG_O_BACK = 3;
  static constexpr int ADDITIVE_SEG_O_MID = 4;
  static constexpr int ADDITIVE_SEG_TOTAL = 5;
  static constexpr int MAX_ADDITIVE_SEGS = 256;
  static constexpr int MAX_NO_PARCHMENT_SEGS = 256;

  // The map clock wraps below this.
  static constexpr float DELTA_WRAP = 62.82f;

  struct AdditveSegStruct {
    std::array<int, MAX_ADDITIVE_SEGS> seg{};
    int totalSegs = 0;
  };

  // 20 empty layers with their default depths, a 1 x 1 grid, brite 1, no
  // background plate.
  Map();

  // Grid size in cells (1 x 1 before a map is read).
  int xUnits = 1;
  int yUnits = 1;
  // The cell grid, x first: cell (x, y) is col[x * yUnits + y].
  std::vector<Col> col;

  std::array<Layer, Layer::TOTAL_LAYERS> layer{};
  SequenceMgr sequenceMgr;
  MapGrid mapGrid;

  // Map animation clock (seconds, wrapping below 62.82) and its previous
  // value.
  float delta = 0;
  float pDelta = 0;
  // Draw brightness (always 1) and glow brightness.
  float brite = 1;
  float glowBrite = 0.2f;
  // Background plate chosen this frame, -1 none.
  int background = -1;

  std::array<AdditveSegStruct, ADDITIVE_SEG_TOTAL> additiveSegs{};
  std::array<int, MAX_NO_PARCHMENT_SEGS> noParchmentSegs{};
  int totalNoParchmentSegs = 0;

  // Counters for tests, benchmarks and the debug display (never reset by
  // the map): segments visited and drawn by Draw, segment emissions by
  // Update.
  long long segsVisited = 0;
  long long segsDrawn = 0;
  long long segEmissions = 0;

  // Replaces the grid by xUnits x yUnits empty cells (both at least 1).
  void AllocGrid(int xUnits, int yUnits);

  bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < xUnits && y < yUnits; }
  // The cell (x, y); the caller has checked InGrid.
  Col& GetCell(int x, int y) { return col[CellIndex(x, y)]; }
  const Col& GetCell(int x, int y) const { return col[CellIndex(x, y)]; }
  // Collision code and area id of cell (x, y); 0 for cells outside the grid.
  int GetCol(int x, int y) const { return InGrid(x, y) ? GetCell(x, y).col : 0; }
  int GetLayer(int x, int y) const { return InGrid(x, y) ? GetCell(x, y).layer : 0; }
  // The cell column / row under a world coordinate, rounded down (a point
  // left of or above the grid lies in a negative cell, outside the grid).
  static int CellX(float worldX);
  static int CellY(float worldY);

  // Reads "map/data/" + name + ".zax" under dataRoot with the game's sheet
  // list (Textures), then runs the steps after reading (below). Throws
  // FileNotFoundError or DataError; the model is unchanged on failure.
  void Read(std::string_view name, std::string_view dataRoot = "");
  // The same from an open reader and a given sheet list.
  void Read(BinaryReader& reader, const MapSheets& sheets);
  // Replaces the 20 layers by empty ones with the default depths and the
  // sequences by none.
  void ResetLayers();
  // Copies each layer's depth into its segments.
  void RefreshDepths();
  // Resets every sequence and rebuilds the triggers (new game).
  void Reset();

  // Advances the clock by frameTime, wrapping below DELTA_WRAP.
  void UpdateDelta(float frameTime);
  // Advances the clock, then runs the emitters about 30 times a second
  // (whenever the clock crosses a thirtieth of a second): torches, fires,
  // trickles, air currents, for the main and the co-op player's view.
  void Update(float frameTime);

  // Draws layers startLayer .. endLayer - 1 (layer 19 is never drawn) around
  // the camera held by ScrollManager. `effect` is the pass's colour-grading
  // effect (may be null), `alpha` the pass opacity, `glowMgr` receives the
  // segments' lights (may be null), `p` the player whose camera is drawn
  // (may be null). The caller has a sprite batch open; one is open again on
  // return.
  void Draw(int startLayer, int endLayer, GlowMgr* glowMgr, Effect* effect, float alpha, Player* p);
  // Draws the additive queue of `layer` (filled by Draw) in an additive
  // batch, then empties it.
  static void DrawAdditives(Map& map, int layer);
  // Sets the per-layer grading of `effect` before layer l is drawn.
  static void SetBloomTint(Effect* effect, Player* p, int l, float detailFac);
  // Developer overlays of the collision codes and of the area ids of the
  // cells on screen (plane of depth 1), drawn into the caller's batch while
  // DebugMgr::State().showCol is on.
  void DrawCol();
  void DrawLayers();

  // The additive queue of a layer.
  static int GetAdditiveQueue(int layer);

 private:
  std::size_t CellIndex(int x, int y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(yUnits) + static_cast<std::size_t>(y);
  }
  void ReadInto(BinaryReader& reader, const MapSheets& sheets);
  void ReadGrid(BinaryReader& reader, bool areas, int& column);
};

// The map-sheet cell a segment shows among the loaded sheets (read once per
// loop: Textures::State().tex), or null when its sheet is missing or is not
// a map sheet; and that cell's map flag (0 without one).
using MapSheetList = std::vector<std::unique_ptr<XTexture>>;
const XSprite* MapCellOf(const Seg& s, const MapSheetList& sheets);
int MapFlagOf(const Seg& s, const MapSheetList& sheets);
