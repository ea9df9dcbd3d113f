/*
 * Turns world points into cells of the current map's grid and answers from each cell's collision
 * code: whether a point is held, how high its surface is, and where the next floor lies. Point
 * queries go through CellX and CellY, which round toward zero, and blink, rune and rot wood codes
 * also depend on live state kept by BlinkPlatMgr and MapEntityMgr. GetGround builds on the others:
 * TestCol finds a cell that holds, then GetMinY gives its surface. Nothing is cached here, and
 * only TestLedge moves a character directly.
 */
#include "character/CharCols.h"

#include <algorithm>
#include <cmath>

#include "character/Character.h"
#include "map/BlinkPlatMgr.h"
#include "map/Map.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"

namespace {

constexpr float kCellW = 64.0f;
constexpr float kCellH = 32.0f;

// The range check comes before the cast because converting NaN or an oversized float to int is
// undefined. Truncation makes cell 0 reach both ways: x = -40 gives -0.625 and so column 0, while
// x = -64 gives column -1.
int TowardZero(float v, float size) {
  const float f = std::trunc(v / size);
  // NaN fails both comparisons.
  if (!(f > -1.0e6f && f < 1.0e6f)) return CharCols::OUTSIDE;
  return static_cast<int>(f);
}

// The clamp matters for points outside their cell, such as those moved to an edge column: they
// read as 0 or 1, so a slope there continues flat at its edge height.
float Frac(float v, int cell, float size) { return std::clamp((v - static_cast<float>(cell) * size) / size, 0.0f, 1.0f); }

// These surfaces climb to the right, from the cell's bottom left corner to its top right.
bool IsSlopeRiseLine(int code) {
  return code == Map::COL_RISE || code == Map::COL_LEDGE_RISE || code == Map::COL_TRAPDOOR_RISE;
}
bool IsSlopeFallLine(int code) {
  return code == Map::COL_FALL || code == Map::COL_LEDGE_FALL || code == Map::COL_TRAPDOOR_FALL;
}

}  // namespace

const Map* CharCols::CurMap() { return MapMgr::Content().map; }

int CharCols::CellX(float worldX) { return TowardZero(worldX, kCellW); }
int CharCols::CellY(float worldY) { return TowardZero(worldY, kCellH); }

int CharCols::GetCol(int x, int y) {
  const Map* map = CurMap();
  return map ? map->GetCol(x, y) : 0;
}

int CharCols::GetCol(Vector2 loc) { return GetCol(CurMap(), loc); }

int CharCols::GetCol(const Map* map, Vector2 loc) { return map ? map->GetCol(CellX(loc.X), CellY(loc.Y)) : 0; }

int CharCols::GetLayer(Vector2 loc) { return GetLayer(CurMap(), loc); }

int CharCols::GetLayer(const Map* map, Vector2 loc) { return map ? map->GetLayer(CellX(loc.X), CellY(loc.Y)) : 0; }

bool CharCols::IsBlink(int code) { return code >= Map::COL_BLINK_MAIN_1 && code <= Map::COL_BLINK_QUICK_6; }

// The end index is exclusive, unlike the inclusive blink range above.
bool CharCols::IsRotWood(int code) {
  return code >= Map::COL_ROT_WOOD_START_IDX && code < Map::COL_ROT_WOOD_END_IDX;
}

// A code's distance from the first of its family indexes the phase array, so the codes of each
// family must stay consecutive. Every phase other than BLINK_OFF counts as lit.
bool CharCols::IsBlinkOn(int code) {
  if (code == Map::COL_BLINK_MAIN_1 || code == Map::COL_BLINK_MAIN_2)
    return BlinkPlatMgr::State().mainBlinkPhase[static_cast<size_t>(code - Map::COL_BLINK_MAIN_1)] != BlinkPlatMgr::BLINK_OFF;
  if (code >= Map::COL_BLINK_QUICK_1 && code <= Map::COL_BLINK_QUICK_6)
    return BlinkPlatMgr::State().quickBlinkPhase[static_cast<size_t>(code - Map::COL_BLINK_QUICK_1)] != BlinkPlatMgr::BLINK_OFF;
  return false;
}

