// An effect file (fx/*.glsl) over arbitrary text: the split into the vertex
// and fragment stages that the OpenGL backend compiles, and the bloom blur's
// sample count read from the file's "SampleWeights" array with the gaussian
// taps built from it.
//
// The split is plain C++ in the SDL backend's folder, which fuzz builds leave
// out, so the target compiles it itself (as xact_banks does the bank checks).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Effect.h"
#include "platform/sdl/EffectStages.cpp"
#include "render/BloomComponent.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Lines whose text, after blanks, starts with `word`.
int CountLines(const std::string& text, const std::string& word) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, word.size(), word) == 0) ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);

  std::string vertex, fragment, error;
  if (glsl::SplitStages(source, &vertex, &fragment, &error)) {
    // Each stage is compiled as GLSL 330: the file's own #version lines are
    // blanked and the stage marks consumed, whatever else the text holds.
    Check(vertex.starts_with("#version 330 core\n") && fragment.starts_with("#version 330 core\n"));
    Check(CountLines(vertex, "#version") == 1 && CountLines(fragment, "#version") == 1);
    // Nothing grows out of proportion: the text before the stages goes into
    // both, plus a #line mark per stage line and the fixed wrapping.
    size_t lines = 1;
    for (char c : source) lines += c == '\n';
    Check(vertex.size() + fragment.size() <= 2 * (source.size() + 16 * lines) + 1024);
  } else {
    Check(!error.empty());
  }

  // The blur reads its tap count from the file; no device is needed for that.
  Effect blur(nullptr, "fx/bloom/GaussianBlur", source);
  const int n = BloomComponent::SampleCount(&blur);
  Check(n >= 1 && n <= BloomComponent::MAX_SAMPLE_COUNT);
  std::vector<float> weights(static_cast<size_t>(n)), offsets(2 * static_cast<size_t>(n));
  BloomComponent::ComputeBlur(n, 1.0f / 640.0f, 0.0f, weights, offsets);
  float sum = 0;
  for (float w : weights) {
    Check(std::isfinite(w) && w >= 0 && w <= weights[0]);
    sum += w;
  }
  Check(std::fabs(sum - 1.0f) < 1e-4f);
  for (float o : offsets) Check(std::isfinite(o));
  return 0;
}
