#pragma once
// A headless world to draw particles in, for tests and benchmarks.
#include <memory>
#include <optional>
#include <vector>

#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "tests/support/HeadlessDeviceScope.h"

// The headless backend with a "sprites" sheet of 256 cells of 64 x 64 (the
// screen 1920 x 1080 around world point (0, 0)), recording every sprite drawn
// unless told not to, for the lifetime of the object. The sheet goes into the
// content the test holds, or into one of its own when the test holds none.
class HeadlessSprites {
 public:
  explicit HeadlessSprites(bool record = true) {
    if (!Current<Content>::InUse()) content_.emplace();
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    ScrollManager::State().scroll = Vector2(0, 0);
    ScrollManager::UpdateCannedValues();
    std::vector<std::optional<XSprite>> cells;
    for (int i = 0; i < 256; ++i) {
      XSprite cell;
      cell.srcRect = Rectangle((i % 16) * 64, (i / 16) * 64, 64, 64);
      cell.origin = Vector2(static_cast<float>(cell.srcRect.X + 32), static_cast<float>(cell.srcRect.Y + 32));
      cells.push_back(cell);
    }
    Textures::State().tex.push_back(std::make_unique<XTexture>("sprites", XTexture::TYPE_NORMAL, std::move(cells)));
    texture_ = std::make_unique<Texture2D>(headless_.Device(), 1024, 1024);
    Textures::State().tex.back()->SetTexture(texture_.get());
    const int sheet = static_cast<int>(Textures::State().tex.size()) - 1;
    SheetIndex::State().textures["sprites"] = sheet;
    ParticleManager::Content().spritesTexIdx = sheet;
    GetHeadlessGraphics()->recordDraws = record;
  }
  ~HeadlessSprites() {
    GetHeadlessGraphics()->recordDraws = false;
    texture_.reset();
  }
  // Sprites drawn by one pool's pass.
  int DrawPool(int pool) {
    return Recorded([pool] { ParticleManager::DrawInBatch(pool); });
  }
  // Sprites drawn by `draw` (which begins and ends its own batch).
  template <class F>
  int Count(const F& draw) {
    return Recorded(draw);
  }
  // Sprites drawn by the frame's particle passes (back, refraction, front).
  int CountFrame() {
    return Recorded([] {
      ParticleManager::DrawBack();
      ParticleManager::DrawRefract();
      ParticleManager::DrawFore();
    });
  }

 private:
  template <class F>
  static int Recorded(const F& draw) {
    HeadlessGraphics* g = GetHeadlessGraphics();
    const bool was = g->recordDraws;
    g->recordDraws = true;
    g->spriteDraws.clear();
    draw();
    int n = 0;
    for (const auto& d : g->spriteDraws) n += static_cast<int>(d.vertices.size() / 4);
    g->spriteDraws.clear();
    g->recordDraws = was;
    return n;
  }

  std::optional<OwnContent> content_;
  HeadlessDeviceScope headless_;
  std::unique_ptr<Texture2D> texture_;
};

