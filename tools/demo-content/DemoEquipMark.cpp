// The equipped mark of the item grids in the interface atlas: two 64 px
// cells at (1792, 1664) and (1856, 1664), a green badge with a white tick,
// the second (odd entries) a little lighter, so that neighbouring marks in a
// row tell apart.
#include "hud/InterfaceRender.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

void DrawEquippedMarkArt(Canvas& c) {
  const Rectangle cell = InterfaceRender::EQUIPPED_MARK_CELL;
  const Color ink(30, 30, 30, 255);
  for (int k = 0; k < 2; ++k) {
    const float x = static_cast<float>(cell.X + k * cell.Width), y = static_cast<float>(cell.Y);
    const Color badge = k == 0 ? Color(60, 170, 80, 255) : Color(90, 200, 110, 255);
    c.OutlinedEllipse(x + 32, y + 32, 26, 26, badge, ink, 4);
    c.Line(Vector2(x + 18, y + 33), Vector2(x + 28, y + 43), 6, Color::White());
    c.Line(Vector2(x + 28, y + 43), Vector2(x + 46, y + 21), 6, Color::White());
  }
}

}  // namespace demo
