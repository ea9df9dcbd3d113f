// The way to the good ending: a shaft through the stormy shore's ground,
// three columns wide and open down through the bottom of the map. A hero
// who walks into it falls past the ending's line far below the grid and is
// carried through the ending to the credits.
#include "map/Map.h"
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

}  // namespace demo
