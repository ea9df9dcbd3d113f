#pragma once
// The eight particle pools.
class ParticleManager {
 public:
  static void Init();
  static void Update();
};
