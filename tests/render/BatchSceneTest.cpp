// One busy sprite scene, drawn through every way the game feeds the sprite
// batch: texture runs of every length, the stock blend states and the
// game's subtractive one, the sort modes and immediate drawing, two batches
// open at once, matrices, samplers, blends, culling and viewports changing
// between batches (one at a time), an effect whose parameters change between
// batches, texture pixels replaced between two batches, a render target
// (also read back while bound), user primitives between batches, and
// batches larger than a GPU draw. The scene is drawn for a
// dozen frames (more sprites than the vertex ring holds) and the last frame
// must equal tests/fixtures/batching/scene.png pixel for pixel: the picture
// the batch drew before its vertices went straight into the GPU's buffer
// and its draws were merged.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "base/SpriteTools.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/SpriteBatch.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

Color C(int r, int g, int b, int a = 255) { return Color(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)); }

std::vector<Color> Pattern(int w, int h, int seed) {
  std::vector<Color> px;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      px.push_back(C((i * 37 + seed * 50) & 255, (j * 59 + seed * 20) & 255, ((i + j) * 23 + seed * 90) & 255,
                     (i + j + seed) % 3 == 0 ? 255 : 96 + ((i * j * 13) & 127)));
  return px;
}

std::vector<Color> Disc(int size) {
  std::vector<Color> px;
  const float r = size / 2.0f;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const float dx = i + 0.5f - r, dy = j + 0.5f - r;
      const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / r);
      const uint8_t a = uint8_t(255 * (1.0f - d));
      px.push_back(Color(a, uint8_t(a * 3 / 4), uint8_t(a / 2), a));  // premultiplied
    }
  }
  return px;
}

class BatchScene : public RealBackendTest {
 protected:
  static constexpr int kW = 320, kH = 180;

  void Build() {
    Resize(kW, kH);
    content_ = std::make_unique<ContentManager>(device_.get(), SourceDir() + "/tests/render");
    mix_ = content_->LoadEffect("fx/mix");
    for (int i = 0; i < 4; ++i)
      solid_.push_back(MakeTexture(2, 2, std::vector<Color>(4, C(60 + 60 * i, 220 - 50 * i, 40 + 70 * (i % 2)))));
    pattern_ = MakeTexture(8, 8, Pattern(8, 8, 1));
    wide_ = MakeTexture(16, 4, Pattern(16, 4, 2));
    disc_ = MakeTexture(16, 16, Disc(16));
    white_ = MakeTexture(1, 1, {Color::White()});
    changing_ = MakeTexture(2, 2, std::vector<Color>(4, C(250, 30, 30)));
    target_ = std::make_unique<RenderTarget2D>(device_.get(), 64, 32);
    copy_ = std::make_unique<Texture2D>(device_.get(), 64, 32);
  }

  // One frame of the scene (not presented).
  void DrawFrame() {
    SpriteBatch a(device_.get());
    SpriteBatch b(device_.get());

    // A render target, drawn into and then used as a texture.
    device_->SetRenderTarget(target_.get());
    device_->Clear(C(20, 0, 40, 255));
    a.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, &SamplerState::PointClamp);
    for (int i = 0; i < 12; ++i)
      a.Draw(i % 2 ? pattern_.get() : wide_.get(), Vector2(float(5 * i), float(3 * i % 24)), nullptr,
             Color::White(), 0.2f * float(i), Vector2(4, 2), 1.0f + 0.1f * float(i % 3), SpriteEffects_None, 0);
    a.End();
    // Read back while the target is still bound: the batch has reached it.
    target_->GetData(readBack_);
    device_->SetRenderTarget(nullptr);
    copy_->SetData(readBack_);

