#pragma once
// The draw grid: every segment of every layer binned, by its origin, into
// chunks of 50 x 50 cells (3200 x 1600 px). Drawing visits only the 3 x 3
// chunks around the camera. Segments moved later (sequences, platforms)
// stay in the chunk of their loaded position.
#include <cmath>
#include <span>
#include <vector>

#include "map/Layer.h"

class Map;

class MapGrid {
 public:
  static constexpr int GRID_WIDTH = 50;
  static constexpr int GRID_HEIGHT = 50;
  static constexpr float CHUNK_WIDTH = 3200.0f;
  static constexpr float CHUNK_HEIGHT = 1600.0f;

  // Chunks across and down: xUnits / 50 + 1 and yUnits / 50 + 1.
  int tX = 0, tY = 0;
  // Set after every map read; the next draw rebuilds the chunks.
  bool needsUpdate = true;

  // Rebuilds the chunks from the map's layers and clears needsUpdate.
  void Create(const Map& map);

  bool HasChunk(int x, int y) const { return x >= 0 && y >= 0 && x < tX && y < tY; }
  // The segment indices of `layer` in chunk (x, y), in layer order; empty
  // for a chunk outside the grid or a layer outside 0..19.
  std::span<const int> GetSegs(int x, int y, int layer) const;

  // The chunk column / row of a world coordinate, rounded down (negative
  // coordinates lie in negative chunks, which do not exist); a huge or NaN
  // coordinate gives a value outside every grid.
  static int ChunkX(float worldX) { return FloorDiv(worldX, CHUNK_WIDTH); }
  static int ChunkY(float worldY) { return FloorDiv(worldY, CHUNK_HEIGHT); }

 private:
  static int FloorDiv(float v, float size) {
    float f = std::floor(v / size);
    if (!(f > -1.0e6f && f < 1.0e6f)) return -1000000;
    return static_cast<int>(f);
  }
  // Per (chunk, layer) slot s = (x * tY + y) * 20 + layer, the indices are
  // segs[start[s] .. start[s + 1]).
  std::vector<int> start;
  std::vector<int> segs;
};
