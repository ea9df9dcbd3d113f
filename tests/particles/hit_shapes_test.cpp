// Hit shapes: the body box and giant squares, and each attack shape's test
// points.
#include <cmath>

#include "character/CharBuffs.h"
#include "map/Map.h"
#include "tests/particles/hit_fixture.h"

namespace hittest {
namespace {

// Checks which points count as a hit on a character, first through HitPoint::CheckPoint with bare
// coordinates, then through HitPoint::CheckHitPoint with whole particles. CheckHitPoint brings in
// what CheckPoint leaves out: the shape chosen by particle type and flags, the range limit for
// giants, the owner's state and the owner's list of characters already struck. Most geometry
// relies on the soldier's box, 60 px wide and 120 px tall, standing on the feet position. Cases
// often sit a pixel or a few either side of a limit, so changing a box size or position means
// working the numbers out again.
constexpr float kPi = 3.14159265358979f;

class HitShapesTest : public HitTest {};

TEST_F(HitShapesTest, CheckPointUsesTheBoxOnTheFeetWithExclusiveBounds) {
  MonsterDef& horse = AddKind("horsehead", 1, MonsterDef::TYPE_MONSTER);
  horse.boxWidth = 60;
  horse.boxHeight = 120;
  // This flag shifts the tested point by 50 px, and the shift turns over with the body. Upright, Y
  // 850 is tested as 900, inside 880..1000, while 960 becomes 1010 and falls below the feet.
  // Upside down the box is 1000..1120 and the shift is reversed: 1010 becomes 960 and misses, 1060
  // becomes 1010 and hits.
  horse.flags = MonsterDef::FLAGS_HORSEHEAD;
  Character& c = Foe(Vector2(1000, 1000));
  Character& h = Body("horsehead", Vector2(2000, 1000), Character::TEAM_BAD_GUYS);

  struct Case {
    Character* c;
    Vector2 point;
    // Extra height at both ends of the box. With 10, Y 1005 and Y 875 both count although the
    // plain box is 880..1000, so each end grows by more than 5 px.
    float yAdd;
    bool upsideDown;
    bool inside;
  } cases[] = {
      {&c, {1000, 950}, 0, false, true},   {&c, {1029, 950}, 0, false, true},   {&c, {1030, 950}, 0, false, false},
      {&c, {970, 950}, 0, false, false},   {&c, {1000, 881}, 0, false, true},   {&c, {1000, 880}, 0, false, false},
      {&c, {1000, 1000}, 0, false, false}, {&c, {1000, 1005}, 10, false, true}, {&c, {1000, 875}, 10, false, true},
      {&c, {1000, 1050}, 0, true, true},   {&c, {1000, 950}, 0, true, false},   {&c, {1000, 1120}, 0, true, false},
      // A horse-head kind is tested 50 px further down its body.
      {&h, {2000, 850}, 0, false, true},   {&h, {2000, 960}, 0, false, false},  {&h, {2000, 1010}, 0, true, false},
      {&h, {2000, 1060}, 0, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.point.X << "," << k.point.Y << " yAdd " << k.yAdd << " upside down "
                                    << k.upsideDown);
    // Both characters are shared by all their cases, so the buff is written each time, zero
    // included; otherwise an upside-down case would leak into the next one. A nonzero total makes
    // the box extend from the feet downwards, here 1000..1120.
    k.c->buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal = k.upsideDown ? 30.0f : 0.0f;
    EXPECT_EQ(HitPoint::CheckPoint(k.point, *k.c, k.yAdd), k.inside);
  }
}

TEST_F(HitShapesTest, GiantsAreHitOnTheirSquaresAndOnlyWithinRange) {
  Kind("soldier").giant = true;
  Character& g = Foe(Vector2(1000, 1000));
  g.rects.total = 2;
  g.rects.rect[0] = Rectangle{900, 800, 100, 100};
  g.rects.rect[1] = Rectangle{2600, 800, 100, 100};  // a square left far from the feet

  EXPECT_TRUE(HitPoint::CheckPoint(Vector2(950, 850), g, 0));
  EXPECT_TRUE(HitPoint::CheckPoint(Vector2(950, 915), g, 0)) << "16 px below a square still counts";
  EXPECT_FALSE(HitPoint::CheckPoint(Vector2(950, 916), g, 0));
  // X 1000 is the right edge of the first square, 900 + 100, and the edge itself is outside.
  EXPECT_FALSE(HitPoint::CheckPoint(Vector2(1000, 850), g, 0));
  EXPECT_FALSE(HitPoint::CheckPoint(Vector2(950, 791), g, 0));
  // Y 791 is 9 px above the square's top at 800. Half of the 20 adds 10 px there, which takes it
  // in.
  EXPECT_TRUE(HitPoint::CheckPoint(Vector2(950, 791), g, 20)) << "yAdd stretches by half each way";
  EXPECT_FALSE(HitPoint::CheckPoint(Vector2(950, 1000), g, 0)) << "the kind's box does not count for a giant";

  Character& m = Body("hero", Vector2(500, 1000), Character::TEAM_GOOD_GUYS);
  Particle nearShot = Shot(PC::ARROW, m, Vector2(950, 850), Vector2(1200, 0));
  Particle farShot = Shot(PC::ARROW, m, Vector2(2650, 850), Vector2(1200, 0));
  EXPECT_TRUE(HitPoint::CheckHitPoint(nearShot, g));
  // The far shot does lie in the second square, so the miss that follows comes from the range
  // limit alone: X 2650 is 1650 px from the feet at 1000. CheckPoint has no such limit.
  EXPECT_TRUE(HitPoint::CheckPoint(farShot.loc, g, 0));
  EXPECT_FALSE(HitPoint::CheckHitPoint(farShot, g)) << "more than 1000 px from the feet";
}

TEST_F(HitShapesTest, EachAttackShapeTestsItsOwnPoints) {
  Character& m = Body("soldier", Vector2(1000, 1000), Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
  Character& v = Body("soldier", Vector2(1100, 1000), Character::TEAM_GOOD_GUYS);  // box X 1070..1130, Y 880..1000

  struct Case {
    const char* name;
    int type;
    // For HIT particles this is the attack id that selects the shape. For AURA_FARM it is compared
    // as a plain value: 45 touches and 44 does not from the same spot.
    int flags;
    Vector2 at;
    Vector2 traj;
    float rotation;
    bool touches;
  } cases[] = {
      {"point", PC::ARROW, 0, {1100, 950}, {1200, 0}, 0, true},
      {"point beside", PC::ARROW, 0, {1140, 950}, {1200, 0}, 0, false},
      {"offset point", PC::AURA_FARM, 45, {1100, 860}, {0, 0}, 0, true},
      {"offset point, other flags", PC::AURA_FARM, 44, {1100, 860}, {0, 0}, 0, false},
      {"ring 40", PC::PRIEST_TRAP, 0, {1100, 810}, {0, 0}, 0, true},
      {"ring 40 too high", PC::PRIEST_TRAP, 0, {1100, 790}, {0, 0}, 0, false},
      {"ring 80", PC::BOULDER, 0, {1100, 790}, {0, 0}, 0, true},
      {"circle 500", PC::GAS_BLAST_FARM, 0, {1100, 461}, {0, 0}, 0, true},
      {"circle 500 short", PC::GAS_BLAST_FARM, 0, {1100, 459}, {0, 0}, 0, false},
      {"circle 350", PC::NIGHTMARESCREAM_FARM, 0, {1449, 960}, {0, 0}, 0, true},
      {"circle 350 short", PC::NIGHTMARESCREAM_FARM, 0, {1451, 960}, {0, 0}, 0, false},
      {"segment", PC::HIT, T::TRIGGER_CRUSHER_RISE, {1200, 950}, {1, 0}, 0, true},
      {"segment short", PC::HIT, T::TRIGGER_CRUSHER_RISE, {1050, 950}, {1, 0}, 0, false},
      {"line", PC::HIT, T::TRIGGER_INQ_HOOK, {1100, 800}, {1, 0}, kPi / 2, true},
      {"line short", PC::HIT, T::TRIGGER_INQ_HOOK, {1100, 700}, {1, 0}, kPi / 2, false},
      {"crosses", PC::HIT, T::TRIGGER_CLAY_FIST, {1100, 700}, {1, 0}, kPi / 2, true},
      {"crosses aside", PC::HIT, T::TRIGGER_CLAY_FIST, {1300, 700}, {1, 0}, kPi / 2, false},
      {"sweep", PC::HIT, T::TRIGGER_SLASH_LIGHT, {1040, 950}, {2, 0}, 0, true},
      {"sweep above", PC::HIT, T::TRIGGER_SLASH_LIGHT, {1040, 770}, {2, -3}, 0, false},
      {"vertical sweep above", PC::HIT, T::TRIGGER_SLASH_SWORD, {1040, 770}, {2, -3}, 0, true},
      {"thrust stops at the particle", PC::HIT, T::TRIGGER_SWORD_STAB, {1040, 950}, {2, 0}, 0, false},
      {"an id without a row", PC::HIT, T::TRIGGER_SLASH_UPPER, {1100, 950}, {2, 0}, 0, false},
      {"a type without a row", PC::SPARK, 0, {1100, 950}, {0, 0}, 0, false},
  };
  // The circles measure to a point 40 px above the victim's feet, here (1100, 960): from Y 461 the
  // distance is 499 and touches, from 459 it is 501 and misses. The sweep and the thrust both
  // start from X 1040, 30 px short of the box's left edge at 1070; the sweep carries on past the
  // particle, the thrust ends there.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A victim still on the owner's list would make the once-per-swing attacks, such as BOULDER
    // and the slashes, miss whatever their geometry.
    m.update.ResetSwipes();
    Particle p = Shot(k.type, m, k.at, k.traj, k.flags);
    p.rotation = k.rotation;
    EXPECT_EQ(HitPoint::CheckHitPoint(p, v), k.touches);
  }
}

TEST_F(HitShapesTest, AnAIThrustDoesNotReachRightAtTheAttacker) {
  Character& monster = Body("soldier", Vector2(1000, 1000), Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
  Character& hero = Player0(Vector2(1000, 2000));
  hero.face = Character::FACE_RIGHT;
  // Pressed against the attacker, under a spear stab reaching 300 px.
  Character& close = Body("soldier", Vector2(1040, 1000), Character::TEAM_GOOD_GUYS);
  // Mirrors the monster's victim, 40 px in front of the attacker and with the same 300 px reach,
  // so the only difference that matters is player against AI. The pairs stand 1000 px apart to
  // keep them from mixing.
  Character& closeToHero = Foe(Vector2(1040, 2000));
  EXPECT_FALSE(HitPoint::CheckHitPoint(Blow(T::TRIGGER_SPEAR_STAB, monster, Vector2(1300, 950)), close));
  EXPECT_TRUE(HitPoint::CheckHitPoint(Blow(T::TRIGGER_SPEAR_STAB, hero, Vector2(1300, 1950)), closeToHero));
  // A short AI thrust (fewer than six steps) reaches all the way.
  EXPECT_TRUE(HitPoint::CheckHitPoint(Blow(T::TRIGGER_SPEAR_STAB, monster, Vector2(1200, 950)), close));
}

TEST_F(HitShapesTest, ASwingAlongASlopeKeepsItsHeightAboveTheGround) {
  // A slope rising to the right by 32 px per 64 px cell, solid underneath.
  for (int i = 0; i < 8; ++i) {
    // Column 20 starts at X 1280 and row 40 at Y 1280. Each column to the right has its slope cell
    // one row higher, which joins the cells into one continuous ramp.
    map_->GetCell(20 + i, 40 - i).col = Map::COL_RISE;
    for (int y = 41 - i; y < 60; ++y) map_->GetCell(20 + i, y).col = Map::COL_FULL;
  }
  // X 1300 is 20 px into its cell, so the ground there is at 1280 + 0.6875 * 32 = 1302.
  const float ownerY = 32 * 40 + (1 - 20.0f / 64) * 32;  // on the slope at X 1300
  const float victimY = ownerY - 96;                       // three cells further up
  Character& m = Body("soldier", Vector2(1300, ownerY), Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
  Character& v = Body("soldier", Vector2(1492, victimY), Character::TEAM_GOOD_GUYS);

  // The blow starts at Y 1242. The victim's feet are at 1206 and its box covers 1086..1206, so a
  // level line passes 36 px under it; only a path that climbs with the ground gets into the box.
  const Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, Vector2(1340, ownerY - 60), Vector2(3, 0));
  EXPECT_TRUE(HitPoint::CheckHitPoint(p, v));
  // The same swing from the air keeps its straight line and passes under.
  m.state = Character::STATE_AIR;
  EXPECT_FALSE(HitPoint::CheckHitPoint(p, v));
}

TEST_F(HitShapesTest, AVictimOfTheSwingIsNotTouchedAgainUntilTheListClears) {
  Character& m = Body("soldier", Vector2(1000, 1000), Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
  Character& v = Body("soldier", Vector2(1100, 1000), Character::TEAM_GOOD_GUYS);
  // Fills the list by hand, as if the swing had already struck v. The entry and the count have to
  // be set together.
  m.update.hitSwipeIdx[0] = v.ID;
  m.update.hitSwipeCount = 1;
  EXPECT_FALSE(HitPoint::CheckHitPoint(Blow(T::TRIGGER_SLASH_LIGHT, m, Vector2(1040, 950)), v));
  // BOULDER is no melee blow, yet it obeys the same list of its owner.
  EXPECT_FALSE(HitPoint::CheckHitPoint(Shot(PC::BOULDER, m, Vector2(1100, 950), Vector2()), v));
  EXPECT_TRUE(HitPoint::CheckHitPoint(Shot(PC::ARROW, m, Vector2(1100, 950), Vector2(1200, 0)), v))
      << "arrows are not once per swing";
  m.update.ResetSwipes();
  // The same blow from the same place now touches, which shows that the first miss came from the
  // list and not from the distance.
  EXPECT_TRUE(HitPoint::CheckHitPoint(Blow(T::TRIGGER_SLASH_LIGHT, m, Vector2(1040, 950)), v));
}

}  // namespace
}  // namespace hittest
