#pragma once
// The skeletal drawing of one character. Drawing comes with the character
// code.
#include "platform/math/Vector.h"

class CharDraw {
 public:
  // Mean screen position of the body parts drawn last frame.
  Vector2 drawCenter{};
};
