// Firearm, breath and boulder effects through real OpenGL with the demo
// world's "sprites" sheet: a muzzle flash in plain and blue shot, the
// blunderbuss blast's flashes facing either way, a dragon's breath in
// orange and blue, and a boulder. The pictures are written to the render
// output folder (fx_muzzle0.png, fx_muzzle13.png, fx_blast_left.png,
// fx_blast_right.png, fx_dragon0.png, fx_dragon1.png, fx_poison_fire.png,
// fx_boulder.png) for anyone to look at.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/Rand.h"
#include "character/CharTrigs.h"
#include "particles/fx/BreathFx.h"
#include "particles/fx/FxKit.h"
#include "tests/render/FxRenderFixture.h"

namespace {

using fxrender::FxRender;
using fxrender::PC;
using fxrender::PM;

// The blunderbuss's flash: fifteen flames thrown out of the barrel to the
// right, a tenth of a second in. Plain shot burns white-hot, kind 13 blue.
TEST_F(FxRender, AMuzzleFlashBurstsFromTheBarrelInItsShotsColour) {
  for (int kind : {0, 13}) {
    SCOPED_TRACE(kind);
    World::Reset();
    Rand::Seed(9);
    for (int i = 0; i < 15; ++i) {
      const Vector2 v = Vector2(1, 0) * 50 + fx::Rv(-1, 1, -1, 1) * 500;
      // Drawn 100 px along its rotation from the muzzle: rotate it to aim.
      ASSERT_GE(PM::AddAdditiveParticle(PC::MUZZLE_FLASH, kAt, v, fx::Rf(0.5f, 1.2f), fx::Rf(-0.3f, 0.3f), kind, -1),
                0);
    }
    for (int f = 0; f < 4; ++f) PM::UpdateParticles();
    const Image img = Shot(Color(30, 30, 40, 255), false);
    WritePng(RenderOutputDir() + "/fx_muzzle" + std::to_string(kind) + ".png", img);
    int lit = 0, blue = 0;
    const Vector2 mean = Mean(img, lit, [](Color c) { return c.R + c.G + c.B > 300; });
    Mean(img, blue, [](Color c) { return c.B > 120 && c.B > c.R + 60; });
    ASSERT_GT(lit, 80) << "the flash shows";
    EXPECT_GT(mean.X, centre_.X + 10) << "the flames lie ahead of the barrel";
    if (kind == 13)
      EXPECT_GT(blue, lit / 3);
    else
      EXPECT_LT(blue, lit / 20);
  }
}

// A blunderbuss blast's fifteen flashes a tenth of a second in, the gun
// pointing left and then right as a trigger aims it (the streaks of its
// pellets taken away): each flash is drawn 100 px along its own flight, so
// the flames lie ahead of where the flashes are, on the side the gun
// points to, not 100 px to their right.
TEST_F(FxRender, ABlastsFlashesAreDrawnAheadOfThemTheWayTheGunPoints) {
  const float reach = ScrollManager::GetScreenLoc(kAt + Vector2(100, 0), 0).X - centre_.X;  // 100 px on screen
  ASSERT_GT(reach, 10);
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "left" : "right");
    World::Reset();
    Rand::Seed(9);
    // Fired from behind the middle, so that the flames stay on the screen.
    CharTrigEffects::BlunderBlast(kAt - Vector2(150 * side, 0), Vector2(32 * side, 0), -1);
    for (Particle& p : PM::State().particleList[PM::FORE_ADD].particle)
      if (p.type != PC::MUZZLE_FLASH) p.exists = false;
    for (int f = 0; f < 6; ++f) PM::UpdateParticles();
    Vector2 at;
    int n = 0;
    for (const Particle& p : PM::State().particleList[PM::FORE_ADD].particle)
      if (p.exists) at += p.loc, ++n;
    ASSERT_EQ(n, 15);
    const float flashesX = ScrollManager::GetScreenLoc(at / 15.0f, 0).X;
    const Image img = Shot(Color(30, 30, 40, 255), false);
    WritePng(RenderOutputDir() + (side < 0 ? "/fx_blast_left.png" : "/fx_blast_right.png"), img);
    int lit = 0;
    const Vector2 mean = Mean(img, lit, [](Color c) { return c.R + c.G + c.B > 300; });
    ASSERT_GT(lit, 80) << "the flashes show";
    EXPECT_NEAR(mean.X, flashesX + side * reach, reach / 3) << "drawn 100 px ahead of the flashes";
  }
}

