// Combat effects through real OpenGL with the demo world's "sprites"
// sheet: a slash and its mirror, an arrow in flight both ways, the blood a
// sweep sheds, and spells. The pictures are written to the render output
// folder (fx_slash.png, fx_arrow.png, fx_blood.png, fx_bolt.png, ...) for
// anyone to look at.

#include <filesystem>
#include <string>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "content/LootCodes.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "particles/fx/GoreFx.h"
#include "platform/content/ContentManager.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "tests/render/FxRenderFixture.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/DemoWorldFolder.h"

namespace fs = std::filesystem;

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;

using fxrender::FxRender;

TEST_F(FxRender, AMirroredSlashIsTheMirrorImage) {
  const Color night(20, 20, 30, 255);
  auto lit = [](Color c) { return c.R > 45; };
  Vector2 mean[2];
  int count[2] = {};
  for (int flags : {0, 1}) {
    World::Reset();
    const int slot = PM::AddNormalParticle(PC::SLASH, kAt, Vector2(2.5f, 1.5f), 0, 0.3f, flags, -1);
    ASSERT_GE(slot, 0);
    PM::State().particleList[PM::FORE_NORMAL].particle[static_cast<size_t>(slot)].frame = 0.2f;
    const Image img = Shot(night, false);
    WritePng(RenderOutputDir() + "/fx_slash" + std::to_string(flags) + ".png", img);
    mean[flags] = Mean(img, count[flags], lit);
  }
  ASSERT_GT(count[0], 100) << "the slash shows";
  EXPECT_NEAR(count[1], count[0], count[0] / 20);
  // The crescent is lopsided, so its mean lies off the origin, and the
  // mirrored one on the other side by as much.
  EXPECT_GT(std::fabs(mean[0].X - centre_.X), 3);
  EXPECT_NEAR(mean[0].X - centre_.X, centre_.X - mean[1].X, 1.5f);
  EXPECT_NEAR(mean[0].Y, mean[1].Y, 1.5f);
}

TEST_F(FxRender, AnArrowFliesHeadFirst) {
  const Color sky(150, 175, 210, 255);
  auto fletching = [](Color c) { return c.R > 180 && c.G < 110 && c.B < 110; };
  for (float vx : {1200.0f, -1200.0f}) {
    SCOPED_TRACE(vx);
    World::Reset();
    ASSERT_GE(PM::AddNormalParticle(PC::ARROW, kAt, Vector2(vx, 0), 1, 0, 10, -1), 0);
    const Image img = Shot(sky, false);
    if (vx > 0) WritePng(RenderOutputDir() + "/fx_arrow.png", img);
    int n = 0;
    const Vector2 tail = Mean(img, n, fletching);
    ASSERT_GT(n, 4) << "the red fletching shows";
    // The fletching trails behind the head.
    if (vx > 0) EXPECT_LT(tail.X, centre_.X - 4);
    else EXPECT_GT(tail.X, centre_.X + 4);
  }
}

TEST_F(FxRender, ASweepOverRedBloodLeavesRedNotCyan) {
  Rand::Seed(3);
  const int slot = PM::AddNormalParticle(PC::BLOOD_ARC, kAt, Vector2(0.6f, 0.4f), 0, 0.2f, 1, -1);
  ASSERT_GE(slot, 0);
  Particle& arc = PM::State().particleList[PM::FORE_NORMAL].particle[static_cast<size_t>(slot)];
  arc.face = fx::BLOOD_RED;
  arc.aux = 0;
  for (int i = 0; i < 4; ++i) PM::UpdateParticles();
  const Image img = Shot(Color(160, 160, 160, 255), true);
  WritePng(RenderOutputDir() + "/fx_blood.png", img);
  int red = 0, cyan = 0;
  Mean(img, red, [](Color c) { return c.R > c.G + 30 && c.R > c.B + 30; });
  Mean(img, cyan, [](Color c) { return c.G > c.R + 30 && c.B > c.R + 30; });
  EXPECT_GT(red, 60);
  EXPECT_LT(cyan, red / 10);
}

}  // namespace