    device_->Clear(C(30, 40, 50, 255));
    // Texture runs of 1, 2, 3, 5 and 8 sprites over four textures, rotated,
    // flipped and scaled, straight alpha.
    a.Begin(SpriteSortMode::Deferred, &BlendState::NonPremultiplied, &SamplerState::LinearClamp);
    static const int kRuns[] = {1, 2, 3, 5, 8, 1, 1, 3};
    int n = 0;
    for (int r = 0; n < 300; ++r) {
      const Texture2D* tex = solid_[size_t(r % 4)].get();
      for (int k = 0; k < kRuns[r % 8] && n < 300; ++k, ++n) {
        const Vector2 at(float(4 + (n % 30) * 10), float(4 + (n / 30) * 9));
        a.Draw(tex, at, nullptr, C(255, 255, 255, 120 + (n * 7) % 136), 0.05f * float(n % 13), Vector2(1, 1),
               Vector2(3.0f + float(n % 4), 2.5f), SpriteEffects(n % 4), 0);
      }
    }
    a.Draw(target_.get(), Vector2(190, 96), nullptr, Color::White(), 0, Vector2(), 2.0f, SpriteEffects_None, 0);
    a.Draw(copy_.get(), Rectangle(75, 162, 64, 16), Color::White());
    a.End();

    // Additive glow over it; then the game's subtractive blend.
    a.Begin(SpriteSortMode::Deferred, &BlendState::Additive);
    for (int i = 0; i < 20; ++i)
      a.Draw(disc_.get(), Vector2(float(10 + 14 * i), float(92 + (i % 3) * 6)), C(255, 255, 255, 200));
    a.End();
    SpriteTools::BeginSubtractive();
    for (int i = 0; i < 6; ++i)
      SpriteTools::State().sprite->Draw(disc_.get(), Vector2(float(20 + 40 * i), 100.0f), Color::White());
    SpriteTools::End();

    // The sort modes over overlapping sprites of three textures.
    const SpriteSortMode modes[] = {SpriteSortMode::BackToFront, SpriteSortMode::FrontToBack,
                                    SpriteSortMode::Texture, SpriteSortMode::Immediate};
    for (int m = 0; m < 4; ++m) {
      a.Begin(modes[m], &BlendState::AlphaBlend, &SamplerState::PointClamp);
      for (int i = 0; i < 9; ++i) {
        const Texture2D* tex = i % 3 == 0 ? pattern_.get() : i % 3 == 1 ? wide_.get() : solid_[3].get();
        // Texture order follows the backend's handles, which depend on what
        // ran before: those sprites do not overlap.
        const Rectangle dest = modes[m] == SpriteSortMode::Texture
                                   ? Rectangle(6 + m * 40 + (i % 3) * 13, 120 + (i / 3) * 9, 12, 8)
                                   : Rectangle(6 + m * 40 + i * 3, 120 + (i % 4) * 3, 14, 10);
        a.Draw(tex, dest, nullptr, Color::White(), 0, Vector2(), SpriteEffects_None, float((i * 5) % 9) / 9.0f);
      }
      a.End();
    }

