#pragma once
// Does this attack particle touch this character now? A character's body is
// its kind's box standing on its feet, or for giants its body-part squares
// (CharRects). An attack is reduced to test points: one point, a ring, a
// circle, or for melee swings a row of points swept from the attacker to
// the blade's tip that follows the ground under the attacker.
#include "platform/math/Vector.h"

class Character;
struct Particle;

class HitPoint {
 public:
  // Once-per-swing lists hold this many victims; a swing that has struck
  // this many touches no one else.
  static constexpr int SWING_LIST_SIZE = 8;

  // The full test: range, once per swing, then the particle's shape.
  static bool CheckHitPoint(const Particle& p, const Character& c);
  // Is the point inside the character's body, its box stretched
  // vertically by yAdd?
  static bool CheckPoint(Vector2 point, const Character& c, float yAdd);
  // Whether particles of this type strike each victim once per swing.
  static bool IsOncePerSwing(int type);
  // Whether the owner's current swing has already struck character index
  // `victim`.
  static bool InSwingList(const Character& owner, int victim);
};
