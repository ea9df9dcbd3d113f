#include "tools/demo-content/AmbientCells.h"

#include "tools/demo-content/Canvas.h"

namespace demo {

bool DrawAmbientCell(Canvas& c, const Rectangle& rc, int i) {
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  const Color white = Color::White();
  if (i == 19 || i == 20) {  // water drops: a round head, a short tail up
    c.FillEllipse(cx, cy + 4, 9 + (i - 19) * 3.0f, 11 + (i - 19) * 3.0f, white);
    c.FillPolygon({{cx - 6, cy}, {cx, cy - 20}, {cx + 6, cy}}, white);
    return true;
  }
  if (i >= 50 && i <= 55) {  // ash flakes and spark heads: thin curled slivers
    const float w = 22 + (i - 50) * 2.0f;
    c.FillPolygon({{cx - w, cy + 2}, {cx - w / 3, cy - 5}, {cx + w, cy - 1}, {cx + w / 4, cy + 5}}, white);
    return true;
  }
  switch (i) {
    case 113:  // the coin, seen edge-on when squashed: a white disc with a rim and a stamped mark
      c.OutlinedEllipse(cx, cy, 26, 26, white, Color(200, 200, 200, 255), 4);
      c.Ring(cx, cy, 14, 17, Color(210, 210, 210, 255));
      c.FillRect(cx - 3, cy - 9, 6, 18, Color(225, 225, 225, 255));
      return true;
    case 126:  // the block flash: an upright bar of light
      c.Glow(cx, cy, 30, white, 1.2f);
      c.FillEllipse(cx, cy, 6, 28, white);
      return true;
    case 156:
    case 157:  // end splashes: a crown of water
      for (int k = -3; k <= 3; ++k) {
        const float x = cx + k * 8.0f;
        c.Line(Vector2(x, cy + 20), Vector2(x + k * 3.0f, cy - 16 + (k * k) * 2.0f + (i - 156) * 6.0f), 4, white);
      }
      c.FillEllipse(cx, cy + 20, 28, 6, white);
      return true;
    case 161:  // the guide door's panel: planks and a ring handle
      c.OutlinedRoundRect(rc.X + 4.0f, rc.Y + 2.0f, 56, 60, 3, Color(150, 105, 60, 255), Color(70, 45, 25, 255), 3);
      for (int k = 1; k < 4; ++k) c.Line(Vector2(rc.X + 4.0f + k * 14, rc.Y + 4.0f), Vector2(rc.X + 4.0f + k * 14, rc.Y + 60.0f), 2, Color(90, 60, 35, 255));
      c.Ring(rc.X + 48.0f, cy + 4, 4, 6, Color(200, 190, 140, 255));
      return true;
    default: return false;
  }
}

}  // namespace demo
