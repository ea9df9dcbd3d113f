// Coins that wait, fall, land and are picked up; the scream's strike rate;
// spell words that circle until they fly.
#include "particles/fx/GlowFx.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

class GlowTest : public FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    Paint(0, 33, 99, 35, Map::COL_FULL);  // floor at y 1056
  }
  // A coin of `amount` dropped at x, waiting at most `wait` s, run until it
  // has landed.
  Particle& LandedCoin(float x, int amount, float wait = 0) {
    Particle& coin = Add(PM::FORE_ADD, PC::GOLD, Vector2(x, 1000), Vector2(), wait, 0, amount, -1);
    for (int i = 0; i < 600 && coin.exists && !coin.grounded; ++i) Run(1);
    EXPECT_TRUE(coin.grounded);
    return coin;
  }
};

TEST_F(GlowTest, AWaitingCoinIsInvisibleAndOutOfReachThenLandsAndIsCollected) {
  HeadlessSprites sprites;
  Character& hero = Player0(Vector2(1000, 1056));
  Player& pl = *PlayerMgr::State().player[0];
  Particle& coin = Add(PM::FORE_ADD, PC::GOLD, Vector2(1000, 1040), Vector2(), 2, 0, 7, -1);
  ASSERT_GT(coin.frame, 10.5f) << "seed gives a wait of at least half a second";
  int waited = 0;
  while (coin.frame > 10) {
    EXPECT_EQ(sprites.DrawPool(PM::FORE_ADD), 0);
    Run(1);
    ++waited;
    ASSERT_TRUE(coin.exists);
  }
  EXPECT_GE(waited, 30);
  EXPECT_EQ(pl.gold, 0);
  EXPECT_GT(sprites.DrawPool(PM::FORE_ADD), 0);
  int frames = 0;
  while (coin.exists && frames < 120) Run(1), ++frames;
  EXPECT_FALSE(coin.exists);
  EXPECT_EQ(pl.gold, 7);
  EXPECT_EQ(pl.drawGoldAdd, 7);
  EXPECT_FLOAT_EQ(pl.drawGoldAddFrame, fx::GOLD_ADD_SHOW);
  EXPECT_GT(Live(PM::FORE_ADD, PC::GOLD_GLOW), 4);
  (void)hero;
}

TEST_F(GlowTest, ASecondCoinAddsToTheShownGainOnlyWhileItStillShows) {
  Character& hero = Player0(Vector2(3000, 1056));
  Player& pl = *PlayerMgr::State().player[0];
  struct Case {
    float showing;  // what is left of the shown gain when the coin is picked up
    int shown;
  } cases[] = {{2.5f, 12}, {0.01f, 12}, {0, 5}, {-0.2f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showing);
    pl.gold = 7;
    pl.drawGoldAdd = 7;
    Particle& coin = LandedCoin(1000, 5);
    pl.drawGoldAddFrame = c.showing;
    hero.loc = coin.loc;
    Run(1);
    EXPECT_FALSE(coin.exists);
    EXPECT_EQ(pl.gold, 12);
    EXPECT_EQ(pl.drawGoldAdd, c.shown);
    hero.loc = Vector2(3000, 1056);
  }
}

// Both co-op players standing on a coin get its whole amount; characters
// that are not a player's never pick coins up.
TEST_F(GlowTest, EveryPlayerOnALandedCoinCollectsItAndOthersNever) {
  Character& first = Player0(Vector2(3000, 1056));
  Character& second = Spawn("hero", Vector2(3200, 1056), 1, Character::TEAM_GOOD_GUYS);
  Ready(second);
  PlayerMgr::State().player[1]->active = true;
  Character& foe = Foe(Vector2(3400, 1056));
  Particle& coin = LandedCoin(1000, 9);
  foe.loc = coin.loc;
  Run(30);
  EXPECT_TRUE(coin.exists);
  first.loc = coin.loc + Vector2(-49, 140);  // just within reach, left and below
  second.loc = coin.loc + Vector2(49, -49);
  Run(1);
  EXPECT_FALSE(coin.exists);
  EXPECT_EQ(PlayerMgr::State().player[0]->gold, 9);
  EXPECT_EQ(PlayerMgr::State().player[1]->gold, 9);

  Particle& far = LandedCoin(2000, 4);
  first.loc = far.loc + Vector2(0, 150);  // reach ends short of these
  second.loc = far.loc + Vector2(50, 0);
  Run(30);
  EXPECT_TRUE(far.exists);
}

