// The title logo's 19 pieces on the logo sheet, drawn in white (the logo
// tints them by their fade): the three title words, the bodies of the small
// system that sits on the alignment ring and the rings they circle on, the
// two bodies circling the centre, the two great rings, the triangles, the
// ornament (which also frames an area's name) and its plate, the stars, the
// earth and the alignment arm.
//
// Sizes are in the logo's layout pixels (a 1180 px high screen). The ring
// cell has radius kRing; the logo draws it scaled as the orbits of the
// bodies, so each body sits at that orbit's radius from its pivot, lined up
// along the alignment arm when the logo comes to rest.
#include <cmath>
#include <string>
#include <vector>

#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/SheetArt.h"
#include "tools/demo-content/SheetBuilder.h"

namespace demo {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kRing = 50;         // radius of the ring cell
constexpr float kAlign = 162;       // the alignment ring
constexpr float kAlignAngle = -2.62f;  // the arm's angle at rest

Color White(float a) { return Color(255, 255, 255, static_cast<uint8_t>(std::lround(255 * std::fmin(1.0f, a)))); }

// Calls at(col, row) for every lit pixel of a glyph of the builder's font.
template <class At>
void ForGlyphPixels(char ch, const At& at) {
  Canvas probe(5, 7);
  probe.Text(0, 0, std::string(1, ch), 1, Color::White());
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 5; ++col)
      if (probe.Pixels().pixels[static_cast<size_t>(row * 5 + col)].A > 128) at(col, row);
}

// A word in the builder's font with rounded font pixels and a soft halo; its
// pivot is the left end of its middle line.
void AddWord(SheetBuilder& b, int idx, const char* name, const std::string& text, float px) {
  const int pad = static_cast<int>(px);
  const int w = static_cast<int>(text.size() * 6 * px - px) + 2 * pad;
  const int h = static_cast<int>(7 * px) + 2 * pad;
  b.Add(idx, name, w, h, Vector2(static_cast<float>(pad), h / 2.0f), 0, [text, px, pad](Canvas& c, const Rectangle& r) {
    const float x0 = static_cast<float>(r.X + pad), y0 = static_cast<float>(r.Y + pad);
    // Two faint grown passes (the halo), then the letters.
    const float grow[3] = {0.35f * px, 0.2f * px, 0.04f * px};
    const Color tone[3] = {White(0.12f), White(0.25f), Color::White()};
    for (int k = 0; k < 3; ++k) {
      float cx = x0;
      for (char ch : text) {
        ForGlyphPixels(ch, [&](int col, int row) {
          c.FillRoundRect(cx + col * px - grow[k], y0 + row * px - grow[k], px + 2 * grow[k], px + 2 * grow[k],
                          k == 2 ? 0.12f * px : 0.5f * px + grow[k], tone[k]);
        });
        cx += 6 * px;
      }
    }
  });
}

// A body: a disc with a brighter rim and a shadowed side, at `offset` from
// the cell's centre (its pivot).
void AddBody(SheetBuilder& b, int idx, const std::string& name, Vector2 offset, float radius, bool ringed) {
  const float reach = std::hypot(offset.X, offset.Y) + radius * (ringed ? 1.8f : 1.0f) + 4;
  const int side = 2 * static_cast<int>(std::ceil(reach));
  b.Add(idx, name, side, side, Vector2(side / 2.0f, side / 2.0f), 0, [=](Canvas& c, const Rectangle& r) {
    const float cx = r.X + side / 2.0f + offset.X, cy = r.Y + side / 2.0f + offset.Y;
    c.Glow(cx, cy, radius * 1.7f, White(0.35f));
    c.FillEllipse(cx, cy, radius, radius, White(0.95f));
    c.FillEllipse(cx + radius * 0.35f, cy + radius * 0.3f, radius * 0.7f, radius * 0.7f, White(0.35f));
    c.Ring(cx, cy, radius - 1.5f, radius, Color::White());
    if (ringed) c.Ring(cx, cy, radius * 1.45f, radius * 1.6f, White(0.8f));
  });
}

}  // namespace

