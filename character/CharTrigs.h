#pragma once
// The frame triggers of one character: the animation player hands it each
// pose that ends and each whole tick, and it turns trigger parts into
// effects. The trigger clock and the aim angles live here; the firing pass
// itself (hit particles, projectiles, spells, footsteps and the cosmetic
// emitters) comes with the trigger code, and until then the calls below
// fire nothing.
#include "platform/math/Vector.h"

class Character;

// Cosmetic emitters tied to triggers and sprite flags.
class CharTrigEffects {
 public:
  // The footstep effect of a landing (dust and the step sound).
  void MakeStep(Character* c);
};

class CharTrigs {
 public:
  // The widest aim away from straight ahead (radians).
  static constexpr float ANGLE_RANGE_MAX = 1.1f;

  Character* c = nullptr;
  // Trigger clock in seconds, wrapped at 20 pi.
  float trigDelta = 0;
  int lastFlame = -1;
  int lastFlameAux = -1;
  float torsoAngle = 0, torsoGoalAngle = 0;
  CharTrigEffects effects;

  // The keyframe-change call with the pose that just ended.
  void UpdateTrigs(Vector2 loc, float scale, int face, int frameIdx, Character* ch, int ID, float pDelta);
  // The full pass; `continuous` marks the per-tick call, `next` the pose to
  // blend toward (-1 none), `prog` the blend fraction.
  void UpdateTrigs(Vector2 loc, float scale, int face, int frameIdx, Character* ch, int ID, bool continuous,
                   int next, float prog, float pDelta);
  // The aim of an aiming player (a unit vector). Steering by the look
  // stick and the mouse comes with the trigger code; until then it is the
  // facing direction and changes nothing.
  Vector2 GetSteeredSTraj(Character* ch);
};
