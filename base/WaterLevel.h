#pragma once
// The surface of the water near the camera, as the frame's water pass finds
// it: world y, -1 when no water is near. The water pass writes it; the
// world reads it (footstep splashes).
class WaterLevel {
 public:
  static inline float waterLev = 3500;
};
