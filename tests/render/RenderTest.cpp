// The OpenGL backend drawing for real (llvmpipe under the offscreen video
// driver): the pixel-centre rule, blend and sampler states, flips, rotation,
// render targets, effects, BasicEffect meshes, the sprite ring, and GPU
// work handed over from loader threads.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "base/SpriteTools.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/SpriteBatch.h"
#include "tests/render/RenderSupport.h"

namespace {

Color C(int r, int g, int b, int a = 255) { return Color(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)); }

class Render : public RealBackendTest {
 protected:
  void Draw(const Texture2D* tex, Vector2 pos, const BlendState& blend = BlendState::Opaque,
            const SamplerState& sampler = SamplerState::PointClamp) {
    SpriteBatch sb(device_.get());
    sb.Begin(SpriteSortMode::Deferred, &blend, &sampler);
    sb.Draw(tex, pos, Color::White());
    sb.End();
  }
  Image TextureImage(const Texture2D& tex) {
    Image img;
    img.width = tex.Width();
    img.height = tex.Height();
    tex.GetData(img.pixels);
    return img;
  }
};

// A texture whose texels all differ: (40*i+20, 40*j+20, 200).
std::vector<Color> Distinct(int w, int h) {
  std::vector<Color> px;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) px.push_back(C(40 * i + 20, 40 * j + 20, 200));
  return px;
}

}  // namespace

// Positions follow the Direct3D 9 rule (pixel centres on integers, sprite
// projection shifted by half a pixel). The backend undoes the shift, so a
// sprite at integer coordinates covers whole pixels: with linear filtering
// every texel lands on exactly one pixel, unblurred, and edges are exact.
TEST_F(Render, HalfPixelRuleMapsTexelsOntoPixelsExactly) {
  auto tex = MakeTexture(4, 4, Distinct(4, 4));
  auto white = MakeTexture(1, 1, {Color::White()});
  device_->Clear(Color::Black());
  SpriteBatch sb(device_.get());
  sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::LinearClamp);
  sb.Draw(tex.get(), Vector2(20, 24), Color::White());
  sb.Draw(tex.get(), Vector2(0, 0), Color::White());              // against the top-left corner
  sb.Draw(white.get(), Rectangle(5, 40, 3, 2), Color::White());    // stretched, still exact edges
  sb.Draw(tex.get(), Vector2(60, 60), Color::White());            // clipped at the bottom right
  sb.End();

  Image expected = Solid(64, 64, Color::Black());
  const std::vector<Color> texels = Distinct(4, 4);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      FillRect(expected, 20 + i, 24 + j, 1, 1, texels[size_t(j * 4 + i)]);
      FillRect(expected, i, j, 1, 1, texels[size_t(j * 4 + i)]);
      FillRect(expected, 60 + i, 60 + j, 1, 1, texels[size_t(j * 4 + i)]);
    }
  }
  FillRect(expected, 5, 40, 3, 2, Color::White());
  EXPECT_TRUE(ImagesMatch(expected, Capture(), "half_pixel", 1));
}

TEST_F(Render, ClearFillsTheViewportOnly) {
  device_->Clear(Color::Black());
  Viewport vp;
  vp.X = 8;
  vp.Y = 4;
  vp.Width = 16;
  vp.Height = 8;
  device_->SetViewport(vp);
  device_->Clear(Color::Red());
  // Sprites inside the viewport are placed relative to it.
  auto white = MakeTexture(1, 1, {Color::White()});
  SpriteBatch sb(device_.get());
  sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
  sb.Draw(white.get(), Rectangle(1, 2, 2, 1), Color::Lime());
  sb.End();
  Image expected = Solid(64, 64, Color::Black());
  FillRect(expected, 8, 4, 16, 8, Color::Red());
  FillRect(expected, 9, 6, 2, 1, Color::Lime());
  EXPECT_TRUE(ImagesMatch(expected, Capture(), "viewport"));
}