namespace {

// A torch as the map burns it: flame tongues in the additive pool behind
// the characters, smoke in the subtractive one, sparks; 30 frames in.
TEST_F(FxRender, ATorchFlameGlowsWarmUnderItsDarkSmoke) {
  Rand::Seed(5);
  for (int i = 0; i < 30; ++i) {
    PM::AddBackAdditiveParticle(PC::FIRE, kAt, Vector2(20, -60), 0.4f, fx::Rf(-1, 1), 1, -1);
    if (i % 2 == 0) PM::AddBackSubtractiveParticle(PC::SMOKE, kAt - Vector2(0, 20), Vector2(20, -250), 0.25f, 0, 0, -1);
    if (i % 5 == 0) PM::AddBackAdditiveParticle(PC::TORCH_SPARK, kAt, Vector2(30, -150), 0.15f, 0, 0, -1);
    PM::UpdateParticles();
  }
  const Color wall(110, 110, 110, 255);
  const Image img = Shot(wall, true);
  WritePng(RenderOutputDir() + "/fx_torch.png", img);
  int warm = 0, dark = 0;
  const Vector2 flame = Mean(img, warm, [](Color c) { return c.R > 170 && c.R > c.B + 60; });
  const Vector2 smoke = Mean(img, dark, [](Color c) { return c.R < 90 && c.G < 90 && c.B < 90; });
  ASSERT_GT(warm, 30) << "the flame shows";
  ASSERT_GT(dark, 30) << "the smoke shows";
  EXPECT_LT(smoke.Y, flame.Y) << "the smoke rises above the flame";
}

// Landed coins glint gold on the ground; one still waiting to pop out is
// not drawn at all.
TEST_F(FxRender, LandedCoinsShowAndAWaitingOneDoesNot) {
  const float xs[] = {-40, 0, 40, 120};
  for (float x : xs) {
    const int slot = PM::AddAdditiveParticle(PC::GOLD, kAt + Vector2(x, 0), Vector2(), 0, 0, 5, -1);
    ASSERT_GE(slot, 0);
    Particle& coin = PM::State().particleList[PM::FORE_ADD].particle[static_cast<size_t>(slot)];
    coin.grounded = x < 100;
    coin.frame = x < 100 ? 5 : 10.5f;  // the last one still waits
    coin.rotation = 0;
  }
  const Image img = Shot(Color(40, 35, 30, 255), false);
  WritePng(RenderOutputDir() + "/fx_coins.png", img);
  auto gold = [](Color c) { return c.R > 150 && c.G > 150 && c.B < c.R - 60; };
  const float scale = ScrollManager::GetSize(0);
  for (float x : xs) {
    SCOPED_TRACE(x);
    int n = 0;
    const int cx = static_cast<int>(centre_.X + x * scale);
    for (int y = 0; y < img.height; ++y)
      for (int dx = -6; dx <= 6; ++dx) {
        const int px = cx + dx;
        if (px >= 0 && px < img.width && gold(img.pixels[static_cast<size_t>(y * img.width + px)])) ++n;
      }
    if (x < 100) EXPECT_GT(n, 6);
    else EXPECT_EQ(n, 0);
  }
}

// Spells: a lightning bolt a few jumps into its flight, a prayer's healing
// aura about to release, and a holy cone rising (fx_bolt.png,
// fx_heal_aura.png, fx_holy_cone.png).
template <class Pick>
int CountPixels(const Image& img, const Pick& pick) {
  int n = 0;
  for (const Color c : img.pixels) n += pick(c) ? 1 : 0;
  return n;
}
// A view twice as wide, for effects that span a screen.
void ZoomOut() {
  Rand::Seed(9);
  ScrollManager::State().zoom = -6;
  ScrollManager::UpdateCannedValues();
}

TEST_F(FxRender, ALightningBoltCracklesBlueWhiteAlongItsPath) {
  ZoomOut();
  ASSERT_GE(
      PM::AddAdditiveParticle(PC::MAGIC_SPELL, kAt - Vector2(300, 0), Vector2(500, 0), 1, 0, Magic::FLAGS_BOLT, -1), 0);
  for (int i = 0; i < 4; ++i) PM::UpdateParticles();
  const Image img = Shot(Color(15, 15, 25, 255), true);
  WritePng(RenderOutputDir() + "/fx_bolt.png", img);
  // Arcs and zaps are white-blue; the smoke of each jump is grey.
  const int bright = CountPixels(img, [](Color c) { return c.B > 150 && c.B >= c.R; });
  EXPECT_GT(bright, 40);
  // The path runs left to right across the middle of the picture.
  int left = 0, right = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
      if (c.B > 150) (x < img.width / 2 ? left : right) += 1;
    }
  EXPECT_GT(left, 5);
  EXPECT_GT(right, 5);
}

