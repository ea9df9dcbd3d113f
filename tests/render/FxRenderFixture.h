#pragma once
// The combat-effect pictures' world: a small real-OpenGL screen with the
// demo world's sheets, fresh pools and the camera on one world point, and
// what the picture tests measure in their captures.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/SpriteTools.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/content/ContentManager.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"
#include "world/World.h"

namespace fxrender {

using PC = ParticleCatalog;
using PM = ParticleManager;

class FxRender : public RealBackendTest {
 protected:
  static constexpr int kW = 480, kH = 270;
  static constexpr Vector2 kAt{1000, 500};  // the middle of the screen

  void SetUp() override {
    RealBackendTest::SetUp();
    Resize(kW, kH);
    ASSERT_NO_FATAL_FAILURE(root_ = demoworld::Path());
    content_ = std::make_unique<ContentManager>(device_.get(), root_ + "Content");
    Textures::Init(content_.get(), root_);
    FrameClock::State().frameTime = 1.0f / 60;
    ParticleCatalog::Init();
    ParticleManager::Init();
    SpriteTools::Init(device_.get());
    ScrollManager::Init(device_.get(), Vector2(kW, kH));
    ScrollManager::State().scroll = Vector2(1000, 500);
    ScrollManager::State().zoom = -3;
    ScrollManager::UpdateCannedValues();
    centre_ = ScrollManager::GetScreenLoc(kAt, 0);
    std::filesystem::create_directories(RenderOutputDir());
  }
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }

  Image Shot(Color background, bool back) {
    device_->Clear(background);
    if (back) PM::DrawBack();
    PM::DrawFore();
    return Capture();
  }

  // The mean screen point of the pixels `lit` picks, and how many there are.
  template <class Pick>
  static Vector2 Mean(const Image& img, int& count, const Pick& lit) {
    Vector2 sum;
    count = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (lit(img.pixels[static_cast<size_t>(y * img.width + x)])) {
          sum += Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          ++count;
        }
    return count ? sum / static_cast<float>(count) : Vector2();
  }

  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::string root_;
  std::unique_ptr<ContentManager> content_;
  Vector2 centre_;
};

}  // namespace fxrender
