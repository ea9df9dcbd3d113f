/*
 * Paints shapes, glows and bitmap text into an image held in memory, blending each new layer over
 * what is already there. The shape methods hand FillShape a bounding box and a point test; it
 * turns the share of 16 sample points that pass into a coverage and sends it to Blend. Glow works
 * out its own coverage per pixel and calls Blend directly, while the outlined shapes and both text
 * methods are built from the fills. Call order is paint order, so later calls cover earlier ones.
 * Blend and Set drop pixels outside the image, so shapes may hang over its edges.
 */
#include "tools/demo-content/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace demo {
namespace {

// The 5 x 7 font: seven rows of five bits (bit 4 the left column) for the
// characters 32..126.
constexpr uint8_t kFont[95][7] = {
    {0, 0, 0, 0, 0, 0, 0},                                                              // space
    {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0, 0b00100},                          // !
    {0b01010, 0b01010, 0, 0, 0, 0, 0},                                                  // "
    {0b01010, 0b01010, 0b11111, 0b01010, 0b11111, 0b01010, 0b01010},                    // #
    {0b00100, 0b01111, 0b10100, 0b01110, 0b00101, 0b11110, 0b00100},                    // $
    {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011},                    // %
    {0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101},                    // &
    {0b00100, 0b00100, 0b01000, 0, 0, 0, 0},                                            // '
    {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010},                    // (
    {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000},                    // )
    {0, 0b00100, 0b10101, 0b01110, 0b10101, 0b00100, 0},                                // *
    {0, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0},                                // +
    {0, 0, 0, 0, 0b01100, 0b00100, 0b01000},                                            // ,
    {0, 0, 0, 0b11111, 0, 0, 0},                                                        // -
    {0, 0, 0, 0, 0, 0b01100, 0b01100},                                                  // .
    {0, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0},                                // /
    {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110},                    // 0
    {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},                    // 1
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111},                    // 2
    {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110},                    // 3
    {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010},                    // 4
    {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110},                    // 5
    {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110},                    // 6
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000},                    // 7
    {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110},                    // 8
    {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100},                    // 9
    {0, 0b01100, 0b01100, 0, 0b01100, 0b01100, 0},                                      // :
    {0, 0b01100, 0b01100, 0, 0b01100, 0b00100, 0b01000},                                // ;
    {0b00010, 0b00100, 0b01000, 0b10000, 0b01000, 0b00100, 0b00010},                    // <
    {0, 0, 0b11111, 0, 0b11111, 0, 0},                                                  // =
    {0b01000, 0b00100, 0b00010, 0b00001, 0b00010, 0b00100, 0b01000},                    // >
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0, 0b00100},                          // ?
    {0b01110, 0b10001, 0b00001, 0b01101, 0b10101, 0b10101, 0b01110},                    // @
    {0b01110, 0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001},                    // A
    {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110},                    // B
    {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110},                    // C
    {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100},                    // D
    {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111},                    // E
    {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000},                    // F
    {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111},                    // G
    {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001},                    // H
    {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},                    // I
    {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100},                    // J
    {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001},                    // K
    {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111},                    // L
    {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001},                    // M
    {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001},                    // N
    {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110},                    // O
    {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000},                    // P
    {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101},                    // Q
    {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001},                    // R
    {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110},                    // S
    {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100},                    // T
    {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110},                    // U
    {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100},                    // V
    {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010},                    // W
    {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001},                    // X
    {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100},                    // Y
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111},                    // Z
    {0b01110, 0b01000, 0b01000, 0b01000, 0b01000, 0b01000, 0b01110},                    // [
    {0, 0b10000, 0b01000, 0b00100, 0b00010, 0b00001, 0},                                // backslash
    {0b01110, 0b00010, 0b00010, 0b00010, 0b00010, 0b00010, 0b01110},                    // ]
    {0b00100, 0b01010, 0b10001, 0, 0, 0, 0},                                            // ^
    {0, 0, 0, 0, 0, 0, 0b11111},                                                        // _
    {0b01000, 0b00100, 0b00010, 0, 0, 0, 0},                                            // `
    {0, 0, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111},                                // a
    {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b11110},                    // b
    {0, 0, 0b01110, 0b10000, 0b10000, 0b10001, 0b01110},                                // c
    {0b00001, 0b00001, 0b01101, 0b10011, 0b10001, 0b10001, 0b01111},                    // d
    {0, 0, 0b01110, 0b10001, 0b11111, 0b10000, 0b01110},                                // e
    {0b00110, 0b01001, 0b01000, 0b11100, 0b01000, 0b01000, 0b01000},                    // f
    {0, 0b01111, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110},                          // g
    {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001},                    // h
    {0b00100, 0, 0b01100, 0b00100, 0b00100, 0b00100, 0b01110},                          // i
    {0b00010, 0, 0b00110, 0b00010, 0b00010, 0b10010, 0b01100},                          // j
    {0b10000, 0b10000, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010},                    // k
    {0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},                    // l
    {0, 0, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001},                                // m
    {0, 0, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001},                                // n
    {0, 0, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110},                                // o
    {0, 0, 0b11110, 0b10001, 0b11110, 0b10000, 0b10000},                                // p
    {0, 0, 0b01101, 0b10011, 0b01111, 0b00001, 0b00001},                                // q
    {0, 0, 0b10110, 0b11001, 0b10000, 0b10000, 0b10000},                                // r
    {0, 0, 0b01110, 0b10000, 0b01110, 0b00001, 0b11110},                                // s
    {0b01000, 0b01000, 0b11100, 0b01000, 0b01000, 0b01001, 0b00110},                    // t
    {0, 0, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101},                                // u
    {0, 0, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100},                                // v
    {0, 0, 0b10001, 0b10001, 0b10101, 0b10101, 0b01010},                                // w
    {0, 0, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001},                                // x
    {0, 0, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110},                                // y
    {0, 0, 0b11111, 0b00010, 0b00100, 0b01000, 0b11111},                                // z
    {0b00010, 0b00100, 0b00100, 0b01000, 0b00100, 0b00100, 0b00010},                    // {
    {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100},                    // |
    {0b01000, 0b00100, 0b00100, 0b00010, 0b00100, 0b00100, 0b01000},                    // }
    {0, 0, 0b01000, 0b10101, 0b00010, 0, 0},                                            // ~
};

}  // namespace

