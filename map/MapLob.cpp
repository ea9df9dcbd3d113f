#include "map/MapLob.h"

#include <cmath>

#include "base/Trig.h"
#include "map/Map.h"

namespace {

// Sub-steps of a tested segment are no longer than this.
constexpr float kSubStepLength = 30.0f;
// More sub-steps than any segment on a real map needs; bounds the loop for
// absurd or non-finite velocities.
constexpr float kMaxSubSteps = 65536.0f;

// Cell of a world point, or false when the point is outside the part of the
// grid that can block (column and row both above 0 and inside the grid).
// The comparisons happen in float so that no out-of-range value is ever
// converted to int.
bool BlockingCell(const Map& map, Vector2 p, int& cx, int& cy) {
  const float fx = p.X / Map::FCELL;
  const float fy = p.Y / static_cast<float>(Map::ICELL / 2);
  if (!(fx >= 1.0f && fx < static_cast<float>(map.xUnits))) return false;
  if (!(fy >= 1.0f && fy < static_cast<float>(map.yUnits))) return false;
  cx = static_cast<int>(fx);
  cy = static_cast<int>(fy);
  return cx > 0 && cy > 0 && cx < map.xUnits && cy < map.yUnits;
}

bool Blocks(const Map& map, Vector2 p, int startLayer) {
  int cx, cy;
  if (!BlockingCell(map, p, cx, cy)) return false;
  const Col& c = map.GetCell(cx, cy);
  return c.col == Map::COL_FULL || c.col == Map::COL_RISE || c.col == Map::COL_FALL ||
         c.layer != startLayer;
}

// Area id of the cell under a world point, 0 outside the grid.
int LayerAt(const Map& map, Vector2 p) {
  const float fx = std::trunc(p.X / Map::FCELL);
  const float fy = std::trunc(p.Y / static_cast<float>(Map::ICELL / 2));
  if (!(fx >= 0.0f && fx < static_cast<float>(map.xUnits))) return 0;
  if (!(fy >= 0.0f && fy < static_cast<float>(map.yUnits))) return 0;
  return map.GetLayer(static_cast<int>(fx), static_cast<int>(fy));
}

// True when the segment from a to b passes through a blocking cell, tested at
// equal sub-steps no longer than 30 px (the start point itself is not tested).
bool SegmentBlocked(const Map& map, Vector2 a, Vector2 b, int startLayer) {
  const Vector2 d = b - a;
  float n = std::floor(std::fmax(std::fabs(d.X), std::fabs(d.Y)) / kSubStepLength);
  if (!(n < kMaxSubSteps)) n = kMaxSubSteps;
  const int count = static_cast<int>(n) + 1;
  for (int i = 1; i <= count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    if (Blocks(map, a + d * t, startLayer)) return true;
  }
  return false;
}

struct Terrain {
  const Map* map;
  int startLayer;
};

bool TerrainBlocks(const void* terrain, Vector2 a, Vector2 b) {
  const auto* t = static_cast<const Terrain*>(terrain);
  return SegmentBlocked(*t->map, a, b, t->startLayer);
}

}  // namespace

Vector2 MapLob::GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity, float minY,
                          const Map& map) {
  const Terrain terrain{&map, LayerAt(map, Vector2(orig.X, orig.Y - 4.0f))};
  return Trig::GetLobVec(orig, goal, speed, lift, gravity, minY, TerrainBlocks, &terrain);
}