// A dragon breathing to the right for a third of a second, its flames
// chained as the frame trigger chains them: one stream of fire, orange or
// (`face` 1) blue.
TEST_F(FxRender, DragonFireIsOneStreamOfFlameInItsColour) {
  for (int blue : {0, 1}) {
    SCOPED_TRACE(blue);
    World::Reset();
    Rand::Seed(4);
    const Vector2 mouth = kAt - Vector2(150, 20);
    int last = -1;
    for (int f = 0; f < 20; ++f) {
      const int head = PM::AddAdditiveParticle(PC::DRAGON_FIRE, mouth, Vector2(900, 60), 1, 0, blue, -1);
      ASSERT_GE(head, 0);
      fx::LinkFlame(PM::State().particleList[PM::FORE_ADD].particle[static_cast<size_t>(head)], PM::FORE_ADD, last);
      last = head;
      PM::UpdateParticles();
    }
    const Image img = Shot(Color(60, 50, 45, 255), false);
    WritePng(RenderOutputDir() + "/fx_dragon" + std::to_string(blue) + ".png", img);
    int n = 0;
    int left = img.width, right = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
        const bool flame = blue ? c.B > 150 && c.B > c.R + 40 : c.R > 180 && c.R > c.B + 60;
        if (!flame) continue;
        ++n;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    ASSERT_GT(n, 200) << "the fire shows in its colour";
    // One stream from the mouth out to where the oldest flames have come to.
    EXPECT_GT(right - left, 60);
  }
}

// A burst of poison breath to the right over a torch-lit wall: drawn
// subtractively, the stream takes red and blue away and leaves the wall's
// light green where it passes (fx_poison_fire.png).
TEST_F(FxRender, PoisonFireTintsALitWallGreenAlongItsStream) {
  Rand::Seed(4);
  const Vector2 mouth = kAt - Vector2(150, 20);
  int last = -1;
  for (int f = 0; f < 20; ++f) {
    const int head = PM::AddSubtractiveParticle(PC::POISON_FIRE, mouth, Vector2(900, 60), 1, 0, -1, -1);
    ASSERT_GE(head, 0);
    fx::LinkFlame(PM::State().particleList[PM::FORE_SUB].particle[static_cast<size_t>(head)], PM::FORE_SUB, last);
    last = head;
    PM::UpdateParticles();
  }
  const Color wall(200, 160, 120, 255);
  const Image img = Shot(wall, false);
  WritePng(RenderOutputDir() + "/fx_poison_fire.png", img);
  int n = 0;
  int left = img.width, right = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color c = img.pixels[static_cast<size_t>(y * img.width + x)];
      if (c.G < c.R + 20 || c.G < c.B + 40 || c.G < 80) continue;
      ++n;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  ASSERT_GT(n, 200) << "the stream shows green";
  EXPECT_GT(right - left, 60) << "one stream from the mouth out";
}

TEST_F(FxRender, ABoulderIsAGreyStoneAtItsPlace) {
  ASSERT_GE(PM::AddNormalParticle(PC::BOULDER, kAt, Vector2(300, -10), 1, 0.4f, 0, -1), 0);
  const Image img = Shot(Color(70, 110, 150, 255), false);
  WritePng(RenderOutputDir() + "/fx_boulder.png", img);
  int n = 0;
  const Vector2 mean = Mean(
      img, n, [](Color c) { return std::abs(c.R - c.G) < 30 && std::abs(c.G - c.B) < 30 && c.R > 40 && c.R < 200; });
  ASSERT_GT(n, 150) << "the stone shows";
  EXPECT_NEAR(mean.X, centre_.X, 6);
  EXPECT_NEAR(mean.Y, centre_.Y, 6);
}

}  // namespace
