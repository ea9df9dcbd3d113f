// Developer overlays: the collision code and the area id of every cell on
// screen, as translucent shapes.
#include <cmath>

#include "base/DebugMgr.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "map/Map.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"

namespace {

// Angle in radians of a 64 x 32 cell's diagonal: atan(32 / 64) is about 0.464, rounded up
// slightly.
constexpr float SLOPE = 0.47f;

// A filled box of w x h world px at world point `at` (its top-left, or its
// left-middle when rotated), on the depth-1 plane.
void Box(Vector2 at, float w, float h, float rot, Color c, Vector2 origin = {}) {
  // The position is projected by ScrollManager, but the size is not, so it is multiplied by the
  // same plane's scale to stay in step with the map. The origin is in texture units, before
  // scaling.
  const float s = ScrollManager::State().cannedDepth[ScrollManager::DEPTH_ONE];
  const Vector2 p = ScrollManager::GetScreenLocPlane(at, ScrollManager::DEPTH_ONE);
  SpriteTools::State().sprite->Draw(Loaded::State().nullTex, p, nullptr, c, rot, origin, Vector2(w * s, h * s),
                                    SpriteEffects_None, 0);
}

// The cells on screen with one cell of margin, clamped to the grid.
bool VisibleCells(const Map& map, int& x0, int& y0, int& x1, int& y1) {
  // Turns the screen's corners into world points. The bounds are inclusive, and a view wholly off
  // the grid gives an empty range: with 100 columns and a left edge at column 120, x0 is 119 and
  // x1 is 99, so the result is false.
  const Vector2 tl = ScrollManager::GetRealLoc(Vector2(0, 0), 1);
  const Vector2 br = ScrollManager::GetRealLoc(ScrollManager::State().screenSize, 1);
  x0 = std::max(0, Map::CellX(tl.X) - 1);
  y0 = std::max(0, Map::CellY(tl.Y) - 1);
  x1 = std::min(map.xUnits - 1, Map::CellX(br.X) + 1);
  y1 = std::min(map.yUnits - 1, Map::CellY(br.Y) + 1);
  return x0 <= x1 && y0 <= y1;
}

// Here c is the world position of the cell's top-left corner. A code without its own case is drawn
// as a full red cell, so unknown codes still show.
void DrawCell(int code, Vector2 c) {
  const Color red(0.6f, 0.0f, 0.0f, 0.6f), green(0.0f, 0.6f, 0.0f, 0.6f), magenta(0.6f, 0.0f, 0.6f, 0.6f),
      blue(0.0f, 0.0f, 0.7f, 0.6f), cyan(0.0f, 0.5f, 0.6f, 0.6f);
  const float diag = std::sqrt(64.0f * 64.0f + 32.0f * 32.0f);
  switch (code) {
    case Map::COL_NONE: break;
    // Y grows downwards, so a rising slope starts at the lower-left corner and turns by a negative
    // angle; a falling one starts at the top left.
    case Map::COL_RISE: Box(c + Vector2(0, 32), diag, 6, -SLOPE, red); break;
    case Map::COL_FALL: Box(c, diag, 6, SLOPE, red); break;
    case Map::COL_SPIKES:
      // Bars start at x = 4, 20, 36 and 52, each 8 wide with gaps of 8, which leaves 4 px at
      // either side of the cell.
      for (int i = 0; i < 4; ++i) Box(c + Vector2(4.0f + 16.0f * static_cast<float>(i), 0), 8, 32, 0, magenta);
      break;
    case Map::COL_LEDGE: Box(c, 64, 6, 0, green); break;
    case Map::COL_LEDGE_RISE: Box(c + Vector2(0, 32), diag, 4, -SLOPE, green); break;
    case Map::COL_LEDGE_FALL: Box(c, diag, 4, SLOPE, green); break;
    case Map::COL_LADDER_RIGHT: Box(c + Vector2(56, 0), 8, 32, 0, green); break;
    case Map::COL_LADDER_LEFT: Box(c, 8, 32, 0, green); break;
    case Map::COL_PLAT_TOP_LIMIT: Box(c, 64, 8, 0, blue); break;
    case Map::COL_PLAT_BOTTOM_LIMIT: Box(c + Vector2(0, 24), 64, 8, 0, blue); break;
    case Map::COL_PIPE_UP:
    case Map::COL_PIPE_DOWN:
    case Map::COL_PIPE_RIGHT:
    case Map::COL_PIPE_LEFT: {
      // An arrow: a shaft from the centre and a head at its end.
      static constexpr float ANGLE[4] = {-1.5707964f, 1.5707964f, 0.0f, 3.1415927f};
      // Relies on the four pipe codes being consecutive in the order up, down, right, left;
      // reordering them would turn the arrows.
      const float a = ANGLE[code - Map::COL_PIPE_UP];
      const Vector2 mid = c + Vector2(32, 16);
      const Vector2 tip = mid + Vector2(std::cos(a), std::sin(a)) * 14.0f;
      // The origin of half a texture height makes the shaft turn about its left middle, so it
      // starts at the cell's centre. For an up pipe the tip lies 14 px higher, at (32, 2) in the
      // cell.
      Box(mid, 14, 3, a, cyan, Vector2(0, 0.5f));
      Box(tip - Vector2(4, 4), 8, 8, 0, cyan);
      break;
    }
    default: Box(c, 64, 32, 0, red); break;
  }
}

}  // namespace

void Map::DrawCol() {
  // Draws into a batch the caller has already begun, and does nothing outside one.
  if (!DebugMgr::State().showCol || !SpriteTools::State().sprite || !SpriteTools::State().sprite->InBegin() ||
      !Loaded::State().nullTex)
    return;
  int x0, y0, x1, y1;
  if (!VisibleCells(*this, x0, y0, x1, y1)) return;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      DrawCell(GetCell(x, y).col, Vector2(static_cast<float>(x) * FCELL, static_cast<float>(y) * FCELL / 2));
}

void Map::DrawLayers() {
  // Uses the same showCol switch as DrawCol, so both overlays go on and off together.
  if (!DebugMgr::State().showCol || !SpriteTools::State().sprite || !SpriteTools::State().sprite->InBegin() ||
      !Loaded::State().nullTex)
    return;
  int x0, y0, x1, y1;
  if (!VisibleCells(*this, x0, y0, x1, y1)) return;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      const int id = GetCell(x, y).layer;
      if (id == 0) continue;
      // A tint per area id, spread around the colour wheel.
      const float h = static_cast<float>(id) * 0.618034f;
      const float r = 0.5f + 0.5f * std::cos(6.2831853f * h);
      const float g = 0.5f + 0.5f * std::cos(6.2831853f * (h + 0.333f));
      const float b = 0.5f + 0.5f * std::cos(6.2831853f * (h + 0.667f));
      Box(Vector2(static_cast<float>(x) * FCELL, static_cast<float>(y) * FCELL / 2), 64, 32, 0,
          Color(r * 0.3f, g * 0.3f, b * 0.3f, 0.3f));
    }
}
