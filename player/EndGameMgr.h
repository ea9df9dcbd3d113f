#pragma once
// The ending: the camera path of the alternative ending. The poem, the
// wisps and the path's points come with the player code.
#include <vector>

#include "platform/math/Vector.h"

class EndGameMgr {
 public:
  // The alternative ending's camera path (world points), empty until built.
  static inline std::vector<Vector2> escapeVec;
  // The good ending was reached (set by the ending code, not built yet).
  static inline bool goodEndGame = false;
  // Advances the ending's falling wisps (from the music update while the
  // ending music runs). The wisps come with the ending code.
  static void UpdateWisps() {}
};
