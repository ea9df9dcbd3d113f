// Firearms, scythes and summoned blades: what strikes and how often, what a
// wall or a character does to a shot, and the targets kept across frames.
#include "content/MonsterDef.h"
#include "particles/fx/FirearmFx.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

TEST_F(FxTest, PelletsNeverStrikeOnlyTheFlintShotFiredWithThemDoes) {
  Character& shooter = Foe(Vector2(800, 1000));
  Character& victim = Player0(Vector2(1000, 1000));
  const float hp = victim.hp;
  for (int i = 0; i < 15; ++i) {
    Particle& pellet = Add(PM::FORE_ADD, PC::MUZZLE_FLASH, Vector2(900, 950), Vector2(1500, 0), 0.5f, 0, 0, shooter.ID);
    pellet.grounded = true;  // how the blunderbuss marks its pellets
  }
  Run(30);
  EXPECT_EQ(Live(PM::FORE_ADD, PC::MUZZLE_FLASH), 0);
  EXPECT_EQ(Checks(), 0);
  EXPECT_EQ(victim.hp, hp);

  Particle& ball = Add(PM::FORE_NORMAL, PC::FLINT_SHOT, Vector2(900, 950), Vector2(1200, 0), 1, 0, 10, shooter.ID);
  FramesToDie(ball, 30);
  EXPECT_LT(victim.hp, hp);
}

TEST_F(FxTest, ABlunderShotThrowsThreeSparksOffAWallAndNoneOffACharacter) {
  struct Case {
    const char* name;
    bool wall;
    int sparks;
  } cases[] = {{"a character", false, 0}, {"a wall", true, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    ParticleCatalog::Init();
    Paint(0, 0, 99, 99, Map::COL_NONE);
    Character& shooter = Foe(Vector2(500, 1000));
    if (k.wall)
      Wall(1400, 600, 1500, 1100);
    else
      Player0(Vector2(1400, 1000));
    Counter& sparks = Count(PC::BLUNDER_BIT);
    // 0.4 s of flight: long past its early shedding of sparks.
    Particle& shot = Add(PM::FORE_ADD, PC::BLUNDER_SHOT, Vector2(1000, 950), Vector2(1000, 0), 1, 0, 0, shooter.ID);
    int atEnd = -1;
    for (int frame = 0; frame < 60 && shot.exists; ++frame) {
      const int before = sparks.spawns;
      Run(1);
      if (!shot.exists) atEnd = sparks.spawns - before;
    }
    ASSERT_FALSE(shot.exists);
    EXPECT_GT(shot.loc.X, 1300);  // it ended at the target, not of old age
    EXPECT_EQ(atEnd, k.sparks);
  }
}

TEST_F(FxTest, TheGasBlastStrikesExactlyOnceAtAnyFrameRate) {
  for (float rate : {30.0f, 60.0f, 120.0f}) {
    SCOPED_TRACE(testing::Message() << rate << " updates a second");
    NewWorld();
    ParticleCatalog::Init();
    hittest::g_statues.clear();
    Character& caster = Foe(Vector2(1000, 1000));
    Character& victim = Player0(Vector2(1300, 1000));
    const float hp = victim.hp;
    Particle& blast = Add(PM::FORE_NORMAL, PC::GAS_BLAST_FARM, Vector2(1000, 950), Vector2(), 1, 0, 0, caster.ID);
    FramesToDie(blast, static_cast<int>(rate * 4), 1 / rate);
    EXPECT_EQ(Checks(), 1);
    EXPECT_LT(victim.hp, hp);
  }
}

// The four scythes let go of their owner before their last second and fly
// at its AI target as it is then; with no target, or a target gone by then,
// they hang where they were let go.
TEST_F(FxTest, ScythesFlyAtTheOwnersTargetOrHangWhereTheyWereLetGo) {
  enum Target { NONE, LIVE, GONE };
  struct Case {
    const char* name;
    Target target;
  } cases[] = {{"no target", NONE}, {"a live target", LIVE}, {"a target gone since", GONE}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    ParticleCatalog::Init();
    Character& owner = Foe(Vector2(1000, 1000));
    Character& other = Player0(Vector2(3500, 1000));  // out of reach of a 2 s flight
    owner.charAI.targetIdx = k.target == NONE ? -1 : other.ID;
    if (k.target == GONE) other.exists = false;
    std::vector<Particle*> scythes;
    for (int f = 0; f < 4; ++f)
      scythes.push_back(&Add(PM::FORE_ADD, PC::SCYTHE, Vector2(1000, 1000), Vector2(), 1, 0, f, owner.ID));
    Run(4 * 60 + 5);  // every one has let go by life 1
    for (Particle* s : scythes) {
      ASSERT_TRUE(s->exists && s->type == PC::SCYTHE);
      EXPECT_EQ(s->aux, 0);
    }
    const Vector2 at = scythes[0]->loc;
    Run(10);
    if (k.target == LIVE) {
      EXPECT_GT(scythes[0]->loc.X, at.X);  // on its way to the target
    } else {
      EXPECT_EQ(scythes[0]->loc, at);
    }
  }
}

TEST_F(FxTest, ANameBladeSetsOffShockWavesOnlyWhereItFindsGround) {
  for (bool ground : {true, false}) {
    SCOPED_TRACE(ground ? "ground below" : "no ground");
    NewWorld();
    ParticleCatalog::Init();
    Paint(0, 0, 99, 99, Map::COL_NONE);
    if (ground) Paint(0, 33, 99, 35, Map::COL_FULL);  // floor at y 1056
    Character& caster = Foe(Vector2(800, 1000));
    Counter& waves = Count(PC::MEGA_SMASH_FARM_SHORT);
    Particle& blade = Add(PM::FORE_NORMAL, PC::NAMEBLADE, Vector2(1000, 700), Vector2(), 1, 0, 0, caster.ID);
    const int lived = FramesToDie(blade, 200);
    EXPECT_EQ(waves.spawns, ground ? 2 : 0);
    EXPECT_NEAR(lived, 1.8f * 60, 2);  // rises and is gone at 3.2 s of life either way
  }
}

// A void zap turns on the target it was given at 2 s of life; a slot whose
// character has been replaced since is not that target.
TEST_F(FxTest, AVoidZapTurnsOnlyOnTheCharacterItWasGiven) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "target replaced" : "target still there");
    NewWorld();
    ParticleCatalog::Init();
    Paint(0, 0, 99, 99, Map::COL_NONE);
    Character& caster = Foe(Vector2(1000, 1000));
    Character& target = Player0(Vector2(1500, 1000));
    Particle& zap =
        Add(PM::FORE_ADD, PC::NAME_VOID_ZAP, Vector2(1000, 900), Vector2(-800, -800), 1, 0, target.ID, caster.ID);
    // It dies and a newcomer takes its slot where it stood: the same slot,
    // a new spawn serial.
    if (replaced) target.spawnSerial += 1000;
    Run(61);
    ASSERT_TRUE(zap.exists);
    if (replaced) {
      EXPECT_LT(zap.traj.Length(), 100);  // still drifting on what is left of its throw
    } else {
      // On its way to the target (aimed at a point up to 100 px above its
      // feet).
      Vector2 to = target.loc + Vector2(0, -50) - zap.loc;
      to.Normalize();
      const float speed = zap.traj.Length();
      EXPECT_GE(speed, 400);  // 400 px/s as it turned, then faster
      EXPECT_GT(Vector2::Dot(zap.traj / speed, to), 0.95f);
    }
  }
}

}  // namespace
}  // namespace fxtest