// Pixels form one row-major array, with (x, y) at y * width + x. The sizes are widened to size_t
// before the multiplication so a large sheet does not overflow int; both must be zero or more, as
// a negative one would wrap to a huge count.
Canvas::Canvas(int width, int height, Color fill) {
  image_.width = width;
  image_.height = height;
  image_.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

// Overwrites the pixel, alpha included, with no mixing. This is the way to lower a pixel's alpha,
// which Blend cannot do.
void Canvas::Set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  image_.pixels[static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)] = c;
}

void Canvas::Blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  Color& d = image_.pixels[static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)];
  // Coverage acts as extra alpha: an opaque colour hitting 4 of 16 samples gets sa = 0.25.
  const float sa = c.A / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
  // Past this point sa is above zero, and so is oa, which keeps the division by oa below valid. It
  // also means that a fully transparent colour leaves the pixel as it was.
  if (sa <= 0) return;
  const float da = d.A / 255.0f;
  // The result alpha is the source plus whatever part of the destination still shows through it,
  // so it never drops below either one.
  const float oa = sa + da * (1 - sa);
  auto ch = [&](uint8_t s, uint8_t dst) {
    // Stored colours are not premultiplied, so the weighted sum is divided by the result alpha.
    // Opaque red at coverage 0.25 over an empty pixel gives R = 255 * 0.25 / 0.25 = 255 with alpha
    // 64: the edge stays pure red instead of darkening.
    const float v = (s * sa + dst * da * (1 - sa)) / oa;
    return static_cast<int>(std::lround(v));
  };
  d = Color(ch(c.R, d.R), ch(c.G, d.G), ch(c.B, d.B), static_cast<int>(std::lround(oa * 255)));
}

