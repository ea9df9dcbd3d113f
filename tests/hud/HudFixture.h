#pragma once
// Shared pieces of the HUD tests: a headless device with the shared sprite
// batch, blank atlas and item textures of the real sizes, fresh players and
// mouse state, and the recorded sprites turned into quads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace hudtest {

// One drawn sprite: its four corners (TL, TR, BL, BR), colour, texture and
// the source rectangle in texture pixels.
struct Quad {
  const Texture2D* texture = nullptr;
  const BlendState* blend = nullptr;
  Vector2 corner[4];
  Color color;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;

  float Left() const { return std::fmin(std::fmin(corner[0].X, corner[1].X), std::fmin(corner[2].X, corner[3].X)); }
  float Right() const { return std::fmax(std::fmax(corner[0].X, corner[1].X), std::fmax(corner[2].X, corner[3].X)); }
  float Top() const { return std::fmin(std::fmin(corner[0].Y, corner[1].Y), std::fmin(corner[2].Y, corner[3].Y)); }
  float Bottom() const { return std::fmax(std::fmax(corner[0].Y, corner[1].Y), std::fmax(corner[2].Y, corner[3].Y)); }
  // The source rectangle (texels) the sprite samples, whatever its mirroring.
  Rectangle Source() const {
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    const float x0 = std::fmin(u0, u1) * w, x1 = std::fmax(u0, u1) * w;
    const float y0 = std::fmin(v0, v1) * h, y1 = std::fmax(v0, v1) * h;
    return {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
            static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
  }
  bool MirroredX() const { return u0 > u1; }
  // Angle of the top edge (TL to TR).
  float Angle() const { return std::atan2(corner[1].Y - corner[0].Y, corner[1].X - corner[0].X); }
};

// Every sprite the headless backend has recorded so far, in drawing order.
inline std::vector<Quad> RecordedQuads() {
  std::vector<Quad> out;
  for (const auto& rec : GetHeadlessGraphics()->spriteDraws) {
    for (size_t i = 0; i + 3 < rec.vertices.size(); i += 4) {
      Quad q;
      q.texture = rec.texture;
      q.blend = rec.blend;
      for (size_t k = 0; k < 4; ++k)
        q.corner[k] = Vector2(rec.vertices[i + k].Position.X, rec.vertices[i + k].Position.Y);
      q.color = rec.vertices[i].Col;
      q.u0 = rec.vertices[i].TextureCoordinate.X;
      q.v0 = rec.vertices[i].TextureCoordinate.Y;
      q.u1 = rec.vertices[i + 3].TextureCoordinate.X;
      q.v1 = rec.vertices[i + 3].TextureCoordinate.Y;
      out.push_back(q);
    }
  }
  return out;
}

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_.emplace();
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(1920, 1080);
    atlas_ = std::make_unique<Texture2D>(headless_->Device(), 2048, 1664);
    items_ = std::make_unique<Texture2D>(headless_->Device(), 4096, 4096);
    InterfaceRender::State().interfaceTex = atlas_.get();
    InterfaceRender::State().itemsTex = items_.get();
    LayerTintCatalog::State().parchmentTex = nullptr;
    GameStateManager::Init();
    GameState::Program().activeFocus = true;
    InputMgr::Init();
    PlayerMgr::Init();
    FrameClock::State().realTime = FrameClock::State().frameTime = 1.0f / 60;
    GetHeadlessGraphics()->recordDraws = true;
  }
  void TearDown() override {
    GetHeadlessGraphics()->recordDraws = false;
    if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    WorldReset::Unload();
    parch_.reset();
    atlas_.reset();
    items_.reset();
    headless_.reset();
  }

  static HeadlessInput& Input() { return *GetHeadlessInput(); }

  // Every sprite recorded so far, in drawing order.
  static std::vector<Quad> Quads() { return RecordedQuads(); }
  static void ClearDraws() { GetHeadlessGraphics()->spriteDraws.clear(); }

  // Runs `draw` inside an alpha batch and returns what it drew.
  template <class F>
  static std::vector<Quad> Drawn(F&& draw) {
    ClearDraws();
    SpriteTools::BeginAlpha();
    draw();
    SpriteTools::End();
    return Quads();
  }

  void AddParchment(int w, int h) {
    parch_ = std::make_unique<Texture2D>(headless_->Device(), w, h);
    LayerTintCatalog::State().parchmentTex = parch_.get();
  }

  // Each row plays in a world of its own: the world made fresh, the players back.
  void NewWorld() {
    World::Reset();
    PlayerMgr::Init();
  }

  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  std::optional<HeadlessDeviceScope> headless_;
  std::unique_ptr<Texture2D> atlas_, items_, parch_;
};

}  // namespace hudtest
