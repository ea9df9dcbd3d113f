#pragma once
// One named cell of a texture sheet.
#include <cstdint>
#include <string>

#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

struct XSprite {
  std::string name;
  // Source rectangle in the sheet's pixels.
  Rectangle srcRect;
  // Pivot point in sheet pixels (absolute, not relative to srcRect).
  Vector2 origin;
  // A map flag or a character flag (XSpriteFlags), by the sheet's type.
  int32_t flags = 0;

  bool operator==(const XSprite&) const = default;
};