struct BlendCase {
  const char* name;
  BlendState state;
  // Expected result from source s and destination d (0..1 per channel).
  Vector4 (*expect)(Vector4 s, Vector4 d);
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class RenderBlend : public Render, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RenderBlend, CombinesSourceAndDestinationAsTheStateSays) {
  const BlendCase& c = GetParam();
  const Color src = C(200, 100, 40, 128);
  const Color dst = C(60, 120, 240, 200);
  auto tex = MakeTexture(1, 1, {src});
  device_->Clear(dst);
  SpriteBatch sb(device_.get());
  sb.Begin(SpriteSortMode::Deferred, &c.state, &SamplerState::PointClamp);
  sb.Draw(tex.get(), Rectangle(10, 10, 4, 4), Color::White());
  sb.End();
  Vector4 e = c.expect(src.ToVector4(), dst.ToVector4());
  auto clamp = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
  const Color want(clamp(e.X), clamp(e.Y), clamp(e.Z), clamp(e.W));
  EXPECT_TRUE(ColorNear(want, PixelAt(11, 11), 2)) << c.name;
  EXPECT_TRUE(ColorNear(dst, PixelAt(9, 11), 0)) << c.name << ": outside the sprite";
}

INSTANTIATE_TEST_SUITE_P(
    States, RenderBlend,
    ::testing::Values(
        BlendCase{"Opaque", BlendState::Opaque, [](Vector4 s, Vector4) { return s; }},
        BlendCase{"AlphaBlend", BlendState::AlphaBlend,
                  [](Vector4 s, Vector4 d) { return s + d * (1 - s.W); }},
        BlendCase{"NonPremultiplied", BlendState::NonPremultiplied,
                  [](Vector4 s, Vector4 d) { return s * s.W + d * (1 - s.W); }},
        BlendCase{"Additive", BlendState::Additive, [](Vector4 s, Vector4 d) { return s * s.W + d; }},
        BlendCase{"ReverseSubtract", SpriteTools::blendSubtract, [](Vector4 s, Vector4 d) { return d - s * s.W; }}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST_F(Render, FlipsRotationScaleAndSourceRectangles) {
  const int w = 3, h = 2;
  const std::vector<Color> t = Distinct(w, h);
  auto tex = MakeTexture(w, h, t);
  auto T = [&](int i, int j) { return t[size_t(j * w + i)]; };
  device_->Clear(Color::Black());
  SpriteBatch sb(device_.get());
  sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
  const Vector2 none(0, 0);
  sb.Draw(tex.get(), Vector2(10, 10), nullptr, Color::White(), 0, none, 1.0f, SpriteEffects_None, 0);
  sb.Draw(tex.get(), Vector2(20, 10), nullptr, Color::White(), 0, none, 1.0f, FlipHorizontally, 0);
  sb.Draw(tex.get(), Vector2(30, 10), nullptr, Color::White(), 0, none, 1.0f, FlipVertically, 0);
  sb.Draw(tex.get(), Vector2(40, 10), nullptr, Color::White(), 0, none, 1.0f,
          SpriteEffects(FlipHorizontally | FlipVertically), 0);
  // A quarter turn clockwise (y points down) about the top-left corner.
  sb.Draw(tex.get(), Vector2(50, 20), nullptr, Color::White(), MathHelper::PiOver2, none, 1.0f,
          SpriteEffects_None, 0);
  // Half a turn about the centre: the image upside down in place.
  sb.Draw(tex.get(), Vector2(41.5f, 21.0f), nullptr, Color::White(), MathHelper::Pi, Vector2(1.5f, 1.0f), 1.0f,
          SpriteEffects_None, 0);
  // Twice the size, from a 2x2 source rectangle.
  const Rectangle src(1, 0, 2, 2);
  sb.Draw(tex.get(), Vector2(10, 30), &src, Color::White(), 0, none, 2.0f, SpriteEffects_None, 0);
  sb.End();

  Image e = Solid(64, 64, Color::Black());
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      FillRect(e, 10 + i, 10 + j, 1, 1, T(i, j));
      FillRect(e, 20 + i, 10 + j, 1, 1, T(w - 1 - i, j));
      FillRect(e, 30 + i, 10 + j, 1, 1, T(i, h - 1 - j));
      FillRect(e, 40 + i, 10 + j, 1, 1, T(w - 1 - i, h - 1 - j));
      FillRect(e, 50 - j - 1, 20 + i, 1, 1, T(i, j));
      FillRect(e, 40 + i, 20 + j, 1, 1, T(w - 1 - i, h - 1 - j));
    }
  }
  for (int b = 0; b < 2; ++b)
    for (int a = 0; a < 2; ++a) FillRect(e, 10 + 2 * a, 30 + 2 * b, 2, 2, T(1 + a, b));
  EXPECT_TRUE(ImagesMatch(e, Capture(), "flips_rotation"));
}

