// The character-creation pickers' cells of the interface atlas: the skin
// map (1728, 64, 320 x 320), a land of coasts, hills and rivers on which
// the skins have their places, and the two map markers (1408 and 1472, 64)
// with their lit versions one row lower (row 128).
#include <cmath>

#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

namespace {

constexpr float kMapX = 1728, kMapY = 64, kMapSize = 320;
const Color kMapInk(60, 40, 25, 255);

void SkinMap(Canvas& c) {
  const Color sea(70, 110, 140, 255), land(196, 176, 128, 255), hills(160, 140, 96, 255);
  c.FillRoundRect(kMapX, kMapY, kMapSize, kMapSize, 18, sea);
  // The mainland and two isles; every skin's point lies on land.
  c.FillEllipse(kMapX + 160, kMapY + 170, 135, 120, land);
  c.FillEllipse(kMapX + 70, kMapY + 185, 50, 60, land);
  c.FillEllipse(kMapX + 160, kMapY + 60, 70, 40, land);
  c.FillEllipse(kMapX + 235, kMapY + 275, 40, 28, land);
  Rng rng(1728);
  for (int k = 0; k < 14; ++k)
    c.FillEllipse(kMapX + rng.Float(70, 250), kMapY + rng.Float(80, 250), rng.Float(8, 20), rng.Float(5, 10), hills);
  // Rivers.
  c.Line(Vector2(kMapX + 120, kMapY + 120), Vector2(kMapX + 150, kMapY + 200), 3, sea);
  c.Line(Vector2(kMapX + 150, kMapY + 200), Vector2(kMapX + 140, kMapY + 280), 3, sea);
  c.Line(Vector2(kMapX + 210, kMapY + 100), Vector2(kMapX + 200, kMapY + 160), 3, sea);
  // A compass rose and the frame.
  c.FillPolygon({{kMapX + 290, kMapY + 18}, {kMapX + 296, kMapY + 40}, {kMapX + 284, kMapY + 40}}, kMapInk);
  c.Ring(kMapX + 290, kMapY + 44, 8, 10, kMapInk);
  c.Ring(kMapX + 160, kMapY + 160, 152, 158, Color(90, 60, 35, 200));
}

// A pin in the 64 x 64 cell at (x, y): a disc with a rim; the second kind
// is a diamond. Lit pins glow.
void Marker(Canvas& c, float x, float y, bool diamond, bool lit) {
  const float cx = x + 32, cy = y + 32;
  const Color fill = lit ? Color(255, 236, 140, 255) : Color(150, 40, 30, 255);
  const Color rim = lit ? Color(255, 255, 230, 255) : Color(40, 15, 10, 255);
  if (lit) c.Glow(cx, cy, 30, Color(255, 230, 120, 255), 1.5f);
  if (diamond) {
    c.FillPolygon({{cx, cy - 22}, {cx + 22, cy}, {cx, cy + 22}, {cx - 22, cy}}, rim);
    c.FillPolygon({{cx, cy - 15}, {cx + 15, cy}, {cx, cy + 15}, {cx - 15, cy}}, fill);
  } else {
    c.OutlinedEllipse(cx, cy, 18, 18, fill, rim, 5);
  }
}

}  // namespace

void DrawPickerArt(Canvas& c) {
  // The cells may hold leftovers of other art: start from nothing.
  for (int y = 64; y < 192; ++y)
    for (int x = 1408; x < 1536; ++x) c.Set(x, y, Color::Transparent());
  SkinMap(c);
  for (int k = 0; k < 2; ++k) {
    Marker(c, 1408.0f + 64 * k, 64, k == 1, false);
    Marker(c, 1408.0f + 64 * k, 128, k == 1, true);
  }
}

}  // namespace demo
