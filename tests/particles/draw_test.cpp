// Particle drawing through the headless backend: which pools each pass
// draws, in which blend and order, and where a particle's sprite lands.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/SpriteTools.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "tests/particles/ParticleFixture.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace particletest {
namespace {

using PM = ParticleManager;

// Draws cell 0 with its pool number in the red channel (20 per pool).
class PoolMarker : public Probe {
 public:
  // The red byte read back from a vertex names the pool: pool 3 is passed as 60 / 255 and comes
  // back as 60.
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawFromTexture(dc, p.loc, 0, 1.0f, 0, static_cast<float>(p.particleType * 20) / 255.0f, 1, 1, 1);
  }
};

// The "swooshes" sheet first, so the particle sheet is not sheet 0.
class ParticleDrawTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    headless_.emplace();
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    for (const char* name : {"swooshes", "sprites"}) {
      XSprite cell;
      cell.srcRect = Rectangle(16, 0, 8, 8);
      // This is the middle of the cell's width and its bottom edge, so a sprite should stand
      // centred on its location with its foot there.
      cell.origin = Vector2(20, 8);  // (4, 8) inside the cell
      std::vector<std::optional<XSprite>> cells{cell};
      Textures::State().tex.push_back(std::make_unique<XTexture>(name, XTexture::TYPE_NORMAL, std::move(cells)));
      textures_.push_back(std::make_unique<Texture2D>(headless_->Device(), 32, 32));
      Textures::State().tex.back()->SetTexture(textures_.back().get());
      SheetIndex::State().textures[name] = static_cast<int>(Textures::State().tex.size()) - 1;
    }
    // Must follow the loop above: Init looks up the sheet numbers, which exist only once both
    // names are in the index.
    ParticleManager::Init();
    ParticleCatalog::State().particle[kProbe] = &marker_;
    GetHeadlessGraphics()->recordDraws = true;
  }
  void TearDown() override {
    GetHeadlessGraphics()->recordDraws = false;
    // The textures were made on the headless device, so they go before it does.
    textures_.clear();
    headless_.reset();
    ParticleTest::TearDown();
  }

  // Hands out the live list, so a test can clear it between cases. A record is a batch of quads,
  // not one sprite: three sprites drawn together give one record of 12 vertices.
  static std::vector<HeadlessGraphics::SpriteRecord>& Draws() { return GetHeadlessGraphics()->spriteDraws; }

  OwnContent content_;
  PoolMarker marker_;
  std::optional<HeadlessDeviceScope> headless_;
  std::vector<std::unique_ptr<Texture2D>> textures_;
};

TEST_F(ParticleDrawTest, InitFindsBothSheets) {
  EXPECT_EQ(PM::Content().swooshesTexIdx, 0);
  EXPECT_EQ(PM::Content().spritesTexIdx, 1);
}

TEST_F(ParticleDrawTest, EachPassDrawsItsPoolsInTheirBlendAndOrder) {
  // One particle in every pool, including the one no pass draws, so a stray draw would show up as
  // an extra record.
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool)
    PM::AddParticle(pool, kProbe, Vector2(static_cast<float>(pool) * 10, 0), Vector2(), 1, 0, 0, -1);
  // The frame draws the characters in an alpha batch right before the
  // front pools; the pass takes over from whatever batch is open.
  PM::DrawBack();
  PM::DrawRefract();
  SpriteTools::BeginAlpha();
  PM::DrawFore();
  // DrawFore has to end both the caller's alpha batch and its own last one.
  EXPECT_FALSE(SpriteTools::State().sprite->InBegin());

  // Rows stand in the expected draw order, since row i is compared with record i.
  struct Want {
    int pool;
    const BlendState* blend;
  } want[] = {
      {PM::BACK_NORMAL, &BlendState::NonPremultiplied}, {PM::BACK_SUB, &SpriteTools::blendSubtract},
      {PM::BACK_ADD, &BlendState::Additive},            {PM::BACK_REFRACT, &BlendState::Additive},
      {PM::FORE_NORMAL, &BlendState::NonPremultiplied}, {PM::FORE_SUB, &SpriteTools::blendSubtract},
      {PM::FORE_ADD, &BlendState::Additive},
  };
  // An assertion rather than an expectation, because the loop indexes the records by row.
  ASSERT_EQ(Draws().size(), std::size(want));  // pool 7 is never drawn
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const auto& d = Draws()[i];
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_EQ(d.vertices[0].Col.R, want[i].pool * 20);
    EXPECT_EQ(d.blend, want[i].blend);
    // Texture 1 belongs to "sprites"; a pass that took sheet 0 would draw from "swooshes" and fail
    // here.
    EXPECT_EQ(d.texture, textures_[1].get());
  }
}

