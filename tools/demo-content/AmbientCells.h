#pragma once
// The cells of the "sprites" sheet that the ambient effects and pickups
// draw: the gold coin, water drops, ash flakes, the block flash, the end
// splashes, and the guide door's panel (the smash spark
// draws with the round light cell 166).
#include "platform/math/Rectangle.h"

namespace demo {
class Canvas;
// Draws cell `i` into the 64 x 64 box `rc` (origin at its centre) when it is
// one of those cells; false for any other cell.
bool DrawAmbientCell(Canvas& c, const Rectangle& rc, int i);
}  // namespace demo