    // Two batches open at once: b's sprites land first (it ends first),
    // a's over them.
    a.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, &SamplerState::PointClamp);
    b.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
    for (int i = 0; i < 5; ++i) {
      a.Draw(solid_[0].get(), Rectangle(170 + 6 * i, 122, 5, 12), C(255, 255, 255, 255));
      b.Draw(solid_[2].get(), Rectangle(168 + 6 * i, 126, 9, 4), C(255, 255, 255, 255));
    }
    b.End();
    a.End();

    // The same texture and blend in consecutive batches under different
    // matrices and samplers.
    for (int i = 0; i < 3; ++i) {
      a.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, i == 1 ? &SamplerState::LinearClamp
                                                                         : &SamplerState::PointClamp,
              nullptr, nullptr, nullptr, Matrix::CreateTranslation(float(8 * i), float(3 * i), 0));
      a.Draw(pattern_.get(), Rectangle(210, 120, 24, 12), Color::White());
      a.End();
    }
    // Consecutive batches of one texture with one thing changed each time:
    // the matrix, the sampler, the blend, the culling (a mirrored sprite
    // faces away and is culled unless culling is off).
    struct OneChange {
      const SamplerState* sampler;
      const BlendState* blend;
      const RasterizerState* rasterizer;
      float dx;
    };
    const OneChange changes[] = {{&SamplerState::PointClamp, &BlendState::AlphaBlend, nullptr, 0},
                                 {&SamplerState::PointClamp, &BlendState::AlphaBlend, nullptr, 4},
                                 {&SamplerState::LinearClamp, &BlendState::AlphaBlend, nullptr, 4},
                                 {&SamplerState::LinearClamp, &BlendState::Additive, nullptr, 4},
                                 {&SamplerState::LinearClamp, &BlendState::Additive, &RasterizerState::CullNone, 4}};
    for (int i = 0; i < 5; ++i) {
      const OneChange& c = changes[i];
      a.Begin(SpriteSortMode::Deferred, c.blend, c.sampler, nullptr, c.rasterizer, nullptr,
              Matrix::CreateTranslation(c.dx, 0, 0));
      a.Draw(wide_.get(), Rectangle(75 + 22 * i, 146, 14, 5), Color::White());
      a.Draw(wide_.get(), Vector2(float(89 + 22 * i), 152), nullptr, Color::White(), 0, Vector2(), Vector2(-0.875f, 1.5f),
             SpriteEffects_None, 0);
      a.End();
    }

    // Pixels replaced between two batches that draw the same texture.
    a.Begin(SpriteSortMode::Deferred, &BlendState::Opaque);
    a.Draw(changing_.get(), Rectangle(250, 120, 10, 10), Color::White());
    a.End();
    changing_->SetData(std::vector<Color>(4, C(30, 30, 250)));
    a.Begin(SpriteSortMode::Deferred, &BlendState::Opaque);
    a.Draw(changing_.get(), Rectangle(262, 120, 10, 10), Color::White());
    a.End();
    changing_->SetData(std::vector<Color>(4, C(250, 30, 30)));

    // One effect, its parameters changed between batches.
    mix_->Parameters["MatrixTransform"].SetValue(SpriteBatch::DefaultProjection(kW, kH));
    mix_->Parameters["Bias"].SetValue(Vector3(0.0f, 0.0f, 0.1f));
    const float weights[2] = {1.0f, 0.5f};
    mix_->Parameters["Weights"].SetValue(std::span<const float>(weights));
    mix_->Parameters["Overlay"].SetValue(wide_.get());
    mix_->Parameters["Mask"].SetValue(white_.get());
    for (int i = 0; i < 3; ++i) {
      mix_->Parameters["Tint"].SetValue(Vector4(1.0f - 0.3f * float(i), 0.5f, 0.2f * float(i), 1.0f));
      a.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp, nullptr, nullptr, mix_);
      a.Draw(pattern_.get(), Rectangle(280 + 12 * (i % 2), 120 + 12 * (i / 2), 10, 10), Color::White());
      a.End();
    }

    // A smaller viewport between batches.
    device_->SetViewport(Viewport{250, 140, 60, 30});
    a.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, &SamplerState::PointClamp);
    a.Draw(wide_.get(), Rectangle(-4, 2, 40, 10), Color::White());
    a.End();
    device_->SetViewport(Viewport{0, 0, kW, kH});

    // User primitives between two batches of the same texture.
    a.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, &SamplerState::PointClamp);
    a.Draw(solid_[1].get(), Rectangle(200, 150, 20, 20), Color::White());
    a.End();
    BasicEffect basic(device_.get());
    basic.View = Matrix::CreateTranslation(-0.5f, -0.5f, 0);
    basic.Projection = Matrix::CreateOrthographicOffCenter(0, float(kW), float(kH), 0, 0, 1);
    basic.VertexColorEnabled = true;
    basic.Alpha = 0.75f;
    basic.Apply();
    device_->blendState = &BlendState::AlphaBlend;
    device_->rasterizerState = &RasterizerState::CullNone;
    const VertexPositionColorTexture tri[3] = {{Vector3(205, 148, 0), C(255, 0, 0), Vector2()},
                                               {Vector3(235, 160, 0), C(0, 255, 0), Vector2()},
                                               {Vector3(208, 176, 0), C(0, 0, 255), Vector2()}};
    const int16_t triIdx[3] = {0, 1, 2};
    device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, tri, 0, 3, triIdx, 0, 1);
    a.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, &SamplerState::PointClamp);
    a.Draw(solid_[1].get(), Rectangle(214, 162, 14, 14), C(255, 255, 255, 200));
    a.End();

    // A batch larger than one GPU draw: one-pixel sprites over a block,
    // changing texture every thousand.
    a.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
    for (int i = 0; i < 6000; ++i) {
      const int p = (i * 7) % (60 * 32);
      a.Draw(i / 1000 % 2 ? white_.get() : solid_[size_t(i / 2000)].get(), Rectangle(5 + p % 60, 145 + p / 60, 1, 1),
             C(i & 255, (i >> 3) & 255, 128));
    }
    a.End();
  }

  // Draws a dozen frames of the scene and compares the last with the
  // recorded picture.
  void DrawAndCompare(const std::string& name) {
    Build();
    SpriteTools::Init(device_.get());
    for (int frame = 0; frame < 12; ++frame) {
      DrawFrame();
      if (frame < 11) device_->Present();
    }
    const Image shot = Capture();
    const std::string path = SourceDir() + "/tests/fixtures/batching/scene.png";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(ImagesMatch(DecodeImage(bytes, path), shot, name, 0));
  }

  void TearDown() override {
    SpriteTools::Shutdown();
    solid_.clear();
    pattern_.reset();
    wide_.reset();
    disc_.reset();
    white_.reset();
    changing_.reset();
    target_.reset();
    copy_.reset();
    content_.reset();
    RealBackendTest::TearDown();
  }

  std::unique_ptr<ContentManager> content_;
  Effect* mix_ = nullptr;
  std::vector<std::unique_ptr<Texture2D>> solid_;
  std::unique_ptr<Texture2D> pattern_, wide_, disc_, white_, changing_;
  std::unique_ptr<RenderTarget2D> target_;
  std::unique_ptr<Texture2D> copy_;  // the target's pixels, read back
  std::vector<Color> readBack_;
};

