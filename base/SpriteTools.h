#pragma once
// The one sprite batch of the program and its begin helpers, one per blend
// mode. Every helper uses deferred sorting; each Begin... is closed by End.
#include <memory>

#include "platform/graphics/GraphicsTypes.h"

class SpriteBatch;
class GraphicsDevice;
class Effect;

// The batch, part of the running program (base/BaseProgram.h). It lives on
// the device it was made on: Shutdown lets it go before the device goes.
struct SpriteToolsState {
  SpriteToolsState();
  ~SpriteToolsState();

  // The batch everything draws through; null before Init and after Shutdown.
  SpriteBatch* sprite = nullptr;
  // What owns it.
  std::unique_ptr<SpriteBatch> batch;
};

class SpriteTools {
 public:
  // The current program's batch (base/BaseProgram.cpp).
  static SpriteToolsState& State();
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
