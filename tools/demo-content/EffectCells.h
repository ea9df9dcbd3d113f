#pragma once
// The cells of the "sprites" sheet that the combat effects draw: slashes,
// streaks, blood drops and sprays, arrows, bolts, daggers, pots, the bomb,
// the hook, the sword rune, lightning and motes.
#include "platform/math/Rectangle.h"

namespace demo {
class Canvas;
// Draws cell `i` into the 64 x 64 box `rc` (origin at its centre) when it is
// one of those cells; false for any other cell.
bool DrawEffectCell(Canvas& c, const Rectangle& rc, int i);
}  // namespace demo
