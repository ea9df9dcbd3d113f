#include "map/Map.h"

#include <stdexcept>

Map::Map() { AllocGrid(1, 1); }

void Map::AllocGrid(int x, int y) {
  if (x < 1 || y < 1) throw std::invalid_argument("Map::AllocGrid: grid size must be at least 1 x 1");
  std::vector<Col> cells(static_cast<size_t>(x) * static_cast<size_t>(y));
  col.swap(cells);
  xUnits = x;
  yUnits = y;
}
