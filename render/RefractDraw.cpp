#include "render/RefractDraw.h"

#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

namespace {

// The effects' parameters this file sets every frame, found once.
struct Params {
  EffectParameterHandle RefractTexture{"RefractTexture"};
} params;

Effect* g_effect = nullptr;
GraphicsDevice* g_device = nullptr;
std::unique_ptr<RenderTarget2D> g_target;
}  // namespace

void RefractDraw::Init(ContentManager* content) { g_effect = RenderTools::TryLoadEffect(content, "fx/refract"); }

void RefractDraw::CreateTarg(GraphicsDevice* device, int width, int height) {
  g_device = device;
  RenderTools::EnsureTarget(g_target, device, width, height);
}

void RefractDraw::ReleaseTargs() {
  g_target.reset();
  g_device = nullptr;
}

RenderTarget2D* RefractDraw::Target() { return g_target.get(); }

void RefractDraw::Draw(RenderTarget2D* aux, RenderTarget2D* back) {
  GraphicsDevice* device = g_device;
  if (!device || !g_target || !aux || !back || !SpriteTools::State().sprite) return;
  device->SetRenderTarget(g_target.get());
  device->Clear(Color::Black());
  ParticleManager::DrawInBatch(ParticleManager::BACK_REFRACT);
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();

  device->SetRenderTarget(aux);
  if (g_effect) {
    params.RefractTexture(*g_effect).SetValue(static_cast<Texture2D*>(g_target.get()));
    RenderTools::SetSpriteMatrix(g_effect, device);
  }
  SpriteTools::BeginOpaque(g_effect);
  RenderTools::DrawFull(back, device, Color::White());
  SpriteTools::End();
  if (g_effect) params.RefractTexture(*g_effect).SetValue(static_cast<Texture2D*>(nullptr));
}
