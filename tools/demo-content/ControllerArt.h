#pragma once
// The two controller diagrams of the controls page, drawn from code: the
// Xbox-style pad (lettered face buttons) and the PlayStation-style pad
// (shape-marked face buttons), each 512 x 256 on a transparent ground.
#include "tools/demo-content/Canvas.h"

namespace demo {

Image XboxPadDiagram();
Image Ps4PadDiagram();

}  // namespace demo
