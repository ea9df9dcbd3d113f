/*
 * Turns the graded scene into the bloomed picture by passing it back and forth between two
 * half-size targets. Init loads the effects and reads the blur's tap count from its source;
 * CreateTargs stores the device and makes the targets. Until CreateTargs has run Draw does
 * nothing, and with an effect missing it only copies the scene. SetBlur refills the tap tables
 * before each blur direction, since one effect serves both.
 */
#include "render/BloomComponent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"

namespace {

void SetBlur(BloomContent& c, float dx, float dy) {
  // The blur's taps, on the stack (no allocation per frame).
  std::array<float, BloomComponent::MAX_SAMPLE_COUNT> weights{};
  std::array<float, 2 * BloomComponent::MAX_SAMPLE_COUNT> offsets{};
  // The count must not exceed MAX_SAMPLE_COUNT, or the spans would run past the arrays;
  // SampleCount caps it.
  const size_t n = static_cast<size_t>(c.samples);
  BloomComponent::ComputeBlur(c.samples, dx, dy, std::span<float>(weights.data(), n),
                              std::span<float>(offsets.data(), 2 * n));
  c.params.SampleWeights(*c.blur).SetValue(std::span<const float>(weights.data(), n));
  c.params.SampleOffsets(*c.blur).SetValue(std::span<const float>(offsets.data(), 2 * n));
}

// Draws `source` stretched over the current target through `effect`, opaque.
void Pass(GraphicsDevice* device, Effect* effect, const Texture2D* source) {
  // Draws into whatever target is current, so the caller sets the target first.
  RenderTools::SetSpriteMatrix(effect, device);
  SpriteTools::BeginOpaque(effect);
  RenderTools::DrawFull(source, device, Color::White());
  SpriteTools::End();
}

}  // namespace

void BloomComponent::Init(ContentManager* content, BloomContent& into) {
  into.extract = RenderTools::TryLoadEffect(content, "fx/bloom/BloomExtract");
  into.combine = RenderTools::TryLoadEffect(content, "fx/bloom/BloomCombine");
  RenderTools::TryLoadEffect(content, "fx/bloom/RedBloomCombine");
  into.blur = RenderTools::TryLoadEffect(content, "fx/bloom/GaussianBlur");
  into.samples = SampleCount(into.blur);
}

void BloomComponent::CreateTargs(GraphicsDevice* device, int width, int height) {
  Program().device = device;
  // Integer halves: 1920 x 1080 gives 960 x 540, and a width of 1281 gives 640.
  for (auto& t : Program().targ) RenderTools::EnsureTarget(t, device, width / 2, height / 2);
}

void BloomComponent::ReleaseTargs() {
  for (auto& t : Program().targ) t.reset();
  Program().device = nullptr;
}

RenderTarget2D* BloomComponent::Target(int i) { return i >= 0 && i < 2 ? Program().targ[i].get() : nullptr; }

// With theta 4, G(0) is about 0.199 and G(4) about 0.121. The constant factor cancels when
// ComputeBlur divides by the total, so only the ratios shape the blur.
float BloomComponent::Gaussian(float n) {
  const float theta = BLUR_THETA;
  return std::exp(-(n * n) / (2 * theta * theta)) / std::sqrt(2 * 3.14159265358979f * theta);
}

// Searches the effect's source text for the name followed by a bracket and a number:
// "SampleWeights[15]" gives 15.
int BloomComponent::SampleCount(const Effect* blur) {
  if (!blur) return DEFAULT_SAMPLE_COUNT;
  const std::string& src = blur->Source();
  const std::string key = "SampleWeights";
  for (size_t at = src.find(key); at != std::string::npos; at = src.find(key, at + key.size())) {
    size_t i = at + key.size();
    while (i < src.size() && (src[i] == ' ' || src[i] == '\t')) ++i;
    if (i >= src.size() || src[i] != '[') continue;
    // An index such as [i] parses as 0, so the search moves on to the next mention.
    const long n = std::strtol(src.c_str() + i + 1, nullptr, 10);
    if (n > 0) return static_cast<int>(std::min<long>(n, MAX_SAMPLE_COUNT));
  }
  return DEFAULT_SAMPLE_COUNT;
}

