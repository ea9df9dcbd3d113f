// The crystals that grow around a death statue: tall pale-blue shards, each
// cell a little different in lean and width, with a bright facet.
#include <cmath>

#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

void DrawStatueCrystal(Canvas& c, const Rectangle& rc, int cell) {
  const int k = cell - 61;
  const float cx = rc.X + 32.0f, base = rc.Y + 58.0f;
  const float half = 7.0f + 2.0f * static_cast<float>(k);
  const float lean = (static_cast<float>(k) - 1.5f) * 4.0f;
  const float tip = rc.Y + 6.0f + 4.0f * static_cast<float>(k % 2);
  const Vector2 top(cx + lean, tip);
  c.FillPolygon({{cx - half, base},
                 {cx - half * 0.8f + lean * 0.5f, base - 30},
                 top,
                 {cx + half * 0.8f + lean * 0.5f, base - 30},
                 {cx + half, base}},
                Color(120, 170, 235, 230));
  // The lit facet and the edge that catches the light.
  c.FillPolygon(
      {{cx, base}, {cx + lean * 0.5f, base - 30}, top, {cx + half * 0.8f + lean * 0.5f, base - 30}, {cx + half, base}},
      Color(190, 225, 255, 230));
  c.Line(Vector2(cx + lean * 0.5f, base - 30), top, 1.5f, Color(245, 250, 255, 255));
}

}  // namespace demo
