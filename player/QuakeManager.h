#pragma once
// Screen shake requests, routed to the cameras. Only the main player's
// camera shakes: alone it is the only one, and in co-op both players share
// its picture. Its shake state weakens a shake by distance.
#include "platform/math/Vector.h"

class QuakeManager {
 public:
  // A shake of strength v at world point loc; x 0.1 with a co-op partner.
  static void SetQuake(float v, Vector2 loc);
  // The same, at full strength in co-op too when both characters (pool
  // indices) belong to players.
  static void SetQuake(float v, int cIdx, int otherIdx, Vector2 loc);
};
