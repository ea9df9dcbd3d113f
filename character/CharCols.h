#pragma once
// Grid queries on the current map (MapMgr::Content().map): collision codes, area ids,
// whether a point is inside something solid, floor heights along slopes and
// stairs, and the look-ahead tests of the AI. Every subsystem that touches
// the level geometry asks these.
//
// A world point lies in cell (x / 64, y / 32), both rounded toward zero; a
// point outside the grid reads as COL_NONE and area 0 unless a query says
// otherwise. Without a map every point is empty.
#include "platform/math/Vector.h"

class Character;
class Map;

class CharCols {
 public:
  // The cell column / row of a world coordinate, rounded toward zero. NaN
  // and huge coordinates give OUTSIDE, which no grid holds.
  static constexpr int OUTSIDE = -1000000;
  static int CellX(float worldX);
  static int CellY(float worldY);

  // Collision code of the cell under a point / of a cell; 0 outside.
  static int GetCol(Vector2 loc);
  static int GetCol(int x, int y);
  // The area id of the cell under a world point; 0 outside the grid or
  // without a map.
  static int GetLayer(Vector2 loc);
  // The same on `map`, the current map read once by the caller (null: 0).
  static int GetCol(const Map* map, Vector2 loc);
  static int GetLayer(const Map* map, Vector2 loc);

  // Whether a point is inside something that blocks it. Points left or
  // right of the map test the edge column; rows above or below the grid are
  // not solid. The one-way codes (ledges, one-way slopes, trapdoor stairs,
  // lit blinks, intact rot wood) only hold a falling body whose drop-through
  // timer is not running.
  static bool TestCol(Vector2 loc, bool falling, float dropFrame);
  // The same on `map`, the current map read once by a caller that tests
  // many points (null holds nothing).
  static bool TestCol(const Map* map, Vector2 loc, bool falling, float dropFrame);
  // The map every test reads (MapMgr's current map), or null.
  static const Map* CurMap();
  // The Y of the surface in the point's cell (the cell above when a full
  // cell lies under a slope); the point's own Y for codes with no surface
  // and for points outside the grid.
  static float GetMinY(Vector2 loc);
  // The floor below a point, scanning down in 32 px steps; 0 when either
  // coordinate is not a number; yUnits x 64 when nothing below the point
  // holds a falling body.
  static float GetGround(Vector2 loc);
  // The slope code under the character's feet (2, 3, 6, 7, 8, 9), else 0.
  static int GetGroundCol(const Character* c);
  static int GetGroundCol(const Map* map, const Character* c);
  // The surface Y at `loc` for a character walking from `pLoc` along slopes
  // and stairs.
  static float GetLedgeY(Vector2 pLoc, Vector2 loc);
  // Steps onto a one-way ledge from outside it: snaps the character onto
  // the ledge top and answers true.
  static bool TestLedge(Vector2 pLoc, Vector2 loc, Character* c);
  // A wall 40 px ahead (30 px up) or a drop 40 px ahead (30 px down).
  static bool TestEnd(const Character* c);
  // Nothing that holds a falling body 40 px ahead and 24 px down.
  static bool TestFalloff(const Character* c);

  // The use button of a player's character: shrine services and candles,
  // talking, doors, pickups, chests, switches, executions, stomps and
  // message bottles. True when something was used.
  static bool CheckInteraction(Character* c);

  // Code families.
  static bool IsBlink(int code);
  static bool IsRotWood(int code);
  // Lit blink cell / rot wood piece that still holds (phase below 2).
  static bool IsBlinkOn(int code);
  static bool IsRotWoodStanding(int code);
};
