// The melee hit carrier: one update, its facing, and the spent charge of
// a charged attack.
#include "character/Character.h"
#include "tests/particles/ParticleFixture.h"

namespace particletest {
namespace {

using PM = ParticleManager;

TEST_F(ParticleTest, HitLivesOneUpdateAndSpendsTheOwnersCharge) {
  struct Case {
    int pool;
    float trajX;
    int owner;
    float charge;
    int face;
  } cases[] = {
      {PM::FORE_NORMAL, 300, 2, 0.9f, 1},  // charge above 0.8: "bass" and a quake
      {PM::FORE_ADD, -300, 2, 0.5f, 0},
      {PM::FORE_NORMAL, 0, 2, 0, 0},
      {PM::FORE_ADD, 10, -1, 0, 1},
      {PM::FORE_NORMAL, 10, CharMgr::MAX_CHARS, 0, 1},  // an owner outside the pool is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.trajX << " owner " << c.owner);
    World::Reset();
    if (c.owner >= 0 && c.owner < CharMgr::MAX_CHARS) {
      CharMgr::State().character[c.owner].exists = true;
      CharMgr::State().character[c.owner].script.chargeVal = c.charge;
    }
    const int slot =
        PM::AddParticle(c.pool, ParticleCatalog::HIT, Vector2(50, 60), Vector2(c.trajX, 0), 1, 0.3f, 42, c.owner);
    ASSERT_EQ(slot, 0);
    const Particle& p = At(c.pool, slot);
    EXPECT_EQ(p.face, c.face);
    EXPECT_EQ(p.flags, 42);
    EXPECT_EQ(p.owner, c.owner);
    EXPECT_EQ(p.loc, Vector2(50, 60));
    EXPECT_TRUE(p.exists);
    PM::UpdateParticles();
    EXPECT_FALSE(p.exists);
    EXPECT_EQ(p.loc, Vector2(50, 60));  // resolved where it was spawned
    if (c.owner >= 0 && c.owner < CharMgr::MAX_CHARS) {
      EXPECT_EQ(CharMgr::State().character[c.owner].script.chargeVal, 0);
    }
  }
}

}  // namespace
}  // namespace particletest
