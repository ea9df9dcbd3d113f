/*
 * Keeps one SDL backend alive for a whole test suite and gives each test its own GraphicsDevice on
 * top of it. Tests draw through that device, then read the back buffer as an Image or a single
 * Color and hand it to the comparison functions. Resize, Capture and MakeTexture depend on what
 * SetUp creates, so a derived fixture runs the base SetUp before using them.
 */
#include "tests/render/RenderSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/SdlBackend.h"

Backend* RealBackendTest::backend_ = nullptr;

namespace {
// Owns the backend; backend_ is only a borrowed pointer to it, valid until TearDownTestSuite.
std::unique_ptr<Backend>& Owned() {
  static std::unique_ptr<Backend> owned;
  return owned;
}
}  // namespace

void RealBackendTest::SetUpTestSuite() {
  std::string error;
  Owned() = CreateSdlBackend(&error);
  backend_ = Owned().get();
  // Records the failure without ending the run; the assertion in SetUp then stops each test before
  // it uses a null backend.
  if (!backend_) ADD_FAILURE() << "the SDL backend did not start: " << error;
}

void RealBackendTest::TearDownTestSuite() {
  // Uninstalled before the backend is destroyed, so the platform layer is not left with a dangling
  // pointer.
  PlatformLayer::Install(nullptr);
  backend_ = nullptr;
  Owned().reset();
}

void RealBackendTest::SetUp() {
  ASSERT_NE(backend_, nullptr) << "no SDL backend";
  PlatformLayer::Install(backend_);
  device_ = std::make_unique<GraphicsDevice>(backend_->graphics.get());
  Resize(width_, height_);
}

void RealBackendTest::TearDown() {
  // The device was built on the backend's graphics, so it goes while that backend is still
  // installed.
  device_.reset();
  if (backend_) PlatformLayer::Install(nullptr);
}

void RealBackendTest::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  backend_->window->ApplyMode(width, height, false, false);
  device_->ResetBackBuffer(width, height, false);
}

Image RealBackendTest::Capture() {
  Image img;
  img.width = width_;
  img.height = height_;
  // Sized up front because the read writes through a raw pointer. Pixel (x, y) is at y * width_ +
  // x.
  img.pixels.resize(size_t(width_) * size_t(height_));
  backend_->graphics->ReadBackBuffer(0, 0, width_, height_, img.pixels.data());
  return img;
}

Color RealBackendTest::PixelAt(int x, int y) {
  Color c;
  backend_->graphics->ReadBackBuffer(x, y, 1, 1, &c);
  return c;
}

std::unique_ptr<Texture2D> RealBackendTest::MakeTexture(int width, int height, const std::vector<Color>& pixels) {
  auto tex = std::make_unique<Texture2D>(device_.get(), width, height);
  tex->SetData(pixels);
  return tex;
}

std::string RenderOutputDir() {
  std::filesystem::path dir = std::filesystem::current_path() / "render-out";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

std::string SourceDir() {
  if (const char* s = std::getenv("VI_SOURCE_DIR")) return s;
  // This file is tests/render/RenderSupport.cpp under the root.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

::testing::AssertionResult ColorNear(Color e, Color a, int tol) {
  // The limit is inclusive: with tol 3, 128 matches 131 but not 132.
  auto near = [tol](int x, int y) { return std::abs(x - y) <= tol; };
  if (near(e.R, a.R) && near(e.G, a.G) && near(e.B, a.B) && near(e.A, a.A)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << int(e.R) << "," << int(e.G) << "," << int(e.B) << ","
                                       << int(e.A) << ") got (" << int(a.R) << "," << int(a.G) << "," << int(a.B)
                                       << "," << int(a.A) << ")";
}

::testing::AssertionResult ImagesMatch(const Image& expected, const Image& actual, const std::string& name,
                                       int tolerance) {
  // Checked first because the loop uses one index, built from the expected width, for both images.
  if (expected.width != actual.width || expected.height != actual.height) {
    return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                         << ", expected " << expected.width << "x" << expected.height;
  }
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const size_t i = size_t(y) * size_t(expected.width) + size_t(x);
      auto r = ColorNear(expected.pixels[i], actual.pixels[i], tolerance);
      if (!r) {
        const std::string base = RenderOutputDir() + "/" + name;
        WritePng(base + ".actual.png", actual);
        WritePng(base + ".expected.png", expected);
        return ::testing::AssertionFailure() << name << ": pixel (" << x << "," << y << ") " << r.message()
                                             << "; images written to " << base << ".{actual,expected}.png";
      }
    }
  }
  return ::testing::AssertionSuccess();
}
