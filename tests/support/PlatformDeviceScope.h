#pragma once
// The platform layer for a test or a benchmark, for the lifetime of one
// object: a backend installed in PlatformLayer and, unless asked not to, a
// GraphicsDevice on it. The destructor undoes them in reverse order (the
// device, PlatformLayer::Install(nullptr), the backend). Only the platform
// floor is needed: the platform suite uses it as it stands, game-level
// tests through HeadlessDeviceScope, which adds the shared sprite batch.
#include <memory>

#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"

struct HeadlessDeviceOptions {
  // How the headless backend is made (pixels kept, audio device, desktop).
  HeadlessOptions backend = {};
  // A GraphicsDevice on the backend's graphics; without one, the backend
  // alone is installed (input, clock, audio, window).
  bool device = true;
  // SpriteTools::Init on the device (HeadlessDeviceScope, with a device).
  bool spriteTools = true;
};

class PlatformDeviceScope {
 public:
  explicit PlatformDeviceScope(const HeadlessDeviceOptions& options = {})
      : PlatformDeviceScope(CreateHeadlessBackend(options.backend), options) {}
  // Installs `backend` in place of a fresh headless one: a real backend, or a
  // headless one changed before it is installed.
  PlatformDeviceScope(std::unique_ptr<Backend> backend, const HeadlessDeviceOptions& options)
      : backend_(std::move(backend)) {
    PlatformLayer::Install(backend_.get());
    if (options.device) device_ = std::make_unique<GraphicsDevice>(backend_->graphics.get());
  }
  ~PlatformDeviceScope() {
    device_.reset();
    PlatformLayer::Install(nullptr);
    backend_.reset();
  }
  PlatformDeviceScope(const PlatformDeviceScope&) = delete;
  PlatformDeviceScope& operator=(const PlatformDeviceScope&) = delete;

  Backend& GetBackend() const { return *backend_; }
  // Null without a device.
  GraphicsDevice* Device() const { return device_.get(); }

 private:
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<GraphicsDevice> device_;
};
