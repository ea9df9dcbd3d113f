#pragma once
// The breakable props of the map (crates, pots, barrels).
#include "platform/math/Vector.h"

class SmashMgr {
 public:
  // Breaks the first fully visible prop whose rectangle holds loc, pushing
  // its pieces with traj; at most one prop per call (comes with the
  // breakables code; until then there is nothing to break).
  static void DoHit(Vector2, Vector2) {}
  // Will draw every prop in the scene's alpha pass (comes with the
  // breakables code).
  static void Draw() {}
};
