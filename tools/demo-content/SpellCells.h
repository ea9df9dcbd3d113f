#pragma once
// The cells of the "sprites" sheet that only spells draw: the lightning arcs
// between a bolt's jumps, the ray of a star, and the hover blade.
#include "platform/math/Rectangle.h"

namespace demo {
class Canvas;
// Draws cell `i` into the 64 x 64 box `rc` (origin at its centre) when it is
// one of those cells; false for any other cell.
bool DrawSpellCell(Canvas& c, const Rectangle& rc, int i);
}  // namespace demo
