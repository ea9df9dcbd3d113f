// The status gauges drawn for real with the demo world's interface atlas:
// poison past its build-up (red), drink half built up (green over the
// build-up bar) and a warm magic balance, one row under the other.

#include <filesystem>
#include <string>

#include "base/SpriteTools.h"
#include "character/CharBuffs.h"
#include "hud/InterfaceRender.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "services/ScrollManager.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"

namespace fs = std::filesystem;

namespace {

class GaugeRender : public RealBackendTest {
 protected:
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    RealBackendTest::TearDown();
  }
  std::string root_;
  std::unique_ptr<ContentManager> content_;
};

TEST_F(GaugeRender, PoisonDrinkAndBalanceRowsShowOnTheScreen) {
  constexpr int kW = 480, kH = 270;
  Resize(kW, kH);
  ASSERT_NO_FATAL_FAILURE(root_ = demoworld::Path());
  content_ = std::make_unique<ContentManager>(device_.get(), root_ + "Content");
  InterfaceRender::State().interfaceTex = content_->LoadTexture("gfx/interface");
  ASSERT_NE(InterfaceRender::State().interfaceTex, nullptr);
  SpriteTools::Init(device_.get());
  ScrollManager::Init(device_.get(), Vector2(kW, kH));

  CharBuffs b;
  b.SetBuff(CharBuffs::CHAR_DEBUFF_POISON, 20, 4);    // past the build-up of 3: red, full length
  b.SetBuff(CharBuffs::CHAR_DEBUFF_DRUNK, 20, 1.5f);  // half built up: green over half the row
  b.magBalance = 8;
  const Color clear(30, 30, 40, 255);
  device_->Clear(clear);
  SpriteTools::BeginAlpha();
  Player player(0);
  b.DrawPlayer(player, 1);
  SpriteTools::End();

  const Image shot = Capture();
  fs::create_directories(RenderOutputDir());
  WritePng(RenderOutputDir() + "/gauges.png", shot);
  auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y * kW + x)]; };
  // Rows start at x = 240 - 100 and y = 60, 110, 160; bars are 10 px high.
  const Color poison = at(240, 65);
  EXPECT_GT(poison.R, 150);
  EXPECT_LT(poison.G, 80);
  const Color drink = at(170, 115);
  EXPECT_GT(drink.G, 150);
  EXPECT_LT(drink.R, 80);
  EXPECT_LT(at(320, 115).G, 100) << "the drink bar ends half way";
  // Past 7 the balance bar blinks red; it grows right from the row's middle
  // (x 240) under the row's dark frame.
  const Color right = at(300, 165), left = at(180, 165);
  EXPECT_GT(right.R, left.R + 20);
  EXPECT_GT(right.R, right.G + 20);
}

}  // namespace