TEST_F(Render, SamplerStatesFilterAndAddressAsNamed) {
  auto tex = MakeTexture(2, 1, {Color::Red(), Color::Blue()});
  device_->Clear(Color::Black());
  const Rectangle wide(0, 0, 4, 1);  // twice the texture's width
  auto drawRow = [&](const SamplerState& s, float y, bool stretch) {
    SpriteBatch sb(device_.get());
    sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &s);
    if (stretch) {
      sb.Draw(tex.get(), Vector2(0, y), nullptr, Color::White(), 0, Vector2(), Vector2(8, 1), SpriteEffects_None, 0);
    } else {
      sb.Draw(tex.get(), Vector2(0, y), &wide, Color::White());
    }
    sb.End();
  };
  drawRow(SamplerState::PointClamp, 0, true);
  drawRow(SamplerState::LinearClamp, 2, true);
  drawRow(SamplerState::LinearWrap, 4, false);
  drawRow(SamplerState::PointClamp, 6, false);
  drawRow(SamplerState::AnisotropicWrap, 8, false);

  // Point: hard edge between pixels 7 and 8.
  EXPECT_TRUE(ColorNear(Color::Red(), PixelAt(7, 0), 0));
  EXPECT_TRUE(ColorNear(Color::Blue(), PixelAt(8, 0), 0));
  // Linear: the pixels next to the edge mix both texels.
  const Color mid = PixelAt(7, 2);
  EXPECT_GT(mid.R, 100);
  EXPECT_GT(mid.B, 40);
  EXPECT_TRUE(ColorNear(Color::Red(), PixelAt(0, 2), 0));
  // Wrap repeats the texture past its edge; clamp repeats the edge texel.
  const Color wrapped[4] = {Color::Red(), Color::Blue(), Color::Red(), Color::Blue()};
  const Color clamped[4] = {Color::Red(), Color::Blue(), Color::Blue(), Color::Blue()};
  for (int x = 0; x < 4; ++x) {
    EXPECT_TRUE(ColorNear(wrapped[x], PixelAt(x, 4), 1)) << "linear wrap, x=" << x;
    EXPECT_TRUE(ColorNear(clamped[x], PixelAt(x, 6), 0)) << "point clamp, x=" << x;
    // Anisotropic filtering takes several taps even at 1:1 (llvmpipe
    // does): only the wrapping is checked.
    const Color a = PixelAt(x, 8);
    EXPECT_EQ(a.R > a.B, wrapped[x].R > wrapped[x].B) << "anisotropic wrap, x=" << x;
  }
}

// A render target is drawn into with the same rules as the back buffer and
// reads back, and draws as a texture, the right way up.
TEST_F(Render, RenderTargetUsedAsATextureIsUpright) {
  RenderTarget2D rt(device_.get(), 16, 8);
  auto white = MakeTexture(1, 1, {Color::White()});
  device_->SetRenderTarget(&rt);
  device_->Clear(Color::Blue());
  SpriteBatch sb(device_.get());
  sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
  sb.Draw(white.get(), Rectangle(0, 0, 4, 2), Color::Red());
  sb.Draw(white.get(), Rectangle(15, 7, 1, 1), Color::Lime());
  sb.End();
  device_->SetRenderTarget(nullptr);

  Image target = Solid(16, 8, Color::Blue());
  FillRect(target, 0, 0, 4, 2, Color::Red());
  FillRect(target, 15, 7, 1, 1, Color::Lime());
  EXPECT_TRUE(ImagesMatch(target, TextureImage(rt), "render_target_data"));

  device_->Clear(Color::Black());
  Draw(&rt, Vector2(8, 4));
  Image e = Solid(64, 64, Color::Black());
  FillRect(e, 8, 4, 16, 8, Color::Blue());
  FillRect(e, 8, 4, 4, 2, Color::Red());
  FillRect(e, 23, 11, 1, 1, Color::Lime());
  EXPECT_TRUE(ImagesMatch(e, Capture(), "render_target_drawn"));
}