// The same scene through the ring kept in memory and uploaded a batch at a
// time (drivers without buffer storage).
class BatchSceneCopiedRing : public BatchScene {
 protected:
  static void SetUpTestSuite() {
    GlGraphics::persistentSpriteRing = false;
    RealBackendTest::SetUpTestSuite();
    GlGraphics::persistentSpriteRing = true;
  }
};

}  // namespace

TEST_F(BatchScene, DrawsTheScenePixelForPixelAsBefore) { DrawAndCompare("batch_scene"); }

// A steady frame on the OpenGL backend allocates nothing of ours: batches
// with texture changes, sorting, an effect with a parameter set each frame,
// a render target, and the present.
TEST_F(BatchScene, SteadyFramesAllocateNothing) {
  Build();
  SpriteBatch sb(device_.get());
  mix_->Parameters["MatrixTransform"].SetValue(SpriteBatch::DefaultProjection(kW, kH));
  auto frame = [&](int f) {
    device_->SetRenderTarget(target_.get());
    device_->Clear(Color::Black());
    sb.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend);
    for (int i = 0; i < 50; ++i) sb.Draw(solid_[size_t(i % 3)].get(), Vector2(float(i), float(i % 20)), Color::White());
    sb.End();
    device_->SetRenderTarget(nullptr);
    device_->Clear(Color::Black());
    sb.Begin(SpriteSortMode::BackToFront, &BlendState::Additive);
    for (int i = 0; i < 300; ++i)
      sb.Draw(i % 2 ? disc_.get() : pattern_.get(), Vector2(float(i % 300), float(i % 170)), nullptr, Color::White(),
              0.01f * float(i), Vector2(), 1.0f, SpriteEffects_None, float(i % 10) / 10.0f);
    sb.End();
    mix_->Parameters["Tint"].SetValue(Vector4(float(f % 2), 0.5f, 0.5f, 1.0f));
    sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, nullptr, nullptr, nullptr, mix_);
    sb.Draw(target_.get(), Vector2(10, 10), Color::White());
    sb.End();
    device_->Present();
  };
  for (int f = 0; f < 3; ++f) frame(f);
  AllocScope scope;
  for (int f = 3; f < 8; ++f) frame(f);
  EXPECT_EQ(scope.Count(), 0);
}

TEST_F(BatchSceneCopiedRing, DrawsTheScenePixelForPixelAsBefore) {
  ASSERT_FALSE(Gl().SpriteRingIsPersistent());
  DrawAndCompare("batch_scene_copied_ring");
}
