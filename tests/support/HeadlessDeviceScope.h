#pragma once
// The platform layer for a test or a benchmark, for the lifetime of one
// object: a backend installed in PlatformLayer, a GraphicsDevice on it and
// SpriteTools on that device. The destructor undoes them in reverse order
// (SpriteTools::Shutdown, the device, PlatformLayer::Install(nullptr), the
// backend). A fixture that sets up in SetUp keeps one in a std::optional:
//
//   std::optional<HeadlessDeviceScope> headless_;
//   void SetUp() override { headless_.emplace(); }
//   void TearDown() override { headless_.reset(); }
#include <memory>

#include "base/SpriteTools.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"

struct HeadlessDeviceOptions {
  // How the headless backend is made (pixels kept, audio device, desktop).
  HeadlessOptions backend = {};
  // A GraphicsDevice on the backend's graphics; without one, the backend
  // alone is installed (input, clock, audio, window).
  bool device = true;
  // SpriteTools::Init on the device (only with a device).
  bool spriteTools = true;
};

class HeadlessDeviceScope {
 public:
  explicit HeadlessDeviceScope(const HeadlessDeviceOptions& options = {})
      : HeadlessDeviceScope(CreateHeadlessBackend(options.backend), options) {}
  // Installs `backend` in place of a fresh headless one: a real backend, or a
  // headless one changed before it is installed.
  HeadlessDeviceScope(std::unique_ptr<Backend> backend, const HeadlessDeviceOptions& options)
      : backend_(std::move(backend)) {
    PlatformLayer::Install(backend_.get());
    if (!options.device) return;
    device_ = std::make_unique<GraphicsDevice>(backend_->graphics.get());
    if (!options.spriteTools) return;
    SpriteTools::Init(device_.get());
    spriteTools_ = true;
  }
  ~HeadlessDeviceScope() {
    if (spriteTools_) SpriteTools::Shutdown();
    device_.reset();
    PlatformLayer::Install(nullptr);
    backend_.reset();
  }
  HeadlessDeviceScope(const HeadlessDeviceScope&) = delete;
  HeadlessDeviceScope& operator=(const HeadlessDeviceScope&) = delete;

  Backend& GetBackend() const { return *backend_; }
  // Null without a device.
  GraphicsDevice* Device() const { return device_.get(); }

 private:
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<GraphicsDevice> device_;
  bool spriteTools_ = false;
};
