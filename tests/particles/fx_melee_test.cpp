// Close-combat effects: the blow carrier, damage numbers, sword runes, the
// noose and the shock wave emitters.
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

constexpr int kNoAttack = 99999;  // an attack id with no table row

TEST_F(FxTest, AHitIsCheckedExactlyOnceAndNeverDrawn) {
  HeadlessSprites sprites;
  Character& owner = Foe(Vector2(1000, 1000));
  Particle& p = Add(PM::FORE_NORMAL, PC::HIT, Vector2(1040, 960), Vector2(2, 0), 0, 0, kNoAttack, owner.ID);
  EXPECT_EQ(sprites.DrawPool(PM::FORE_NORMAL), 0);
  // More updates than the one that is needed, so that a second check would show in the count.
  Run(3);
  EXPECT_FALSE(p.exists);
  EXPECT_EQ(Checks(), 1);
}

TEST_F(FxTest, HitNumbersMergeWhileTheFirstIsFresh) {
  constexpr int kOwner = 3;
  struct Case {
    const char* what;
    bool old;
    float oldSize, oldLife;
    int oldOwner;
    float added;
    float wantOldSize, wantOldLife;
    bool wantNew;
    float wantNewSize;
  } cases[] = {
      {"same whole part: the old number grows", true, 5.2f, 1, kOwner, 0.5f, 5.7f, 1, false, 0},
      {"new whole part: the old fades, the new shows the sum", true, 5.2f, 1, kOwner, 1, 5.2f, 0.25f, true, 6.2f},
      {"a fading number is left alone", true, 5.2f, 0.25f, kOwner, 0.5f, 5.2f, 0.25f, true, 1},
      {"another character's number is left alone", true, 5.2f, 1, kOwner + 1, 0.4f, 5.2f, 1, true, 1},
      {"a small first blow shows 1", false, 0, 0, 0, 0.4f, 0, 0, true, 1},
  };
  // A blow joins the shown number only if the owner matches and that number is not already fading.
  // If the sum keeps its whole part (5.2 + 0.5 = 5.7) the old record grows; if not (5.2 + 1 = 6.2)
  // the old one is cut to 0.25 s and a new one takes the sum. As 0.25 s counts as fading, a
  // replaced number collects no further blows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    Particle* old = nullptr;
    if (c.old) {
      old = &Add(PM::FORE_NORMAL, PC::HIT_NUMBER, Vector2(100, 100), Vector2(), c.oldSize, 0, 0, c.oldOwner);
      // Set after the spawn, because a new number starts with life 1.
      old->frame = c.oldLife;
    }
    Particle* fresh = fx::Spawn(PM::FORE_NORMAL, PC::HIT_NUMBER, Vector2(100, 100), Vector2(), c.added, 0, 0, kOwner);
    EXPECT_EQ(Live(PM::FORE_NORMAL, PC::HIT_NUMBER), (c.old ? 1 : 0) + (c.wantNew ? 1 : 0));
    // A merged blow leaves no record of its own, so Spawn must answer null.
    ASSERT_EQ(fresh != nullptr, c.wantNew);
    if (fresh) {
      EXPECT_FLOAT_EQ(fresh->size, c.wantNewSize);
      EXPECT_FLOAT_EQ(fresh->frame, 1);
    }
    if (old) {
      EXPECT_FLOAT_EQ(old->size, c.wantOldSize);
      EXPECT_FLOAT_EQ(old->frame, c.wantOldLife);
    }
  }
}

TEST_F(FxTest, DamageNumbersHideWithTheHud) {
  HeadlessSprites sprites;
  Add(PM::FORE_NORMAL, PC::HIT_NUMBER, Vector2(0, 0), Vector2(), 25, 0, 0, 3);
  EXPECT_GT(sprites.DrawPool(PM::FORE_NORMAL), 0);
  DebugMgr::State().hudMode = false;
  // No update runs between the two draws, so only the flag can make the difference.
  EXPECT_EQ(sprites.DrawPool(PM::FORE_NORMAL), 0);
}

