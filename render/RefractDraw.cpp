/*
 * Adds one particle pool into a private screen target, then copies the scene into a second target
 * through an effect that reads the first. Draw does nothing until CreateTarg has run. The target
 * and device live in the program part, the effect in the content part.
 */
#include "render/RefractDraw.h"

#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

void RefractDraw::Init(ContentManager* content, RefractContent& into) {
  into.effect = RenderTools::TryLoadEffect(content, "fx/refract");
}

void RefractDraw::CreateTarg(GraphicsDevice* device, int width, int height) {
  Program().device = device;
  RenderTools::EnsureTarget(Program().target, device, width, height);
}

void RefractDraw::ReleaseTargs() {
  Program().target.reset();
  Program().device = nullptr;
}

RenderTarget2D* RefractDraw::Target() { return Program().target.get(); }

void RefractDraw::Draw(RenderTarget2D* aux, RenderTarget2D* back) {
  auto& s = Program();
  auto& c = Content();
  GraphicsDevice* device = s.device;
  if (!device || !s.target || !aux || !back || !SpriteTools::State().sprite) return;
  device->SetRenderTarget(s.target.get());
  device->Clear(Color::Black());
  ParticleManager::DrawInBatch(ParticleManager::BACK_REFRACT);
  // Ends a batch the particles left open, so their sprites land in this target before the device
  // switches to `aux`.
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();

  device->SetRenderTarget(aux);
  if (c.effect) {
    c.refractTexture(*c.effect).SetValue(static_cast<Texture2D*>(s.target.get()));
    RenderTools::SetSpriteMatrix(c.effect, device);
  }
  SpriteTools::BeginOpaque(c.effect);
  RenderTools::DrawFull(back, device, Color::White());
  SpriteTools::End();
  // Lets go of the target as a texture, because the next frame renders into it again.
  if (c.effect) c.refractTexture(*c.effect).SetValue(static_cast<Texture2D*>(nullptr));
}
