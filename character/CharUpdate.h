#pragma once
// The per-frame state of one character: timers, the fall origin, the
// swing bookkeeping, bars and the movement. The state machine that runs it
// each frame (modes, locomotion, stamina, bodies, death) comes with the
// per-frame update; until then Update does nothing.
#include <array>

#include "character/CharMovement.h"
#include "platform/math/Vector.h"

class Character;

class CharUpdate {
 public:
  static constexpr int WARP_SORCEROR = 0;
  static constexpr int WARP_CLOAK = 1;
  static constexpr int MAX_AIR_GLIDES = 2;

  Character* c = nullptr;
  CharMovement movement;

  // Hit-stop left; while above 0 the character runs at a quarter speed.
  float slowTime = 0;
  // Drop-through and ladder-block timers (s).
  float dropFrame = 0, noladderFrame = 0;
  // A point the character is pulled to while airborne, and for how long
  // (an air juggle).
  Vector2 airJuggleVec{};
  float airJuggleFrame = 0;
  int warpType = WARP_SORCEROR;
  float warpInFrame = 0, warpOutFrame = 0;
  // Ghost bar values, floating health bar, hit flash.
  float gHP = 0, gSP = 0, gMP = 0;
  float showHP = 0, hpAlpha = 0, dmgVal = 0;
  float hitR = 0, hitG = 0, hitB = 0, hitP = 0;
  // Where the character last stood (the fall origin).
  Vector2 lastGroundedLoc{};
  Vector2 lastSafeGroundedLoc{};
  Vector2 lastSafeLoc{};
  std::array<int, 8> hitSwipeIdx{};
  int hitSwipeCount = 0;
  float hitSwipeFrame = 0;
  int lastAttackIdx = 0;
  int offhandTorchCatalogIdx = -1;
  // X where a leap stops (0 none).
  float leapGoal = 0;
  int canAirGlide = MAX_AIR_GLIDES;
  bool canDoubleJump = true;
  int downedCount = 0;
  bool canStomp = false;
  Vector2 lastSnd{};
  float lastSndFrame = 0;
  float chargeVal = 0;
  int bottleReadIdx = -1;
  bool canKeyItem = true;
  bool foreCape = false;
  float foreCapeTime = 0;
  int pIvren = -1;

  void Update(float frameTime);
  // Takes health; a character held in an execution keeps 1; a player's
  // health cap is wounded by a tenth of the amount (a twentieth with the
  // matching ring).
  void ReduceHealth(float amount);
  // Run speed (px/s).
  float GetRunSpeed() const;
  // Forgets whom the current swing has struck.
  void ResetSwipes() { hitSwipeCount = 0; }
};
