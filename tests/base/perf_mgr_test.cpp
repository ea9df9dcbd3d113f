/*
 * Checks the history of frame timings and the bars drawn from it. PerfMgr keeps its records in
 * shared state, so the tests start from Init and clear the records again at the end. The drawing
 * test puts SpriteCapture under a GraphicsDevice, lets PerfMgr draw through SpriteTools, and
 * compares the collected corners and colours with worked bar sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Loaded.h"
#include "base/PerfMgr.h"
#include "base/SpriteTools.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

namespace {

TEST(PerfMgr, NewestFirstAndTheOldestFallsOff) {
  PerfMgr::Init();
  for (const PerfBlip& b : PerfMgr::State().perfBlip) {
    EXPECT_EQ(b.updateTime, 0.0f);
    EXPECT_EQ(b.drawTime, 0.0f);
  }
  PerfMgr::Update(0.001f, 0.002f);
  PerfMgr::Update(0.003f, 0.004f);
  EXPECT_EQ(PerfMgr::State().perfBlip[0].updateTime, 0.003f);
  EXPECT_EQ(PerfMgr::State().perfBlip[0].drawTime, 0.004f);
  EXPECT_EQ(PerfMgr::State().perfBlip[1].updateTime, 0.001f);
  EXPECT_EQ(PerfMgr::State().perfBlip[1].drawTime, 0.002f);
  EXPECT_EQ(PerfMgr::State().perfBlip[2].updateTime, 0.0f);

  // 101 frames: frame k (1-based) ends at index 101 - k; frame 1 is gone.
  PerfMgr::Init();
  // The draw time is the negated update time, so swapped fields would show. With 100 records,
  // index 0 holds frame 101 and index 99 holds frame 2.
  for (int k = 1; k <= 101; ++k) PerfMgr::Update(static_cast<float>(k), static_cast<float>(-k));
  for (int i = 0; i < PerfMgr::TOTAL_PERF_BLIPS; ++i) {
    ASSERT_EQ(PerfMgr::State().perfBlip[i].updateTime, static_cast<float>(101 - i)) << i;
    ASSERT_EQ(PerfMgr::State().perfBlip[i].drawTime, static_cast<float>(-(101 - i))) << i;
  }
  PerfMgr::Init();
  EXPECT_EQ(PerfMgr::State().perfBlip[0].updateTime, 0.0f);
}

// A graphics backend that keeps the corners and colours of every sprite.
class SpriteCapture : public IGraphicsBackend {
 public:
  struct Quad {
    Vector3 tl, br;
    Color color;
  };
  std::vector<Quad> quads;

  // Textures and effects draw from one counter, and the increment comes first, so the first handle
  // is 1 and not 0.
  uint32_t CreateTexture(int, int, bool) override { return ++next_; }
  void SetTextureData(uint32_t, int, int, const Color*) override {}
  void GetTextureData(uint32_t, int, int, Color*) override {}
  void DestroyTexture(uint32_t) override {}
  void SetRenderTarget(const RenderTarget2D*) override {}
  void SetViewport(const Viewport&) override {}
  void Clear(Color) override {}
  void DrawSprites(const SpriteDrawCall& call) override {
    // Each sprite takes four vertices: corner 0 is kept as the top left, corner 3 as the bottom
    // right, and the colour comes from corner 0 alone.
    for (int i = 0; i < call.spriteCount; ++i) {
      const VertexPositionColorTexture* v = call.vertices + 4 * i;
      quads.push_back({v[0].Position, v[3].Position, v[0].Col});
    }
  }
  void DrawPrimitives(PrimitiveType, const VertexPositionColorTexture*, int, const int16_t*, int, const Effect&,
                      const BlendState&, const SamplerState&, const RasterizerState&) override {}
  uint32_t CreateEffect(const std::string&, const std::string&, std::string*) override { return ++next_; }
  void DestroyEffect(uint32_t) override {}
  void Present() override {}
  void ReadBackBuffer(int, int, int, int, Color*) override {}

 private:
  uint32_t next_ = 0;
};

TEST(PerfMgr, DrawsAGreenAndARedBarPerFrameFourPixelsPerMillisecond) {
  SpriteCapture capture;
  GraphicsDevice device(&capture);
  Texture2D pixel(&device, 1, 1);
  Texture2D* const oldNullTex = Loaded::State().nullTex;

  // Nothing to draw with yet: no sprite batch (another test may have left
  // one behind).
  SpriteTools::Shutdown();
  Loaded::State().nullTex = &pixel;
  PerfMgr::Init();
  PerfMgr::Draw();
  EXPECT_TRUE(capture.quads.empty());

  SpriteTools::Init(&device);
  PerfMgr::Update(0.010f, 0.0005f);  // becomes index 1
  PerfMgr::Update(0.0025f, 0.004f);  // index 0
  PerfMgr::Draw();
  // Undone before the first ASSERT below, which on failure would return from the test and leave
  // the shared nullTex pointing at the local pixel.
  SpriteTools::Shutdown();
  Loaded::State().nullTex = oldNullTex;

  ASSERT_EQ(capture.quads.size(), 2u * PerfMgr::TOTAL_PERF_BLIPS);
  struct Bar {
    int quad;
    float x, y, height;
    Color color;
  };
  // Record i gives quad 2i, green from y 100, and quad 2i + 1, red from y 200, both at x = 100 +
  // 2i and two pixels wide. Record 99 is therefore quads 198 and 199 at x 298.
  const Bar bars[] = {
      {0, 100, 100, 12, Color::Green()},   // 2 + 2.5 ms x 4
      {1, 100, 200, 18, Color::Red()},     // 2 + 4 ms x 4
      {2, 102, 100, 42, Color::Green()},   // 2 + 10 ms x 4
      {3, 102, 200, 4, Color::Red()},      // 2 + 0.5 ms x 4
      {198, 298, 100, 2, Color::Green()},  // empty record: 2 px
      {199, 298, 200, 2, Color::Red()},
  };
  for (const Bar& b : bars) {
    const SpriteCapture::Quad& q = capture.quads[static_cast<size_t>(b.quad)];
    EXPECT_EQ(q.tl.X, b.x) << b.quad;
    EXPECT_EQ(q.tl.Y, b.y) << b.quad;
    EXPECT_EQ(q.br.X, b.x + 2) << b.quad;
    EXPECT_EQ(q.br.Y, b.y + b.height) << b.quad;
    EXPECT_EQ(q.color.PackedValue(), b.color.PackedValue()) << b.quad;
  }
  PerfMgr::Init();
}

}  // namespace
