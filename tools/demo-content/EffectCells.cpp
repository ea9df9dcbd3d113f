#include "tools/demo-content/EffectCells.h"

#include <algorithm>
#include <cmath>

#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

// Flying things point toward -X in their cell (the game turns a sprite to
// its velocity that way); daggers point up, the sword rune toward +X.
const Color kWhite = Color::White();
const Color kIron(170, 175, 185, 255);
const Color kDark(40, 30, 25, 255);
const Color kWood(140, 95, 50, 255);

// A soft streak along X: an elongated glow, `rx` by `ry`.
void Streak(Canvas& c, float cx, float cy, float rx, float ry, Color col) {
  c.FillShape(cx - rx, cy - ry, cx + rx, cy + ry, col, [&](float x, float y) {
    const float u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v < 1;
  });
  c.Glow(cx, cy, ry * 1.5f, col, 1.5f);
}

// A drop with a tail: round head toward -X, tail tapering to +X.
void Drop(Canvas& c, float cx, float cy, float len, float r, Color col) {
  c.FillPolygon({{cx - len / 2 + r, cy - r}, {cx + len / 2, cy}, {cx - len / 2 + r, cy + r}}, col);
  c.FillEllipse(cx - len / 2 + r, cy, r, r, col);
}

// A pot: a round belly, a neck and a cork, in `body` colour.
void Pot(Canvas& c, float cx, float cy, Color body) {
  c.OutlinedEllipse(cx, cy + 6, 18, 16, body, kDark, 2);
  c.OutlinedRoundRect(cx - 6, cy - 18, 12, 10, 2, body, kDark, 2);
  c.FillRect(cx - 4, cy - 22, 8, 5, kWood);
  c.FillEllipse(cx - 6, cy + 1, 4, 5, Color(255, 255, 255, 120));
}

// A dagger pointing up: blade, guard, grip.
void Dagger(Canvas& c, float cx, float cy, Color blade) {
  c.FillPolygon({{cx, cy - 28}, {cx + 5, cy - 2}, {cx - 5, cy - 2}}, blade);
  c.FillRect(cx - 11, cy - 2, 22, 4, kIron);
  c.FillRect(cx - 3, cy + 2, 6, 16, kWood);
}

// A lightning zigzag across the cell.
void Zigzag(Canvas& c, float cx, float cy, int seed) {
  Vector2 a(cx - 28, cy);
  for (int k = 1; k <= 6; ++k) {
    const float off = ((k * 7 + seed * 3) % 5 - 2) * 5.0f;
    const Vector2 b(cx - 28 + k * 9.33f, cy + (k == 6 ? 0 : off));
    c.Line(a, b, 3, kWhite);
    a = b;
  }
  c.Glow(cx, cy, 20, Color(200, 220, 255, 255), 2);
}

}  // namespace

