#pragma once
// Geometry helpers: distance, direction, cosine easing and the launch
// velocity of lobbed projectiles. Allocation-free.
#include "platform/math/Vector.h"

class Trig {
 public:
  // Euclidean length of b - a.
  static float GetDist(Vector2 a, Vector2 b);
  // Direction of b - a in radians, in [0, 2 pi): left 0, up (screen up,
  // negative y) pi / 2, right pi, down 3 pi / 2. Equal points have no
  // direction (0 is returned; callers must not rely on it).
  static float GetAngle(Vector2 a, Vector2 b);
  // 0.5 - 0.5 cos(p x 3.14159): ease-in-out progress for p in [0, 1].
  static float GetCosProg(float p);

  // Launch velocity (px per second) for a projectile thrown from orig at
  // goal under gravity (px per second squared). Tries 14 candidates, each
  // with less upward velocity (lift subtracted from y, clamped to >= minY).
  // Without terrain the candidate that passes closest to the goal wins; with
  // terrain the first candidate that reaches the goal's x above the goal
  // without a blocked segment wins, else the last (MapLob gives the map's).
  static Vector2 GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity,
                           float minY);
  // True when the flight from a to b hits `terrain` (the caller's).
  using SegmentBlocked = bool (*)(const void* terrain, Vector2 a, Vector2 b);
  static Vector2 GetLobVec(Vector2 orig, Vector2 goal, float speed, float lift, float gravity,
                           float minY, SegmentBlocked blocked, const void* terrain);

 private:
  static Vector2 Lob(Vector2 orig, Vector2 goal, float speed, float lift, float gravity, float minY,
                     SegmentBlocked blocked, const void* terrain);
};
