#pragma once
// The per-frame state machine of one character: timers, sleepers, the
// spawn-in gate, stamina and run speed, the ground, air and hover modes,
// locomotion and blocking from the keys, bars and body separation.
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
  // Spends stamina (never more than one action's cost below 0) and holds
  // regeneration for `hold` seconds.
  void BurnStamina(float burn, float hold);
  // Takes damage: health, the floating bar, the hit flash and a damage number.
  void Damage(Vector2 loc, float amount, int attackType);
  void UpdateBars(float dt);
  // Ground contact after a move: platforms, slopes, edges.
  void CheckFalloff(Vector2 previous);
  // Pushes overlapping bodies apart.
  void CheckCharCols(float dt);
  void ApplyFriction(float dt);
  // A teleport spot on the ground near the AI's target, or (-1, -1); with
  // lineOfSight it must be in sight of the character.
  Vector2 GetWarpVec(bool lineOfSight);
  // Moves the character to a warp spot when one is found.
  void Warp();
  // Takes health; a character held in an execution keeps 1; a player's
  // health cap is wounded by a tenth of the amount (a twentieth with the
  // matching ring).
  void ReduceHealth(float amount);
  // Run speed (px/s).
  float GetRunSpeed() const;
  // Forgets whom the current swing has struck.
  void ResetSwipes() { hitSwipeCount = 0; }

 private:
  // False when the frame ends in the step.
  bool UpdateSpawnIn(float dt);
  void UpdateSleeper();
  void UpdateBossChildren();
  void UpdateTripwire();
  void UpdateStamina(float dt);
  void UpdateGroundedCharacter(Vector2 previous, float dt);
  void UpdateAirborneCharacter(Vector2 previous, float dt, float speed);
  void UpdateHoverCharacter(float dt);
  void Locomotion(float dt, float runSpeed);
  // The state table; true when the row lets stamina regenerate.
  bool UpdateState(float dt, float runSpeed);
};
