// The grading's textures: the cloud stain the light map is mottled with and
// the parchment of the panels and the screen's edge frame. Both tile: they
// are built from a value noise that wraps at the image's edges.
#include <cmath>
#include <vector>

#include "platform/content/Image.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

// Wrapping value noise over a size x size image: `octaves` layers of smooth
// lattice noise, each twice as fine and half as strong; 0..1.
std::vector<float> TilingNoise(int size, int cells, int octaves, uint64_t seed) {
  std::vector<float> out(static_cast<size_t>(size * size), 0.0f);
  Rng rng(seed);
  float amp = 1, total = 0;
  for (int o = 0; o < octaves; ++o, cells *= 2, amp *= 0.5f) {
    std::vector<float> lattice(static_cast<size_t>(cells * cells));
    for (float& v : lattice) v = rng.Float(0, 1);
    auto at = [&](int x, int y) {
      return lattice[static_cast<size_t>(((y % cells + cells) % cells) * cells + (x % cells + cells) % cells)];
    };
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const float fx = static_cast<float>(x) * cells / size, fy = static_cast<float>(y) * cells / size;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - ix, ty = fy - iy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        out[static_cast<size_t>(y * size + x)] += amp * (top + (bottom - top) * ty);
      }
    }
    total += amp;
  }
  for (float& v : out) v /= total;
  return out;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); }

}  // namespace

Image CloudStainImage() {
  constexpr int kSize = 256;
  const std::vector<float> n = TilingNoise(kSize, 4, 4, 0xc10d);
  Image img;
  img.width = img.height = kSize;
  img.pixels.resize(n.size());
  for (size_t i = 0; i < n.size(); ++i) {
    // Stretch the contrast: soft dark blots in a light field.
    const uint8_t v = Byte((n[i] - 0.2f) / 0.6f);
    img.pixels[i] = Color(v, v, v, 255);
  }
  return img;
}

Image ParchmentImage() {
  constexpr int kSize = 256;
  const std::vector<float> blots = TilingNoise(kSize, 3, 3, 0x9a7c);
  const std::vector<float> fibre = TilingNoise(kSize, 32, 2, 0xf1b7e);
  Image img;
  img.width = img.height = kSize;
  img.pixels.resize(blots.size());
  for (size_t i = 0; i < blots.size(); ++i) {
    const float shade = 0.78f + 0.22f * blots[i] - 0.08f * fibre[i];
    img.pixels[i] = Color(Byte(0.93f * shade), Byte(0.85f * shade), Byte(0.68f * shade), 255);
  }
  return img;
}

}  // namespace demo
