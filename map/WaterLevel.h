#pragma once
// The water near the camera, as the frame's water pass finds it, and its
// wave phases. The water pass (render/Water.h) writes it; the world reads
// the level (footstep splashes, the ambient loops).
struct WaterState {
  // World y of the water surface, -1 when none is near.
  float waterLev = 3500;
  // World x of the water segment found (for the ambient loops).
  float waterX = 0;
  // Wave phases in [0, 1).
  float waterDelta = 0;
  float waterTheta = 0;
  bool operator==(const WaterState&) const = default;
};

class WaterLevel {
 public:
  // The current world's water.
  static WaterState& State();
};
