// Chunks that land or bounce with their material's sound, holy water on
// solid ground, dust emitters, spark bursts, and codes kept out of `owner`.
#include <string>
#include <vector>

#include "particles/fx/DebrisFx.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

std::vector<std::string> g_sounds;

class DebrisTest : public FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    Paint(0, 33, 99, 35, Map::COL_FULL);  // floor at y 1056
    g_sounds.clear();
    fx::impactSound = [](const char* cue, Vector2) { g_sounds.emplace_back(cue); };
  }
  void TearDown() override {
    fx::impactSound = nullptr;
    FxTest::TearDown();
  }
};

TEST_F(DebrisTest, AChunkLandsWhenSlowElseBouncesAndSoundsItsMaterialOnEveryImpact) {
  constexpr float kPi = 3.14159265f;
  struct Case {
    Vector2 traj;  // just above the floor, falling
    int material;
    bool lands;
    const char* sound;
  } cases[] = {
      {{0, 250}, 0, true, "woodbit"},   {{-250, 250}, 1, true, "junkbit"}, {{0, 700}, 2, false, "potbit"},
      {{400, 100}, 3, false, "rockbit"}, {{0, 700}, -1, false, nullptr},  {{0, 100}, 7, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.traj.X << "," << c.traj.Y << " material " << c.material);
    NewWorld();
    g_sounds.clear();
    Particle& bit = Add(PM::BACK_NORMAL, PC::SMASH_BIT, Vector2(1000, 1055), c.traj, 1, 2.5f, 3, c.material);
    EXPECT_EQ(bit.owner, -1);
    EXPECT_EQ(bit.aux, c.material);
    Run(1);
    EXPECT_EQ(bit.grounded, c.lands);
    if (c.lands) {
      EXPECT_EQ(bit.traj, Vector2());
    } else {
      EXPECT_LT(bit.traj.Y, 0);
      EXPECT_NEAR(bit.traj.Y, -(c.traj.Y + 1000 * kDt) * 0.25f, 0.01f);
      EXPECT_NEAR(bit.traj.X, c.traj.X * 0.5f, 0.01f);
    }
    EXPECT_EQ(g_sounds.size(), c.sound ? 1u : 0u);
    if (c.sound && !g_sounds.empty()) {
      EXPECT_EQ(g_sounds[0], c.sound);
    }
    Run(100);  // every bounce sounds again, and in the end it lies flat
    EXPECT_TRUE(bit.grounded);
    EXPECT_TRUE(bit.rotation == 0 || std::fabs(bit.rotation - kPi) < 1e-6f) << bit.rotation;
    const size_t impacts = g_sounds.size();
    if (c.sound) {
      EXPECT_GE(impacts, c.lands ? 1u : 2u);
    }
    Run(30);
    EXPECT_EQ(g_sounds.size(), impacts);  // lying still is silent
  }
}

// A prop chunk's material and a dust puff's emitter slot look like
// character numbers 0..3; the hit-stop and a boss fight's sweep must not
// take them for that character's.
TEST_F(DebrisTest, ChunksAndEmittedDustBelongToNoCharacter) {
  Character& hero = Player0(Vector2(2000, 1056));
  ASSERT_LE(hero.ID, 3);
  Particle& bit = Add(PM::BACK_NORMAL, PC::SMASH_BIT, Vector2(1000, 900), Vector2(), 1, 0, 0, hero.ID);
  Particle& farm = Add(PM::FORE_NORMAL, PC::DUST_FARM, Vector2(1500, 1050), Vector2(), 1, 0, 0, -1);
  Run(1);
  ASSERT_GT(Live(PM::FORE_NORMAL, PC::SMASH_DUST), 0);
  for (const Particle& d : PM::State().particleList[PM::FORE_NORMAL].particle) {
    if (!d.exists || d.type != PC::SMASH_DUST) continue;
    EXPECT_EQ(d.owner, -1);
    EXPECT_EQ(d.aux, farm.ID);
  }
  hero.update.slowTime = 1;  // hero in hit-stop
  const float life = bit.frame;
  Run(1);
  EXPECT_NEAR(bit.frame, life - kDt, 1e-5f);
  PM::RemoveCharacterParticles(hero.ID);
  EXPECT_TRUE(bit.exists);
  EXPECT_GT(Live(PM::FORE_NORMAL, PC::SMASH_DUST), 0);
}