void Canvas::FillRect(float x, float y, float w, float h, Color c) {
  // Left and top edges are inclusive, right and bottom exclusive, so two rectangles sharing an
  // edge do not both claim a sample lying on it. Fractional sizes become partial coverage: x = 1,
  // w = 0.5 takes the samples at 1.125 and 1.375, half of pixel 1. A zero or negative size paints
  // nothing.
  FillShape(x, y, x + w, y + h, c, [&](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Color c) {
  // Besides preventing a division by zero below, this lets OutlinedEllipse pass radii that its
  // outline has used up.
  if (rx <= 0 || ry <= 0) return;
  FillShape(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
    // Scaling each axis by its radius turns the ellipse into a unit circle, so one distance test
    // serves both.
    const float dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
  });
}

void Canvas::FillRoundRect(float x, float y, float w, float h, float r, Color c) {
  // A radius above half the shorter side would make the corner arcs overlap. Capped, it gives a
  // capsule: w = 8, h = 56, r = 10 becomes r = 4.
  r = std::min({r, w / 2, h / 2});
  if (w <= 0 || h <= 0) return;
  FillShape(x, y, x + w, y + h, c, [&](float px, float py) {
    // Keeps the right and bottom edges exclusive, as in FillRect. The distance test alone would
    // accept px == x + w, where qx equals r.
    if (px < x || px >= x + w || py < y || py >= y + h) return false;
    // qx and qy measure how far the sample lies outside the rectangle inset by r, and are zero
    // within its span. With x = y = 0 and r = 5 on a larger box, sample (2, 2) gives 9 + 9 = 18 <=
    // 25 and is inside, while (1, 1) gives 32 and falls off the corner.
    const float qx = std::max({x + r - px, px - (x + w - r), 0.0f});
    const float qy = std::max({y + r - py, py - (y + h - r), 0.0f});
    return qx * qx + qy * qy <= r * r;
  });
}

void Canvas::FillPolygon(const std::vector<Vector2>& pts, Color c) {
  // Fewer than three points enclose no area, and the code below reads pts[0] and pts.size() - 1,
  // which need a non-empty list.
  if (pts.size() < 3) return;
  float x0 = pts[0].X, x1 = pts[0].X, y0 = pts[0].Y, y1 = pts[0].Y;
  for (const Vector2& p : pts) {
    x0 = std::min(x0, p.X);
    x1 = std::max(x1, p.X);
    y0 = std::min(y0, p.Y);
    y1 = std::max(y1, p.Y);
  }
  FillShape(x0, y0, x1, y1, c, [&](float px, float py) {
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is included and callers
    // need not repeat the first point.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Vector2& a = pts[i];
      const Vector2& b = pts[j];
      // Counts the edges crossed by a ray going right from the sample; an odd count means inside.
      // The first half demands that the edge's ends lie on different sides of py, which skips
      // horizontal edges and so keeps b.Y - a.Y from being zero. In a square from 0 to 10, sample
      // (5, 5) crosses only the right edge and is inside; (12, 5) crosses none.
      if ((a.Y > py) != (b.Y > py) && px < (b.X - a.X) * (py - a.Y) / (b.Y - a.Y) + a.X) in = !in;
    }
    return in;
  });
}

void Canvas::Line(Vector2 a, Vector2 b, float width, Color c) {
  const float r = width / 2;
  const Vector2 d = b - a;
  const float len2 = d.X * d.X + d.Y * d.Y;
  // The box grows by the half width on all sides to leave room for the round ends.
  FillShape(std::min(a.X, b.X) - r, std::min(a.Y, b.Y) - r, std::max(a.X, b.X) + r, std::max(a.Y, b.Y) + r, c,
            [&](float px, float py) {
              // t is the sample's position projected onto the segment, 0 at a and 1 at b. When
              // both ends coincide it stays 0, and the line becomes a round dot.
              float t = len2 > 0 ? ((px - a.X) * d.X + (py - a.Y) * d.Y) / len2 : 0;
              // Clamping makes samples beyond an end measure their distance to that end point,
              // which rounds the caps. From (0, 0) to (10, 0) with width 4, sample (11, 1) has t =
              // 1.1, clamped to 1, and squared distance 2 <= 4, so it is painted.
              t = std::clamp(t, 0.0f, 1.0f);
              const float qx = a.X + d.X * t - px, qy = a.Y + d.Y * t - py;
              return qx * qx + qy * qy <= r * r;
            });
}

void Canvas::Ring(float cx, float cy, float r0, float r1, Color c, float a0, float a1) {
  // The threshold sits just below a full turn so that the default a1 passes despite rounding, and
  // whole rings skip the angle work.
  const bool full = a1 - a0 >= 6.283f;
  FillShape(cx - r1, cy - r1, cx + r1, cy + r1, c, [&](float px, float py) {
    const float dx = px - cx, dy = py - cy;
    const float d2 = dx * dx + dy * dy;
    if (d2 < r0 * r0 || d2 > r1 * r1) return false;
    if (full) return true;
    // atan2 returns -pi..pi, so the angle is shifted by whole turns until it lies within one turn
    // after a0; then a single comparison with a1 is enough, even for arcs crossing pi. With a0 = 3
    // and a1 = 4, an angle of -2.5 becomes about 3.78 and is painted. An a1 below a0 paints
    // nothing.
    float a = std::atan2(dy, dx);
    while (a < a0) a += 6.2831853f;
    while (a > a0 + 6.2831853f) a -= 6.2831853f;
    return a <= a1;
  });
}