TEST_F(GlowTest, TheScreamStrikesAtMostTenTimesInItsSecond) {
  Character& caster = Foe(Vector2(1000, 1056));
  Particle& scream = Add(PM::BACK_ADD, PC::NIGHTMARESCREAM_FARM, caster.loc, Vector2(), 1, 0, 0, caster.ID);
  const int lived = FramesToDie(scream, 120);
  EXPECT_NEAR(lived, 60, 1);
  EXPECT_GE(Checks(), 9);
  EXPECT_LE(Checks(), 10);
  EXPECT_GT(Live(PM::FORE_SUB, PC::NIGHTMARESCREAM_BIT), 0);
}

TEST_F(GlowTest, ASpellWordStrikesOnlyOnceItFliesAndFliesOnlyAtATarget) {
  for (bool target : {false, true}) {
    SCOPED_TRACE(target);
    NewWorld();
    hittest::g_statues.clear();
    Character& caster = Foe(Vector2(1000 + target * 2000, 1000));
    Character& victim = Player0(Vector2(caster.loc.X + 1200, 1056));
    caster.charAI.targetIdx = target ? victim.ID : -1;
    Particle& word = Add(PM::FORE_ADD, PC::SPELL_WORD, caster.loc, Vector2(0, -300), 0, 1.6f, 3, caster.ID);
    while (word.frame > 1.25f) {
      EXPECT_EQ(Checks(), 0);
      Run(1);
    }
    ASSERT_TRUE(word.exists);
    if (target) {
      EXPECT_NEAR(word.traj.Length(), 1400, 1);
      EXPECT_GT(word.traj.X, 0);
    } else {
      EXPECT_LT(word.traj.Length(), 1400);  // still gathered beside the caster
    }
    Run(2);
    EXPECT_GT(Checks(), 0);
  }
}

// The incantation ages at twice the rate and throws a glyph every 1/20 s
// of its life while that is above 1.2 s.
TEST_F(GlowTest, AnIncantationThrowsSixteenGlyphsInItsHalfSecond) {
  Character& caster = Foe(Vector2(1000, 1000));
  Counter& words = Count(PC::SPELL_WORD);
  Particle& farm = Add(PM::FORE_ADD, PC::SPELL_WORD_FARM, caster.loc, Vector2(), 1, 0, 0, caster.ID);
  Run(24);
  EXPECT_NEAR(words.spawns, 16, 1);
  const int early = words.spawns;
  EXPECT_NEAR(FramesToDie(farm, 100) + 24, 60, 1);
  EXPECT_LE(words.spawns, early + 1);
}

// Every type draws and ages out without a font, item atlas or other sheet.
TEST_F(GlowTest, EveryGlowRunsAndDrawsWithoutItsOtherSheets) {
  HeadlessSprites sprites;
  const int types[] = {PC::PICKUP_GLOW,      PC::PICKUP_SMOKE,    PC::SPELL_FIRE,     PC::SPELL_SMOKE,
                       PC::DOOR_GLOW,        PC::IVRENHOLD_GLOW,  PC::IVRENHOLD_BEAM, PC::GOLD,
                       PC::OBELISK_GLOW,     PC::GOLD_GLOW,       PC::SPELL_BLADE,    PC::RUNE_GLOW,
                       PC::JUMP_GLOW,        PC::DESECRATION_GLOW, PC::DESECRATION_BIT, PC::EYE_GLOW,
                       PC::NIGHTMARESCREAM_FARM, PC::NIGHTMARESCREAM_BIT, PC::SPELL_WORD, PC::SPELL_WORD_FARM,
                       PC::GUIDE_DOOR,       PC::GUIDE_DOOR_BIT,  PC::UPGRADE_AURA};
  for (int type : types) {
    SCOPED_TRACE(type);
    NewWorld();
    Character& owner = Foe(Vector2(1000, 1000));
    Particle& p = Add(PM::FORE_ADD, type, Vector2(1000, 900), Vector2(100, -100), 1, 1.5f, 2, owner.ID);
    int drawn = 0;
    for (int i = 0; i < 900 && p.exists; ++i) {
      Run(1);
      drawn += sprites.CountFrame();
    }
    EXPECT_FALSE(p.exists);
    // The spell words are glyphs of the font, not here.
    if (type == PC::SPELL_WORD || type == PC::SPELL_WORD_FARM) {
      EXPECT_EQ(drawn, 0);
    } else {
      EXPECT_GT(drawn, 0);
    }
  }
}

}  // namespace
}  // namespace fxtest
