#pragma once
// A player's screen shake: the strength the camera shakes with, fading by 1
// per second. Shakes far from the camera, or outside its view, are weaker
// or ignored.
#include "platform/math/Vector.h"

class Player;

class PlayerQuake {
 public:
  // Squared distance from the camera at which a shake has faded to nothing.
  static constexpr float FADE_DIST_SQ = 4000000.0f;

  explicit PlayerQuake(Player* owner = nullptr) : player(owner) {}

  Player* player;
  float quake = 0;

  // A shake of strength v at world point loc: ignored outside the owner's
  // camera view (its tL..bR); otherwise v x (1 - d / 4,000,000), d the
  // squared distance from the camera's scroll point (nothing at d >=
  // 4,000,000), replacing the current strength when larger.
  void SetQuake(float v, Vector2 loc);
  // Fades the strength by 1 per second, not below 0.
  void Update(float frameTime);
};
