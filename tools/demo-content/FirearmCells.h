#pragma once
// The cells of the "sprites" sheet that firearms, scythes, summoned blades
// and boulders draw: the scythe's afterimage, the boulder and the name
// blade (flying and stuck in the ground).
#include "platform/math/Rectangle.h"

namespace demo {
class Canvas;
// Draws cell `i` into the 64 x 64 box `rc` (origin at its centre) when it is
// one of those cells; false for any other cell.
bool DrawFirearmCell(Canvas& c, const Rectangle& rc, int i);
// The boulder (sprites cell 142), drawn into a box of kBoulderCell px a side
// (origin at its centre): a stone as big as it rolls.
constexpr int kBoulderCell = 232;
void DrawBoulderCell(Canvas& c, const Rectangle& rc);
}  // namespace demo