bool CharCols::IsRotWoodStanding(int code) {
  if (!IsRotWood(code)) return false;
  // A broken piece is no floor until it has grown back; a code that names
  // no built piece counts as intact.
  const RotWood* wood = MapEntityMgr::GetRotWood(code);
  return !wood || wood->phase < RotWood::PHASE_DESTROYED;
}

bool CharCols::TestCol(Vector2 loc, bool falling, float dropFrame) {
  return TestCol(CurMap(), loc, falling, dropFrame);
}

namespace {
// The codes whose answer reads the blink platforms' state, apart from the
// common ones so that the common test calls nothing.
[[gnu::noinline]] bool TestStateCol(int code, bool oneWay) {
  switch (code) {
    // The two rune codes ignore oneWay: while their rune state makes them solid, they block from
    // every direction.
    case Map::COL_BLUE_ETHER:
      return BlinkPlatMgr::State().blueEtherRune;
    case Map::COL_RED_EMPTY:
      return !BlinkPlatMgr::State().redBlockRune;
    default:
      break;
  }
  if (CharCols::IsBlink(code)) return oneWay && CharCols::IsBlinkOn(code);
  if (CharCols::IsRotWood(code)) return oneWay && CharCols::IsRotWoodStanding(code);
  return false;
}
}  // namespace

bool CharCols::TestCol(const Map* map, Vector2 loc, bool falling, float dropFrame) {
  if (!map) return false;
  int x = CellX(loc.X);
  const int y = CellY(loc.Y);
  // This also rejects OUTSIDE, which is negative. A point less than 32 px above the grid still
  // rounds to row 0 and is tested there.
  if (y < 0 || y >= map->yUnits) return false;
  // OUTSIDE has lost the side the point was on, so the sign of the coordinate picks the edge
  // column. NaN has no side and holds nothing.
  if (x == OUTSIDE) {
    if (std::isnan(loc.X)) return false;
    x = loc.X < 0 ? 0 : map->xUnits - 1;
  }
  x = std::clamp(x, 0, map->xUnits - 1);
  const int code = map->GetCell(x, y).col;
  const bool oneWay = falling && dropFrame <= 0.0f;
  switch (code) {
    case Map::COL_NONE:
      return false;
    case Map::COL_FULL:
    case Map::COL_SPIKES:
    case Map::COL_RED_BLOCK:
      return true;
    case Map::COL_RISE:
    case Map::COL_LEDGE_RISE:
      // Solid strictly below the slope line. With X 16 px into the cell, Frac is 0.25, so the
      // point must be more than 24 px down; one exactly on the line is not held.
      return oneWay && Frac(loc.Y, y, kCellH) > 1.0f - Frac(loc.X, x, kCellW);
    case Map::COL_FALL:
    case Map::COL_LEDGE_FALL:
      return oneWay && Frac(loc.Y, y, kCellH) > Frac(loc.X, x, kCellW);
    // The whole cell holds here, trapdoor stairs included, although GetMinY places their surface
    // along a slope line.
    case Map::COL_LEDGE:
    case Map::COL_TRAPDOOR_RISE:
    case Map::COL_TRAPDOOR_FALL:
      return oneWay;
    default:
      return TestStateCol(code, oneWay);
  }
}

