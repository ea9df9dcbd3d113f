// The draw warm-up at load: after it, drawing every combination the game
// lists as the game draws it (its effect's other textures set by name, the
// texture it names or any of every size kind, into a render target or the
// back buffer, as sprites or user primitives) has the driver build no
// program it had not built already.
#include <stdlib.h>

#include "platform/content/ContentManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/SpriteBatch.h"
#include "render/GameRender.h"
#include "tests/render/DemoSuite.h"
#include "tests/support/DriverCompiles.h"

namespace {

class DrawWarmUp : public demosuite::Suite<DrawWarmUp> {
 protected:
  static void SetUpTestSuite() {
    // A program found in Mesa's disk cache is not compiled, so not counted.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    Suite::SetUpTestSuite();
  }
};

}  // namespace

TEST_F(DrawWarmUp, DrawingTheGamesCombinationsAfterItBuildsNothingNew) {
  ContentManager content(device_.get(), *root_ + "Content");
  // Textures of each size kind: both sides powers of two, one, neither.
  std::vector<std::unique_ptr<Texture2D>> kinds;
  for (auto [w, h] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}})
    kinds.push_back(MakeTexture(w, h, std::vector<Color>(size_t(w * h), Color::White())));
  RenderTarget2D target(device_.get(), 16, 16);
  BasicEffect mesh(device_.get());
  GameRender::InitRenderEffects(&content, device_.get());
  GameRender::CreateTargs(device_.get(), 48, 27);
  const std::vector<DrawCombination> combinations = GameRender::DrawCombinations(&content, &mesh);
  ASSERT_FALSE(combinations.empty());

  const long long atStart = DriverCompiles();
  device_->WarmUp(combinations);
  Capture();  // waits until the driver has drawn everything
  const long long warmed = DriverCompiles();
  ASSERT_GT(warmed, atStart) << "the driver's compiles are not seen here (not llvmpipe?)";

  // Each combination drawn as the game draws it, into a render target and
  // into the back buffer: its other textures set by name, and the texture
  // it names or any of every kind.
  SpriteBatch batch(device_.get());
  const VertexPositionColorTexture quad[4] = {{Vector3(1, 1, 0), Color::White(), Vector2(0, 0)},
                                              {Vector3(9, 1, 0), Color::White(), Vector2(1, 0)},
                                              {Vector3(1, 9, 0), Color::White(), Vector2(0, 1)},
                                              {Vector3(9, 9, 0), Color::White(), Vector2(1, 1)}};
  const int16_t indices[6] = {0, 1, 2, 1, 3, 2};
  for (const DrawCombination& c : combinations) {
    Effect* effect = const_cast<Effect*>(c.effect);
    std::vector<Texture2D*> mains;
    if (c.texture)
      mains.push_back(const_cast<Texture2D*>(c.texture));
    else
      for (const auto& kind : kinds) mains.push_back(kind.get());
    for (RenderTarget2D* into : {&target, static_cast<RenderTarget2D*>(nullptr)}) {
      for (Texture2D* main : mains) {
        device_->SetRenderTarget(into);
        for (const DrawCombination::Extra& extra : c.extras)
          if (extra.sampler) effect->Parameters[extra.sampler].SetValue(const_cast<Texture2D*>(extra.texture));
        if (c.primitives) {
          mesh.Texture = main;
          mesh.TextureEnabled = true;
          mesh.Apply();
          device_->blendState = c.blend ? c.blend : &BlendState::AlphaBlend;
          device_->samplerState = c.sampler ? c.sampler : &SamplerState::LinearClamp;
          device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, quad, 0, 4, indices, 0, 2);
        } else {
          batch.Begin(SpriteSortMode::Deferred, c.blend, c.sampler, nullptr, nullptr, effect);
          batch.Draw(main, Vector2(1, 1), Color::White());
          batch.End();
        }
      }
    }
    device_->SetRenderTarget(nullptr);
  }
  Capture();
  EXPECT_EQ(DriverCompiles() - warmed, 0);
  // The targets go before the device, the effects with this test's content.
  GameRender::ReleaseTargs();
  GameRender::InitRenderEffects(nullptr, nullptr);
}
