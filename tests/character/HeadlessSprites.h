#pragma once
// A headless backend and device with the shared sprite batch, installed for
// a drawing test: Install in SetUp, Uninstall in TearDown (textures made
// on the device go first).
#include <memory>
#include <vector>

#include "base/SpriteTools.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"

namespace chartest {

struct HeadlessSprites {
  std::unique_ptr<Backend> backend;
  std::unique_ptr<GraphicsDevice> device;

  void Install() {
    backend = CreateHeadlessBackend();
    PlatformLayer::Install(backend.get());
    device = std::make_unique<GraphicsDevice>(&PlatformLayer::Graphics());
    SpriteTools::Init(device.get());
  }
  void Uninstall() {
    SpriteTools::Shutdown();
    device.reset();
    PlatformLayer::Install(nullptr);
    backend.reset();
  }
};

}  // namespace chartest
