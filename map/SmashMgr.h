#pragma once
// The breakable props of the map (crates, pots, barrels).
#include "platform/math/Vector.h"

class ContentManager;
struct Seg;

class SmashMgr {
 public:
  // Will read the breakables catalogue, resolve its two sheets and create
  // the 256 empty slots (start-up loader).
  static void Init(ContentManager*) {}
  // Breaks the first fully visible prop whose rectangle holds loc, pushing
  // its pieces with traj; at most one prop per call (comes with the
  // breakables code; until then there is nothing to break).
  static void DoHit(Vector2, Vector2) {}
  // Will draw every prop in the scene's alpha pass (comes with the
  // breakables code).
  static void Draw() {}
  // Will place a prop of catalogue entry defIdx at loc in the first free
  // slot: false when none is free (empty until the breakables are built:
  // nothing is placed).
  static bool AddSmashable(Vector2, int) { return false; }
  // Will give the catalogue entry of a map segment on the breakables sheet,
  // -1 for a segment on another sheet (empty until the breakables are
  // built: no segment is a prop).
  static int GetSmashDefIdx(const Seg&) { return -1; }
};
