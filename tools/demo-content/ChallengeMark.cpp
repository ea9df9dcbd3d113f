// The challenge mark of the save-slot list: a red shield with two crossed
// blades, in its 128 x 128 cell of the font sheet.
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

namespace {
const Color kInk(25, 20, 20, 255);
}  // namespace

void DrawChallengeMark(Canvas& c) {
  constexpr float x = 768, y = 576;
  c.OutlinedEllipse(x + 64, y + 64, 52, 52, Color(170, 30, 30, 255), kInk, 6);
  const Color steel(235, 235, 240, 255);
  c.Line(Vector2(x + 30, y + 30), Vector2(x + 98, y + 98), 9, steel);
  c.Line(Vector2(x + 98, y + 30), Vector2(x + 30, y + 98), 9, steel);
  // The hilts.
  c.Line(Vector2(x + 78, y + 100), Vector2(x + 100, y + 78), 7, kInk);
  c.Line(Vector2(x + 28, y + 78), Vector2(x + 50, y + 100), 7, kInk);
}

}  // namespace demo
