#pragma once
// The per-frame update of one character. The state machine comes with the
// character code.
#include "platform/math/Vector.h"

class CharUpdate {
 public:
  // A point the character is pulled to while airborne, and for how long
  // (an air juggle).
  Vector2 airJuggleVec{};
  float airJuggleFrame = 0;
};
