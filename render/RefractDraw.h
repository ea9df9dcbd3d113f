#pragma once
// The refraction pass: the refraction particles (pool 6) are added into a
// screen target over black, and the back scene is copied through
// "fx/refract", which shifts each pixel by what that target holds there.
#include <memory>

class ContentManager;
class Effect;
class GraphicsDevice;
class RenderTarget2D;

class RefractDraw {
 public:
  static void Init(ContentManager* content);
  static void CreateTarg(GraphicsDevice* device, int width, int height);
  static void ReleaseTargs();
  // Renders pool 6 into the refraction target, then `back` into `aux`
  // through the refraction effect, opaque (plainly when the effect is
  // missing).
  static void Draw(RenderTarget2D* aux, RenderTarget2D* back);
  static RenderTarget2D* Target();
};