TEST_F(Render, EffectTakesNamedParametersAndExtraTextures) {
  ContentManager content(device_.get(), SourceDir() + "/tests/render");
  Effect* fx = content.LoadEffect("fx/mix");
  ASSERT_NE(fx, nullptr);
  auto white = MakeTexture(1, 1, {Color::White()});
  auto green = MakeTexture(1, 1, {C(0, 200, 0)});
  auto gray = MakeTexture(1, 1, {C(0, 0, 100)});
  auto mask = MakeTexture(1, 1, {C(128, 0, 0)});
  fx->Parameters["MatrixTransform"].SetValue(SpriteBatch::DefaultProjection(width_, height_));
  fx->Parameters["Tint"].SetValue(Vector4(1.0f, 0.5f, 0.0f, 1.0f));
  fx->Parameters["Bias"].SetValue(Vector3(0.0f, 0.0f, 0.25f));
  const float weights[2] = {0.5f, 1.0f};
  fx->Parameters["Weights"].SetValue(std::span<const float>(weights));
  fx->Parameters["Overlay"].SetValue(green.get());
  fx->Parameters["Mask"].SetValue(mask.get());

  device_->Clear(Color::Black());
  auto draw = [&](Rectangle dest) {
    SpriteBatch sb(device_.get());
    sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp, nullptr, nullptr, fx);
    sb.Draw(white.get(), dest, Color::White());
    sb.End();
  };
  draw(Rectangle(4, 4, 4, 4));
  // Changed values reach the next draw.
  const float weights2[2] = {1.0f, 0.0f};
  fx->Parameters["Weights"].SetValue(std::span<const float>(weights2));
  draw(Rectangle(12, 4, 4, 4));
  fx->Parameters["Weights"].SetValue(std::span<const float>(weights));
  fx->Parameters["Overlay"].SetValue(gray.get());
  draw(Rectangle(20, 4, 4, 4));

  // base = white * Tint = (1, .5, 0); over = overlay * mask.r (128/255).
  const float m = 128.0f / 255.0f;
  EXPECT_TRUE(ColorNear(Color(0.5f, 0.25f + 200 / 255.0f * m, 0.25f), PixelAt(5, 5), 2));
  EXPECT_TRUE(ColorNear(Color(1.0f, 0.5f, 0.25f), PixelAt(13, 5), 2));
  EXPECT_TRUE(ColorNear(Color(0.5f, 0.25f, 0.25f + 100 / 255.0f * m), PixelAt(21, 5), 2));
  // The effect's vertex stage got the same half-pixel treatment.
  EXPECT_TRUE(ColorNear(Color::Black(), PixelAt(3, 4), 0));
  EXPECT_TRUE(ColorNear(Color::Black(), PixelAt(8, 7), 0));
  EXPECT_TRUE(ColorNear(Color(0.5f, 0.25f + 200 / 255.0f * m, 0.25f), PixelAt(7, 7), 2));
}

TEST_F(Render, BrokenEffectsAreRefusedWithTheCompilerMessage) {
  std::string error;
  EXPECT_EQ(Gl().CreateEffect("nostage", "void main() {}", &error), 0u);
  EXPECT_NE(error.find("#pragma stage"), std::string::npos) << error;
  error.clear();
  const std::string bad =
      "#pragma stage vertex\nvoid main() { gl_Position = vec4(0); }\n"
      "#pragma stage fragment\nout vec4 c;\nvoid main() { c = undefined_thing; }\n";
  EXPECT_EQ(Gl().CreateEffect("bad", bad, &error), 0u);
  EXPECT_NE(error.find("fragment stage"), std::string::npos) << error;
  // The shared Effect turns the refusal into an exception naming the effect.
  EXPECT_THROW(Effect(device_.get(), "bad", bad), std::runtime_error);
}