void Canvas::Glow(float cx, float cy, float r, Color c, float power) {
  // The box is cut to the image first, so a glow partly outside it costs no wasted steps.
  const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(image_.width - 1, static_cast<int>(cx + r) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(image_.height - 1, static_cast<int>(cy + r) + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // One measurement at the pixel centre is enough here, since the falloff is gradual and has
      // no hard edge to smooth.
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float d = std::sqrt(dx * dx + dy * dy) / r;
      if (d >= 1) continue;
      // Coverage is 1 at the centre and 0 at r. Halfway out, power 1 gives 0.5 and power 2 gives
      // 0.25, so higher powers pull the light inwards.
      Blend(x, y, c, std::pow(1 - d, power));
    }
  }
}

void Canvas::OutlinedRoundRect(float x, float y, float w, float h, float r, Color fill, Color outline, float t) {
  FillRoundRect(x, y, w, h, r, outline);
  // Taking t off the radius as well keeps inner and outer corners concentric, so the border has an
  // even width. If t uses up the width or height, the inner fill draws nothing and the whole shape
  // stays in the outline colour. A translucent fill lets the outline colour show through, as it
  // lies underneath.
  FillRoundRect(x + t, y + t, w - 2 * t, h - 2 * t, std::max(0.0f, r - t), fill);
}

void Canvas::OutlinedEllipse(float cx, float cy, float rx, float ry, Color fill, Color outline, float t) {
  FillEllipse(cx, cy, rx, ry, outline);
  FillEllipse(cx, cy, rx - t, ry - t, fill);
}

// Guards every index into kFont. Bytes above 127 fail whether char is signed (negative, below 32)
// or unsigned (above 126).
bool Canvas::FontHasGlyph(char c) { return c >= 32 && c <= 126; }

// (x, y) is the top-left corner of the first character. There is no wrapping, and a newline has no
// glyph, so it draws a box like other control characters.
void Canvas::Text(float x, float y, std::string_view text, float scale, Color c) {
  float cx = x;
  for (char ch : text) {
    if (FontHasGlyph(ch)) {
      // The table starts at the space, so 'A' (65) reads entry 33.
      const uint8_t* rows = kFont[ch - 32];
      // Each set bit becomes one square of side scale; 0x10 >> col walks from bit 4, the left
      // column, to bit 0.
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (rows[r] & (0x10 >> col)) FillRect(cx + col * scale, y + r * scale, scale, scale, c);
    } else {
      // The box fills the full 5 x 7 area. Text is read byte by byte, so a multi-byte UTF-8
      // character draws one box for each of its bytes.
      FillRect(cx, y, 5 * scale, 7 * scale, c);
    }
    // Five columns plus one empty one as a gap: at scale 2 the next character starts 12 pixels on.
    cx += 6 * scale;
  }
}

void Canvas::GlyphCentered(float x, float y, float w, float h, char ch, Color c) {
  if (!FontHasGlyph(ch)) {
    // A character without a glyph becomes a block inset by a fifth of the box on each side.
    FillRect(x + w * 0.2f, y + h * 0.2f, w * 0.6f, h * 0.6f, c);
    return;
  }
  const uint8_t* rows = kFont[ch - 32];
  // The columns the glyph uses, stretched to the box.
  int first = 5, last = -1;
  // Finds the leftmost and rightmost columns with a set bit, so that empty side columns do not
  // push the glyph off centre.
  for (int r = 0; r < 7; ++r)
    for (int col = 0; col < 5; ++col)
      if (rows[r] & (0x10 >> col)) {
        first = std::min(first, col);
        last = std::max(last, col);
      }
  // A space has no set bits, so last is still -1 and there is no column range to divide the width
  // by.
  if (last < 0) return;
  const int cols = last - first + 1;
  // Only the width is fitted to the used columns: 'I' uses columns 1 to 3, so a box 30 wide gives
  // sx = 10. The height is always split into seven rows, which keeps low glyphs such as '.' or '_'
  // at the bottom of the box. The two scales are independent, so proportions follow the box.
  const float sx = w / cols, sy = h / 7;
  // Subtracting first puts the leftmost used column on the box's left edge.
  for (int r = 0; r < 7; ++r)
    for (int col = first; col <= last; ++col)
      if (rows[r] & (0x10 >> col)) FillRect(x + (col - first) * sx, y + r * sy, sx, sy, c);
}

}  // namespace demo
