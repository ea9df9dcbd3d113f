#pragma once
// The world of the effect library tests: the hit test world (a map grid to
// paint, struck characters, breakable and statue strikes counted), seeded
// random numbers and helpers that run the pools and count records.
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "particles/BaseParticle.h"
#include "particles/fx/FxKit.h"
#include "tests/particles/hit_fixture.h"

namespace fxtest {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kDt = 1.0f / 60.0f;

// A behaviour that only counts its spawns, put in place of a child type to
// see what an effect emits.
class Counter : public BaseParticle {
 public:
  int spawns = 0;
  void Init(Particle&, Vector2, Vector2, float, float, int, int) override { ++spawns; }
};

// The headless backend with a "sprites" sheet of 256 cells, recording every
// sprite drawn, for the lifetime of the object.
class HeadlessSprites {
 public:
  HeadlessSprites() {
    backend_ = CreateHeadlessBackend();
    PlatformLayer::Install(backend_.get());
    device_ = std::make_unique<GraphicsDevice>(&PlatformLayer::Graphics());
    SpriteTools::Init(device_.get());
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    Textures::Reset();
    std::vector<std::optional<XSprite>> cells;
    for (int i = 0; i < 256; ++i) {
      XSprite cell;
      cell.srcRect = Rectangle((i % 16) * 8, (i / 16) * 8, 8, 8);
      cell.origin = Vector2(static_cast<float>(cell.srcRect.X + 4), static_cast<float>(cell.srcRect.Y + 4));
      cells.push_back(cell);
    }
    Textures::tex.push_back(std::make_unique<XTexture>("sprites", XTexture::TYPE_NORMAL, std::move(cells)));
    texture_ = std::make_unique<Texture2D>(device_.get(), 128, 128);
    Textures::tex.back()->SetTexture(texture_.get());
    Textures::textures["sprites"] = 0;
    ParticleManager::spritesTexIdx = 0;
    GetHeadlessGraphics()->recordDraws = true;
  }
  ~HeadlessSprites() {
    GetHeadlessGraphics()->recordDraws = false;
    ParticleManager::spritesTexIdx = -1;
    Textures::Reset();
    SpriteTools::Shutdown();
    texture_.reset();
    device_.reset();
    PlatformLayer::Install(nullptr);
  }
  // Sprites drawn by one pool's pass.
  int DrawPool(int pool) {
    GetHeadlessGraphics()->spriteDraws.clear();
    ParticleManager::DrawInBatch(pool);
    int n = 0;
    for (const auto& d : GetHeadlessGraphics()->spriteDraws) n += static_cast<int>(d.vertices.size() / 4);
    return n;
  }

 private:
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<Texture2D> texture_;
};

class FxTest : public hittest::HitTest {
 protected:
  void SetUp() override {
    HitTest::SetUp();
    Rand::Seed(7);
    savedBlood_ = fx::addMapBlood;
  }
  void TearDown() override {
    fx::addMapBlood = savedBlood_;
    HitTest::TearDown();
  }

  // Every pool's update pass, n times with the game's frame time dt.
  static void Run(int frames, float dt = kDt) {
    FrameClock::frameTime = dt;
    for (int i = 0; i < frames; ++i) PM::UpdateParticles();
  }
  // Frames until `p` is no longer live (at most `limit`).
  static int FramesToDie(const Particle& p, int limit, float dt = kDt) {
    int n = 0;
    while (p.exists && n < limit) {
      Run(1, dt);
      ++n;
    }
    return n;
  }
  static int Live(int pool, int type) {
    int n = 0;
    for (const Particle& p : PM::particleList[static_cast<size_t>(pool)].particle)
      if (p.exists && p.type == type) ++n;
    return n;
  }
  static Particle& Add(int pool, int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                       int owner) {
    Particle* p = fx::Spawn(pool, type, loc, traj, size, rotation, flags, owner);
    EXPECT_NE(p, nullptr) << type;
    static Particle none;
    return p ? *p : none;
  }
  // CheckHit calls made with an owner (each tests the statues once).
  static int Checks() { return static_cast<int>(hittest::g_statues.size()); }
  // Paints solid cells covering the world rectangle [x0, x1] x [y0, y1].
  void Wall(float x0, float y0, float x1, float y1) {
    Paint(static_cast<int>(x0 / 64), static_cast<int>(y0 / 32), static_cast<int>(x1 / 64), static_cast<int>(y1 / 32),
          Map::COL_FULL);
  }
  // Swaps in a counting behaviour for `type` for the rest of the test.
  Counter& Count(int type) {
    counters_.emplace_back();
    ParticleCatalog::particle[static_cast<size_t>(type)] = &counters_.back();
    return counters_.back();
  }

 private:
  int (*savedBlood_)(Vector2, int) = nullptr;
  std::list<Counter> counters_;
};

}  // namespace fxtest
