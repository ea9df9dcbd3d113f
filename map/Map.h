#pragma once
// The world map model. This file holds the collision grid (one Col per
// 64 x 32 px cell); the rest of the map model (layers, segments, sequences,
// triggers, the draw grid and the file reader) is added by the map code.
#include <cstddef>
#include <vector>

// One grid cell: a collision code (COL_ constants of Map; above 255 only at
// run time) and the area id of the cell.
struct Col {
  int col = 0;
  int layer = 0;
};

class Map {
 public:
  // Cell size in world pixels: 64 wide, half of that high.
  static constexpr float FCELL = 64.0f;
  static constexpr int ICELL = 64;

  // Collision codes read from the map file that block in every direction
  // or form solid slopes.
  static constexpr int COL_NONE = 0;
  static constexpr int COL_FULL = 1;
  static constexpr int COL_RISE = 2;
  static constexpr int COL_FALL = 3;

  Map();

  // Grid size in cells (1 x 1 before a map is read).
  int xUnits = 1;
  int yUnits = 1;
  // The cell grid, x first: cell (x, y) is col[x * yUnits + y].
  std::vector<Col> col;

  // Replaces the grid by xUnits x yUnits empty cells (both at least 1).
  void AllocGrid(int xUnits, int yUnits);

  bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < xUnits && y < yUnits; }
  // The cell (x, y); the caller has checked InGrid.
  Col& GetCell(int x, int y) { return col[CellIndex(x, y)]; }
  const Col& GetCell(int x, int y) const { return col[CellIndex(x, y)]; }
  // Collision code and area id of cell (x, y); 0 for cells outside the grid.
  int GetCol(int x, int y) const { return InGrid(x, y) ? GetCell(x, y).col : 0; }
  int GetLayer(int x, int y) const { return InGrid(x, y) ? GetCell(x, y).layer : 0; }

 private:
  std::size_t CellIndex(int x, int y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(yUnits) + static_cast<std::size_t>(y);
  }
};