TEST_F(ParticleDrawTest, PoolDrawsLiveSlotsBelowTheMarkInSlotOrder) {
  for (int i = 0; i < 4; ++i)
    PM::AddNormalParticle(kProbe, Vector2(static_cast<float>(i) * 100, 0), Vector2(), 1, 0, 0, -1);
  // Leaves a hole between live slots: a pass that stopped at the first dead slot would give 4
  // vertices instead of 12.
  At(PM::FORE_NORMAL, 1).exists = false;
  SpriteTools::BeginAlpha();
  PM::Draw(PM::FORE_NORMAL);
  SpriteTools::End();
  ASSERT_EQ(Draws().size(), 1u);
  const auto& v = Draws()[0].vertices;
  ASSERT_EQ(v.size(), 12u);  // slots 0, 2, 3
  // With four vertices a sprite, 0, 4 and 8 are the same corner of successive sprites. Their
  // locations are at X 0, 200 and 300, so rising X proves slot order.
  EXPECT_LT(v[0].Position.X, v[4].Position.X);
  EXPECT_LT(v[4].Position.X, v[8].Position.X);
}

TEST_F(ParticleDrawTest, SpriteLandsOnTheCharactersPlane) {
  ScrollManager::State().scroll = Vector2(500, 300);
  // The scroll was written directly, so the values derived from it are refreshed before the
  // expected screen position and scale are read.
  ScrollManager::UpdateCannedValues();
  const Vector2 loc(600, 250);
  const Vector2 screen = ScrollManager::GetScreenLoc(loc, 0);
  const float s = ScrollManager::GetSize(0);
  struct Case {
    float rotation;
    SpriteEffects effects;
    // A NaN rotation must land exactly like rotation 0. The mirrored case shares the same bounds
    // because the origin is at mid-width, so flipping does not shift the sprite.
    bool mirrored;
  } cases[] = {{0, SpriteEffects_None, false}, {NAN, SpriteEffects_None, false}, {0, FlipHorizontally, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " " << int(c.effects));
    Draws().clear();
    SpriteTools::BeginAlpha();
    BaseParticle::DrawFromTexture(loc, 0, Vector2(2, 1), c.rotation, 1, 0.5f, 0, 0.25f, c.effects);
    SpriteTools::End();
    ASSERT_EQ(Draws().size(), 1u);
    const auto& v = Draws()[0].vertices;
    // The extremes of all four corners are compared, so the position checks do not depend on
    // vertex order.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& x : v) {
      minX = std::min(minX, x.Position.X);
      maxX = std::max(maxX, x.Position.X);
      minY = std::min(minY, x.Position.Y);
      maxY = std::max(maxY, x.Position.Y);
    }
    // Origin (4, 8) of an 8 x 8 cell, scaled (2, 1) x the plane's scale.
    EXPECT_NEAR(maxX - minX, 16 * s, 1e-3f);
    EXPECT_NEAR(maxY - minY, 8 * s, 1e-3f);
    // The origin's Y of 8 is the cell's full height, so the lowest corner sits on the location,
    // while X is checked at the centre.
    EXPECT_NEAR(maxY, screen.Y, 1e-3f);
    EXPECT_NEAR((minX + maxX) / 2, screen.X, 1e-3f);
    EXPECT_EQ(v[0].Col, Color(1.0f, 0.5f, 0.0f, 0.25f));
    // Texture coordinates of the top-left corner: the cell's left edge,
    // or its right edge when mirrored.
    EXPECT_NEAR(v[0].TextureCoordinate.X, c.mirrored ? 24.0f / 32 : 16.0f / 32, 1e-5f);
  }
}

TEST_F(ParticleDrawTest, NothingDrawnWithoutTheSheetOrOutsideIt) {
  PM::Content().spritesTexIdx = -1;
  SpriteTools::BeginAlpha();
  BaseParticle::DrawFromTexture(Vector2(), 0, 1.0f, 0, 1, 1, 1, 1);
  // The sheet number is shared state; putting it back lets the next call fail on the missing cell
  // and not on the missing sheet.
  PM::Content().spritesTexIdx = 1;
  BaseParticle::DrawFromTexture(Vector2(), 5, 1.0f, 0, 1, 1, 1, 1);  // no such cell
  SpriteTools::End();
  EXPECT_TRUE(Draws().empty());
}

}  // namespace
}  // namespace particletest
