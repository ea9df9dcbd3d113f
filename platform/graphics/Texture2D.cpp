/*
 * Creates, fills, reads back and releases textures through the device's graphics backend, handing
 * the backend work of creation and pixel transfer to the main thread. A texture can hold its
 * pixels in two places: behind the backend handle and, when the device keeps pixels, in a CPU copy
 * that reads prefer. With no device or backend the handle stays 0 and only the size and the CPU
 * copy remain.
 */
#include "platform/graphics/Texture2D.h"

#include <stdexcept>

#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"

Texture2D::Texture2D(GraphicsDevice* device, int width, int height) : Texture2D(device, width, height, false) {}

Texture2D::Texture2D(GraphicsDevice* device, int width, int height, bool renderTarget)
    : device_(device),
      width_(width),
      height_(height),
      texelWidth_(1.0f / float(width)),
      texelHeight_(1.0f / float(height)) {
  // Checked before the casts to size_t below, which would turn a negative size into a huge count.
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is not positive");
  }
  // Uses the constructor's flag because a virtual IsRenderTarget() call here would still resolve
  // to the base version and return false. Targets get no copy, as drawing into them would leave it
  // stale.
  if (device_ && device_->keepPixels && !renderTarget) kept_.assign(size_t(width) * size_t(height), Color());
  if (device_ && device_->Backend()) {
    IGraphicsBackend* backend = device_->Backend();
    device_->RunOnMainThread([this, backend, renderTarget] {
      handle_ = backend->CreateTexture(width_, height_, renderTarget);
    });
  }
}

Texture2D::Texture2D(GraphicsDevice* device, int width, int height, std::vector<Color> pixels)
    : device_(device),
      width_(width),
      height_(height),
      texelWidth_(1.0f / float(width)),
      texelHeight_(1.0f / float(height)) {
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) {
    throw std::invalid_argument("Texture2D: " + std::to_string(pixels.size()) + " pixels given for a " +
                                std::to_string(width) + "x" + std::to_string(height) + " texture");
  }
  // The upload must come before the move below, which takes the vector's storage away.
  Upload(pixels.data());
  if (device_ && device_->keepPixels) kept_ = std::move(pixels);
}

Texture2D::Texture2D(GraphicsDevice* device, int width, int height, const Color* pixels)
    : device_(device),
      width_(width),
      height_(height),
      texelWidth_(1.0f / float(width)),
      texelHeight_(1.0f / float(height)) {
  if (width <= 0 || height <= 0 || !pixels) {
    throw std::invalid_argument("Texture2D: no pixels or no size given for a " + std::to_string(width) + "x" +
                                std::to_string(height) + " texture");
  }
  Upload(pixels);
  if (device_ && device_->keepPixels) kept_.assign(pixels, pixels + size_t(width) * size_t(height));
}

// The task holds only the raw pointer, so the pixels must stay alive until the main thread has run
// it; this relies on RunOnMainThread waiting.
void Texture2D::Upload(const Color* data) {
  if (device_ && device_->Backend()) {
    IGraphicsBackend* backend = device_->Backend();
    device_->RunOnMainThread([this, backend, data] { handle_ = backend->CreateTextureWithData(width_, height_, data); });
  }
}

Texture2D::~Texture2D() {
  // A handle of 0 means the backend made nothing, so there is nothing to give back.
  if (device_ && handle_) device_->ReleaseTexture(handle_);
}

void Texture2D::SetData(const Color* pixels, size_t count) {
  // Widened before multiplying, since 65536 x 65536 would overflow an int.
  const size_t expected = size_t(width_) * size_t(height_);
  if (count != expected || !pixels) {
    throw std::invalid_argument("Texture2D::SetData: " + std::to_string(count) + " pixels given for a " +
                                std::to_string(width_) + "x" + std::to_string(height_) + " texture");
  }
  // The copy is refreshed along with the backend's pixels, because GetData answers from it first.
  if (device_ && device_->keepPixels && !IsRenderTarget()) kept_.assign(pixels, pixels + count);
  if (device_ && device_->Backend() && handle_) {
    IGraphicsBackend* backend = device_->Backend();
    device_->RunOnMainThread([this, backend, pixels] { backend->SetTextureData(handle_, width_, height_, pixels); });
  }
}

void Texture2D::GetData(std::vector<Color>& out) const {
  const size_t count = size_t(width_) * size_t(height_);
  if (!kept_.empty() && !IsRenderTarget()) {
    out = kept_;
    return;
  }
  // Sized before its data pointer is taken, and already holding the answer if there is no backend
  // to ask.
  out.assign(count, Color());
  if (device_ && device_->Backend() && handle_) {
    IGraphicsBackend* backend = device_->Backend();
    Color* dst = out.data();
    device_->RunOnMainThread([this, backend, dst] { backend->GetTextureData(handle_, width_, height_, dst); });
  }
}

RenderTarget2D::RenderTarget2D(GraphicsDevice* device, int width, int height)
    : Texture2D(device, width, height, true) {}
