// The render passes through the real backend with the demo content's
// effects: the bloom of a known picture (untouched with the start
// parameters, a glow spreading both ways from a bright square when on), and
// the game scene's pass order (particles behind and in front of the
// characters, the refraction pass moving the back scene only).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "character/draw/CharEffects.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "render/BloomComponent.h"
#include "render/GameRender.h"
#include "services/ScrollManager.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"
#include "world/World.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 320, kH = 180;

// A flat square: loc is its top-left screen pixel, size its side, flags its
// packed colour.
class Square : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2, float size, float, int flags, int) override {
    p.loc = loc;
    p.size = size;
    p.flags = flags;
    p.frame = 10;
    p.exists = true;
  }
  void Draw(Particle& p, float, const ParticleDraw&) override {
    Color c;
    c.R = static_cast<uint8_t>(p.flags & 0xff);
    c.G = static_cast<uint8_t>((p.flags >> 8) & 0xff);
    c.B = static_cast<uint8_t>((p.flags >> 16) & 0xff);
    c.A = 255;
    const int s = static_cast<int>(p.size);
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex,
                                      Rectangle(static_cast<int>(p.loc.X), static_cast<int>(p.loc.Y), s, s), c);
  }
};

int Pack(int r, int g, int b) { return r | g << 8 | b << 16; }

class RenderPasses : public RealBackendTest {
 protected:
  void SetUp() override {
    RealBackendTest::SetUp();
    Resize(kW, kH);
    // Only the effects, written here in a moment: the passes need no world.
    root_ = (fs::temp_directory_path() / ("vi_render_passes_" + std::to_string(getpid()))).string();
    {
      demo::Output out(root_);
      demo::BuildEffects(out);
      out.Finish();
    }
    content_ = std::make_unique<ContentManager>(device_.get(), root_ + "/Content");
    SpriteTools::Init(device_.get());
    ScrollManager::Init(device_.get(), Vector2(kW, kH));
    white_ = MakeTexture(1, 1, {Color::White()});
    Loaded::State().nullTex = white_.get();
    GameRender::Content().mainEffect = content_->LoadEffect("fx/main");
    GameRender::InitRenderEffects(content_.get(), device_.get());
    GameRender::CreateTargs(device_.get(), kW, kH);
  }
  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    white_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
    RealBackendTest::TearDown();
  }

  // Installs the squares as the smoke particle (restored by the caller's
  // Restore) over empty pools and no map.
  void UseSquares() {
    saved_ = ParticleCatalog::State().particle[ParticleCatalog::SMOKE];
    ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = &square_;
    ParticleManager::Init();
    MapMgr::Content().map = nullptr;
  }
  void Restore() { ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = saved_; }
  static void AddSquare(int pool, int x, int y, int size, int colour) {
    ASSERT_GE(ParticleManager::AddParticle(pool, ParticleCatalog::SMOKE, Vector2(float(x), float(y)), Vector2(),
                                           float(size), 0, colour, -1),
              0);
  }

  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::string root_;
  std::unique_ptr<ContentManager> content_;
  std::unique_ptr<Texture2D> white_;
  Square square_;
  BaseParticle* saved_ = nullptr;
};

TEST_F(RenderPasses, BloomLeavesThePictureAloneUntilItIsTurnedOnThenGlowsAroundBrightParts) {
  Image scene = Solid(kW, kH, Color(0, 0, 0, 255));
  FillRect(scene, 140, 70, 40, 40, Color(255, 255, 255, 255));
  auto sceneTex = MakeTexture(kW, kH, scene.pixels);

  device_->SetRenderTarget(nullptr);
  device_->Clear(Color(90, 20, 20, 255));
  BloomComponent::Draw(nullptr, sceneTex.get(), nullptr);
  EXPECT_TRUE(ImagesMatch(scene, Capture(), "bloom_off", 2));

  BloomParams::State().bloomThreshhold = 0.5f;
  BloomParams::State().bloomIntensity = 1;
  BloomComponent::Draw(nullptr, sceneTex.get(), nullptr);
  const Image on = Capture();
  auto at = [&](int x, int y) { return on.pixels[static_cast<size_t>(y * kW + x)]; };
  // The square stays white; the glow reaches out on all four sides (both
  // blur directions ran); far away the picture stays black.
  EXPECT_TRUE(ColorNear(Color(255, 255, 255, 255), at(160, 90), 3));
  for (auto [x, y] : {std::pair{186, 90}, {133, 90}, {160, 63}, {160, 116}}) {
    const Color c = at(x, y);
    EXPECT_GT(c.R, 12) << x << "," << y;
    EXPECT_EQ(c.R, c.B) << x << "," << y;
  }
  EXPECT_TRUE(ColorNear(Color(0, 0, 0, 255), at(10, 10), 2));
  EXPECT_TRUE(ColorNear(Color(0, 0, 0, 255), at(300, 170), 2));
}

