// The title logo's 19 pieces on the logo sheet, drawn in white (the logo
// tints them by their fade): the three title words, the bodies of the small
// system that sits on the alignment ring and the rings they circle on, the
// two bodies circling the centre, the two great rings, the triangles, the
// land with its roots, the stars, the earth and the alignment arm.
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
  // The land: rolling hills below the centre, its foot rounded off by a
  // circle, and a bright ridge line.
  b.Add(13, "logo_land", 440, 440, Vector2(220, 220), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 220.0f, cy = r.Y + 220.0f;
    auto ridge = [](float x) { return 62 + 10 * std::sin(x * 0.03f) + 6 * std::sin(x * 0.071f + 1); };
    c.FillShape(cx - 200, cy + 40, cx + 200, cy + 200, White(0.85f), [&](float x, float y) {
      const float dx = x - cx, dy = y - cy;
      return dy > ridge(dx) && dx * dx + dy * dy < 196 * 196 && dy < 150;
    });
    for (int k = 0; k < 40; ++k) {
      const float x = -185 + 370.0f * k / 40, x2 = x + 370.0f / 40;
      c.Line(Vector2(cx + x, cy + ridge(x)), Vector2(cx + x2, cy + ridge(x2)), 2.5f, Color::White());
    }
  });
  // The roots: branching lines growing down from under the land.
  b.Add(14, "logo_roots", 480, 480, Vector2(240, 240), 0, [](Canvas& c, const Rectangle& r) {
    const float cx = r.X + 240.0f, cy = r.Y + 240.0f;
    Rng rng(1180);
    struct Tip {
      Vector2 at;
      float angle, width;
      int depth;
    };
    std::vector<Tip> tips;
    for (int k = 0; k < 7; ++k) tips.push_back({Vector2(cx - 150 + 50.0f * k, cy + 110), kTwoPi / 4 + rng.Float(-0.4f, 0.4f), 3.5f, 0});
    while (!tips.empty()) {
      Tip t = tips.back();
      tips.pop_back();
      const float len = 28 - 4.0f * t.depth;
      const Vector2 to = t.at + Vector2(std::cos(t.angle), std::sin(t.angle)) * len;
      if (to.Y > cy + 235) continue;
      c.Line(t.at, to, t.width, White(0.9f - 0.12f * t.depth));
      if (t.depth >= 5) continue;
      tips.push_back({to, t.angle + rng.Float(-0.5f, 0.1f), t.width * 0.8f, t.depth + 1});
      if (rng.Float(0, 1) < 0.6f) tips.push_back({to, t.angle + rng.Float(0.1f, 0.6f), t.width * 0.7f, t.depth + 1});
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