TEST_F(FxTest, ASwordRuneStopsInAWallAndStrikesNoMore) {
  Character& owner = Foe(Vector2(500, 1000));
  // The cells also cover rows 25 to 34, y 800 to 1119, so the rune flying at y 960 meets the wall.
  Wall(1280, 800, 1400, 1100);  // cells 20..21: x 1280..1407
  Particle& rune = Add(PM::FORE_NORMAL, PC::SWORD_RUNE, Vector2(1000, 960), Vector2(), 0, 0, 0, owner.ID);
  Run(55);  // hovering: no strikes yet
  EXPECT_EQ(Checks(), 0);
  EXPECT_EQ(rune.loc, Vector2(1000, 960));
  Run(10);  // launched toward the wall
  EXPECT_GT(Checks(), 0);
  // The wall is 280 units away, about 11 updates at 1600 units a second, so the rune needs these
  // extra updates to arrive.
  Run(10);
  ASSERT_TRUE(rune.exists);
  EXPECT_EQ(rune.traj, Vector2());
  EXPECT_GE(rune.loc.X, 1280);
  // The rune may enter the wall by less than one update's travel, 1600 / 60 or about 26.7 units,
  // before it stops.
  EXPECT_LT(rune.loc.X, 1280 + 1600 * kDt);
  const int checks = Checks();
  const Vector2 at = rune.loc;
  Run(60);
  EXPECT_EQ(Checks(), checks);
  EXPECT_EQ(rune.loc, at);
  EXPECT_TRUE(rune.exists);  // still shown until its 5 s are up
  // 55 + 10 + 10 + 60 = 135 updates have already run, so at most 165 of the 300 are left, plus one
  // for rounding.
  EXPECT_LE(FramesToDie(rune, 400), 5 * 60 - 135 + 1);
}