TEST_F(Render, BasicEffectDrawsIndexedTrianglesWithCulling) {
  BasicEffect basic(device_.get());
  // The game's projection for meshes: pixel coordinates, shifted the
  // Direct3D 9 way like its sprites.
  basic.View = Matrix::CreateTranslation(-0.5f, -0.5f, 0);
  basic.Projection = Matrix::CreateOrthographicOffCenter(0, float(width_), float(height_), 0, 0, 1);
  basic.VertexColorEnabled = true;
  auto quad = [](float x, float y, float w, float h, Color c) {
    return std::vector<VertexPositionColorTexture>{
        {Vector3(x, y, 0), c, Vector2(0, 0)},
        {Vector3(x + w, y, 0), c, Vector2(1, 0)},
        {Vector3(x, y + h, 0), c, Vector2(0, 1)},
        {Vector3(x + w, y + h, 0), c, Vector2(1, 1)},
    };
  };
  const int16_t clockwise[6] = {0, 1, 2, 1, 3, 2};         // as seen on screen
  const int16_t counterClockwise[6] = {0, 2, 1, 1, 2, 3};
  device_->Clear(Color::Black());
  basic.Apply();
  device_->rasterizerState = &RasterizerState::CullCounterClockwise;
  auto a = quad(10, 10, 20, 10, C(255, 128, 0));
  device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, a.data(), 0, 4, clockwise, 0, 2);
  auto b = quad(40, 10, 10, 10, Color::Lime());
  device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, b.data(), 0, 4, counterClockwise, 0, 2);
  device_->rasterizerState = &RasterizerState::CullClockwise;
  auto c = quad(40, 30, 10, 10, Color::Red());
  device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, c.data(), 0, 4, clockwise, 0, 2);
  device_->rasterizerState = &RasterizerState::CullNone;
  auto d = quad(10, 30, 4, 4, Color::Blue());
  device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, d.data(), 0, 4, counterClockwise, 0, 2);

  // Textured, no vertex colour: texels exactly on pixels with a point sampler.
  auto tex = MakeTexture(2, 2, {Color::Red(), Color::Lime(), Color::Blue(), Color::White()});
  basic.VertexColorEnabled = false;
  basic.TextureEnabled = true;
  basic.Texture = tex.get();
  device_->samplerState = &SamplerState::PointClamp;
  auto t = quad(20, 40, 2, 2, Color::Black());
  device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, t.data(), 0, 4, clockwise, 0, 2);

  Image e = Solid(64, 64, Color::Black());
  FillRect(e, 10, 10, 20, 10, C(255, 128, 0));
  FillRect(e, 10, 30, 4, 4, Color::Blue());
  FillRect(e, 20, 40, 1, 1, Color::Red());
  FillRect(e, 21, 40, 1, 1, Color::Lime());
  FillRect(e, 20, 41, 1, 1, Color::Blue());
  FillRect(e, 21, 41, 1, 1, Color::White());
  EXPECT_TRUE(ImagesMatch(e, Capture(), "basic_effect"));
}

// More sprites than one GPU draw takes, over more frames than the ring
// holds: every sprite still lands, in order.
TEST_F(Render, SpriteRingCarriesLargeBatchesAcrossFrames) {
  auto white = MakeTexture(1, 1, {Color::White()});
  const int count = GlGraphics::kMaxSpritesPerDraw * 3 + 123;
  auto colorOf = [](int i) { return C(i & 255, (i >> 8) & 255, 77); };
  for (int frame = 0; frame < 3; ++frame) {
    device_->Clear(Color::Black());
    SpriteBatch sb(device_.get());
    sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
    for (int i = 0; i < count; ++i) {
      const int p = (i + frame * 7) % (64 * 64);
      sb.Draw(white.get(), Rectangle(p % 64, p / 64, 1, 1), colorOf(i));
    }
    sb.End();
    Image e = Solid(64, 64, Color::Black());
    for (int i = 0; i < count; ++i) {
      const int p = (i + frame * 7) % (64 * 64);
      e.pixels[size_t(p)] = colorOf(i);  // the last sprite on a pixel wins
    }
    EXPECT_TRUE(ImagesMatch(e, Capture(), "sprite_ring_" + std::to_string(frame)));
    device_->Present();
  }
}

