/*
 * Drives a SpriteBatch against the headless graphics backend and checks the vertices, states and
 * call counts that come out. Sprites go in through Draw between Begin and End; while recordDraws
 * is on, the backend keeps one record per draw call, and the tests read these back through
 * Draws(). Records pile up during a test, so a test with several batches either clears them or
 * indexes past the earlier ones. A quad is four vertices in the order top left, top right, bottom
 * left, bottom right, hence the steps of four.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "tests/platform/HeadlessFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

class SpriteBatchTest : public HeadlessTest {
 protected:
  // The base SetUp has to come first, since the device is built on the platform's graphics object;
  // the batch and the texture in turn are built on the device.
  void SetUp() override {
    HeadlessTest::SetUp();
    device = std::make_unique<GraphicsDevice>(&PlatformLayer::Graphics());
    batch = std::make_unique<SpriteBatch>(device.get());
    tex = std::make_unique<Texture2D>(device.get(), 64, 32);
    Gfx().recordDraws = true;
  }
  // Frees in dependency order: the batch and texture before their device, and all three before the
  // base TearDown. Left to the member destructors they would go only after HeadlessTest::TearDown
  // had run.
  void TearDown() override {
    batch.reset();
    tex.reset();
    device.reset();
    HeadlessTest::TearDown();
  }
  // A live reference to the backend's list, not a copy: clearing spriteDraws empties it, and a
  // further draw may move the records.
  const std::vector<HeadlessGraphics::SpriteRecord>& Draws() { return Gfx().spriteDraws; }

  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<SpriteBatch> batch;
  std::unique_ptr<Texture2D> tex;
};

// Positions get a looser tolerance than texture coordinates because the rotated cases go through
// sine and cosine, where a float quarter turn does not give an exact zero. The checks are EXPECTs,
// so one wrong corner does not hide the others.
void ExpectVertex(const VertexPositionColorTexture& v, Vector2 pos, Vector2 uv, const char* what, int corner) {
  SCOPED_TRACE(testing::Message() << what << " corner " << corner);
  EXPECT_NEAR(v.Position.X, pos.X, 1e-4f);
  EXPECT_NEAR(v.Position.Y, pos.Y, 1e-4f);
  EXPECT_NEAR(v.TextureCoordinate.X, uv.X, 1e-6f);
  EXPECT_NEAR(v.TextureCoordinate.Y, uv.Y, 1e-6f);
}

TEST_F(SpriteBatchTest, PositionDrawBuildsTheQuad) {
  // One sprite and the quad it must give. With useSource false, Draw gets a null source, which
  // stands for the whole texture, and the source field is ignored.
  struct Case {
    const char* name;
    Vector2 position;
    bool useSource;
    Rectangle source;
    Vector2 origin, scale;
    float rotation;
    SpriteEffects effects;
    Vector2 pos[4];  // TL TR BL BR
    Vector2 uv[4];
  };
  // With y pointing down, a positive quarter turn sends (x, y) to (-y, x). The 8x4 cell's top
  // right corner, 8 to the right of (10, 20), lands at (10, 28), and its bottom left corner, 4
  // below, at (6, 20). With origin (4, 2) the top left starts at (-4, -2) and lands at (2, -4)
  // from the position, which is (12, 16).
  const float h = MathHelper::PiOver2;
  const Rectangle src{16, 8, 8, 4};  // uv 0.25..0.375 both ways
  const Case cases[] = {
      {"whole texture", {10, 20}, false, {}, {0, 0}, {1, 1}, 0, SpriteEffects_None,
       {{10, 20}, {74, 20}, {10, 52}, {74, 52}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"source and scale", {10, 20}, true, src, {0, 0}, {2, 3}, 0, SpriteEffects_None,
       {{10, 20}, {26, 20}, {10, 32}, {26, 32}},
       {{0.25f, 0.25f}, {0.375f, 0.25f}, {0.25f, 0.375f}, {0.375f, 0.375f}}},
      {"origin is scaled", {10, 20}, true, src, {4, 2}, {2, 2}, 0, SpriteEffects_None,
       {{2, 16}, {18, 16}, {2, 24}, {18, 24}},
       {{0.25f, 0.25f}, {0.375f, 0.25f}, {0.25f, 0.375f}, {0.375f, 0.375f}}},
      {"quarter turn about the position", {10, 20}, true, src, {0, 0}, {1, 1}, h, SpriteEffects_None,
       {{10, 20}, {10, 28}, {6, 20}, {6, 28}},
       {{0.25f, 0.25f}, {0.375f, 0.25f}, {0.25f, 0.375f}, {0.375f, 0.375f}}},
      {"quarter turn about the origin", {10, 20}, true, src, {4, 2}, {1, 1}, h, SpriteEffects_None,
       {{12, 16}, {12, 24}, {8, 16}, {8, 24}},
       {{0.25f, 0.25f}, {0.375f, 0.25f}, {0.25f, 0.375f}, {0.375f, 0.375f}}},
      {"flip horizontally swaps u", {10, 20}, true, src, {4, 2}, {1, 1}, 0, FlipHorizontally,
       {{6, 18}, {14, 18}, {6, 22}, {14, 22}},
       {{0.375f, 0.25f}, {0.25f, 0.25f}, {0.375f, 0.375f}, {0.25f, 0.375f}}},
      {"flip vertically swaps v", {10, 20}, true, src, {0, 0}, {1, 1}, 0, FlipVertically,
       {{10, 20}, {18, 20}, {10, 24}, {18, 24}},
       {{0.25f, 0.375f}, {0.375f, 0.375f}, {0.25f, 0.25f}, {0.375f, 0.25f}}},
      {"both flips", {0, 0}, false, {}, {0, 0}, {1, 1}, 0, SpriteEffects(FlipHorizontally | FlipVertically),
       {{0, 0}, {64, 0}, {0, 32}, {64, 32}}, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    // Without this, Draws()[0] would still be the first case's record and the size check would
    // fail from the second case on.
    Gfx().spriteDraws.clear();
    batch->Begin();
    batch->Draw(tex.get(), c.position, c.useSource ? &c.source : nullptr, Color(10, 20, 30, 40), c.rotation,
                c.origin, c.scale, c.effects, 0.25f);
    batch->End();
    ASSERT_EQ(Draws().size(), 1u) << c.name;
    const auto& v = Draws()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      ExpectVertex(v[size_t(k)], c.pos[k], c.uv[k], c.name, k);
      // The layer depth has to reach Z unchanged, and the tint has to be on all four corners.
      EXPECT_FLOAT_EQ(v[size_t(k)].Position.Z, 0.25f) << c.name;
      EXPECT_EQ(v[size_t(k)].Col, Color(10, 20, 30, 40)) << c.name;
    }
  }
}

TEST_F(SpriteBatchTest, DestinationDrawScalesTheOriginBySize) {
  const Rectangle src{0, 0, 8, 4};
  batch->Begin();
  // 8x4 source into 32x16: four times as large, so origin (4,2) is (16,8).
  batch->Draw(tex.get(), Rectangle(100, 50, 32, 16), &src, Color::White(), 0.0f, Vector2(4, 2),
              SpriteEffects_None, 0.0f);
  // The short form has no source and no origin: the whole 64x32 texture is squeezed into 7x8, from
  // (5, 6) to (12, 14).
  batch->Draw(tex.get(), Rectangle(5, 6, 7, 8), Color::White());
  batch->End();
  // Both sprites share the texture, so they form one call: vertices 0 to 3 are the first sprite, 4
  // to 7 the second.
  ASSERT_EQ(Draws().size(), 1u);
  const auto& v = Draws()[0].vertices;
  ASSERT_EQ(v.size(), 8u);
  // The scaled origin is taken off the destination's corner: 100 - 16 = 84 and 50 - 8 = 42. The
  // far corner is 32x16 further on, at (116, 58), and its texture coordinates are 8/64 and 4/32,
  // both 0.125.
  ExpectVertex(v[0], {84, 42}, {0, 0}, "dest+origin", 0);
  ExpectVertex(v[3], {116, 58}, {0.125f, 0.125f}, "dest+origin", 3);
  ExpectVertex(v[4], {5, 6}, {0, 0}, "plain dest", 0);
  ExpectVertex(v[7], {12, 14}, {1, 1}, "plain dest", 3);
}

// Textures a, b, c; sprites (texture, depth) drawn in this order.
struct SortCase {
  // In the expected text a space starts a new backend call and a comma joins sprites within one,
  // so "b.1,.5" is a single call with two sprites of b at depths 0.1 and 0.5.
  SpriteSortMode mode;
  const char* expected;  // per backend call: texture letter and the depths
};

TEST_F(SpriteBatchTest, SortModesOrderAndGroupSprites) {
  Texture2D a(device.get(), 4, 4), b(device.get(), 4, 4), c(device.get(), 4, 4);
  // Three sprites share depth 0.5 with different textures, which pins down ties: both depth modes
  // must keep them in drawing order, b a c. Texture b is drawn before a, so the Texture mode case
  // cannot pass by grouping in order of first use.
  const std::pair<const Texture2D*, float> sprites[] = {
      {&b, 0.5f}, {&a, 0.9f}, {&b, 0.1f}, {&a, 0.5f}, {&c, 0.5f}, {&c, 0.7f}};
  const SortCase cases[] = {
      {SpriteSortMode::Deferred, "b.5 a.9 b.1 a.5 c.5,.7"},
      {SpriteSortMode::Texture, "a.9,.5 b.5,.1 c.5,.7"},
      {SpriteSortMode::BackToFront, "a.9 c.7 b.5 a.5 c.5 b.1"},
      {SpriteSortMode::FrontToBack, "b.1,.5 a.5 c.5,.7 a.9"},
  };
  // Textures are told apart by address; a record with an unknown one shows up as '?' in the
  // failure text.
  auto letter = [&](const Texture2D* t) { return t == &a ? 'a' : t == &b ? 'b' : t == &c ? 'c' : '?'; };
  for (const SortCase& sc : cases) {
    Gfx().spriteDraws.clear();
    batch->Begin(sc.mode);
    for (const auto& [t, depth] : sprites) batch->Draw(t, Vector2(), nullptr, Color::White(), 0, {}, 1, {}, depth);
    EXPECT_TRUE(Draws().empty()) << "sorted batches draw at End";
    batch->End();
    std::ostringstream got;
    for (const auto& call : Draws()) {
      if (got.tellp() > 0) got << ' ';
      got << letter(call.texture);
      for (size_t i = 0; i < call.vertices.size(); i += 4) {
        if (i) got << ',';
        // Adding 0.5 before the cut to int rounds to the nearest tenth, so a depth stored slightly
        // below its decimal value does not drop to the tenth beneath.
        const int tenths = int(call.vertices[i].Position.Z * 10 + 0.5f);
        got << '.' << tenths;
      }
    }
    EXPECT_EQ(got.str(), sc.expected) << "mode " << int(sc.mode);
  }
}

// An unrotated sprite of a deferred batch is written inline at the call;
// every other goes through the batch's general path. Both must give the
// same vertices, bit for bit, for every way of drawing (the values are
// ones where summing the corners in another order rounds differently).
TEST_F(SpriteBatchTest, InlineAndGeneralPathsWriteTheSameQuads) {
  const Rectangle cell(3, 5, 10, 7);
  // Texture coordinates here run from -4/64 to 66/64 across and up to 33/32 down, so clamping in
  // just one of the paths would show.
  const Rectangle wide(-4, 0, 70, 33);  // reaches past the texture
  struct Case {
    const char* what;
    std::function<void(SpriteBatch&)> draw;
  };
  // The negative zero in the source cell case matters because the comparison is by bytes: a path
  // that turned -0 into +0 would be caught, though the two compare equal as floats.
  const Texture2D* t = tex.get();
  const Color tint(10, 200, 30, 128);
  const Case cases[] = {
      {"whole texture", [&](SpriteBatch& b) { b.Draw(t, Vector2(7.25f, -3), tint); }},
      {"source cell", [&](SpriteBatch& b) { b.Draw(t, Vector2(-0.0f, 1e6f), &cell, tint); }},
      {"origin, scale, depth",
       [&](SpriteBatch& b) {
         b.Draw(t, Vector2(416.263f, 6), &wide, tint, 0, Vector2(2.3f, -1.1f), 1.37f, {}, 0.25f);
       }},
      {"both flips",
       [&](SpriteBatch& b) {
         b.Draw(t, Vector2(5, 6), &cell, tint, 0, Vector2(1, 1), Vector2(-2, 0.5f),
                SpriteEffects(FlipHorizontally | FlipVertically), 0);
       }},
      {"destination", [&](SpriteBatch& b) { b.Draw(t, Rectangle(-8, 9, 33, 2), &cell, tint); }},
      {"destination, origin, flip",
       [&](SpriteBatch& b) {
         b.Draw(t, Rectangle(4, 4, 20, -6), &wide, tint, 0, Vector2(3, 9), FlipVertically, 0.5f);
       }},
  };
  // The case's quad, after a first sprite (which opens the deferred
  // batch's room).
  auto quad = [&](SpriteSortMode mode, const Case& c) {
    // A gtest ASSERT cannot be used in a lambda that returns a value, so a wrong call or vertex
    // count is reported with EXPECT and answered with an empty vector. The caller's size check
    // then stops the test before memcmp reads from it.
    Gfx().spriteDraws.clear();
    batch->Begin(mode);
    batch->Draw(t, Vector2(), tint);
    c.draw(*batch);
    batch->End();
    EXPECT_EQ(Draws().size(), 1u) << c.what;
    if (Draws().empty() || Draws()[0].vertices.size() != 8) return std::vector<VertexPositionColorTexture>();
    return std::vector<VertexPositionColorTexture>(Draws()[0].vertices.begin() + 4, Draws()[0].vertices.end());
  };
  for (const Case& c : cases) {
    const std::vector<VertexPositionColorTexture> inlined = quad(SpriteSortMode::Deferred, c);
    // Texture mode sends the sprites down the general path without changing their order, as both
    // use the same texture; the case's quad is still the second one.
    const std::vector<VertexPositionColorTexture> general = quad(SpriteSortMode::Texture, c);
    ASSERT_EQ(inlined.size(), 4u) << c.what;
    ASSERT_EQ(general.size(), 4u) << c.what;
    EXPECT_EQ(std::memcmp(inlined.data(), general.data(), 4 * sizeof(VertexPositionColorTexture)), 0) << c.what;
  }
}

// Counts are read between the Draw calls, since after End alone immediate and deferred drawing
// could not be told apart by timing. End itself must add no call.
TEST_F(SpriteBatchTest, ImmediateDrawsEachSpriteAtOnce) {
  batch->Begin(SpriteSortMode::Immediate);
  batch->Draw(tex.get(), Vector2(1, 1), Color::White());
  EXPECT_EQ(Draws().size(), 1u);
  batch->Draw(tex.get(), Vector2(2, 2), Color::White());
  EXPECT_EQ(Draws().size(), 2u) << "same texture, but immediate sprites are not merged";
  batch->End();
  EXPECT_EQ(Draws().size(), 2u);
  EXPECT_EQ(device->stats.drawCalls, 2);
  EXPECT_EQ(device->stats.sprites, 2);
}

TEST_F(SpriteBatchTest, DefaultsTransformAndStats) {
  Viewport vp;
  vp.Width = 320;
  vp.Height = 180;
  // The default projection is built from the device's viewport, so the size is set before Begin
  // and has to match the 320x180 expected below.
  device->SetViewport(vp);
  const Matrix m = Matrix::CreateScale(2, 3, 1) * Matrix::CreateTranslation(7, 8, 0);

  // The five nulls ask for the defaults: alpha blending, linear clamped sampling, no depth,
  // counter-clockwise culling and no effect.
  batch->Begin(SpriteSortMode::Deferred, nullptr, nullptr, nullptr, nullptr, nullptr, m);
  for (int i = 0; i < 3; ++i) batch->Draw(tex.get(), Vector2(float(i), 0), Color::White());
  batch->End();
  ASSERT_EQ(Draws().size(), 1u) << "consecutive sprites of one texture make one call";
  // This reference points into the record list, which the second batch below extends; a vector may
  // move its elements when it grows, so call must not be used after that.
  const auto& call = Draws()[0];
  EXPECT_EQ(call.vertices.size(), 12u);
  EXPECT_EQ(call.blend, &BlendState::AlphaBlend);
  EXPECT_EQ(call.sampler, &SamplerState::LinearClamp);
  EXPECT_EQ(call.depthStencil, &DepthStencilState::None);
  EXPECT_EQ(call.rasterizer, &RasterizerState::CullCounterClockwise);
  EXPECT_EQ(call.effect, nullptr);
  // The batch's own matrix is the left factor and the projection the right; matrix products do not
  // commute, so swapping them would fail here.
  EXPECT_EQ(call.transform, m * SpriteBatch::DefaultProjection(320, 180));
  EXPECT_EQ(device->stats.drawCalls, 1);
  EXPECT_EQ(device->stats.sprites, 3);

  // With an effect the effect does its own projection.
  BasicEffect effect(device.get());
  batch->Begin(SpriteSortMode::Deferred, &BlendState::Additive, &SamplerState::PointClamp, nullptr, nullptr,
               &effect, m);
  batch->Draw(tex.get(), Vector2(), Color::White());
  batch->End();
  // The list was not cleared, so record 0 is the first batch and record 1 the one with the effect.
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].transform, m);
  EXPECT_EQ(Draws()[1].effect, &effect);
  EXPECT_EQ(Draws()[1].blend, &BlendState::Additive);
  EXPECT_EQ(Draws()[1].sampler, &SamplerState::PointClamp);
}

TEST_F(SpriteBatchTest, DefaultProjectionPutsPixelCentresOnIntegers) {
  // The expected mapping is x' = (x - 0.5) / 160 - 1 and y' = 1 - (y - 0.5) / 90. For x = 320.5
  // that gives 320 / 160 - 1 = 1, and for y = 90.5 it gives 0.
  const Matrix p = SpriteBatch::DefaultProjection(320, 180);
  auto ndc = [&](float x, float y) { return Vector4::Transform(Vector4(x, y, 0, 1), p); };
  // The half-pixel shift: the left/top edge of the target is at 0.5, the
  // right/bottom edge one past the last pixel.
  Vector4 tl = ndc(0.5f, 0.5f), br = ndc(320.5f, 180.5f), mid = ndc(160.5f, 90.5f);
  EXPECT_NEAR(tl.X, -1, 1e-6f);
  EXPECT_NEAR(tl.Y, 1, 1e-6f);
  EXPECT_NEAR(br.X, 1, 1e-6f);
  EXPECT_NEAR(br.Y, -1, 1e-6f);
  EXPECT_NEAR(mid.X, 0, 1e-6f);
  EXPECT_NEAR(mid.Y, 0, 1e-6f);
  // With W at 1 no perspective divide is due, which is what lets the checks above compare X and Y
  // directly.
  EXPECT_NEAR(tl.W, 1, 1e-6f);
}

TEST_F(SpriteBatchTest, MisuseThrows) {
  // std::invalid_argument derives from std::logic_error, so a logic_error check accepts both,
  // while the null texture checks below accept only the narrower type.
  EXPECT_THROW(batch->Draw(tex.get(), Vector2(), Color::White()), std::logic_error);
  EXPECT_THROW(batch->End(), std::logic_error);
  batch->Begin();
  // The refused Begin must leave the batch open: the calls after it still get as far as the
  // texture check, and End succeeds.
  EXPECT_THROW(batch->Begin(), std::logic_error);
  EXPECT_THROW(batch->Draw(nullptr, Vector2(), Color::White()), std::invalid_argument);
  EXPECT_THROW(batch->Draw(nullptr, Rectangle(0, 0, 1, 1), Color::White()), std::invalid_argument);
  batch->End();
  EXPECT_FALSE(batch->InBegin());
}

TEST_F(SpriteBatchTest, SteadyFramesAllocateNothingAndLargeBatchesGrow) {
  // Recording appends to vectors, and those allocations would be counted along with the batch's
  // own.
  Gfx().recordDraws = false;
  Texture2D other(device.get(), 8, 8);
  auto frame = [&](int sprites, SpriteSortMode mode) {
    batch->Begin(mode);
    for (int i = 0; i < sprites; ++i) {
      // Every third sprite uses the other texture, so texture runs stay short, and the rotation
      // keeps the sprites off the inline path. Depths take only seven values, giving the depth
      // sorts many ties.
      batch->Draw(i % 3 ? tex.get() : &other, Vector2(float(i), 1), nullptr, Color::White(), 0.1f, Vector2(1, 1),
                  1.0f, SpriteEffects_None, float(i % 7) / 7.0f);
    }
    batch->End();
  };
  for (SpriteSortMode mode : {SpriteSortMode::Deferred, SpriteSortMode::BackToFront, SpriteSortMode::Texture}) {
    AllocScope scope;
    // No warm-up frame comes first, so room for 2048 sprites has to be there before the first
    // Begin.
    frame(2048, mode);
    EXPECT_EQ(scope.Count(), 0) << "mode " << int(mode);
  }
  device->stats = {};
  // This frame is allowed to allocate and is not measured; the same frame again has to manage with
  // the room it left.
  frame(5000, SpriteSortMode::FrontToBack);
  EXPECT_EQ(device->stats.sprites, 5000);
  AllocScope scope;
  frame(5000, SpriteSortMode::FrontToBack);
  EXPECT_EQ(scope.Count(), 0) << "grown once, then steady";
}

// Quads are written straight into the backend's memory: two batches open
// at once each get their own room, and a batch larger than a room is handed
// over in parts, every sprite in order.
TEST_F(SpriteBatchTest, OpenBatchesKeepTheirOwnQuads) {
  SpriteBatch other(device.get());
  batch->Begin();
  other.Begin();
  for (int i = 0; i < 3; ++i) {
    batch->Draw(tex.get(), Vector2(float(i), 10), Color::White());
    other.Draw(tex.get(), Vector2(float(i), 20), Color::White());
  }
  // The batch opened last is ended first, so its sprites, at y 20, make up record 0. Two records
  // in all also shows that interleaved calls did not split either batch.
  other.End();
  batch->End();
  ASSERT_EQ(Draws().size(), 2u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Draws()[0].vertices[size_t(i) * 4].Position.Y, 20.0f) << i;
    EXPECT_EQ(Draws()[1].vertices[size_t(i) * 4].Position.Y, 10.0f) << i;
    EXPECT_EQ(Draws()[1].vertices[size_t(i) * 4].Position.X, float(i));
  }

  Gfx().spriteDraws.clear();
  constexpr int kMany = 10000;
  batch->Begin();
  for (int i = 0; i < kMany; ++i) batch->Draw(tex.get(), Vector2(float(i), 0), Color::White());
  batch->End();
  // The number of calls is left open, as it depends on the room's size. Joining the left edges of
  // all quads across the calls must give 0, 1, 2 and so on, with no sprite lost, repeated or moved
  // at a seam.
  std::vector<float> xs;
  for (const auto& d : Draws())
    for (size_t v = 0; v < d.vertices.size(); v += 4) xs.push_back(d.vertices[v].Position.X);
  ASSERT_EQ(xs.size(), size_t(kMany));
  for (int i = 0; i < kMany; ++i) ASSERT_EQ(xs[size_t(i)], float(i));
}

TEST_F(SpriteBatchTest, DrawLogDescribesEachCall) {
  // Two sprites merged into one call give one log line with n=2. The line is compared whole, so a
  // change to its wording or field order has to be made here too.
  device->logDraws = true;
  tex->SetName("hero");
  batch->Begin(SpriteSortMode::Deferred, &BlendState::NonPremultiplied, &SamplerState::PointWrap);
  batch->Draw(tex.get(), Vector2(), Color::White());
  batch->Draw(tex.get(), Vector2(), Color::White());
  batch->End();
  ASSERT_EQ(device->drawLog.size(), 1u);
  EXPECT_EQ(device->drawLog[0], "Sprites n=2 texture=hero blend=NonPremultiplied sampler=PointWrap effect=none");
}

}  // namespace
