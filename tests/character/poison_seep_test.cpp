// The demo world's poison seep on the rampart: a hero standing in it builds
// up poison, unharmed until the build-up passes its defence; from then on,
// and after stepping out, the poison wears its health down over time.
#include "character/CharCols.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "player/PlayerMgr.h"
#include "tests/character/DemoWorld.h"

namespace chartest {
namespace {

class PoisonSeepTest : public DemoWorldPlayTest {
 protected:
  // Frames of the characters, the map clock running as in play.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      MapMgr::Content().map->delta += kDemoDt;
      CharMgr::Update(kDemoDt, kDemoDt);
    }
  }
};

TEST_F(PoisonSeepTest, AHeroInTheRampartSeepIsPoisonedAndLosesHealthOverTime) {
  // The seep lies at column 34 of the rampart.
  Character* hero = Add("hero", Vector2(34 * 64 + 32, kRampartY), Character::FACE_LEFT, 0, Character::TEAM_GOOD_GUYS);
  ASSERT_NE(hero, nullptr);
  hero->StandAt(kRampartY);
  ASSERT_EQ(CharCols::GetCol(hero->loc - Vector2(0, 16)), Map::COL_POISON) << "the demo map has no poison seep";
  const CharBuff& poison = hero->buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON];
  const float hp0 = hero->hp;

  Frames(150);
  EXPECT_GT(poison.totalVal, 0);
  EXPECT_LT(poison.buildup, hero->stats.GetPoisonBuildupDefense());
  EXPECT_FLOAT_EQ(hero->hp, hp0) << "below its build-up defence the poison does no harm";

  Frames(60);
  EXPECT_GT(poison.buildup, hero->stats.GetPoisonBuildupDefense());
  EXPECT_LT(hero->hp, hp0);

  // Out of the seep, the poison alone keeps hurting at its rate.
  hero->loc.X += 10 * 64;
  hero->StandAt(kRampartY);
  ASSERT_NE(CharCols::GetCol(hero->loc - Vector2(0, 16)), Map::COL_POISON);
  const float hp = hero->hp;
  const float rate = poison.dps;
  Frames(60);
  EXPECT_NEAR(hp - hero->hp, rate, 0.15f * rate);
}

}  // namespace
}  // namespace chartest
