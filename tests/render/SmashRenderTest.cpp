// Breakable props on screen: the demo content's crate, pot and candle stand
// drawn by the prop manager from the "smashables" sheet, then the crate is
// struck and breaks. Both pictures are written to the render output folder
// (smash_before.png, smash_after.png) for anyone to look at.

#include <filesystem>
#include <string>

#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "map/SmashMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"
#include "world/World.h"

namespace fs = std::filesystem;

namespace {

class SmashRender : public RealBackendTest {
 protected:
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }

  Image Shot() {
    device_->Clear(kSky);
    SpriteTools::BeginAlpha();
    SmashMgr::Draw();
    SpriteTools::End();
    return Capture();
  }

  // How many pixels of the screen box around world point `base` (w x h
  // screen px above it) are not sky.
  int Covered(const Image& img, Vector2 base, int w, int h) const {
    const Vector2 s = ScrollManager::GetScreenLoc(base, 0);
    int n = 0;
    for (int y = static_cast<int>(s.Y) - h; y < static_cast<int>(s.Y); ++y)
      for (int x = static_cast<int>(s.X) - w / 2; x < static_cast<int>(s.X) + w / 2; ++x)
        if (x >= 0 && y >= 0 && x < img.width && y < img.height &&
            img.pixels[static_cast<size_t>(y * img.width + x)] != kSky)
          ++n;
    return n;
  }

  static constexpr Color kSky{150, 175, 210, 255};
  // The test's own world: fresh for each test and dropped after it.
  OwnWorld ownWorld_;
  std::string root_;
  std::unique_ptr<ContentManager> content_;
};

TEST_F(SmashRender, ACrateIsDrawnAndGoneOnceStruck) {
  constexpr int kW = 480, kH = 270;
  Resize(kW, kH);
  ASSERT_NO_FATAL_FAILURE(root_ = demoworld::Path());
  content_ = std::make_unique<ContentManager>(device_.get(), root_ + "Content");
  Textures::Init(content_.get(), root_);
  SmashMgr::Content().catalog.Read(root_ + SmashMgr::PATH);
  SmashMgr::InitSlots();
  ASSERT_GE(SmashMgr::Content().smashIdx, 0);
  ParticleManager::Init();
  ParticleCatalog::Init();
  SpriteTools::Init(device_.get());
  ScrollManager::Init(device_.get(), Vector2(kW, kH));
  ScrollManager::State().scroll = Vector2(1000, 500);
  ScrollManager::State().zoom = -11;
  ScrollManager::UpdateCannedValues();

  auto kind = [](const char* name) {
    for (size_t i = 0; i < SmashMgr::Content().catalog.smash.size(); ++i)
      if (SmashMgr::Content().catalog.smash[i].name == name) return static_cast<int>(i);
    return -1;
  };
  const Vector2 crateAt(850, 600), potAt(1000, 600), candleAt(1150, 600);
  ASSERT_EQ(SmashMgr::AddSmashable(crateAt, kind("crate")), 0);
  ASSERT_EQ(SmashMgr::AddSmashable(potAt, kind("pot")), 1);
  ASSERT_EQ(SmashMgr::AddSmashable(candleAt, kind("candlestand")), 2);
  // One prop far off screen is culled (and would land outside the picture).
  SmashMgr::AddSmashable(Vector2(5000, 600), kind("crate"));

  const Image before = Shot();
  fs::create_directories(RenderOutputDir());
  WritePng(RenderOutputDir() + "/smash_before.png", before);
  const float s = ScrollManager::GetSize(0);
  const int crateW = static_cast<int>(80 * s), crateH = static_cast<int>(80 * s);
  EXPECT_GT(Covered(before, crateAt, crateW, crateH), crateW * crateH / 2) << "the crate fills its box";
  EXPECT_GT(Covered(before, potAt, crateW, crateH), 0);
  EXPECT_GT(Covered(before, candleAt, crateW, static_cast<int>(110 * s)), 0);

  // A sword swung at the crate's middle, from the left.
  SmashMgr::DoHit(crateAt - Vector2(0, 40), Vector2(500, 0));
  const Image after = Shot();
  WritePng(RenderOutputDir() + "/smash_after.png", after);
  EXPECT_EQ(Covered(after, crateAt, crateW, crateH), 0) << "the crate is gone";
  EXPECT_EQ(Covered(after, potAt, crateW, crateH), Covered(before, potAt, crateW, crateH)) << "the pot stays";
  EXPECT_FALSE(SmashMgr::State().smashable[0].exists);
  EXPECT_TRUE(SmashMgr::State().smashable[1].exists);
}

}  // namespace
