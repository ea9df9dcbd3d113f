#pragma once
// The bloom: the last stage of a frame. The scene's bright parts are
// extracted into a half-size target, blurred there with a separable
// gaussian (horizontal then vertical), and combined with the scene and the
// light map into the goal (the screen when none).
//
// The parameters (BloomParams) are process-wide; the colour-grading
// presets set them every frame.
#include <memory>
#include <span>

#include "base/BloomParams.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/Texture2D.h"

class ContentManager;
class Effect;
class GraphicsDevice;

// The bloom's effects (null when missing: the scene goes through unbloomed)
// and the blur's tap count for its effect.
struct BloomContent {
  // The parameters set every frame, found once.
  struct Params {
    EffectParameterHandle SampleWeights{"SampleWeights"}, SampleOffsets{"SampleOffsets"};
    EffectParameterHandle BloomThreshold{"BloomThreshold"};
    bool operator==(const Params&) const = default;
  };
  Effect* extract = nullptr;
  Effect* combine = nullptr;
  Effect* blur = nullptr;
  int samples = 0;
  Params params;
  bool operator==(const BloomContent&) const = default;
};

// The two half-size targets and the device they are on (it must outlive
// them).
struct BloomProgram {
  GraphicsDevice* device = nullptr;
  std::unique_ptr<RenderTarget2D> targ[2];
  bool operator==(const BloomProgram&) const = default;
};

class BloomComponent : public BloomParams {
 public:
  // The current program's targets and the current content's effects.
  static BloomProgram& Program();
  static BloomContent& Content();

  // The blur's spread.
  static constexpr float BLUR_THETA = 4.0f;
  // The tap count used when the blur effect does not declare its array.
  static constexpr int DEFAULT_SAMPLE_COUNT = 15;
  static constexpr int MAX_SAMPLE_COUNT = 63;

  static void Init(ContentManager* content, BloomContent& into);
  // The two half-size targets (re-created when the size changed).
  static void CreateTargs(GraphicsDevice* device, int width, int height);
  static void ReleaseTargs();
  // Renders `scene` (with the light map `light`, may be null) into `goal`
  // (null: the back buffer).
  static void Draw(RenderTarget2D* goal, Texture2D* scene, Texture2D* light);

  // The number of elements of the "SampleWeights" array the effect's
  // program declares (DEFAULT_SAMPLE_COUNT when it declares none, at most
  // MAX_SAMPLE_COUNT).
  static int SampleCount(const Effect* blur);
  // The gaussian taps for n samples one step (dx, dy) apart: weights[n] and
  // offsets[2n] (x, y pairs). Tap 0 sits at the centre; taps 2k+1 and 2k+2
  // share the weight G(k + 1) at +-(2k + 1.5) steps (between two texels, so
  // linear filtering reads both); the weights sum to 1.
  static void ComputeBlur(int n, float dx, float dy, std::span<float> weights, std::span<float> offsets);
  static float Gaussian(float n);

  static RenderTarget2D* Target(int i);
};
