// Things that fly and strike: arrows sticking or deflecting, the bomb and
// its rays, the hatching pots and the hook.
#include "content/MonsterDef.h"
#include "particles/fx/ProjectileFx.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

TEST_F(FxTest, ArrowsInAWallStickOrDeflectAndDeflectedOnesStrikeNothing) {
  Character& owner = Foe(Vector2(500, 1000));
  Wall(1280, 800, 1400, 1100);
  int stuck = 0, deflected = 0;
  for (int round = 0; round < 24; ++round) {
    const int kind = round % 2 ? 6 : 10;  // a monster's holy arrow, a plain one
    SCOPED_TRACE(testing::Message() << "round " << round << " kind " << kind);
    PM::Reset();
    ParticleCatalog::Init();
    Counter& trails = Count(PC::ARROW_TRAIL);
    Particle& arrow = Add(PM::FORE_NORMAL, PC::ARROW, Vector2(1000, 960), Vector2(1200, 0), 1, 0, kind, owner.ID);
    int frames = 0;
    while (arrow.aux == 1 && frames < 30) Run(1), ++frames;
    ASSERT_NE(arrow.aux, 1);
    const int checks = Checks(), trailCount = trails.spawns;
    const Vector2 at = arrow.loc;
    if (arrow.aux == 2) {
      ++stuck;
      EXPECT_LE(arrow.frame, 0.5f);
      Run(20);
      EXPECT_EQ(arrow.loc, at);  // stays where it stuck
      EXPECT_LE(FramesToDie(arrow, 60), 11);
    } else {
      ++deflected;
      EXPECT_LT(arrow.loc.X, 1280);
      const int lived = FramesToDie(arrow, 40);
      if (kind == 6) EXPECT_LE(lived, 31);  // a holy arrow is gone within 0.5 s
      else EXPECT_EQ(lived, 40);
      EXPECT_EQ(Checks(), checks);
      EXPECT_EQ(trails.spawns, trailCount);
    }
  }
  EXPECT_GT(stuck, 3);
  EXPECT_GT(deflected, 3);
}

TEST_F(FxTest, TheBombStrikesOnlyThroughItsRaysAndEachRayEndsAtTheFirstWall) {
  Character& owner = Foe(Vector2(300, 1000));
  Body("soldier", Vector2(1000, 1056), Character::TEAM_GOOD_GUYS);  // stands where the bomb lands
  Paint(0, 33, 99, 35, Map::COL_FULL);  // floor at y 1056
  Wall(1280, 600, 1280, 1055);          // one cell wide, 280 px right of the bomb
  Particle& bomb = Add(PM::FORE_NORMAL, PC::GRENADO, Vector2(1000, 1000), Vector2(0, 0), 1, 0, -1, owner.ID);
  Run(60);
  ASSERT_TRUE(bomb.exists);
  EXPECT_EQ(Checks(), 0);
  EXPECT_EQ(bomb.aux, 0);  // came to rest on the floor
  Run(6);
  if (Live(PM::FORE_NORMAL, PC::GRENADO)) Run(1);  // the 1.1 s fuse ends on frame 66 or 67
  ASSERT_EQ(Live(PM::FORE_NORMAL, PC::GRENADO), 0);
  EXPECT_EQ(Live(PM::FORE_NORMAL, PC::GRENADO_HIT), 24);
  float reach = 0;
  for (int i = 0; i < 10; ++i) {
    Run(1);
    for (const Particle& ray : PM::particleList[PM::FORE_NORMAL].particle)
      if (ray.exists && ray.type == PC::GRENADO_HIT) reach = std::max(reach, ray.loc.X);
  }
  EXPECT_EQ(Live(PM::FORE_NORMAL, PC::GRENADO_HIT), 0);
  EXPECT_GT(Checks(), 24);
  EXPECT_GT(reach, 1200);
  EXPECT_LT(reach, 1280 + 1000 * kDt);  // one sub-step into the wall at most, then gone
}

TEST_F(FxTest, PotsHatchNoMoreThanTenButStillBurst) {
  AddKind("blob", 1, MonsterDef::TYPE_MONSTER);
  AddKind("betus", 1, MonsterDef::TYPE_MONSTER);
  Paint(0, 33, 99, 35, Map::COL_FULL);
  struct Case {
    int pot;
    const char* kind;
    int alive;
  } cases[] = {{PC::POTS_POISON, "blob", 9}, {PC::POTS_POISON, "blob", 10}, {PC::EGG, "betus", 9},
               {PC::EGG, "betus", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " with " << c.alive << " alive");
    WorldReset::Reset();
    ParticleCatalog::Init();
    for (int i = 0; i < c.alive; ++i) Spawn(c.kind, Vector2(200 + 50.0f * static_cast<float>(i), 1056));
    Counter& clouds = Count(PC::POISON_BARF);
    Particle& pot = Add(PM::FORE_NORMAL, c.pot, Vector2(2000, 900), Vector2(100, 0), 1, 0, 0, -1);
    FramesToDie(pot, 60);
    EXPECT_EQ(clouds.spawns, 1);
    EXPECT_EQ(fx::CountLiveMonsters(c.kind), std::min(c.alive + 1, fx::HATCH_CAP));
  }
}

TEST_F(FxTest, TheHookStrikesOnceAndFliesOnThroughWalls) {
  Character& owner = Foe(Vector2(300, 1000));
  Character& victim = Body("soldier", Vector2(1000, 1000), Character::TEAM_GOOD_GUYS);
  Wall(900, 600, 960, 1100);  // behind the victim, on the way back
  const float hp = victim.hp;
  Particle& hook = Add(PM::FORE_NORMAL, PC::HOOK, Vector2(1000, 950), Vector2(300, 0), 1, 0, 0, owner.ID);
  Run(1);
  EXPECT_EQ(hook.aux, 0);
  EXPECT_LT(hook.traj.X, 0);
  EXPECT_LT(victim.hp, hp);
  const float struck = victim.hp;
  Run(120);
  EXPECT_TRUE(hook.exists);  // walls do not stop it
  EXPECT_EQ(Checks(), 1);
  EXPECT_EQ(victim.hp, struck);
}

}  // namespace
}  // namespace fxtest
