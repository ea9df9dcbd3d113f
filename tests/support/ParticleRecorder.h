#pragma once
// A particle behaviour for tests that look at what was spawned rather than
// at how a particle type behaves: it keeps every spawn argument in the record
// and lives for one second. RecordedTypes installs it over the types under
// test and puts the real behaviours back afterwards.
#include <array>
#include <initializer_list>
#include <vector>

#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"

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

// Puts a ParticleRecorder over `types` for its lifetime.
class RecordedTypes {
 public:
  explicit RecordedTypes(std::initializer_list<int> types) : types_(types) {
    for (int t : types_) {
      saved_[static_cast<size_t>(t)] = ParticleCatalog::State().particle[static_cast<size_t>(t)];
      ParticleCatalog::State().particle[static_cast<size_t>(t)] = &recorder_;
    }
  }
  ~RecordedTypes() {
    for (int t : types_) ParticleCatalog::State().particle[static_cast<size_t>(t)] = saved_[static_cast<size_t>(t)];
  }
  RecordedTypes(const RecordedTypes&) = delete;
  RecordedTypes& operator=(const RecordedTypes&) = delete;

 private:
  std::vector<int> types_;
  ParticleRecorder recorder_;
  std::array<BaseParticle*, ParticleCatalog::TOTAL_PARTICLES> saved_{};
};