void AddLogoSegments(SheetBuilder& b) {
  AddWord(b, 0, "logo_vesk", "Vesk", 12);
  AddWord(b, 1, "logo_and", "and", 6);
  AddWord(b, 2, "logo_ivrenhold", "Ivrenhold", 8);

  // The five bodies of the small system, on orbits of the ring cell scaled
  // 2.3, 1.8, 1.34, 0.71 and 1.
  const Vector2 arm(std::cos(kAlignAngle), std::sin(kAlignAngle));
  const float orbit[5] = {2.3f, 1.8f, 1.34f, 0.71f, 1};
  const float size[5] = {11, 9, 8, 5, 7};
  for (int i = 0; i < 5; ++i)
    AddBody(b, 3 + i, "logo_body" + std::to_string(i + 1), arm * (orbit[i] * kRing), size[i], i == 2);
  // The two bodies circling the centre (rings scaled 1.14 and 0.85).
  AddBody(b, 8, "logo_obody1", Vector2(std::cos(0.6f), std::sin(0.6f)) * (1.14f * kRing), 8, false);
  AddBody(b, 9, "logo_obody2", Vector2(std::cos(2.3f), std::sin(2.3f)) * (0.85f * kRing), 6, false);

  // The outer great ring: a band with ticks and twelve marks.
  b.Add(10, "logo_oring1", 600, 600, Vector2(300, 300), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 300.0f, cy = r.Y + 300.0f;
    c.Ring(cx, cy, 284, 291, Color::White());
    c.Ring(cx, cy, 270, 272, White(0.6f));
    for (int k = 0; k < 72; ++k) {
      const float a = k * kTwoPi / 72;
      const float in = k % 6 == 0 ? 256 : 274;
      c.Line(Vector2(cx + std::cos(a) * in, cy + std::sin(a) * in), Vector2(cx + std::cos(a) * 283, cy + std::sin(a) * 283),
             k % 6 == 0 ? 3.0f : 1.5f, White(k % 6 == 0 ? 1.0f : 0.7f));
    }
    for (int k = 0; k < 12; ++k) {
      const float a = (k + 0.5f) * kTwoPi / 12;
      c.FillEllipse(cx + std::cos(a) * 262, cy + std::sin(a) * 262, 4, 4, Color::White());
    }
  });
  // The inner great ring: dashed, with a thin line inside.
  b.Add(11, "logo_oring2", 530, 530, Vector2(265, 265), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 265.0f, cy = r.Y + 265.0f;
    for (int k = 0; k < 36; ++k) {
      const float a0 = k * kTwoPi / 36;
      c.Ring(cx, cy, 250, 258, Color::White(), a0, a0 + kTwoPi / 36 * 0.6f);
    }
    c.Ring(cx, cy, 238, 240, White(0.55f));
  });
  // The triangles: a great one and a small one turned over.
  b.Add(12, "logo_tris", 440, 440, Vector2(220, 220), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 220.0f, cy = r.Y + 220.0f;
    for (int t = 0; t < 2; ++t) {
      const float rad = t == 0 ? 210.0f : 105.0f, turn = t == 0 ? -kTwoPi / 4 : kTwoPi / 4;
      for (int k = 0; k < 3; ++k) {
        const float a = turn + k * kTwoPi / 3, b2 = turn + (k + 1) * kTwoPi / 3;
        c.Line(Vector2(cx + std::cos(a) * rad, cy + std::sin(a) * rad),
               Vector2(cx + std::cos(b2) * rad, cy + std::sin(b2) * rad), t == 0 ? 3.0f : 2.0f, White(t == 0 ? 0.9f : 0.7f));
      }
    }
  });
  // Cells 13 and 14 also frame an area's name when it is entered, centred
  // where the name is written and drawn at half size or a little more: the
  // name's letters take the rows from 3 to 76 px below the cells' centre
  // (at that scale, 2 to 38 px on screen). 13 is a thin ornament (a short
  // rule with a diamond above the name, a long rule with curled ends and a
  // diamond below it), clear of those rows; 14 the soft plate behind the
  // name (drawn dark under it, faintly light in the logo).
  b.Add(13, "logo_land", 440, 440, Vector2(220, 220), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 220.0f, cy = r.Y + 220.0f;
    auto diamond = [&](float x, float y, float s) {
      c.FillPolygon({{x - s, y}, {x, y - s * 0.7f}, {x + s, y}, {x, y + s * 0.7f}}, Color::White());
    };
    // A rule that thins toward its ends.
    auto rule = [&](float y, float half) {
      for (int k = 0; k < 24; ++k) {
        const float f0 = k / 24.0f, f1 = (k + 1) / 24.0f;
        const float w = 1.2f + 3.0f * (1 - f0);
        c.Line(Vector2(cx + half * f0, y), Vector2(cx + half * f1, y), w, Color::White());
        c.Line(Vector2(cx - half * f0, y), Vector2(cx - half * f1, y), w, Color::White());
      }
    };
    // A curl: a spiral winding in and up from the end of a rule, outward.
    auto curl = [&](float x, float y, float side) {
      const Vector2 centre(x, y - 12);
      Vector2 prev(x, y);
      for (int k = 1; k <= 28; ++k) {
        const float t = k / 28.0f;
        const float a = t * kTwoPi * 0.8f;
        const float rad = 12 * (1 - 0.6f * t);
        const Vector2 at = centre + Vector2(side * rad * std::sin(a), rad * std::cos(a));
        c.Line(prev, at, 2.2f - 1.2f * t, Color::White());
        prev = at;
      }
    };
    constexpr float kAbove = -24, kBelow = 112;
    rule(cy + kAbove, 70);
    diamond(cx, cy + kAbove, 9);
    rule(cy + kBelow, 176);
    diamond(cx, cy + kBelow, 13);
    c.FillEllipse(cx - 60, cy + kBelow, 4, 4, Color::White());
    c.FillEllipse(cx + 60, cy + kBelow, 4, 4, Color::White());
    curl(cx - 176, cy + kBelow, -1);
    curl(cx + 176, cy + kBelow, 1);
  });
  b.Add(14, "logo_roots", 480, 480, Vector2(240, 240), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 240.0f, cy = r.Y + 240.0f;
    for (int y = -110; y <= 110; ++y)
      for (int x = -236; x <= 236; ++x) {
        const float dx = x / 236.0f, dy = y / 110.0f;
        const float d = dx * dx + dy * dy;
        if (d >= 1) continue;
        const float a = 0.5f * (1 - d) * (1 - d);
        c.Blend(static_cast<int>(cx) + x, static_cast<int>(cy) + 40 + y, White(a));
      }
  });
  // The stars: a field of points and a few sparkles round the emblem.
  b.Add(15, "logo_stars", 680, 680, Vector2(340, 340), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 340.0f, cy = r.Y + 340.0f;
    Rng rng(15);
    for (int k = 0; k < 220; ++k) {
      const float a = rng.Float(0, kTwoPi), d = 60 + std::sqrt(rng.Float(0, 1)) * 270;
      const float x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
      const float s = rng.Float(0.8f, 2.2f);
      c.FillEllipse(x, y, s, s, White(rng.Float(0.4f, 1)));
      if (k % 23 == 0) {
        c.Line(Vector2(x - 7, y), Vector2(x + 7, y), 1.2f, White(0.8f));
        c.Line(Vector2(x, y - 7), Vector2(x, y + 7), 1.2f, White(0.8f));
      }
    }
  });
  // The earth: a small bright disc at the centre.
  b.Add(16, "logo_earth", 76, 76, Vector2(38, 38), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 38.0f, cy = r.Y + 38.0f;
    c.Glow(cx, cy, 36, White(0.5f));
    c.FillEllipse(cx, cy, 24, 24, Color::White());
    c.FillEllipse(cx - 6, cy - 4, 10, 7, White(0.6f));
    c.Ring(cx, cy, 22, 24, White(0.7f));
  });
  // The alignment: the arm out to the alignment ring, its dotted circle and
  // the marker where the small system sits.
  b.Add(17, "logo_alignment", 344, 344, Vector2(172, 172), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 172.0f, cy = r.Y + 172.0f;
    c.Line(Vector2(cx + 32, cy), Vector2(cx + kAlign - 8, cy), 2.5f, Color::White());
    c.Ring(cx + kAlign, cy, 5, 8, Color::White());
    for (int k = 0; k < 90; ++k) {
      const float a = k * kTwoPi / 90;
      c.FillEllipse(cx + std::cos(a) * kAlign, cy + std::sin(a) * kAlign, 1.3f, 1.3f, White(0.6f));
    }
  });
  // The ring of every orbit.
  b.Add(18, "logo_ring", 108, 108, Vector2(54, 54), 0, [](Canvas& c, const Rectangle& r) {
    c.Ring(r.X + 54.0f, r.Y + 54.0f, kRing - 1.5f, kRing + 1.5f, Color::White());
  });
}

}  // namespace demo
