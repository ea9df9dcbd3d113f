#include "tools/demo-content/FirearmCells.h"

#include <cmath>

#include "tools/demo-content/Canvas.h"

namespace demo {
namespace {

// A blade along x, point to the right, hilt to the left.
void Blade(Canvas& c, float cx, float cy, Color steel, Color edge) {
  c.FillPolygon({{cx - 14, cy - 5}, {cx + 28, cy - 2}, {cx + 31, cy}, {cx + 28, cy + 2}, {cx - 14, cy + 5}}, steel);
  c.Line(Vector2(cx - 14, cy), Vector2(cx + 29, cy), 1, edge);
  c.FillRect(cx - 17, cy - 11, 4, 22, Color(120, 90, 50, 255));
  c.FillRect(cx - 30, cy - 2, 14, 4, Color(70, 45, 30, 255));
}

}  // namespace

void DrawBoulderCell(Canvas& c, const Rectangle& rc) {
  // A rough grey stone with cracks and a lit top, as wide as the boulder
  // rolls (a radius of 110 px).
  const float cx = rc.X + rc.Width / 2.0f, cy = rc.Y + rc.Height / 2.0f;
  const float k = 110.0f / 30;  // drawn at 30 px, scaled to the rolling radius
  const Color crack(60, 55, 48, 255);
  c.OutlinedEllipse(cx, cy, 30 * k, 29 * k, Color(120, 112, 100, 255), Color(50, 45, 40, 255), 2 * k);
  c.FillEllipse(cx - 8 * k, cy - 10 * k, 14 * k, 9 * k, Color(160, 152, 138, 255));
  c.Line(Vector2(cx - 4 * k, cy + 2 * k), Vector2(cx + 14 * k, cy + 16 * k), 2 * k, crack);
  c.Line(Vector2(cx + 6 * k, cy - 20 * k), Vector2(cx + 12 * k, cy - 4 * k), 2 * k, crack);
  c.Line(Vector2(cx - 22 * k, cy + 6 * k), Vector2(cx - 10 * k, cy + 12 * k), 2 * k, crack);
}

bool DrawFirearmCell(Canvas& c, const Rectangle& rc, int i) {
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  switch (i) {
    case 97:  // a scythe's afterimage: a pale crescent
      c.Ring(cx, cy, 20, 27, Color::White(), 3.6f, 5.8f);
      return true;
    case 151:
      Blade(c, cx, cy, Color(200, 205, 220, 255), Color(255, 90, 90, 255));
      return true;
    case 152:
      Blade(c, cx, cy, Color(150, 150, 165, 255), Color(255, 40, 40, 255));
      return true;
    default:
      return false;
  }
}

}  // namespace demo