void BloomComponent::ComputeBlur(int n, float dx, float dy, std::span<float> weights, std::span<float> offsets) {
  // Cut to what both spans can hold: 15 weights with room for 20 offsets leaves 10 taps.
  n = std::min({n, static_cast<int>(weights.size()), static_cast<int>(offsets.size() / 2)});
  if (n <= 0) return;
  weights[0] = Gaussian(0);
  offsets[0] = 0;
  offsets[1] = 0;
  float total = weights[0];
  // Pairs while both taps fit (an even count leaves its last tap without a
  // partner: it takes no weight).
  int k = 0;
  // For n = 15 the pairs are (1, 2) to (13, 14); for n = 4 only (1, 2) fits and tap 3 is zeroed
  // below.
  for (; 2 * k + 2 < n; ++k) {
    const float w = Gaussian(static_cast<float>(k + 1));
    // Distances are 1.5, 3.5, 5.5 and so on, two texels further per pair.
    const float o = 2 * static_cast<float>(k) + 1.5f;
    const size_t a = static_cast<size_t>(2 * k + 1), b = static_cast<size_t>(2 * k + 2);
    weights[a] = w;
    weights[b] = w;
    offsets[2 * a] = dx * o;
    offsets[2 * a + 1] = dy * o;
    offsets[2 * b] = -dx * o;
    offsets[2 * b + 1] = -dy * o;
    total += 2 * w;
  }
  for (int i = 1 + 2 * k; i < n; ++i) {
    weights[static_cast<size_t>(i)] = 0;
    offsets[static_cast<size_t>(2 * i)] = 0;
    offsets[static_cast<size_t>(2 * i + 1)] = 0;
  }
  // total counted each pair twice, so the weights now sum to 1 and the blur keeps the brightness.
  for (int i = 0; i < n; ++i) weights[static_cast<size_t>(i)] /= total;
}

void BloomComponent::Draw(RenderTarget2D* goal, Texture2D* scene, Texture2D* light) {
  BloomProgram& s = Program();
  BloomContent& c = Content();
  GraphicsDevice* device = s.device;
  if (!device || !scene || !SpriteTools::State().sprite) return;
  if (!c.extract || !c.combine || !c.blur || !s.targ[0] || !s.targ[1]) {
    // No bloom: the scene goes to the goal as it is.
    device->SetRenderTarget(goal);
    SpriteTools::BeginOpaque();
    RenderTools::DrawFull(scene, device, Color::White());
    SpriteTools::End();
    return;
  }
  const BloomParamsState& bloom = BloomParams::State();
  // Bright pass.
  device->SetRenderTarget(s.targ[0].get());
  c.params.BloomThreshold(*c.extract).SetValue(bloom.bloomThreshhold);
  Pass(device, c.extract, scene);
  // Blur, horizontal then vertical.
  device->SetRenderTarget(s.targ[1].get());
  // The step is one texel of the target being read: 1 / 960 for a width of 960.
  SetBlur(c, 1.0f / static_cast<float>(s.targ[0]->Width()), 0);
  Pass(device, c.blur, s.targ[0].get());
  device->SetRenderTarget(s.targ[0].get());
  SetBlur(c, 0, 1.0f / static_cast<float>(s.targ[1]->Height()));
  Pass(device, c.blur, s.targ[1].get());
  // Combine.
  device->SetRenderTarget(goal);
  EffectParameterCollection& p = c.combine->Parameters;
  p["BloomIntensity"].SetValue(bloom.bloomIntensity);
  p["BaseIntensity"].SetValue(bloom.bloomBase);
  p["BloomSaturation"].SetValue(bloom.bloomSat);
  p["BaseSaturation"].SetValue(bloom.baseSat);
  p["BloomVignette"].SetValue(bloom.bloomVignette);
  p["floorVal"].SetValue(bloom.floorValue);
  p["lightFac"].SetValue(bloom.lightFac);
  p["lightBlue"].SetValue(bloom.lightBlue);
  p["lightRed"].SetValue(bloom.lightRed);
  p["lightThresh"].SetValue(bloom.lightThresh);
  p["lightDesat"].SetValue(bloom.lightDesat);
  p["darkBlur"].SetValue(bloom.darkBlur);
  p["BaseTexture"].SetValue(scene);
  p["LightTexture"].SetValue(light);
  // Tells the effect whether LightTexture is bound, as light may be null.
  p["hasLight"].SetValue(light != nullptr);
  Pass(device, c.combine, s.targ[0].get());
  // Unbound after the pass, so the effect does not hold on to targets that are drawn into again
  // next frame.
  p["BaseTexture"].SetValue(static_cast<Texture2D*>(nullptr));
  p["LightTexture"].SetValue(static_cast<Texture2D*>(nullptr));
}
