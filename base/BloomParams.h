#pragma once
// The bloom stage's parameters, process-wide. The colour grading writes
// them every frame and the bloom pass reads them; their start values leave
// the picture as drawn (no bloom added, the scene at full strength and
// saturation, no vignette or light).
struct BloomParams {
  static inline float bloomThreshhold = 0.25f;
  static inline float bloomIntensity = 0;
  static inline float bloomBase = 1;
  static inline float bloomSat = 1;
  static inline float baseSat = 1;
  static inline float bloomVignette = 0;
  static inline float floorValue = 0;
  static inline float lightFac = 0;
  static inline float lightBlue = 0;
  static inline float lightRed = 0;
  static inline float lightThresh = 0;
  static inline float lightDesat = 0;
  static inline float darkBlur = 0;

  // Restores the start values.
  static void ResetParameters() {
    bloomThreshhold = 0.25f;
    bloomIntensity = 0;
    bloomBase = 1;
    bloomSat = 1;
    baseSat = 1;
    bloomVignette = 0;
    floorValue = 0;
    lightFac = 0;
    lightBlue = 0;
    lightRed = 0;
    lightThresh = 0;
    lightDesat = 0;
    darkBlur = 0;
  }
};
