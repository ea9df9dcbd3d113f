#pragma once
// The pieces of the frame-trigger tests: the particle pools, poses of the
// hero's definition holding trigger parts, the two kinds of trigger pass and
// the live particles of a pool.
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/FrameClock.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "tests/character/CharFixture.h"
#include "tests/support/ParticleRecorder.h"

namespace chartest {

class TrigTest : public CharTest {
 protected:
  // Particles of `recorded` keep their spawn arguments.
  void SetUpTrigs(std::initializer_list<int> recorded) {
    CharTest::SetUp();
    ParticleCatalog::Init();
    ParticleManager::Init();
    recorded_ = std::make_unique<RecordedTypes>(recorded);
  }
  void TearDown() override {
    recorded_.reset();
    CharTest::TearDown();
  }

  CharDef& HeroDef() { return CharDefMgr::State().charDefList[0]; }
  // Pose `idx` of the hero's definition with one trigger part per id, at
  // (20, -50) from the feet.
  Frame& TrigPose(int idx, std::initializer_list<int> ids) {
    AddPose(HeroDef(), idx);
    Frame& f = *HeroDef().frame[static_cast<size_t>(idx)];
    for (int t : ids) {
      Part& p = f.part[static_cast<size_t>(f.parts++)];
      p.idx = 1000 + t;
      p.location = Vector2(20, -50);
    }
    return f;
  }
  static void KeyframeEnd(Character& c, int pose) {
    c.trigs.UpdateTrigs(c.loc, 1, c.face, pose, &c, c.ID, c.trigs.trigDelta, FrameClock::State().frameTime);
  }
  static void Tick(Character& c, int pose) {
    c.trigs.UpdateTrigs(c.loc, 1, c.face, pose, &c, c.ID, true, -1, 0, c.trigs.trigDelta,
                        FrameClock::State().frameTime);
  }
  static std::vector<Particle*> Live(int pool, int type) {
    std::vector<Particle*> out;
    for (Particle& p : ParticleManager::State().particleList[static_cast<size_t>(pool)].particle)
      if (p.exists && p.type == type) out.push_back(&p);
    return out;
  }

  std::unique_ptr<RecordedTypes> recorded_;
};

}  // namespace chartest