float CharCols::GetMinY(Vector2 loc) {
  const Map* map = CurMap();
  if (!map) return loc.Y;
  int x = CellX(loc.X);
  int y = CellY(loc.Y);
  if (y < 0 || y >= map->yUnits || x == OUTSIDE) return loc.Y;
  x = std::clamp(x, 0, map->xUnits - 1);
  int code = map->GetCell(x, y).col;
  // A body that has sunk through a slope into the full cell beneath belongs on the slope. For (80,
  // 70) with a full cell in row 2 and COL_RISE in row 1, the answer is 32 + 0.75 * 32 = 56, not
  // 64.
  if (code == Map::COL_FULL && y > 0) {
    const int above = map->GetCell(x, y - 1).col;
    if (above == Map::COL_RISE || above == Map::COL_FALL) {
      --y;
      code = above;
    }
  }
  const float top = static_cast<float>(y) * kCellH;
  const float fx = Frac(loc.X, x, kCellW);
  switch (code) {
    // An empty cell answers with its top as well, so the result alone does not show that a floor
    // exists.
    case Map::COL_NONE:
    case Map::COL_FULL:
    case Map::COL_SPIKES:
    case Map::COL_LEDGE:
    case Map::COL_POISON:
      return top;
    default:
      break;
  }
  if (IsBlink(code) || code == Map::COL_RED_BLOCK || code == Map::COL_BLUE_ETHER || IsRotWood(code)) return top;
  if (IsSlopeRiseLine(code)) return top + (1.0f - fx) * kCellH;
  if (IsSlopeFallLine(code)) return top + fx * kCellH;
  return loc.Y;
}

float CharCols::GetGround(Vector2 loc) {
  if (std::isnan(loc.X) || std::isnan(loc.Y)) return 0;
  const Map* map = CurMap();
  // Rows are 32 px high, so this lies at twice the grid's height: 20 rows end at 640 and the
  // answer is 1280.
  const float bottom = static_cast<float>(map ? map->yUnits : 1) * 64.0f;
  if (!map) return bottom;
  // Only rows inside the grid can hold anything: a point above the grid
  // skips to the first of its 32 px steps that can reach row 0, and the scan
  // stops at the grid's last row.
  Vector2 p = loc;
  if (p.Y < -kCellH) {
    // Whole steps keep the point's offset within the 32 px scan. From Y = -100 three steps lead to
    // -4, which rounds to row 0.
    const float steps = std::ceil((-kCellH - p.Y) / kCellH);
    if (!(steps < 1.0e9f)) return bottom;
    p.Y += steps * kCellH;
  }
  const float gridBottom = static_cast<float>(map->yUnits) * kCellH;
  // The scan starts in the point's own cell, so a point already inside something solid gets a
  // surface above itself. A step equals the row height, so no row is skipped.
  for (; p.Y < gridBottom && p.Y < bottom; p.Y += kCellH) {
    const int code = GetCol(p);
    // Ledge slopes are accepted even when the point is above their line, where TestCol says no.
    // GetMinY climbs back from a full cell only to COL_RISE and COL_FALL, so stepping past a ledge
    // slope would lose it.
    if (TestCol(p, true, 0) || code == Map::COL_LEDGE_RISE || code == Map::COL_LEDGE_FALL) return GetMinY(p);
  }
  return bottom;
}

int CharCols::GetGroundCol(const Character* c) { return GetGroundCol(CurMap(), c); }

int CharCols::GetGroundCol(const Map* map, const Character* c) {
  if (!map || !c) return 0;
  const int x = CellX(c->loc.X);
  const int y = CellY(c->loc.Y);
  auto isSlope = [](int code) {
    return code == Map::COL_RISE || code == Map::COL_FALL || code == Map::COL_LEDGE_RISE ||
           code == Map::COL_LEDGE_FALL || code == Map::COL_TRAPDOOR_RISE || code == Map::COL_TRAPDOOR_FALL;
  };
  const int code = map->GetCol(x, y);
  if (isSlope(code)) return code;
  // The row below counts only when the feet are in an empty cell, as when standing exactly on the
  // line between two rows.
  if (code == Map::COL_NONE && y < map->yUnits - 1) {
    const int below = map->GetCol(x, y + 1);
    if (isSlope(below)) return below;
  }
  return 0;
}

