#pragma once
// The warm light in the openings between indoor and outdoor areas: border
// points found around the camera, each giving off drifting motes and a
// soft light.
#include <array>
#include <cstdint>

#include "platform/math/Vector.h"

class Map;
class Player;

class PortalGlowMgr {
 public:
  static constexpr int TOTAL_VECS = 32;
  std::array<Vector2, TOTAL_VECS> glowVec{};
  // +1 where the outdoor side is on the left, -1 where it is on the right.
  std::array<int, TOTAL_VECS> vecDir{};
  int totalVecs = 0;
  float frame = 0;
  bool canGlow = false;
  // The motes' own small generator (see MoteDrop in the source).
  uint32_t moteSeed = 0x9e3779b9u;
  bool operator==(const PortalGlowMgr&) const = default;

  // Each frame: the tenth-of-a-second emission clock.
  void Update(float frameTime);
  // For the first active player each frame: emits the motes when due and
  // rebuilds the border points around p's camera (none while the main
  // character's camera remembers an arena).
  void Update(Player* p, const Map& map);
  // In an additive batch: the glows of every point for p's camera.
  void Draw(const Player* p) const;
};
