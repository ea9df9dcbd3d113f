#pragma once
// Lobbed projectiles over the map: Trig's launch velocity with the map's
// solid cells and areas as the terrain.
#include "platform/math/Vector.h"

class Map;

class MapLob {
 public:
  // Trig::GetLobVec with the map: the first candidate that reaches the
  // goal's x above the goal without hitting solid ground or leaving the
  // starting area wins, else the last.
  static Vector2 GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity, float minY,
                           const Map& map);
};