// Predicts the row from the slope being left and the walking direction, then reads the surface
// there. Leaving COL_RISE in row 5 to the right selects row 4; if that is COL_RISE too, 16 px in
// gives 128 + 32 - 8 = 152, continuing from 160 at the shared edge.
float CharCols::GetLedgeY(Vector2 pLoc, Vector2 loc) {
  const Map* map = CurMap();
  if (!map) return loc.Y;
  const int px = CellX(pLoc.X), py = CellY(pLoc.Y);
  const int x = CellX(loc.X), y = CellY(loc.Y);
  if (!map->InGrid(px, py) || x == OUTSIDE || y == OUTSIDE) return loc.Y;
  // The cell one pixel above the point; a row above the grid counts as not
  // empty.
  const int aboveY = CellY(loc.Y - 1);
  const bool aboveInGrid = aboveY >= 0;
  const int above = aboveInGrid ? map->GetCol(x, aboveY) : -1;
  const bool aboveEmpty = aboveInGrid && above == Map::COL_NONE;

  const int pcode = map->GetCell(px, py).col;
  int row = y;
  if (x > px) {
    if (pcode == Map::COL_RISE || pcode == Map::COL_LEDGE_RISE || pcode == Map::COL_TRAPDOOR_RISE)
      row = py - 1;
    else if (pcode == Map::COL_FALL || pcode == Map::COL_LEDGE_FALL)
      row = py + 1;
    else if (pcode == Map::COL_TRAPDOOR_FALL && !(aboveEmpty || above == Map::COL_LEDGE_RISE))
      row = py + 1;
  } else if (x < px) {
    if (pcode == Map::COL_RISE || pcode == Map::COL_LEDGE_RISE)
      row = py + 1;
    else if (pcode == Map::COL_FALL || pcode == Map::COL_LEDGE_FALL || pcode == Map::COL_TRAPDOOR_FALL)
      row = py - 1;
    else if (pcode == Map::COL_TRAPDOOR_RISE && !(aboveEmpty || above == Map::COL_LEDGE_FALL))
      row = py + 1;
  }
  if (!map->InGrid(x, row)) return loc.Y;
  const float top = static_cast<float>(row) * kCellH;
  const int own = map->InGrid(x, y) ? map->GetCell(x, y).col : 0;
  // The trapdoor test looks at the point's own row, but the height returned is the top of the
  // predicted row, which may differ.
  if ((own == Map::COL_TRAPDOOR_RISE || own == Map::COL_TRAPDOOR_FALL) && aboveEmpty) return top;
  const int code = map->GetCell(x, row).col;
  const float fx = Frac(loc.X, x, kCellW);
  if (code == Map::COL_FULL || code == Map::COL_SPIKES || code == Map::COL_LEDGE) return top;
  if (IsSlopeRiseLine(code)) return top + kCellH - fx * kCellH;
  if (IsSlopeFallLine(code)) return top + fx * kCellH;
  return loc.Y;
}

bool CharCols::TestLedge(Vector2 pLoc, Vector2 loc, Character* c) {
  if (!c) return false;
  // Moving platforms answer first.
  if (MapEntityMgr::CheckPlatform(*c, pLoc, loc) > -1) return true;
  const Map* map = CurMap();
  if (!map) return false;
  // Only entering a ledge cell counts. Moving from one ledge cell to another answers false and
  // leaves the character's Y alone.
  if (GetCol(pLoc) == Map::COL_LEDGE || GetCol(loc) != Map::COL_LEDGE) return false;
  c->loc.Y = static_cast<float>(CellY(loc.Y)) * kCellH;
  return true;
}

bool CharCols::TestEnd(const Character* c) {
  const float dir = c->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  // With falling false, one-way codes are not walls. The floor test below passes true and no drop
  // timer, so ledges do count as ground. Facing left at (500, 320), the points are (460, 290) and
  // (460, 350).
  if (TestCol(c->loc + Vector2(40 * dir, -30), false, 0)) return true;
  return !TestCol(c->loc + Vector2(40 * dir, 30), true, 0);
}

// Unlike TestEnd, this ignores walls, so a solid cell ahead at the tested depth counts as footing.
// The character must not be null in either.
bool CharCols::TestFalloff(const Character* c) {
  const float dir = c->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  return !TestCol(c->loc + Vector2(40 * dir, 24), true, 0);
}
