// The render passes' own arithmetic and their targets: the upside-down turn,
// the bloom's gaussian taps and the size of the blur read from the effect,
// the character effects' value curves and tables, and the targets following
// the screen size.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "character/draw/CharEffects.h"
#include "menu/BossToast.h"
#include "platform/Backend.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "render/BloomComponent.h"
#include "render/GameRender.h"
#include "render/MapBlood.h"
#include "render/RefractDraw.h"
#include "render/Water.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace {

constexpr float kPi = 3.14159265358979f;

TEST(RenderPasses, TheWorldTurnsUpsideDownAsTheCharacterFalls) {
  struct Case {
    // Dividing pi out keeps the table readable: -1 is a half turn, the world fully upside down.
    float y, turns;  // expected rotation in units of pi
  };
  // The rows pin a linear ramp from y = 49,900 to 52,000, flat on both sides: 51,000 is 1,100 into
  // its 2,100, so -0.524 of pi. The NAN row passes only if the function returns a real 0, since a
  // NaN result fails every comparison.
  const Case cases[] = {
      {0, 0}, {49900, 0}, {51000, -1100.0f / 2100.0f}, {52000, -1}, {60000, -1}, {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(GameRender::UpsideDownRotation(c.y), c.turns * kPi, 1e-5f) << c.y;
  // About -0.52 pi at 51,000.
  EXPECT_NEAR(GameRender::UpsideDownRotation(51000) / kPi, -0.52f, 0.005f);
}

TEST(RenderPasses, BlurTapsAreASymmetricGaussianSummingToOne) {
  constexpr int n = 15;
  const float dx = 1.0f / 480;
  // One weight per tap, but two floats per offset: tap i has its x at o[2 * i] and its y at o[2 *
  // i + 1].
  std::array<float, n> w{};
  std::array<float, 2 * n> o{};
  BloomComponent::ComputeBlur(n, dx, 0, w, o);
  EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(o[0], 0);
  EXPECT_FLOAT_EQ(o[1], 0);
  // Tap 0 is the centre; the other 14 come in mirrored pairs, (1, 2), (3, 4) and so on to (13,
  // 14). For k = 0 the pair sits at +1.5 dx and -1.5 dx and weighs exp(-1/32), about 0.969 of the
  // centre. Dividing by w[0] cancels the scaling that makes the sum one.
  for (int k = 0; k < n / 2; ++k) {
    const size_t a = static_cast<size_t>(2 * k + 1), b = a + 1;
    EXPECT_FLOAT_EQ(w[a], w[b]) << k;
    EXPECT_NEAR(o[2 * a], (2 * k + 1.5f) * dx, 1e-7f) << k;
    EXPECT_NEAR(o[2 * b], -(2 * k + 1.5f) * dx, 1e-7f) << k;
    EXPECT_FLOAT_EQ(o[2 * a + 1], 0);
    // Each pair weighs G(k + 1) relative to the centre's G(0).
    EXPECT_NEAR(w[a] / w[0], std::exp(-float((k + 1) * (k + 1)) / 32.0f), 1e-5f) << k;
  }
  // Vertical steps go to y only.
  BloomComponent::ComputeBlur(n, 0, 0.5f, w, o);
  EXPECT_FLOAT_EQ(o[2], 0);
  // Tap 1 is the first of its pair, so its y is 1.5 steps of 0.5, which is 0.75.
  EXPECT_FLOAT_EQ(o[3], 1.5f * 0.5f);
  // One tap is the picture itself; an even count leaves its last tap unused.
  std::array<float, 4> w4{};
  std::array<float, 8> o4{};
  // The spans are cut down to one weight and one x, y pair because the full arrays have room for
  // four taps.
  BloomComponent::ComputeBlur(1, dx, 0, std::span<float>(w4.data(), 1), std::span<float>(o4.data(), 2));
  EXPECT_FLOAT_EQ(w4[0], 1);
  // Four taps hold the centre and one whole pair, so the fourth has no partner. The three used
  // weigh about 0.340, 0.330 and 0.330.
  BloomComponent::ComputeBlur(4, dx, 0, w4, o4);
  EXPECT_FLOAT_EQ(w4[3], 0);
  EXPECT_NEAR(w4[0] + w4[1] + w4[2], 1.0f, 1e-6f);
}

class HeadlessDevice : public ::testing::Test {
 protected:
  void SetUp() override { headless_.emplace(HeadlessDeviceOptions{.spriteTools = false}); }
  void TearDown() override {
    // The targets live in static state that outlasts a test, so they are released here while their
    // device still exists. This also runs for tests that created none, and a second time after a
    // test that released them itself, so ReleaseTargs must accept both.
    GameRender::ReleaseTargs();
    headless_.reset();
  }
  std::optional<HeadlessDeviceScope> headless_;
};

TEST_F(HeadlessDevice, TheBlurTakesItsTapCountFromTheEffect) {
  struct Case {
    const char* source;
    int taps;
  };
  // The count is the declared size of the SampleWeights array. The second row puts
  // SampleOffsets[18] first and a space before [9], so neither the first bracket in the source nor
  // an exact "SampleWeights[" will do. A missing size or declaration gives the default, and 999 is
  // capped at the maximum.
  const Case cases[] = {
      {"uniform float SampleWeights[15];\nuniform float SampleOffsets[30];", 15},
      {"uniform float SampleOffsets[18];\nuniform float SampleWeights [9];", 9},
      {"uniform float SampleWeights;", BloomComponent::DEFAULT_SAMPLE_COUNT},
      {"uniform float SampleWeights[999];", BloomComponent::MAX_SAMPLE_COUNT},
      {"", BloomComponent::DEFAULT_SAMPLE_COUNT},
  };
  for (const Case& c : cases) {
    Effect e(headless_->Device(), "blur", std::string(c.source) + "\n#pragma stage vertex\n#pragma stage fragment\n");
    EXPECT_EQ(BloomComponent::SampleCount(&e), c.taps) << c.source;
  }
  EXPECT_EQ(BloomComponent::SampleCount(nullptr), BloomComponent::DEFAULT_SAMPLE_COUNT);
}

// Every target of the passes, with the size it should have for a screen of
// w x h.
std::vector<std::pair<const Texture2D*, std::pair<int, int>>> AllTargets(int w, int h) {
  // The pointers are read anew at each call, so call this again after CreateTargs or ReleaseTargs.
  // Bloom and water work at half size, 160 x 90 for a 320 x 180 screen. A new target needs a row
  // here to be covered by the test below.
  return {
      {GameRender::Program().backTarg, {w, h}},
      {GameRender::Program().auxTarg, {w, h}},
      {GameRender::Program().mainTarg, {w, h}},
      {GameRender::Program().lightTarg, {w, h}},
      {GameRender::Program().sceneTarg, {w, h}},
      {GameRender::Program().toastTarg, {w, h}},
      {BossToast::Content().toastTarg, {w, h}},
      {BloomComponent::Target(0), {w / 2, h / 2}},
      {BloomComponent::Target(1), {w / 2, h / 2}},
      {Water::Target(), {w / 2, h / 2}},
      {RefractDraw::Target(), {w, h}},
      {MapBlood::MapTarg(0), {w, h}},
      {MapBlood::MapTarg(1), {w, h}},
      {MapBlood::DropTarg(0), {w, h}},
      {MapBlood::DropTarg(1), {w, h}},
  };
}

TEST_F(HeadlessDevice, EveryTargetFollowsTheScreenSize) {
  GameRender::CreateTargs(headless_->Device(), 320, 180);
  std::vector<const Texture2D*> first;
  for (const auto& [t, size] : AllTargets(320, 180)) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), size.first);
    EXPECT_EQ(t->Height(), size.second);
    first.push_back(t);
  }
  // The same size keeps the targets.
  GameRender::CreateTargs(headless_->Device(), 320, 180);
  const auto same = AllTargets(320, 180);
  // Equal addresses while the first targets are still held show that nothing was re-created.
  for (size_t i = 0; i < same.size(); ++i) EXPECT_EQ(same[i].first, first[i]) << i;
  // A new size re-creates every one before the next draw.
  GameRender::CreateTargs(headless_->Device(), 640, 360);
  // Only sizes are compared this time: a new target may land at a freed one's address, so the
  // pointers would prove nothing.
  for (const auto& [t, size] : AllTargets(640, 360)) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), size.first);
    EXPECT_EQ(t->Height(), size.second);
  }
  GameRender::ReleaseTargs();
  // The size passed is irrelevant, as only the pointers are checked: release must null them all,
  // not just free them.
  for (const auto& [t, size] : AllTargets(1, 1)) EXPECT_EQ(t, nullptr);
}