bool DrawEffectCell(Canvas& c, const Rectangle& rc, int i) {
  const float cx = rc.X + 32.0f, cy = rc.Y + 32.0f;
  if (i >= 1 && i <= 4) {  // soft streaks and puffs
    Streak(c, cx, cy, 26 - i * 2.0f, 6 + i * 2.0f, kWhite);
    return true;
  }
  if (i >= 9 && i <= 15) {  // spurts and splashes
    const float len = 36 + (i - 9) * 3.0f;
    Drop(c, cx, cy, len, 7 + (i % 3) * 2.0f, kWhite);
    if (i % 2) c.FillEllipse(cx + len / 2 - 4, cy + 6, 3, 3, kWhite);
    return true;
  }
  if (i >= 16 && i <= 18) {  // globs
    c.FillEllipse(cx, cy, 14 + (i - 16) * 3.0f, 12 + (i - 16) * 2.0f, kWhite);
    c.FillEllipse(cx + 12, cy - 8, 5, 5, kWhite);
    return true;
  }
  if (i >= 41 && i <= 49) {  // motes and puffs
    c.Glow(cx - 4, cy + 2, 18 + (i % 3) * 3.0f, kWhite, 1.2f);
    c.Glow(cx + 7, cy - 5, 14, kWhite, 1.2f);
    return true;
  }
  if (i >= 56 && i <= 58) {
    Zigzag(c, cx, cy, i);
    return true;
  }
  if (i >= 145 && i <= 150) {  // spray flecks and brain bits
    const float r = 8 + (i - 145) * 1.5f;
    c.FillPolygon({{cx - r, cy - r * 0.6f}, {cx + r * 0.3f, cy - r}, {cx + r, cy + r * 0.2f}, {cx - r * 0.2f, cy + r}},
                  kWhite);
    return true;
  }
  switch (i) {
    case 21:  // the slash: a crescent, thick at its leading (right) end
      c.Ring(cx, cy + 18, 25, 28, kWhite, 3.4f, 6.0f);
      c.Ring(cx, cy + 18, 22, 31, kWhite, 4.6f, 6.0f);
      c.Ring(cx, cy + 18, 19, 31, kWhite, 5.4f, 6.0f);
      return true;
    case 22:  // arrow
    case 119:  // bolt
    case 132: {  // holy arrow
      const Color shaft = i == 132 ? Color(255, 240, 180, 255) : kWood;
      const Color head = i == 132 ? Color(255, 255, 220, 255) : kIron;
      const float len = i == 119 ? 22 : 28;
      c.Line(Vector2(cx - len + 8, cy), Vector2(cx + len, cy), 3, shaft);
      c.FillPolygon({{cx - len - 2, cy}, {cx - len + 10, cy - 6}, {cx - len + 10, cy + 6}}, head);
      c.FillPolygon({{cx + len - 10, cy}, {cx + len + 2, cy - 7}, {cx + len + 2, cy + 7}},
                    i == 119 ? kIron : Color(230, 60, 50, 255));
      return true;
    }
    case 65:
    case 66:
      Zigzag(c, cx, cy, i);
      return true;
    case 68:  // sword rune: a glowing blade pointing +X with rune marks
      c.Glow(cx, cy, 30, Color(120, 180, 255, 255), 2);
      c.FillPolygon({{cx + 30, cy}, {cx - 14, cy - 5}, {cx - 14, cy + 5}}, Color(200, 230, 255, 255));
      c.FillRect(cx - 18, cy - 10, 4, 20, Color(120, 160, 255, 255));
      c.FillRect(cx - 28, cy - 2, 10, 4, Color(90, 120, 220, 255));
      for (int k = 0; k < 3; ++k) c.FillRect(cx - 6 + k * 10.0f, cy - 1, 3, 2, Color(40, 80, 200, 255));
      return true;
    case 69:  // axe
      c.Line(Vector2(cx, cy - 26), Vector2(cx, cy + 26), 4, kWood);
      c.FillPolygon({{cx, cy - 24}, {cx + 22, cy - 30}, {cx + 26, cy - 8}, {cx, cy - 10}}, kIron);
      return true;
    case 70: Pot(c, cx, cy, Color(210, 90, 40, 255)); return true;
    case 75:  // the bomb
      c.OutlinedEllipse(cx, cy + 4, 18, 18, Color(50, 50, 60, 255), Color(10, 10, 10, 255), 2);
      c.Line(Vector2(cx + 8, cy - 12), Vector2(cx + 16, cy - 24), 3, kWood);
      c.Glow(cx + 17, cy - 26, 7, Color(255, 200, 80, 255), 1.5f);
      return true;
    case 76: Dagger(c, cx, cy, kIron); return true;
    case 77: Dagger(c, cx, cy, Color(120, 200, 80, 255)); return true;
    case 78: Dagger(c, cx, cy, Color(255, 140, 60, 255)); return true;
    case 91: Pot(c, cx, cy, Color(80, 150, 230, 255)); return true;
    case 96:  // the gas pot's shell
      c.OutlinedEllipse(cx, cy, 12, 12, Color(200, 120, 220, 255), kDark, 2);
      return true;
    case 98: Pot(c, cx, cy, Color(110, 190, 60, 255)); return true;
    case 99: Pot(c, cx, cy, Color(230, 60, 30, 255)); return true;
    case 100: Pot(c, cx, cy, Color(170, 110, 200, 255)); return true;
    case 106:  // hook
      c.Ring(cx, cy + 6, 12, 18, kIron, 0, 3.3f);
      c.Line(Vector2(cx + 15, cy + 6), Vector2(cx + 15, cy - 26), 5, kIron);
      return true;
    case 107:  // the hook's glowing edge
      c.Ring(cx, cy + 6, 16, 19, Color(255, 160, 60, 255), 0, 3.3f);
      return true;
    case 120:  // egg
      c.OutlinedEllipse(cx, cy, 14, 19, Color(235, 225, 190, 255), Color(120, 100, 70, 255), 2);
      c.FillEllipse(cx - 5, cy + 4, 3, 2, Color(140, 170, 90, 255));
      c.FillEllipse(cx + 4, cy - 6, 2, 3, Color(140, 170, 90, 255));
      return true;
    case 130: Dagger(c, cx, cy, kWood); return true;
    case 143:  // a bloody missile
      c.FillEllipse(cx, cy, 14, 11, Color(150, 20, 20, 255));
      c.FillEllipse(cx - 4, cy - 3, 5, 4, Color(230, 80, 80, 255));
      return true;
    case 158: Pot(c, cx, cy, Color(120, 90, 240, 255)); return true;
    case 162: Pot(c, cx, cy, Color(160, 20, 30, 255)); return true;
    case 163:  // rock
      c.FillPolygon({{cx - 14, cy + 8}, {cx - 10, cy - 10}, {cx + 6, cy - 14}, {cx + 15, cy}, {cx + 8, cy + 12}},
                    Color(120, 115, 105, 255));
      return true;
    default: return false;
  }
}

}  // namespace demo
