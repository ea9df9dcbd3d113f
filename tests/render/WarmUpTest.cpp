// The draw warm-up at load: after it, drawing every combination the game
// lists (with textures of every size kind on every sampler, into a render
// target or the back buffer, as sprites or user primitives) has the driver
// build no program it had not built already.
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <sstream>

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

// The extra textures an effect samples (its sampler2D uniforms but Texture).
std::vector<std::string> ExtraSamplers(const std::string& root, const Effect& effect) {
  std::ifstream in(root + effect.Name() + ".glsl");
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  std::vector<std::string> names;
  const std::regex uniform(R"(uniform\s+sampler2D\s+(\w+)\s*;)");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), uniform); it != std::sregex_iterator(); ++it)
    if ((*it)[1] != "Texture") names.push_back((*it)[1]);
  return names;
}

}  // namespace

TEST_F(DrawWarmUp, DrawingTheGamesCombinationsAfterItBuildsNothingNew) {
  ContentManager content(device_.get(), *root_);
  // Textures of each size kind: both sides powers of two, one, neither.
  std::vector<std::unique_ptr<Texture2D>> kinds;
  for (auto [w, h] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}})
    kinds.push_back(MakeTexture(w, h, std::vector<Color>(size_t(w * h), Color::White())));
  RenderTarget2D target(device_.get(), 16, 16);
  BasicEffect mesh(device_.get());
  const std::vector<DrawCombination> combinations = GameRender::DrawCombinations(&content, &mesh);
  ASSERT_FALSE(combinations.empty());

  const long long atStart = DriverCompiles();
  device_->WarmUp(combinations);
  Capture();  // waits until the driver has drawn everything
  const long long warmed = DriverCompiles();
  ASSERT_GT(warmed, atStart) << "the driver's compiles are not seen here (not llvmpipe?)";

  SpriteBatch batch(device_.get());
  const VertexPositionColorTexture quad[4] = {{Vector3(1, 1, 0), Color::White(), Vector2(0, 0)},
                                              {Vector3(9, 1, 0), Color::White(), Vector2(1, 0)},
                                              {Vector3(1, 9, 0), Color::White(), Vector2(0, 1)},
                                              {Vector3(9, 9, 0), Color::White(), Vector2(1, 1)}};
  const int16_t indices[6] = {0, 1, 2, 1, 3, 2};
  for (const DrawCombination& c : combinations) {
    Effect* effect = const_cast<Effect*>(c.effect);
    const std::vector<std::string> extra =
        effect && !effect->IsBasicEffect() ? ExtraSamplers(*root_, *effect) : std::vector<std::string>{};
    for (const auto& main : kinds) {
      for (const auto& other : kinds) {
        device_->SetRenderTarget(c.renderTarget ? &target : nullptr);
        for (const std::string& name : extra) effect->Parameters[name].SetValue(other.get());
        if (c.primitives) {
          mesh.Texture = main.get();
          mesh.TextureEnabled = true;
          mesh.Apply();
          device_->blendState = c.blend ? c.blend : &BlendState::AlphaBlend;
          device_->samplerState = c.sampler ? c.sampler : &SamplerState::LinearClamp;
          device_->DrawUserIndexedPrimitives(PrimitiveType::TriangleList, quad, 0, 4, indices, 0, 2);
        } else {
          batch.Begin(SpriteSortMode::Deferred, c.blend, c.sampler, nullptr, nullptr, effect);
          batch.Draw(main.get(), Vector2(1, 1), Color::White());
          batch.End();
        }
        if (extra.empty()) break;
      }
    }
    device_->SetRenderTarget(nullptr);
    for (const std::string& name : extra) effect->Parameters[name].SetValue(static_cast<Texture2D*>(nullptr));
  }
  Capture();
  EXPECT_EQ(DriverCompiles() - warmed, 0);
}