TEST_F(FxRender, AHealingAuraGlowsWarmAroundItsCaster) {
  ZoomOut();
  const int slot = PM::AddBackAdditiveParticle(PC::HEAL_AURA, kAt, Vector2(), 1, 0, Magic::FLAGS_HEAL, -1);
  ASSERT_GE(slot, 0);
  Particle& aura = PM::State().particleList[PM::BACK_ADD].particle[static_cast<size_t>(slot)];
  aura.frame = 1.3f;  // its rings have come in, it is about to release
  aura.grounded = true;
  const Image img = Shot(Color(15, 15, 25, 255), true);
  WritePng(RenderOutputDir() + "/fx_heal_aura.png", img);
  const int warm = CountPixels(img, [](Color c) { return c.R > 120 && c.R > c.B + 30; });
  EXPECT_GT(warm, 300);
}

TEST_F(FxRender, TheHolyConeRaisesBeamsAcrossItsWidth) {
  ZoomOut();
  const Vector2 g = kAt + Vector2(0, 100);
  ASSERT_GE(PM::AddAdditiveParticle(PC::HOLY_CONE_FARM, g, Vector2(), 0, 0, 9, -1), 0);
  PM::AddAdditiveParticle(PC::HOLY_CONE_FARM_BIT, g, Vector2(-1500, 0), 0, 0, 9, -1);
  PM::AddAdditiveParticle(PC::HOLY_CONE_FARM_BIT, g, Vector2(1500, 0), 0, 0, 9, -1);
  for (int i = 0; i < 12; ++i) PM::UpdateParticles();
  const Image img = Shot(Color(15, 15, 25, 255), true);
  WritePng(RenderOutputDir() + "/fx_holy_cone.png", img);
  const int lit = CountPixels(img, [](Color c) { return c.R > 150 && c.G > 120; });
  EXPECT_GT(lit, 400);
  // Light above the ground point, on both sides of it.
  int leftLit = 0, rightLit = 0;
  const Vector2 at = ScrollManager::GetScreenLoc(g, 0);
  for (int y = 0; y < static_cast<int>(at.Y); ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
      if (c.R > 150 && c.G > 120) (static_cast<float>(x) < at.X ? leftLit : rightLit) += 1;
    }
  EXPECT_GT(leftLit, 50);
  EXPECT_GT(rightLit, 50);
}

}  // namespace

// A sorcery bolt homing on its mark, half a second into its flight, with the
// puffs and sparks it sheds (fx_sorcery_bolt.png).
TEST_F(FxRender, ASorceryBoltLeavesAGreenTrailBehindItsWhiteCore) {
  ZoomOut();
  const int slot = PM::AddAdditiveParticle(PC::SORCEROR_BOLT, kAt - Vector2(400, 0), Vector2(500, 0), 1, 0, 0, -1);
  ASSERT_GE(slot, 0);
  Particle& bolt = PM::State().particleList[PM::FORE_ADD].particle[static_cast<size_t>(slot)];
  for (int i = 0; i < 30; ++i) PM::UpdateParticles();
  ASSERT_TRUE(bolt.exists);
  const Image img = Shot(Color(15, 15, 25, 255), true);
  WritePng(RenderOutputDir() + "/fx_sorcery_bolt.png", img);
  // The core: white at the bolt's screen point.
  const Vector2 head = ScrollManager::GetScreenLoc(bolt.loc, 0);
  const Color core = img.pixels[static_cast<size_t>(static_cast<int>(head.Y) * img.width + static_cast<int>(head.X))];
  EXPECT_GT(core.R, 200);
  EXPECT_GT(core.B, 200);
  // The trail: green puffs, nearly all behind the head.
  int behind = 0, ahead = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
      if (c.G > 60 && c.G > c.R + 20) (static_cast<float>(x) < head.X - 8 ? behind : ahead) += 1;
    }
  EXPECT_GT(behind, 100);
  EXPECT_GT(behind, ahead * 4);
}
