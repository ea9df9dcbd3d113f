#pragma once
// Grid queries on the current map (MapMgr::map). The rest of the collision
// queries come with the character code.
#include "platform/math/Vector.h"

class CharCols {
 public:
  // The area id of the cell under a world point; 0 outside the grid or
  // without a map.
  static int GetLayer(Vector2 loc);
};