TEST_F(RenderPasses, TheGameSceneDrawsItsPassesInOrder) {
  UseSquares();
  using PM = ParticleManager;
  // Behind the characters a red square; in front a blue one over its corner.
  AddSquare(PM::BACK_NORMAL, 40, 40, 60, Pack(255, 0, 0));
  AddSquare(PM::FORE_NORMAL, 70, 70, 60, Pack(0, 0, 255));
  // A green bar behind, and a refraction square left of it that reads the
  // back scene 0.04 of the width (12.8 px) further right.
  AddSquare(PM::BACK_NORMAL, 215, 40, 40, Pack(0, 255, 0));
  AddSquare(PM::BACK_REFRACT, 200, 40, 60, Pack(255, 0, 0));
  // A yellow square in front inside the refraction square: not moved.
  AddSquare(PM::FORE_NORMAL, 240, 84, 10, Pack(255, 255, 0));

  for (const bool simple : {false, true}) {
    DebugMgr::State().simpleDraw = simple;
    device_->SetRenderTarget(nullptr);
    GameRender::DrawGame(nullptr, nullptr, false);
    const Image shot = Capture();
    WritePng(RenderOutputDir() + (simple ? "/game_scene_simple.png" : "/game_scene_passes.png"), shot);
    auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y * kW + x)]; };
    EXPECT_TRUE(ColorNear(Color(255, 0, 0, 255), at(50, 50), 3)) << simple;    // back only
    EXPECT_TRUE(ColorNear(Color(0, 0, 255, 255), at(85, 85), 3)) << simple;    // front over back
    EXPECT_TRUE(ColorNear(Color(0, 0, 255, 255), at(120, 120), 3)) << simple;  // front only
    EXPECT_TRUE(ColorNear(Color(0, 0, 0, 255), at(10, 10), 3)) << simple;      // nothing
    EXPECT_TRUE(ColorNear(Color(0, 0, 0, 255), at(206, 110), 3)) << simple;
    EXPECT_TRUE(ColorNear(Color(0, 255, 0, 255), at(230, 60), 3)) << simple;
    // Particles in front are never moved.
    EXPECT_TRUE(ColorNear(Color(255, 255, 0, 255), at(241, 85), 3)) << simple;
    EXPECT_TRUE(ColorNear(Color(0, 0, 0, 255), at(236, 85), 3)) << simple;
    // The refraction pass moved the back scene: green shows left of the bar
    // (the reduced path has no refraction).
    EXPECT_TRUE(ColorNear(simple ? Color(0, 0, 0, 255) : Color(0, 255, 0, 255), at(206, 60), 3)) << simple;
  }
  DebugMgr::State().simpleDraw = false;
  Restore();
}

TEST_F(RenderPasses, TheMenuSceneVeilsTheWorldDrawsItsParticlesOverItAndFadesWhenQuitting) {
  UseSquares();
  AddSquare(ParticleManager::BACK_NORMAL, 40, 40, 30, Pack(255, 0, 0));
  AddSquare(ParticleManager::FORE_NORMAL, 100, 40, 30, Pack(0, 0, 255));
  GameState::Program().quitFrame = 0;
  GameRender::DrawMenu(nullptr, false);
  Image shot = Capture();
  auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y * kW + x)]; };
  // The menu grading takes all colour; the particles show brighter than
  // the veiled world behind them.
  const Color veil = at(200, 150), back = at(50, 50), front = at(110, 50);
  for (const Color& c : {veil, back, front}) {
    EXPECT_NEAR(c.R, c.G, 2);
    EXPECT_NEAR(c.R, c.B, 2);
  }
  EXPECT_GT(veil.R, 10);
  EXPECT_GT(back.R, veil.R + 4);
  EXPECT_GT(front.R, veil.R + 4);
  // A quarter second of the quit fade left: black at alpha 0.75 over it all.
  GameState::Program().quitFrame = 0.25f;
  GameRender::DrawMenu(nullptr, false);
  shot = Capture();
  const std::pair<std::pair<int, int>, Color> faded[] = {{{200, 150}, veil}, {{50, 50}, back}};
  for (const auto& [p, before] : faded) {
    const Color c = at(p.first, p.second);
    EXPECT_NEAR(c.R, before.R / 4.0, 2) << p.first;
    EXPECT_NEAR(c.G, before.G / 4.0, 2) << p.first;
  }
  GameState::Program().quitFrame = 0;
  Restore();
}

