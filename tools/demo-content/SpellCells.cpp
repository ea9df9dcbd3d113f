#include "tools/demo-content/SpellCells.h"

#include "tools/demo-content/Canvas.h"

namespace demo {

bool DrawSpellCell(Canvas& c, const Rectangle& rc, int i) {
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  const Color white = Color::White();
  switch (i) {
    case 59:
    case 60: {  // an arc: a jagged stroke the whole cell long, drawn along its jump
      Vector2 a(rc.X + 1.0f, cy);
      for (int k = 1; k <= 8; ++k) {
        const float off = static_cast<float>(((k * 5 + i * 3) % 7) - 3) * 3.0f;
        const Vector2 b(rc.X + 1.0f + k * 7.75f, cy + (k == 8 ? 0 : off));
        c.Line(a, b, 2, white);
        a = b;
      }
      c.Glow(cx, cy, 18, Color(190, 210, 255, 255), 2.5f);
      return true;
    }
    case 164:  // a star's ray: a long thin spike, brightest at the middle
      c.FillPolygon({{rc.X + 1.0f, cy}, {cx, cy - 3}, {rc.X + 63.0f, cy}, {cx, cy + 3}}, white);
      c.Glow(cx, cy, 10, white, 1.5f);
      return true;
    case 165:  // the hover blade: a glowing blade pointing up, hilt below
      c.Glow(cx, cy - 4, 26, Color(255, 240, 200, 255), 2.5f);
      c.FillPolygon({{cx, cy - 30}, {cx + 5, cy + 8}, {cx - 5, cy + 8}}, white);
      c.FillRect(cx - 12, cy + 8, 24, 4, Color(230, 210, 150, 255));
      c.FillRect(cx - 2, cy + 12, 4, 14, Color(200, 170, 110, 255));
      return true;
    default:
      return false;
  }
}

}  // namespace demo