// More sprites in one frame than the ring holds twice over, with no frame's
// end in between: the ring waits for the GPU where it must, and every
// sprite lands in order.
TEST_F(Render, OneFrameLargerThanTheSpriteRing) {
  auto white = MakeTexture(1, 1, {Color::White()});
  const int count = GlGraphics::kRingSprites * 2 + 5000;
  auto colorOf = [](int i) { return C((i * 7) & 255, (i >> 5) & 255, 200); };
  device_->Clear(Color::Black());
  SpriteBatch sb(device_.get());
  for (int part = 0; part < 3; ++part) {
    // Three batches, each longer than one GPU draw.
    sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
    for (int i = part * count / 3; i < (part + 1) * count / 3; ++i)
      sb.Draw(white.get(), Rectangle(i % 64, (i / 64) % 64, 1, 1), colorOf(i));
    sb.End();
  }
  Image e = Solid(64, 64, Color::Black());
  for (int i = 0; i < count; ++i) e.pixels[size_t(i % (64 * 64))] = colorOf(i);
  EXPECT_TRUE(ImagesMatch(e, Capture(), "sprite_ring_one_frame"));
}

// Loader threads create textures while the main thread draws; the GPU
// work is handed to the main thread, and nothing reaches OpenGL from
// anywhere else.
TEST_F(Render, TexturesLoadFromTwoThreadsWhileTheMainThreadDraws) {
  const std::string dir = RenderOutputDir() + "/threaded";
  std::filesystem::create_directories(dir + "/gfx");
  const int perThread = 12;
  auto colorOf = [](int t, int k) { return C(10 + t * 100, 20 + k * 10, 30); };
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < perThread; ++k) {
      ASSERT_TRUE(WritePng(dir + "/gfx/t" + std::to_string(t) + "_" + std::to_string(k) + ".png",
                           Solid(8, 4, colorOf(t, k))));
    }
  }
  ContentManager content(device_.get(), dir);
  const int64_t offThreadBefore = Gl().OffThreadCalls();
  std::atomic<int> finished{0};
  std::vector<Texture2D*> loaded[2];
  std::string failure[2];
  std::thread loaders[2];
  for (int t = 0; t < 2; ++t) {
    loaders[t] = std::thread([&, t] {
      try {
        for (int k = 0; k < perThread; ++k)
          loaded[t].push_back(content.LoadTexture("gfx/t" + std::to_string(t) + "_" + std::to_string(k)));
      } catch (const std::exception& e) {
        failure[t] = e.what();
      }
      ++finished;
    });
  }
  auto white = MakeTexture(1, 1, {Color::White()});
  int frames = 0;
  while (finished.load() < 2 && frames < 100000) {
    device_->ProcessPendingWork();
    device_->Clear(Color::Black());
    SpriteBatch sb(device_.get());
    sb.Begin(SpriteSortMode::Deferred, &BlendState::Opaque, &SamplerState::PointClamp);
    sb.Draw(white.get(), Rectangle(frames % 64, 0, 1, 1), Color::White());
    sb.End();
    device_->Present();
    ++frames;
  }
  for (auto& l : loaders) l.join();
  ASSERT_EQ(failure[0], "");
  ASSERT_EQ(failure[1], "");
  EXPECT_EQ(Gl().OffThreadCalls(), offThreadBefore);
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(loaded[t].size(), size_t(perThread));
    for (int k = 0; k < perThread; ++k) {
      EXPECT_TRUE(ImagesMatch(Solid(8, 4, colorOf(t, k)), TextureImage(*loaded[t][size_t(k)]),
                              "threaded_" + std::to_string(t) + "_" + std::to_string(k)));
    }
  }
}

TEST_F(Render, PresentScalesTheBackBufferIntoTheWindow) {
  // The back buffer keeps the size the game asked for even when the window
  // cannot (full screen on a display without that mode); reading it back is
  // unaffected by presenting.
  Resize(320, 180);
  EXPECT_EQ(Gl().BackBufferWidth(), 320);
  EXPECT_EQ(Gl().BackBufferHeight(), 180);
  device_->Clear(Color::Red());
  device_->Present();
  backend_->window->ApplyMode(320, 180, true, true);
  backend_->window->ApplyMode(320, 180, false, true);
  EXPECT_TRUE(ColorNear(Color::Red(), PixelAt(319, 179), 0));
}
