// The particle update pass with every pool full: 6,144 records ageing and
// moving through their behaviours each frame, with a steady churn of
// particles dying and being spawned again. Reports particles updated per
// microsecond and the heap allocations per frame (expected 0).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "character/CharMgr.h"
#include "core/DebugMgr.h"
#include "core/Game1.h"
#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "tests/support/AllocCounter.h"


namespace {

using PM = ParticleManager;

// A short-lived particle that trims for crowding, like the library's smoke
// and sparks.
class Puff : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    p.loc = loc;
    p.traj = traj;
    p.owner = owner;
    p.frame = size;
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
  }
  void Update(Particle& p, float frameTime) override {
    TrimFrame(p);
    p.traj.Y += 100 * frameTime;
    BaseParticle::Update(p, frameTime);
  }
};

void Fill(int frame) {
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) {
    int i = 0;
    while (PM::AddParticle(pool, ParticleCatalog::SMOKE, Vector2(static_cast<float>(i), 0), Vector2(10, -20),
                           0.5f + static_cast<float>((i + frame) % 60) / 20, 0, 0, (i * 7) % 130) >= 0)
      ++i;
  }
}

void BM_ParticleUpdateFullPools(benchmark::State& state) {
  Puff puff;
  DebugMgr::Reset();
  Game1::frameTime = 1.0f / 60.0f;
  CharMgr::Init();
  for (int c = 0; c < CharMgr::MAX_CHARS; c += 2) {
    CharMgr::character[c].exists = true;
    CharMgr::character[c].update.slowTime = c % 4 ? 1e9f : 0;  // a quarter in hit-stop
  }
  ParticleCatalog::Init();
  ParticleCatalog::particle[ParticleCatalog::SMOKE] = &puff;
  PM::Init();
  Fill(0);
  long long records = 0;
  for (const ParticleList& l : PM::particleList) records += l.totalParticles;

  const AllocScope allocScope;
  long long frames = 0;
  for (auto _ : state) {
    PM::UpdateParticles();
    state.PauseTiming();
    Fill(static_cast<int>(frames));  // top the pools up again
    state.ResumeTiming();
    ++frames;
  }
  const long long allocs = allocScope.Count();
  state.counters["records"] = static_cast<double>(records);
  state.counters["per_particle_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * records,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;

  PM::Reset();
  ParticleCatalog::Init();
  CharMgr::Shutdown();
}
BENCHMARK(BM_ParticleUpdateFullPools)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
