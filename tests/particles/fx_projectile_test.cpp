// Things that fly and strike: arrows sticking or deflecting, the bomb and
// its rays, the hatching pots and the hook.
#include "base/Loaded.h"
#include "content/LootCatalog.h"
#include "content/MonsterDef.h"
#include "particles/fx/ProjectileFx.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

TEST_F(FxTest, ArrowsInAWallStickOrDeflectAndDeflectedOnesStrikeNothing) {
  Wall(1280, 800, 1400, 1100);
  int stuck = 0, deflected = 0;
  for (int round = 0; round < 24; ++round) {
    const int kind = round % 2 ? 6 : 10;  // a monster's holy arrow, a plain one
    SCOPED_TRACE(testing::Message() << "round " << round << " kind " << kind);
    NewWorld();
    ParticleCatalog::Init();
    Character& owner = Foe(Vector2(500, 1000));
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
    for (const Particle& ray : PM::State().particleList[PM::FORE_NORMAL].particle)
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
    NewWorld();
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

// A thrown dagger that strikes a character stops where it struck (it does
// not follow the character) and is gone 0.5 s later; a potato or a rock
// bounces off it instead and flies on.
TEST_F(FxTest, ADaggerSticksWhereItStrikesAndAStoneBounces) {
  struct Case {
    int flags;
    bool sticks;
  } cases[] = {{61, true}, {62, true}, {63, true}, {69, true}, {94, false}, {95, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    NewWorld();
    ParticleCatalog::Init();
    Character& owner = Foe(Vector2(300, 1000));
    Character& victim = Body("soldier", Vector2(1000, 1000), Character::TEAM_GOOD_GUYS);
    Particle& d = Add(PM::FORE_NORMAL, PC::DAGGER, Vector2(900, 950), Vector2(1200, 0), 1, 0, k.flags, owner.ID);
    constexpr int kFlying = 1, kStuck = 2, kTumbling = 0;
    for (int frames = 0; d.exists && d.aux == kFlying && frames < 30; ++frames) Run(1);
    ASSERT_EQ(victim.lastHitBy, owner.ID) << "the throw struck";
    ASSERT_TRUE(d.exists);
    EXPECT_EQ(d.aux, k.sticks ? kStuck : kTumbling);
    if (k.sticks) {
      const Vector2 at = d.loc;
      victim.loc.X += 200;
      Run(27);
      EXPECT_TRUE(d.exists);
      EXPECT_EQ(d.loc, at) << "stuck where it struck";
      Run(4);
      EXPECT_FALSE(d.exists && d.type == PC::DAGGER) << "gone 0.5 s after it struck";
    } else {
      EXPECT_LT(d.traj.Y, 0) << "bounced up";
      EXPECT_LE(d.traj.X, 12) << "and back";
      Run(30);
      EXPECT_TRUE(d.exists) << "flying on";
    }
  }
}

// A bolt trails the fire of the crossbow it was shot with; a crossbow slot
// whose index lies past the weapon catalogue is no crossbow and trails
// nothing.
TEST_F(FxTest, ABoltTrailsItsCrossbowsFireAndAnIndexPastTheCatalogueNothing) {
  AddLootDef(LootCatalog::CATEGORY_WEAPON, "fire_crossbow", 9, 1);
  const int bow = static_cast<int>(Loaded::State().lootCatalog->category[LootCatalog::CATEGORY_WEAPON].loot.size()) - 1;
  struct Case {
    int catalogIdx;
    bool fire;
  } cases[] = {{128 + bow, true}, {128 + bow + 1, false}, {128 + 100000, false}, {bow, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.catalogIdx);
    NewWorld();
    ParticleCatalog::Init();
    Character& owner = Player0(Vector2(300, 1000));
    owner.equipment.active = true;
    EquippedLoot& offhand = owner.equipment.loadout[static_cast<size_t>(owner.equipment.loadoutIdx & 1)][1];
    offhand.category = LootCatalog::CATEGORY_WEAPON;
    offhand.catalogIdx = k.catalogIdx;
    Counter& fire = Count(PC::FIRE);
    Add(PM::FORE_NORMAL, PC::BOLT, Vector2(400, 500), Vector2(1200, 0), 1, 0, 0, owner.ID);
    Run(10);
    EXPECT_EQ(fire.spawns > 0, k.fire) << fire.spawns;
  }
}

// The poison cloud poisons its owner's foes within 200 px ten times a
// second, and from 0.8 s of life left neither poisons nor puffs.
TEST_F(FxTest, APoisonCloudDosesEveryTenthOfASecondUntilPointEightSecondsLeft) {
  Character& owner = Foe(Vector2(300, 1000));
  Character& victim = Body("soldier", Vector2(1000, 1000), Character::TEAM_GOOD_GUYS);
  Character& friendOfOwner = Foe(Vector2(1050, 1000));
  Counter& puffs = Count(PC::POISON);
  Particle& cloud = Add(PM::FORE_NORMAL, PC::POISON_BARF, victim.loc + Vector2(0, -30), Vector2(), 0, 0, 0, owner.ID);
  const auto doses = [](const Character& c) {
    return c.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON].buildup / 0.5f;  // 0.5 a dose
  };
  int frame = 0, lastDose = -100, minGap = 1000;
  float lastDoseLife = 10, lastPuffLife = 10;
  while (cloud.exists && cloud.type == PC::POISON_BARF && frame < 400) {
    const float dosed = doses(victim);
    const int puffed = puffs.spawns;
    Run(1);
    ++frame;
    if (doses(victim) > dosed + 0.5f) {
      minGap = std::min(minGap, frame - lastDose);
      lastDose = frame;
      lastDoseLife = cloud.frame;
    }
    if (puffs.spawns > puffed) lastPuffLife = cloud.frame;
  }
  EXPECT_NEAR(doses(victim), 22, 1) << "ten a second from 3 s to 0.8 s of life";
  EXPECT_GE(minGap, 5) << "at most one dose in a tenth of a second";
  EXPECT_GT(lastDoseLife, 0.8f);
  EXPECT_LT(lastDoseLife, 0.9f);
  EXPECT_GT(lastPuffLife, 0.8f);
  EXPECT_LT(lastPuffLife, 0.9f);
  EXPECT_EQ(doses(friendOfOwner), 0) << "the owner's own side";
}

// Particles that keep their owner's slot across frames let go of it once
// a newcomer takes the slot: a poison cloud poisons no one for it, a glare
// stops following, a glyph gathers at no newcomer's side and a fire chaser
// turns on no newcomer's target.
TEST_F(FxTest, ANewcomerInTheOwnersSlotOwnsNoneOfItsParticles) {
  struct Case {
    int type, pool;
    float rotation;  // a spell word's life
  } cases[] = {{PC::POISON_BARF, PM::FORE_NORMAL, 0},
               {PC::EYE_GLOW, PM::FORE_ADD, 0},
               {PC::SPELL_WORD, PM::FORE_ADD, 1.6f},
               {PC::POTS_FIRE_CHASERS, PM::FORE_ADD, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    NewWorld();
    ParticleCatalog::Init();
    Character& victim = Body("soldier", Vector2(1000, 1000), Character::TEAM_GOOD_GUYS);
    Character& owner = Foe(Vector2(600, 1000));
    const int slot = owner.ID;
    Particle& p = Add(k.pool, k.type, victim.loc + Vector2(0, -30), Vector2(), 1, k.rotation, 0, slot);
    Run(1);
    ASSERT_EQ(p.owner, slot) << "its owner is still there";
    owner.exists = false;
    Character& newcomer = Foe(Vector2(2500, 600));
    ASSERT_EQ(newcomer.ID, slot);
    newcomer.charAI.targetIdx = victim.ID;
    const Vector2 at = p.loc;
    const float poisoned = victim.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON].buildup;
    Run(1);
    EXPECT_EQ(p.owner, -1);
    if (k.type == PC::EYE_GLOW) {
      EXPECT_LT(Vector2::Distance(p.loc, at), 1.0f) << "did not jump to the newcomer";
    }
    Run(30);
    EXPECT_EQ(victim.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON].buildup, poisoned) << "poisoned for the newcomer";
  }
}

}  // namespace
}  // namespace fxtest
