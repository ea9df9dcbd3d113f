#pragma once
// The eight particle pools.
#include "platform/math/Vector.h"

class ParticleManager {
 public:
  // Spawning into pools 0..7: the slot index, or -1 when the pool is full
  // (the particle is dropped).
  static int AddBackSubtractiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                        int owner);
  static int AddBackNormalParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                   int owner);
  static int AddBackAdditiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                     int owner);
  static int AddSubtractiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                    int owner);
  static int AddNormalParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);
  static int AddAdditiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                 int owner);
  static int AddBackRefractParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                    int owner);
  static int AddRefractParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                int owner);
  static void Init();
  static void Update();
};
