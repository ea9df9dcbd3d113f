#pragma once
// The breakable props of the map (crates, pots, barrels).
#include "platform/math/Vector.h"

class ContentManager;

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
};
