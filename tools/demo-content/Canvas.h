#pragma once
// A tiny software painter for the procedural sheets: filled shapes with
// smoothed edges (4 x 4 samples per pixel), outlines, soft glows, noise and a
// built-in 5 x 7 pixel font. Colours are straight (not premultiplied) RGBA, as
// the PNG files store them; painting blends "over" what is there.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/content/Image.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace demo {

class Canvas {
 public:
  Canvas(int width, int height, Color fill = Color::Transparent());

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  Image& Pixels() { return image_; }
  Image Take() { return std::move(image_); }

  // Blends `c` over pixel (x, y) with extra coverage 0..1.
  void Blend(int x, int y, Color c, float coverage = 1.0f);
  void Set(int x, int y, Color c);

  // Fills every pixel whose samples satisfy inside(x, y) (pixel coordinates,
  // 4 x 4 sample points spread inside the pixel), within the box x0..x1,
  // y0..y1.
  template <class Inside>
  void FillShape(float x0, float y0, float x1, float y1, Color c, const Inside& inside) {
    constexpr float kSamples[4] = {0.125f, 0.375f, 0.625f, 0.875f};
    const int ix0 = x0 > 0 ? static_cast<int>(x0) : 0;
    const int iy0 = y0 > 0 ? static_cast<int>(y0) : 0;
    const int ix1 = x1 + 1 < image_.width ? static_cast<int>(x1) + 1 : image_.width - 1;
    const int iy1 = y1 + 1 < image_.height ? static_cast<int>(y1) + 1 : image_.height - 1;
    for (int y = iy0; y <= iy1; ++y) {
      for (int x = ix0; x <= ix1; ++x) {
        int hits = 0;
        for (float sy : kSamples)
          for (float sx : kSamples) hits += inside(x + sx, y + sy) ? 1 : 0;
        if (hits) Blend(x, y, c, hits / 16.0f);
      }
    }
  }

  void FillRect(float x, float y, float w, float h, Color c);
  void FillEllipse(float cx, float cy, float rx, float ry, Color c);
  // A rectangle with rounded corners of radius r.
  void FillRoundRect(float x, float y, float w, float h, float r, Color c);
  // A convex or concave polygon (even-odd rule).
  void FillPolygon(const std::vector<Vector2>& pts, Color c);
  // A thick line with round ends.
  void Line(Vector2 a, Vector2 b, float width, Color c);
  // A ring between radii r0 and r1, optionally only the arc from a0 to a1
  // (radians, y down).
  void Ring(float cx, float cy, float r0, float r1, Color c, float a0 = 0, float a1 = 6.2831853f);
  // A round glow: alpha falls from the centre to radius r with the given
  // power.
  void Glow(float cx, float cy, float r, Color c, float power = 2.0f);

  // Shapes with a dark outline: the shape drawn in `outline`, then shrunk by
  // `t` pixels in `fill`.
  void OutlinedRoundRect(float x, float y, float w, float h, float r, Color fill, Color outline, float t = 2);
  void OutlinedEllipse(float cx, float cy, float rx, float ry, Color fill, Color outline, float t = 2);

  // Text in the built-in 5 x 7 font, `scale` pixels per font pixel; the
  // characters are placed on a grid of 6 x scale. Unknown characters draw a
  // box.
  void Text(float x, float y, std::string_view text, float scale, Color c);
  static bool FontHasGlyph(char c);
  // Draws one character centred in the box.
  void GlyphCentered(float x, float y, float w, float h, char ch, Color c);

 private:
  Image image_;
};

}  // namespace demo