TEST(CharEffectValues, DyingCurves) {
  // Glowing death: (val - 1) x 5 below 1.1, then 0.5 + (val - 1.1).
  const std::pair<float, float> glow[] = {{0.9f, -0.5f}, {1.0f, 0}, {1.05f, 0.25f}, {1.1f, 0.5f}, {1.4f, 0.8f}};
  for (auto [val, want] : glow) EXPECT_NEAR(CharEffects::GlowingDeathVal(val), want, 1e-5f) << val;
  // Tint: (1.05 - f) / 0.05 below 1.05 (else 0), minus (f - 1) / 10.
  const std::pair<float, float> tint[] = {{1.0f, 1.0f}, {1.02f, 0.598f}, {1.05f, -0.005f}, {1.5f, -0.05f}};
  for (auto [f, want] : tint) EXPECT_NEAR(CharEffects::TintValue(f), want, 1e-4f) << f;
}

TEST(CharEffectValues, WeaponGradientsAndElements) {
  struct Case {
    int type, idx;
    float start, end;
  };
  // The type picks the base range and idx scales both ends. Type 2 starts from 50 to 150: idx 2
  // takes 0.67 of it, 33.5 to 100.5, and idx 3 takes half, 25 to 75. In these rows idx 4, 5 and 7
  // also scale by 0.67, idx 6 by half, and 0, 1 and 9 leave the range whole.
  const Case cases[] = {
      {2, 0, 50, 150},  {4, 1, 150, 200},          {5, 0, 150, 200},      {7, 0, 150, 200},
      {12, 0, 150, 200}, {1, 0, 50, 100},          {3, 9, 50, 100},       {2, 2, 33.5f, 100.5f},
      {4, 4, 100.5f, 134}, {0, 5, 33.5f, 67},      {0, 7, 33.5f, 67},     {2, 3, 25, 75},
      {12, 6, 75, 100},
  };
  for (const Case& c : cases) {
    float s = 0, e = 0;
    CharEffects::WeaponGradient(c.type, c.idx, s, e);
    EXPECT_NEAR(s, c.start, 1e-3f) << c.type << " " << c.idx;
    EXPECT_NEAR(e, c.end, 1e-3f) << c.type << " " << c.idx;
  }
  struct Elem {
    int type;
    float color[3], haze[3];
  };
  // Types 10 and 0 share one look; the other rows each have their own.
  const Elem elems[] = {
      {8, {1.2f, 1, 0.5f}, {1, -0.5f, -0.5f}},       {9, {0.25f, 0.25f, 0.25f}, {0, 0, 1}},
      {11, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.25f, -0.5f}}, {12, {0.7f, 0.7f, 0.7f}, {2, 1, 0}},
      {13, {-0.5f, -0.5f, -0.5f}, {0.25f, -0.5f, 0.25f}}, {10, {2, 2, 2}, {1, -1, -1}},
      {0, {2, 2, 2}, {1, -1, -1}},
  };
  for (const Elem& el : elems) {
    // These start uninitialised, so ElementLook has to write all three values of both arrays for
    // every type.
    float c[3], h[3];
    CharEffects::ElementLook(el.type, c, h);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(c[i], el.color[i]) << el.type;
      EXPECT_FLOAT_EQ(h[i], el.haze[i]) << el.type;
    }
  }
}

}  // namespace
