#pragma once
// The bloom stage's parameters, part of the running program
// (base/BaseProgram.h). The colour grading writes them every frame and the
// bloom pass reads them; their start values leave the picture as drawn (no
// bloom added, the scene at full strength and saturation, no vignette or
// light).
struct BloomParamsState {
  float bloomThreshhold = 0.25f;
  float bloomIntensity = 0;
  float bloomBase = 1;
  float bloomSat = 1;
  float baseSat = 1;
  float bloomVignette = 0;
  float floorValue = 0;
  float lightFac = 0;
  float lightBlue = 0;
  float lightRed = 0;
  float lightThresh = 0;
  float lightDesat = 0;
  float darkBlur = 0;
  bool operator==(const BloomParamsState&) const = default;
};

struct BloomParams {
  // The current program's parameters (base/BaseProgram.cpp).
  static BloomParamsState& State();
};
