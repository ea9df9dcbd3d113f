#pragma once
// One sprite part of a pose (a plain value record).
#include "platform/math/Vector.h"

struct Part {
  // What `idx` means, by range:
  //   -1                 no part
  //   0..255             a body cell of the definition's sheet
  //   256..383           a weapon cell 0..127; cells 32..35 (part 288..291)
  //                      mark the swing trail
  //   384..511           a shield cell 0..127
  //   1000 + t           a trigger point with trigger id t (Triggers)
  //   2000 and above     an actor (another character's pose)
  static constexpr int BODY_MAX = 256;
  static constexpr int WEAP_IDX = 256;
  static constexpr int WEAP_MAX = 128;
  static constexpr int SWOOSH_1 = 32;
  static constexpr int SWOOSH_2 = 33;
  static constexpr int SWOOSH_3 = 34;
  static constexpr int SWOOSH_4 = 35;
  static constexpr int SHIELD_IDX = 384;
  static constexpr int SHIELD_MAX = 128;
  static constexpr int ACTOR_IDX = 2000;

  int idx = -1;
  Vector2 location;
  float rotation = 0;  // radians
  Vector2 scaling{1, 1};
  int flip = 0;      // mirrored when non-zero
  int parent = -1;   // parent part slot, -1 none
  // Offset from the parent; stored in the file only when parent > -1.
  Vector2 parentLocOffset;
  float parentRotationOffset = 0;

  // Working values of character drawing.
  Vector2 drawLoc;
  float drawRotation = 0;
  Vector2 drawScale{1, 1};
  Vector2 drawParentLocOffset;
  float drawParentRotationOffset = 0;
};
