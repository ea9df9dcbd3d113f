#pragma once
// Shared pieces of the render tests: one real SDL/OpenGL backend per test
// suite (under SDL_VIDEODRIVER=offscreen that is llvmpipe, no X server),
// a fresh GraphicsDevice per test, back-buffer capture and image
// comparison that writes the actual and the expected image side by side
// when they differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/content/Image.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/sdl/GlGraphics.h"

class RealBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Sets the window and the back buffer to width x height.
  void Resize(int width, int height);
  Image Capture();
  Color PixelAt(int x, int y);
  GlGraphics& Gl() { return *static_cast<GlGraphics*>(backend_->graphics.get()); }
  std::unique_ptr<Texture2D> MakeTexture(int width, int height, const std::vector<Color>& pixels);

  static Backend* backend_;
  std::unique_ptr<GraphicsDevice> device_;
  int width_ = 64, height_ = 64;
};

// Where failing tests write their images (created on demand).
std::string RenderOutputDir();
// Compares per channel within `tolerance`; on a mismatch writes
// NAME.actual.png and NAME.expected.png to RenderOutputDir() and returns a
// failure naming the first differing pixel.
::testing::AssertionResult ImagesMatch(const Image& expected, const Image& actual, const std::string& name,
                                       int tolerance = 0);
::testing::AssertionResult ColorNear(Color expected, Color actual, int tolerance);

// The repository root (VI_SOURCE_DIR, set by ctest; the build's source dir
// otherwise).
std::string SourceDir();

inline Image Solid(int width, int height, Color c) {
  Image img;
  img.width = width;
  img.height = height;
  img.pixels.assign(size_t(width) * size_t(height), c);
  return img;
}
// Bright pixels (any channel above `level`) inside [x0, x1) x [y0, y1),
// clipped to the image.
inline int CountBright(const Image& img, int x0, int y0, int x1, int y1, int level = 150) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
      const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
      n += c.R > level || c.G > level || c.B > level;
    }
  return n;
}
inline void FillRect(Image& img, int x, int y, int w, int h, Color c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) img.pixels[size_t(j) * size_t(img.width) + size_t(i)] = c;
}
