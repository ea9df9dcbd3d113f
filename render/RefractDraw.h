#pragma once
// The refraction pass: the refraction particles (pool 6) are added into a
// screen target over black, and the back scene is copied through
// "fx/refract", which shifts each pixel by what that target holds there.
#include <memory>

#include "platform/graphics/Effect.h"
#include "platform/graphics/Texture2D.h"

class ContentManager;
class Effect;
class GraphicsDevice;

// "fx/refract" (null when missing: the back scene is copied plainly).
struct RefractContent {
  Effect* effect = nullptr;
  // Set every frame, found once.
  EffectParameterHandle refractTexture{"RefractTexture"};
  bool operator==(const RefractContent&) const = default;
};

// The refraction target and the device it is on (it must outlive it).
struct RefractProgram {
  GraphicsDevice* device = nullptr;
  std::unique_ptr<RenderTarget2D> target;
  bool operator==(const RefractProgram&) const = default;
};

class RefractDraw {
 public:
  // The current program's target and the current content's effect.
  static RefractProgram& Program();
  static RefractContent& Content();

  static void Init(ContentManager* content, RefractContent& into);
  static void CreateTarg(GraphicsDevice* device, int width, int height);
  static void ReleaseTargs();
  // Renders pool 6 into the refraction target, then `back` into `aux`
  // through the refraction effect, opaque (plainly when the effect is
  // missing).
  static void Draw(RenderTarget2D* aux, RenderTarget2D* back);
  static RenderTarget2D* Target();
};
