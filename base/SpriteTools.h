#pragma once
// The one sprite batch of the program and its begin helpers, one per blend
// mode. Every helper uses deferred sorting; each Begin... is closed by End.
#include "platform/graphics/GraphicsTypes.h"

class SpriteBatch;
class GraphicsDevice;
class Effect;

class SpriteTools {
 public:
  static inline SpriteBatch* sprite = nullptr;
  // Colour and alpha: destination x 1 - source x source alpha.
  static const BlendState blendSubtract;

  // Creates the shared batch on the device (once, from LoadContent).
  static void Init(GraphicsDevice* device);
  static void Shutdown();

  static void BeginAlpha(Effect* effect = nullptr, const Matrix& transform = Matrix::Identity());
  static void BeginPMAlpha(Effect* effect = nullptr, const Matrix& transform = Matrix::Identity());
  static void BeginAdditive(const Matrix& transform = Matrix::Identity());
  static void BeginSubtractive(Effect* effect = nullptr, const Matrix& transform = Matrix::Identity());
  static void BeginWrappedSubtractive(Effect* effect, const Matrix& transform = Matrix::Identity());
  static void BeginOpaque(Effect* effect = nullptr, const Matrix& transform = Matrix::Identity());
  static void End();
};
