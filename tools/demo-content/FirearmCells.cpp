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

bool DrawFirearmCell(Canvas& c, const Rectangle& rc, int i) {
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  switch (i) {
    case 97:  // a scythe's afterimage: a pale crescent
      c.Ring(cx, cy, 20, 27, Color::White(), 3.6f, 5.8f);
      return true;
    case 142: {  // the boulder: a rough grey stone with cracks and a lit top
      c.OutlinedEllipse(cx, cy, 30, 29, Color(120, 112, 100, 255), Color(50, 45, 40, 255), 2);
      c.FillEllipse(cx - 8, cy - 10, 14, 9, Color(160, 152, 138, 255));
      c.Line(Vector2(cx - 4, cy + 2), Vector2(cx + 14, cy + 16), 2, Color(60, 55, 48, 255));
      c.Line(Vector2(cx + 6, cy - 20), Vector2(cx + 12, cy - 4), 2, Color(60, 55, 48, 255));
      c.Line(Vector2(cx - 22, cy + 6), Vector2(cx - 10, cy + 12), 2, Color(60, 55, 48, 255));
      return true;
    }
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
