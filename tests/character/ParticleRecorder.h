#pragma once
// A stand-in behaviour that keeps every spawn argument in the record, for
// tests of what is spawned where: install it over the types under test and
// put the real behaviours back afterwards.
#include <array>
#include <initializer_list>
#include <vector>

#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "tests/support/ParticleRecorder.h"

namespace chartest {

// The shared recorder behaviour.
using Recorder = ::ParticleRecorder;

// Puts a Recorder over `types` for its lifetime.
class RecordedTypes {
 public:
  explicit RecordedTypes(std::initializer_list<int> types) : types_(types) {
    for (int t : types_) {
      saved_[static_cast<size_t>(t)] = ParticleCatalog::particle[static_cast<size_t>(t)];
      ParticleCatalog::particle[static_cast<size_t>(t)] = &recorder_;
    }
  }
  ~RecordedTypes() {
    for (int t : types_) ParticleCatalog::particle[static_cast<size_t>(t)] = saved_[static_cast<size_t>(t)];
  }
  RecordedTypes(const RecordedTypes&) = delete;
  RecordedTypes& operator=(const RecordedTypes&) = delete;

 private:
  std::vector<int> types_;
  Recorder recorder_;
  std::array<BaseParticle*, ParticleCatalog::TOTAL_PARTICLES> saved_{};
};

}  // namespace chartest