TEST_F(DebrisTest, HolyWaterOnSolidGroundIsGoneWithinATenthOfASecond) {
  struct Case {
    int type;
    Vector2 at;
    int minFrames, maxFrames;
  } cases[] = {
      {PC::HOLY_WATER, Vector2(1000, 1100), 1, 6},
      {PC::REFRACT_HOLY_WATER, Vector2(1000, 1100), 1, 6},
      {PC::HOLY_WATER, Vector2(1000, 100), 59, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    NewWorld();
    Particle& drop = Add(PM::FORE_ADD, c.type, c.at, Vector2(), 1, 0, 0, -1);
    const int lived = FramesToDie(drop, 120);
    EXPECT_GE(lived, c.minFrames);
    EXPECT_LE(lived, c.maxFrames);
  }
}

TEST_F(DebrisTest, ADustEmitterOfAQuarterLastsFourFramesWithTwoPuffsPerSubStep) {
  Particle& farm = Add(PM::FORE_NORMAL, PC::DUST_FARM, Vector2(1000, 1000), Vector2(), 0.25f, 0, 0, -1);
  EXPECT_EQ(FramesToDie(farm, 20), 4);
  const int puffs = Live(PM::FORE_NORMAL, PC::SMASH_DUST);
  EXPECT_GE(puffs, 28);
  EXPECT_LE(puffs, 30);
  int backPuffs = 0;
  Particle& slide = Add(PM::FORE_NORMAL, PC::BACK_BACK_SLIDE_CRASH, Vector2(1000, 1000), Vector2(-800, 0), 0.25f, 0,
                        0, -1);
  FramesToDie(slide, 20);
  backPuffs = Live(PM::BACK_NORMAL, PC::SMASH_DUST);
  EXPECT_GE(backPuffs, 28);
  for (const Particle& d : PM::State().particleList[PM::BACK_NORMAL].particle)
    if (d.exists) {
      EXPECT_LT(d.traj.X, 0) << "drifts with the slide";
    }
}

// Frames of 1/32 s make each sub-step's life exact: an emitter of 2/32 s
// lives two sub-steps, both crossing a 1/60 s tick, and only the first,
// still alive, puffs.
TEST_F(DebrisTest, ADustEmitterPuffsNotOnTheSubStepItsLifeEnds) {
  for (int type : {PC::DUST_FARM, PC::BACK_SLIDE_CRASH, PC::BACK_BACK_SLIDE_CRASH}) {
    SCOPED_TRACE(type);
    NewWorld();
    ParticleCatalog::Init();
    Counter& puffs = Count(PC::SMASH_DUST);
    Particle& farm = Add(PM::FORE_NORMAL, type, Vector2(1000, 1000), Vector2(), 2.0f / 32, 0, 0, -1);
    Run(1, 1.0f / 32);
    EXPECT_FALSE(farm.exists && farm.type == type);
    EXPECT_EQ(puffs.spawns, 2);
  }
}

TEST_F(DebrisTest, ASparkFarmBurstsOnlyWhenItDiesOfAge) {
  Character& owner = Foe(Vector2(2000, 1056));
  Particle& farm = Add(PM::FORE_ADD, PC::SPARK_FARM, Vector2(1000, 900), Vector2(), 1, 0, 0, owner.ID);
  while (farm.exists && farm.type == PC::SPARK_FARM) {  // its slot goes to the burst
    EXPECT_EQ(Live(PM::FORE_ADD, PC::SPARK_GLOW) + Live(PM::FORE_ADD, PC::GLOW_SPARK), 0);
    Run(1);
  }
  EXPECT_EQ(Live(PM::FORE_ADD, PC::SPARK_GLOW), 1);
  EXPECT_EQ(Live(PM::FORE_ADD, PC::GLOW_SPARK), 5);

  NewWorld();  // a second farm, whose owner's particles go before it dies
  Character& again = Foe(Vector2(2000, 1056));
  Add(PM::FORE_ADD, PC::SPARK_FARM, Vector2(1000, 900), Vector2(), 1, 0, 0, again.ID);
  PM::RemoveCharacterParticles(again.ID);
  Run(40);
  EXPECT_EQ(Live(PM::FORE_ADD, PC::SPARK_GLOW) + Live(PM::FORE_ADD, PC::GLOW_SPARK), 0);
}

// Every type draws and ages out, also without the "smashbits" sheet.
TEST_F(DebrisTest, EveryTypeRunsDrawsAndAgesOut) {
  HeadlessSprites sprites;
  const int types[] = {PC::SMOKE,        PC::FIRE,          PC::DUST,           PC::BONE_DUST,  PC::WISP,
                       PC::ASH,          PC::SMASH_BIT,     PC::SMASH_SMOKE,    PC::SMASH_DUST, PC::DUST_FARM,
                       PC::BACK_SLIDE_CRASH, PC::BACK_BACK_SLIDE_CRASH, PC::STATUE_WISP, PC::FACEBREATH,
                       PC::SPARK_FARM,   PC::SPARK_GLOW,    PC::GLOW_SPARK,     PC::REFRACT_SMOKE,
                       PC::REFRACT_IVREN_WATER, PC::IVREN_WATER, PC::REFRACT_HOLY_WATER, PC::HOLY_WATER,
                       PC::ROT_WOOD_BIT, PC::GOLEM_SPARK,   PC::TORCH_SPARK,    PC::REFRACT_CAVE_TRICKLE,
                       PC::CANDLE,       PC::AIR_WOOSH,     PC::ROTAT_AIR_WOOSH, PC::BLOCK_GLOW,
                       PC::WATER_SPLASH, PC::WATER_SPLASH_BIT, PC::END_WATER_SPLASH, PC::END_WATER_SPLASH_BIT,
                       PC::SMASH_SPARK};
  for (int type : types) {
    for (int flags : {1, 3, 0}) {
      SCOPED_TRACE(testing::Message() << type << " flags " << flags);
      NewWorld();
      Particle& p = Add(PM::FORE_ADD, type, Vector2(1000, 900), Vector2(100, -100), 1, 1, flags, -1);
      int drawn = 0;
      for (int i = 0; i < 400 && p.exists; ++i) {
        Run(1);
        drawn += sprites.CountFrame();
      }
      EXPECT_FALSE(p.exists);
      // Breakable chunks are cells of the "smashbits" sheet, not here.
      if (type == PC::SMASH_BIT) {
        EXPECT_EQ(drawn, 0);
      } else {
        EXPECT_GT(drawn, 0);
      }
    }
  }
}

}  // namespace
}  // namespace fxtest