TEST_F(RenderPasses, CharacterEffectsSwitchTheBatchAndEndGoreReturnsToPlain) {
  device_->SetRenderTarget(nullptr);
  device_->Clear(Color(0, 0, 0, 255));
  auto square = [&](int x) {
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex, Rectangle(x, 80, 20, 20), Color::White());
  };
  SpriteTools::BeginAlpha();
  square(10);
  CharEffects::StartHitTint(1, 0, 0, 1);  // half-way to red
  square(40);
  CharEffects::StartTint(2.0f);  // a dying boss long gone: black
  square(70);
  CharEffects::StartGore(1, 0);  // fully gored: dark red
  square(100);
  CharEffects::StartGore(1, 5);  // metal: dark grey
  square(130);
  CharEffects::EndGore();
  square(160);
  SpriteTools::End();
  const Image shot = Capture();
  auto at = [&](int x) { return shot.pixels[static_cast<size_t>(90 * kW + x + 10)]; };
  EXPECT_TRUE(ColorNear(Color(255, 255, 255, 255), at(10), 2));
  EXPECT_TRUE(ColorNear(Color(255, 128, 128, 255), at(40), 3));
  EXPECT_TRUE(ColorNear(Color(0, 0, 0, 255), at(70), 2));
  const Color gore = at(100), metal = at(130);
  EXPECT_GT(gore.R, 2 * gore.G + 40);
  EXPECT_LT(gore.R, 230);
  EXPECT_LT(metal.R, 80);
  EXPECT_NEAR(metal.R, metal.G, 3);
  EXPECT_TRUE(ColorNear(Color(255, 255, 255, 255), at(160), 2));
}

}  // namespace

// The grading's own passes through the real backend: the light map carved
// by a glow, both glow lists emptied by every frame's drawing, and the
// parchment edge frame of every area's preset.
class GradedPasses : public RenderPasses {
 protected:
  void SetUp() override {
    RenderPasses::SetUp();
    MapMgr::Init(nullptr);
    GlowMgr::Load(content_.get());
    MapMgr::Content().map = nullptr;
    PlayerMgr::Init();
    const Image parch = demo::ParchmentImage();
    parch_ = MakeTexture(parch.width, parch.height, parch.pixels);
  }
  void TearDown() override { RenderPasses::TearDown(); }
  // The test's own loaded content (content_ is the content manager).
  OwnContent ownContent_;
  std::unique_ptr<Texture2D> parch_;
};

TEST_F(GradedPasses, TheLightMapDarkensADarkAreaAndBothGlowListsEndEveryFrameEmpty) {
  UseSquares();
  // A grey wall over the whole view, in a dark cave (light map 0.5), with
  // a light-map glow and a halo glow queued.
  AddSquare(ParticleManager::BACK_NORMAL, 0, 0, kW, Pack(160, 160, 160));
  Player* p = PlayerMgr::State().player[0];
  p->camMgr.curLayer = p->camMgr.prevLayer = Map::LAYER_DARK_CAVE;
  p->camMgr.layerTransitionFrame = 1;
  p->camMgr.indoors = 1;
  GlowMgr& glows = MapMgr::State().glow;
  glows.Add(GlowMgr::GLOW_NORMAL, Vector2(50, 50), 1, 1, 1, 1);
  glows.Add(GlowMgr::GLOW_LIGHTMAP, Vector2(80, 90), 1, 1, 1, 1);
  GameRender::DrawGame(p, nullptr, false);
  EXPECT_EQ(glows.list[GlowMgr::GLOW_LIGHTMAP].totalGlows, 0);
  EXPECT_EQ(glows.list[GlowMgr::GLOW_NORMAL].totalGlows, 0);
  EXPECT_NEAR(glows.alpha, 0.5f, 1e-6);
  const Image dark = Capture();
  WritePng(RenderOutputDir() + "/light_map_dark.png", dark);
  // Outdoors the same wall is not darkened: the light map is off.
  p->camMgr.curLayer = p->camMgr.prevLayer = 0;
  p->camMgr.indoors = 0;
  GameRender::DrawGame(p, nullptr, false);
  const Image open = Capture();
  const auto lum = [](const Image& img, int x, int y) {
    const Color c = img.pixels[static_cast<size_t>(y * kW + x)];
    return c.R + c.G + c.B;
  };
  EXPECT_GT(lum(open, 240, 90), lum(dark, 240, 90) + 30);
  Restore();
}

TEST_F(GradedPasses, EveryAreaDrawsTheParchmentEdgeFrame) {
  LayerTintCatalog::State().parchmentTex = parch_.get();
  ASSERT_NE(LayerTintCatalog::State().gameParchEffect, nullptr);
  for (int area = 0; area < LayerTintCatalog::TOTAL_LAYERS; ++area) {
    SCOPED_TRACE(LayerTintCatalog::State().layerTintData[static_cast<size_t>(area)].name);
    device_->SetRenderTarget(nullptr);
    device_->Clear(Color(128, 128, 128, 255));
    LayerTintCatalog::Finalize(area, area, 1, nullptr);
    const Image shot = Capture();
    if (area == 0) WritePng(RenderOutputDir() + "/parchment_frame.png", shot);
    auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y * kW + x)].R; };
    EXPECT_NEAR(at(kW / 2, kH / 2), 128, 1);  // the middle is untouched
    // Darkest at each edge, lighter a few pixels in.
    for (auto [edge, inner] : {std::pair{at(kW / 2, 0), at(kW / 2, 12)}, {at(kW / 2, kH - 1), at(kW / 2, kH - 13)},
                               {at(0, kH / 2), at(12, kH / 2)}, {at(kW - 1, kH / 2), at(kW - 13, kH / 2)}}) {
      EXPECT_LT(edge, inner);
      EXPECT_LT(inner, 128);
    }
  }
}
