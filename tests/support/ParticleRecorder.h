#pragma once
// A particle behaviour for tests that look at what was spawned rather than
// at how a particle type behaves: it keeps every spawn argument in the record
// and lives for one second.
#include "particles/BaseParticle.h"
#include "particles/Particle.h"

class ParticleRecorder : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    p.loc = loc;
    p.traj = traj;
    p.size = size;
    p.rotation = rotation;
    p.flags = flags;
    p.owner = owner;
    p.frame = 1;
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
  }
};
