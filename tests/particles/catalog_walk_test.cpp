// The whole particle catalogue, type by type: each one spawns, runs and
// draws for ten seconds of game time with and without an owner, and leaves
// every record it does not own exactly as it found it. No type is left on
// the base behaviour that does nothing.
#include <set>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

// Types that may outlive ten seconds: coins waiting to be picked up and
// a boulder's 30 s roll.
const std::set<int> kMayLast = {PC::GOLD, PC::BOULDER};

// A record that stays exactly as it was put: what the walked type must not
// change.
class Sentinel : public BaseParticle {
 public:
  void Init(Particle& p, Vector2, Vector2, float, float, int, int) override { p.exists = true; }
  void Update(Particle&, float) override {}
};

auto Fields(const Particle& p) {
  return std::make_tuple(p.exists, p.type, p.loc.X, p.loc.Y, p.traj.X, p.traj.Y, p.size, p.frame, p.rotation, p.owner,
                         p.flags, p.face, p.grounded, p.rDir, p.aux, p.ownerSerial, p.targSerial);
}

class CatalogWalk : public FxTest {
 protected:
  // Every other slot of the first 40 of each pool holds a sentinel of type
  // `kind`; answers the slots taken.
  std::vector<std::pair<Particle*, Particle>> PlaceSentinels(int kind) {
    std::vector<std::pair<Particle*, Particle>> out;
    for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) {
      std::vector<Particle*> made;
      for (int i = 0; i < 40; ++i) {
        Particle* s = fx::Spawn(pool, kind, Vector2(), Vector2(), 0, 0, 0, -1);
        if (!s) break;
        made.push_back(s);
      }
      for (size_t i = 0; i < made.size(); ++i) {
        Particle& s = *made[i];
        if (i % 2 == 1) {
          s.exists = false;
          continue;
        }
        s.loc = Vector2(static_cast<float>(i), static_cast<float>(pool));
        s.traj = Vector2(3, 4);
        s.size = 5;
        s.frame = 999;
        s.rotation = 0.5f;
        s.flags = 77;
        s.face = 1;
        s.rDir = 2;
        s.aux = static_cast<int>(i);
        out.emplace_back(&s, s);
      }
    }
    return out;
  }
};

TEST_F(CatalogWalk, EveryTypeRunsTenSecondsAndTouchesOnlyItsOwnRecords) {
  HeadlessSprites sprites(false);
  Sentinel sentinel;
  for (int type = 0; type < PC::TOTAL_PARTICLES; ++type) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    ParticleCatalog::Init();
    // No type keeps the base behaviour: every one of them is an effect.
    const BaseParticle& behaviour = PC::Get(type);
    ASSERT_FALSE(typeid(behaviour) == typeid(BaseParticle)) << "a placeholder";
    const int kind = type == PC::GUIDE_DOOR_BIT ? PC::GUIDE_DOOR : PC::GUIDE_DOOR_BIT;
    int spawned = 0;
    for (bool owned : {false, true}) {
      SCOPED_TRACE(owned ? "with an owner" : "without an owner");
      NewWorld();
      ParticleCatalog::Init();
      Character& hero = Player0(Vector2(1300, 1000));
      Character& caster = Foe(Vector2(900, 1000));
      caster.charAI.targetIdx = hero.ID;
      ParticleCatalog::State().particle[static_cast<size_t>(kind)] = &sentinel;
      const auto sentinels = PlaceSentinels(kind);
      Particle* p =
          fx::Spawn(PM::FORE_ADD, type, Vector2(1000, 950), Vector2(200, -100), 1, 0.3f, 0, owned ? caster.ID : -1);
      if (!p) continue;
      ++spawned;
      bool died = false;
      for (int frame = 0; frame < 600; ++frame) {
        Run(1);
        died = died || !p->exists || p->type != type;
        if (frame % 5 == 0) sprites.CountFrame();
      }
      if (kMayLast.count(type) == 0) {
        EXPECT_TRUE(died);
      }
      for (const auto& [slot, was] : sentinels) {
        EXPECT_TRUE(Fields(*slot) == Fields(was)) << "pool " << slot->particleType << " slot " << slot->ID;
      }
    }
    EXPECT_GT(spawned, 0);
  }
}

}  // namespace
}  // namespace fxtest
