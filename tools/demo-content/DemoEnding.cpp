// The way to the good ending: a shaft through the stormy shore's ground,
// three columns wide and open down through the bottom of the map. A hero
// who walks into it falls past the ending's line far below the grid and is
// carried through the ending to the credits.
#include <cmath>

#include "map/Map.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

// The ground's top row, shared with the rest of the world.
constexpr int kGround = 463;
// At the shore's east end, past its soldiers and the wisewoman, short of the
// map's east wall: the end of the road.
constexpr int kShaftLeft = 250, kShaftRight = 252;

}  // namespace

void AddEndingShaft(::Map& map) {
  for (int c = kShaftLeft; c <= kShaftRight; ++c)
    for (int r = kGround; r < map.yUnits; ++r)
      if (map.InGrid(c, r)) map.GetCell(c, r).col = ::Map::COL_NONE;
}

bool DrawEndingWispCell(Canvas& c, const Rectangle& rc, int i) {
  if (i < 92 || i > 95) return false;
  // The ending's falling wisps (drawn dark over the white): a soft head
  // trailing a tail that curls one way or the other, longer for later cells.
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  const int k = i - 92;
  const float bend = (k % 2 ? 1.0f : -1.0f) * (0.6f + 0.15f * static_cast<float>(k));
  const int steps = 8 + 2 * k;
  for (int s = steps; s > 0; --s) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    const float x = cx + 14 * std::sin(bend * t * 3.1415927f) * t;
    const float y = cy - 6 + 24 * t;
    c.Glow(x, y, 9 - 6 * t, Color::White(), 1.5f);
  }
  c.Glow(cx, cy - 8, 12, Color::White(), 1.2f);
  return true;
}

}  // namespace demo
