#pragma once
// Shared pieces of the particle tests: fresh pools, the character pool for
// owners, and a probe behaviour installed in the catalogue that records what
// the pools hand it.
#include <gtest/gtest.h>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "character/CharMgr.h"
#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "world/World.h"

namespace particletest {

constexpr float kDt = 1.0f / 60.0f;

// A behaviour with the base update and a set life, optionally trimming for
// crowding, and drawing cell 0 at its location.
class Probe : public BaseParticle {
 public:
  float life = 10;
  bool trim = false;
  // The record as Init received it, before the probe touched it.
  Particle seen;
  int inits = 0;
  int updates = 0;

  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    seen = p;
    ++inits;
    p.loc = loc;
    p.traj = traj;
    p.size = size;
    p.rotation = rotation;
    p.flags = flags;
    p.owner = owner;
    p.frame = life;
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
  }
  void Update(Particle& p, float frameTime) override {
    ++updates;
    if (trim) TrimFrame(p, frameTime);
    BaseParticle::Update(p, frameTime);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawFromTexture(dc, p.loc, 0, 1.0f, p.rotation, 1, 1, 1, 1);
  }
};

class ParticleTest : public ::testing::Test {
 protected:
  // The probe answers for this id in place of its own behaviour.
  static constexpr int kProbe = ParticleCatalog::DUST;
  static constexpr int kTrimmer = ParticleCatalog::ASH;
  // This id answers with the plain base behaviour, which sets no life.
  static constexpr int kLifeless = ParticleCatalog::SMASH_DUST;

  void SetUp() override {
    FrameClock::State().frameTime = kDt;
    ParticleCatalog::Init();
    ParticleManager::Init();
    trimmer_.trim = true;
    ParticleCatalog::State().particle[kProbe] = &probe_;
    ParticleCatalog::State().particle[kTrimmer] = &trimmer_;
    ParticleCatalog::State().particle[kLifeless] = &lifeless_;
  }
  void TearDown() override { WorldReset::Unload(); }

  static ParticleList& Pool(int pool) { return ParticleManager::State().particleList[static_cast<size_t>(pool)]; }
  static Particle& At(int pool, int slot) { return Pool(pool).particle[static_cast<size_t>(slot)]; }

  // The test's own world: fresh for each test and dropped after it.
  OwnProgram program_;
  OwnWorld ownWorld_;
  Probe probe_;
  Probe trimmer_;
  BaseParticle lifeless_;
};

}  // namespace particletest