TEST_F(FxTest, TheNooseSwapsOnlyItsOwnVictimWhileTheAttackerAttacks) {
  struct Case {
    const char* what;
    bool leaveAttack, reuseVictim, swap;
  } cases[] = {
      {"held for 3 s", false, false, true},
      {"attacker leaves the attack", true, false, false},
      {"victim slot reused by a newcomer", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    const Vector2 attackerAt(1000, 1000), victimAt(1500, 1000);
    Character& o = Body("soldier", attackerAt, Character::TEAM_BAD_GUYS);
    Character* v = &Body("soldier", victimAt, Character::TEAM_GOOD_GUYS);
    o.anim.animName = "attack";
    // The victim is passed as the flags argument and the attacker as the owner, both by ID.
    Particle& noose = Add(PM::FORE_ADD, PC::HANG_IDEA, v->loc, Vector2(), 1, 0, v->ID, o.ID);
    // The change comes after 1 s, in the middle of the hold, so the noose has started with a valid
    // attacker and victim.
    Run(60);
    if (c.leaveAttack) o.anim.animName = "idle";
    if (c.reuseVictim) {
      const int slot = v->ID;
      // The newcomer gets the same slot, place and team as the old victim, so the ID alone cannot
      // tell the two apart.
      v->exists = false;
      v = &Body("soldier", victimAt, Character::TEAM_GOOD_GUYS);
      ASSERT_EQ(v->ID, slot);
    }
    // Read after a possible reuse, so it is the health of whoever is in the slot now.
    const float hp = v->hp;
    // Together with the first 60 this makes 190 updates, just past the 180 of the 3 s hold.
    Run(130);
    EXPECT_FALSE(noose.exists);
    if (c.swap) {
      EXPECT_EQ(v->loc, attackerAt);
      EXPECT_EQ(o.loc, victimAt);
      EXPECT_LT(v->hp, hp);
    } else {
      EXPECT_EQ(v->loc, victimAt);
      EXPECT_EQ(o.loc, attackerAt);
      EXPECT_EQ(v->hp, hp);
    }
  }
}

// A torture smash strikes the first character it meets once, and flies on
// through it and the next striking nothing more.
TEST_F(FxTest, ATortureSmashStrikesOnce) {
  Character& owner = Foe(Vector2(300, 1000));
  Character& first = Body("soldier", Vector2(1000, 1000), Character::TEAM_GOOD_GUYS);
  Character& second = Body("soldier", Vector2(1150, 1000), Character::TEAM_GOOD_GUYS);
  Particle& smash = Add(PM::FORE_NORMAL, PC::TORTURE_SMASH, Vector2(900, 960), Vector2(1000, 0), 1, 0, 0, owner.ID);
  float hp = first.hp;
  int blows = 0;
  // At 1000 units a second 30 updates cover 500 units, enough to go from x 900 past both
  // characters. The type is checked as well because a child could take over the slot once the
  // smash is gone.
  for (int i = 0; i < 30 && smash.exists && smash.type == PC::TORTURE_SMASH; ++i) {
    Run(1);
    // Clears what a blow leaves behind on the characters and the owner after every update, so that
    // the limit to one blow must come from the smash itself.
    ClearEthereal({&first, &second});
    owner.update.ResetSwipes();
    blows += first.hp < hp;
    hp = first.hp;
  }
  EXPECT_EQ(blows, 1);
  EXPECT_EQ(second.hp, second.stats.GetMaxHP()) << "passed through untouched";
}

// The elemental sparks of a swing and what they leave, by element (1 fire,
// 2 lightning, 3 poison, 4 frost, 5 holy, 6 dark): their lives, cells and
// how the motes move.
TEST_F(FxTest, ElementalBitsAndTheirDecayByElement) {
  struct Case {
    int element;
    int bitCell0, bitCell1;      // the spark's cell range
    int decayCell0, decayCell1;  // the mote's
    float riseY, driftX;         // the mote's velocity change per second
  } cases[] = {{1, 5, 8, 5, 8, -300, 0}, {2, 1, 4, 0, 3, 0, 0},   {3, 1, 4, 1, 4, 500, 100},
               {4, 1, 4, 1, 4, 300, 0},  {5, 1, 4, 41, 49, 0, 0}, {6, 1, 4, 41, 49, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.element);
    // Lives, cells and sizes are rolled at random, so the ranges are tried on several spawns for
    // each element.
    for (int i = 0; i < 20; ++i) {
      NewWorld();
      Particle& bit = Add(PM::FORE_ADD, PC::ELEMENTAL_BIT, Vector2(1000, 900), Vector2(10, 0), 0.05f, 0, k.element, -1);
      EXPECT_GE(bit.frame, 0.1f);
      EXPECT_LE(bit.frame, 0.2f);
      EXPECT_GE(bit.aux, k.bitCell0);
      EXPECT_LE(bit.aux, k.bitCell1);
      EXPECT_LE(bit.size, 5.0f) << "up to 100 x the given size";
      // The given speed of 10 is reversed and multiplied by ten.
      EXPECT_EQ(bit.traj, Vector2(-100, 0)) << "thrown back along the swing";
      Particle& mote = Add(PM::BACK_ADD, PC::ELEMENTAL_DECAY, Vector2(1000, 900), Vector2(), 1, 0, k.element, -1);
      EXPECT_GE(mote.frame, 0.4f);
      EXPECT_LE(mote.frame, 0.6f);
      EXPECT_GE(mote.aux, k.decayCell0);
      EXPECT_LE(mote.aux, k.decayCell1);
      const Vector2 v = mote.traj;
      // 0.3 s lies between the longest spark life, 0.2 s, and the shortest mote life, 0.4 s, so
      // the spark must be gone while the mote can still be measured. Fire, for example, changes
      // the vertical speed by -300 x 0.3 = -90.
      Run(6, 0.05f);
      ASSERT_TRUE(mote.exists);
      EXPECT_NEAR(mote.traj.Y - v.Y, k.riseY * 0.3f, 1e-2f);
      EXPECT_NEAR(mote.traj.X - v.X, k.driftX * 0.3f, 1e-2f);
      // The spark's slot may already hold another type, so a live record there is not enough to
      // say that the spark survived.
      EXPECT_FALSE(bit.exists && bit.type == PC::ELEMENTAL_BIT) << "a spark lives at most 0.2 s";
    }
  }
}

TEST_F(FxTest, ShockWavesDropColumnsOnLifeTicksOnly) {
  struct Case {
    int type;
    float dt;
    int frames, columns;
  } cases[] = {
      {PC::MEGA_SMASH_FARM, 1.0f / 60, 30, 30},
      {PC::MEGA_SMASH_FARM, 1.0f / 20, 10, 10},  // a slow frame drops fewer columns
      {PC::MEGA_SMASH_FARM_SHORT, 1.0f / 60, 15, 15},
      {PC::TAIL_SMASH_FARM, 1.0f / 60, 14, 54},  // four sub-steps a frame
      {PC::MEGA_SMASH_FARM_FAST, 1.0f / 60, 8, 30},
  };
  // Both plain farm rows last 0.5 s. At 1/60 s each update drops a column, 30 in all; at 1/20 s an
  // update spans three such intervals but still drops one, giving 10. The tail farm makes 14 x 4 =
  // 56 sub-steps for about 54 columns.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " dt " << c.dt);
    NewWorld();
    ParticleCatalog::Init();
    Counter& columns = Count(PC::MEGA_SMASH_BIT);
    Particle& farm = Add(PM::FORE_NORMAL, c.type, Vector2(1000, 1000), Vector2(-1000, 0), 0, 0, -1, -1);
    EXPECT_LT(farm.traj.X, 0);
    // One update and one column of tolerance allow for rounding where the life starts and ends.
    EXPECT_NEAR(FramesToDie(farm, 100, c.dt), c.frames, 1);
    EXPECT_NEAR(columns.spawns, c.columns, 1);
  }
}

}  // namespace
}  // namespace fxtest
