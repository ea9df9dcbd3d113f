#pragma once
// The virtual buttons of one character, filled from a player's input profile
// or by the AI. The buttons come with the character code.
#include "platform/math/Vector.h"

class CharKeys {
 public:
  // Analog aim (the look actions).
  Vector2 lookVec{};
};
