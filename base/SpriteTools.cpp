/*
 * Opens and closes drawing on the one shared SpriteBatch. Init creates the batch and publishes it
 * through a plain pointer in State; each Begin helper goes through that pointer with its own blend
 * state, and End closes whichever was opened. The helpers do not check the pointer, so they need
 * Init before them and must not run after Shutdown.
 */
#include "base/SpriteTools.h"

#include <memory>

#include "platform/graphics/SpriteBatch.h"

namespace {

// ReverseSubtract takes the scaled source away from the destination: with destination 0.8, source
// 0.5 and source alpha 0.4 the result is 0.8 - 0.5 x 0.4 = 0.6.
BlendState MakeSubtract() {
  BlendState b;
  b.ColorBlendFunction = BlendFunction::ReverseSubtract;
  b.ColorSourceBlend = Blend::SourceAlpha;
  b.ColorDestinationBlend = Blend::One;
  b.AlphaBlendFunction = BlendFunction::ReverseSubtract;
  b.AlphaSourceBlend = Blend::SourceAlpha;
  b.AlphaDestinationBlend = Blend::One;
  b.Name = "subtract";
  return b;
}
}  // namespace

const BlendState SpriteTools::blendSubtract = MakeSubtract();

// Defined here because destroying the unique_ptr needs the complete SpriteBatch, which the header
// only declares.
SpriteToolsState::SpriteToolsState() = default;
SpriteToolsState::~SpriteToolsState() = default;

void SpriteTools::Init(GraphicsDevice* device) {
  SpriteToolsState& s = State();
  s.batch = std::make_unique<SpriteBatch>(device);
  s.sprite = s.batch.get();
}

void SpriteTools::Shutdown() {
  SpriteToolsState& s = State();
  // Cleared before the reset, so the pointer is not left on a destroyed batch.
  s.sprite = nullptr;
  s.batch.reset();
}

void SpriteTools::BeginAlpha(Effect* effect, const Matrix& transform) {
  State().sprite->Begin(SpriteSortMode::Deferred, &BlendState::NonPremultiplied, nullptr, nullptr, nullptr, effect,
                        transform);
}

void SpriteTools::BeginPMAlpha(Effect* effect, const Matrix& transform) {
  State().sprite->Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, nullptr, nullptr, nullptr, effect,
                        transform);
}

void SpriteTools::BeginAdditive(const Matrix& transform) {
  State().sprite->Begin(SpriteSortMode::Deferred, &BlendState::Additive, nullptr, nullptr, nullptr, nullptr, transform);
}

void SpriteTools::BeginSubtractive(Effect* effect, const Matrix& transform) {
  State().sprite->Begin(SpriteSortMode::Deferred, &blendSubtract, nullptr, nullptr, nullptr, effect, transform);
}

void SpriteTools::BeginWrappedSubtractive(Effect* effect, const Matrix& transform) {
  State().sprite->Begin(SpriteSortMode::Deferred, &blendSubtract, &SamplerState::AnisotropicWrap, nullptr, nullptr,
                        effect, transform);
}

void SpriteTools::BeginOpaque(Effect* effect, const Matrix& transform) {
  State().sprite->Begin(SpriteSortMode::Deferred, &BlendState::Opaque, nullptr, nullptr, nullptr, effect, transform);
}

void SpriteTools::End() { State().sprite->End(); }
