// Spells, casting auras and spell emitters: what strikes when, what a cast
// costs and grants, and emitters that outlive, or lose, their caster.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/GameState.h"
#include "character/CharCols.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "particles/fx/AuraFx.h"
#include "particles/fx/FarmFx.h"
#include "particles/fx/SpellFx.h"
#include "tests/particles/fx_fixture.h"
#include "tests/support/ParticleRecorder.h"

namespace fxtest {
namespace {

using M = Magic;

// A chanted aura is the usual start: it places itself at its caster, releases after a set time if
// the caster can pay, and gives buffs or lays a farm, which in turn lays the pieces that strike.
// The tests enter this chain at whichever link they need, step it with `Run`, and look the results
// up in the pools through `Records`. The row builders make table entries for effects that differ
// only in flag and amount. Players, the co-op index and the particle catalogue are global, so what
// a test changes there matters to what runs after it.
class SpellTest : public FxTest {
 protected:
  // Live records of `type` (and `flags`, unless -999) in `pool`.
  static std::vector<Particle*> Records(int pool, int type, int flags = -999) {
    // The pointers lead straight into the pool. Tests use this to follow one record over many
    // updates, but an update may also end the record or give it another type.
    std::vector<Particle*> out;
    for (Particle& p : PM::State().particleList[static_cast<size_t>(pool)].particle)
      if (p.exists && p.type == type && (flags == -999 || p.flags == flags)) out.push_back(&p);
    return out;
  }
  // A chanting player character able to cast (stamina full).
  Character& Chanter(Vector2 at) {
    Character& c = Player0(at);
    // The animation's name is what marks the character as casting. Monsters in these tests use
    // "cast" for an incantation and "chant" for a prayer.
    c.anim.animName = "chant";
    return c;
  }
  // Makes player `idx` the co-op partner with character `c`.
  static void Coop(int idx, Character& c) {
    // A pair needs three things: an active player, its character's slot in `charIdx`, and the
    // program's co-op index. The row about a revive without a pair sets the first two and leaves
    // out the third.
    Player* p = PlayerMgr::State().player[idx];
    p->active = true;
    p->charIdx = c.ID;
    GameState::Program().coopPlayerIdx = idx;
  }
  void TearDown() override { FxTest::TearDown(); }

  // The player chants an aura of `type` (`MAGIC_AURA` or `HEAL_AURA`) with
  // `flags`; `Run` then plays it past its release.
  static Particle& ChantAura(const RowCast& w, int type, int flags) {
    w.player->anim.animName = "chant";
    // The zero position is not where the aura ends up: it moves to its caster as it is added.
    return Add(PM::BACK_ADD, type, Vector2(), Vector2(), 1, 0, flags, w.player->ID);
  }
  static const CharBuff& BuffOf(const Character& c, int buff) { return c.buffs.charbuffs[static_cast<size_t>(buff)]; }
  static bool Near(float got, float want) { return std::abs(got - want) < 1e-3f; }
  // Rows are played by player 0, so the expected scaled amounts must come from the same player's
  // stats.
  static const Player& PlayerOf(const RowCast&) { return *PlayerMgr::State().player[0]; }
  // A prayer row: chanted with `Flag`, it closes `Amount` (scaled by
  // wisdom) of a 100 wound, and heals over time after or not.
  template <int Flag, int Amount, bool HealsOverTime>
  static FxRow WoundRow(const char* name) {
    // The flag and the amounts are template arguments, which lets the lambdas use them without
    // capturing anything.
    return {.name = name,
            .cast = [](const RowCast& w) -> Particle& { return ChantAura(w, PC::HEAL_AURA, Flag); },
            .frames = 0,
            .lo = 1,
            .hi = 1,
            .measure =
                [](Particle&, const RowCast& w) {
                  // The wound is made after the aura was laid but before it releases, so the
                  // release finds the full 100.
                  w.player->hpCapDmg = 100;
                  Run(61);
                  EXPECT_EQ(w.player->buffs.Active(CharBuffs::CHAR_BUFF_FAST_HEAL), HealsOverTime);
                  // The expected value uses the same scaling call as the rest of the table: if 20
                  // scaled to 25, a wound of 75 would have to be left.
                  return static_cast<int>(
                      Near(w.player->hpCapDmg, 100 - CharStats::Scaled(Amount, M::SCALE_WISDOM, PlayerOf(w))));
                }};
  }

  // An emitter row: chanted in aura `Aura` with `Flag`, it lays one farm
  // 60 px above the aura and leaves the balance at `Balance`.
  template <int Aura, int Flag, int Balance>
  static FxRow HighFarmRow(const char* name) {
    return {.name = name,
            .cast = [](const RowCast& w) -> Particle& { return ChantAura(w, Aura, Flag); },
            .frames = 0,
            .lo = 1,
            .hi = 1,
            .measure =
                [](Particle& a, const RowCast& w) {
                  RecordedTypes laid({PC::AURA_FARM});  // where it was laid (it floats off at once)
                  Run(61);
                  const auto farms = Records(PM::FORE_ADD, PC::AURA_FARM, Flag);
                  // The balance starts at 0 in a fresh world, so it shows just this cast's tip; 0
                  // means the prayer left it alone.
                  EXPECT_EQ(w.player->buffs.magBalance, Balance);
                  // Exactly one farm is asked for. Its position can be compared without a
                  // tolerance because it was laid as this same sum.
                  return static_cast<int>(farms.size() == 1 && farms[0]->loc == a.loc + Vector2(0, -60));
                }};
  }

  // How a seeking blood missile turns, over ten updates after it was turned
  // to `heading` with `life` left: the updates that turned it by the full
  // 2 rad/s of each of its four sub-steps, or (`straight`) by anything.
  static int MissileTurns(Particle& m, float heading, float life, bool straight) {
    // Heading and life are overwritten to choose the phase: from 3 s of life ten updates stay
    // within the first second, while 1.99 is already past it.
    m.rotation = heading;
    m.frame = life;
    // Four sub-steps of 1/60 s at 2 rad/s turn the missile 0.133 rad an update.
    const float full = 4 * 2 * kDt;
    int n = 0;
    for (int f = 0; f < 10 && m.exists; ++f) {
      const float before = m.rotation;
      Run(1);
      // The remainder folds the difference into half a turn either way. Going from 3.1 to -3.1 is
      // then a turn of 0.083 and not of 6.2.
      const float turn = std::abs(std::remainder(m.rotation - before, 6.2831853f));
      // The two modes count opposite things: a turning missile should score 10 full turns out of
      // 10, a straight one no turn at all, however small.
      if (straight ? turn > 1e-6f : std::abs(turn - full) < 1e-3f) ++n;
    }
    return n;
  }
};

// --- spells ---------------------------------------------------------------

TEST_F(SpellTest, TheBoltStrikesWhatIsInFrontButNeverThroughAThinWall) {
  for (bool wall : {false, true}) {
    int struck = 0;
    // The bolt's zig-zag is random, so one shot proves little; eight are fired for each setting.
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(testing::Message() << "wall " << wall << " round " << round);
      NewWorld();
      // The map outlives `NewWorld`, so it is emptied before the wall is put up.
      Paint(0, 0, 99, 99, Map::COL_NONE);
      if (wall) Wall(1280, 700, 1343, 1100);  // one cell: thinner than a jump of the bolt
      Character& caster = Player0(Vector2(1000, 1000));
      Character& foe = Foe(Vector2(1400, 1000));
      const float hp = foe.hp;
      Particle& bolt =
          Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 960), Vector2(500, 0), 1, 0, M::FLAGS_BOLT, caster.ID);
      FramesToDie(bolt, 20);
      EXPECT_FALSE(bolt.exists && bolt.type == PC::MAGIC_SPELL);
      if (foe.hp < hp) ++struck;
    }
    // Through the wall not one of the eight may strike, as a single hit would mean that the bolt
    // jumped it. In the open more than four must.
    if (wall)
      EXPECT_EQ(struck, 0);
    else
      EXPECT_GT(struck, 4);  // the zig-zag may pass over its head now and then
  }
}

TEST_F(SpellTest, AFlashFireWithNoFoeKeepsItsDirectionOrFliesOutwardFromItsStar) {
  struct Case {
    const char* name;
    Vector2 traj;
    float rotation;
    Vector2 dir;
  } cases[] = {{"cast to the left", Vector2(-500, 0), 0, Vector2(-1, 0)},
               {"cast upward", Vector2(0, -500), 0, Vector2(0, -1)},
               {"laid by a star at its top", Vector2(), -1.5707964f, Vector2(0, -1)}};
  // The direction comes from the velocity when there is one. The star's flash-fire has none and
  // uses its rotation: -pi/2 gives cosine 0 and sine -1, which is upward as y grows downward.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    Character& caster = Player0(Vector2(1000, 1000));
    Particle& f =
        Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1000, 500), c.traj, 1, c.rotation, M::FLAGS_FLASHFIRE, caster.ID);
    // Two updates take the life from 2.01 to about 1.977, and by then the flash-fire has to have
    // left its waiting state.
    f.frame = 2.01f;
    Run(2);
    ASSERT_TRUE(f.exists);
    ASSERT_EQ(f.aux, 0);  // fired
    EXPECT_NEAR(f.traj.Length(), 500, 0.5f);
    EXPECT_NEAR(f.traj.X / 500, c.dir.X, 1e-3f);
    EXPECT_NEAR(f.traj.Y / 500, c.dir.Y, 1e-3f);
  }
}

TEST_F(SpellTest, BallAndFireStarNeverStrikeInFlightButAFireballDoes) {
  struct Case {
    int id;
    int frames;
    bool strikes;
  } cases[] = {{M::FLAGS_BALL, 55, false},
               {M::FLAGS_FIRESTAR, 44, false},  // its first flash-fire comes 0.75 s in
               {M::FLAGS_FIREBALL, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    NewWorld();
    ParticleCatalog::Init();
    hittest::g_statues.clear();
    Character& caster = Player0(Vector2(600, 1000));
    Character& foe = Foe(Vector2(1000, 1000));
    const float hp = foe.hp;
    Particle& s = Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(950, 960), Vector2(100, 0), 1, 0, c.id, caster.ID);
    // At 100 px/s the ball gets from x 950 to about 1042 in 55 updates and the fire star to about
    // 1023 in 44, so both cross the foe standing at 1000 and the lack of a strike means something.
    Run(c.frames);
    EXPECT_EQ(Checks() > 0, c.strikes);
    if (!c.strikes) {
      EXPECT_TRUE(s.exists);  // flew through the foe
      EXPECT_EQ(foe.hp, hp);
    }
  }
}

TEST_F(SpellTest, ANovaSourceStrikesAtMostOnceAndOnlyInItsFirstFifthOfASecond) {
  // Without a foe nothing ends the source's search early, which shows how long it goes on; with
  // one, the first hit must be its last check.
  for (bool foeThere : {false, true}) {
    SCOPED_TRACE(foeThere);
    NewWorld();
    Character& owner = Player0(Vector2(600, 1000));
    if (foeThere) Foe(Vector2(1000, 1000));
    hittest::g_statues.clear();
    Particle& n = Add(PM::FORE_ADD, PC::NOVA_SOURCE, Vector2(1000, 960), Vector2(), 1, 0, -1, owner.ID);
    int lastCheckFrame = 0;
    for (int f = 1; f <= 30; ++f) {
      const int before = Checks();
      Run(1);
      // Only the latest frame with a new check is kept, which is enough to show that none came
      // after the first 0.2 s.
      if (Checks() > before) lastCheckFrame = f;
    }
    EXPECT_FALSE(n.exists && n.type == PC::NOVA_SOURCE);
    EXPECT_LE(lastCheckFrame, 12);  // 0.2 s at 60 a second
    if (foeThere)
      EXPECT_EQ(Checks(), 1);
    else
      EXPECT_GE(Checks(), 11);
  }
}

TEST_F(SpellTest, FindTargSkipsTheDyingAndTheUntargetable) {
  Character& caster = Player0(Vector2(600, 1000));
  Character& dying = Foe(Vector2(1000, 1000));
  dying.dyingFrame = 2;
  // The chest stands only 10 px from the searching particle, much nearer than the foe at 300, so a
  // search by distance alone would return it.
  Character& chest = Body("chest", Vector2(1010, 1000), Character::TEAM_BAD_GUYS);
  Character& foe = Foe(Vector2(1300, 1000));
  // A loose record that was never put in a pool will do, since the search is given its owner and
  // position here.
  Particle p;
  p.owner = caster.ID;
  p.loc = Vector2(1000, 960);
  EXPECT_EQ(fx::FindTarg(p), foe.ID);
  // Besides returning the slot, the search leaves the way to the target in `traj`, aimed 40 px
  // above its feet. Here that is (1300, 960) - (1000, 960) = (300, 0).
  EXPECT_EQ(p.traj, foe.loc + Vector2(0, -40) - p.loc);
  foe.hp = 0;
  EXPECT_EQ(fx::FindTarg(p), -1);
  (void)chest;
  // Without an owner there is no side to find foes for, so the search must come back empty.
  p.owner = -1;
  EXPECT_EQ(fx::FindTarg(p), -1);
}

TEST_F(SpellTest, ASeekingBloodMissileNeverTurnsTowardANewcomerInItsTargetsSlot) {
  Character& caster = Player0(Vector2(600, 1000));
  Character& foe = Foe(Vector2(1100, 900));
  Particle& m = Add(PM::FORE_SUB, PC::BLOOD_SPELL, Vector2(650, 950), Vector2(500, 0), 1, 0, 0, caster.ID);
  // `aux` holds the slot of the missile's target, taken at launch.
  ASSERT_EQ(m.aux, foe.ID);
  // The foe dies and its slot is taken by another one elsewhere.
  const int slot = foe.ID;
  foe.exists = false;
  // The freed slot is handed out again, which the next line makes sure of. The newcomer stands
  // almost straight above a missile flying right, so homing on it would show as a strong turn.
  const int again = CharMgr::AddCharacter("soldier", Vector2(650, 400), 0, -1, Character::TEAM_BAD_GUYS);
  ASSERT_EQ(again, slot);
  const float r = m.rotation, spin = m.rDir;
  Run(1);
  // It curves by its own spin (four sub-steps), not towards the newcomer.
  EXPECT_NEAR(m.rotation, r + spin * kDt * 4, 1e-3f);
  // The target is dropped and not only ignored for this update, so the missile cannot take to the
  // newcomer later.
  EXPECT_EQ(m.aux, -1);
}

TEST_F(SpellTest, BloodMissileSpraysStartWithTheSubtractivePoolsColour) {
  Character& caster = Player0(Vector2(600, 1000));
  // A spray left in the pool from a normal-pool colouring must not leak.
  for (Particle& p : PM::State().particleList[PM::FORE_SUB].particle) p.aux = 0;
  Wall(700, 800, 800, 1100);
  Add(PM::FORE_SUB, PC::BLOOD_SPELL, Vector2(690, 950), Vector2(500, 0), 1, 0, 1, caster.ID);
  // The missile starts 10 px short of the wall. A sub-step at 500 px/s is 8.3 px, so the second of
  // the four takes it inside and the spray comes within this one update.
  Run(1);
  const auto sprays = Records(PM::FORE_SUB, PC::BLOOD_SPRAY);
  ASSERT_EQ(sprays.size(), 8u);
  for (const Particle* s : sprays) EXPECT_EQ(s->aux, 1);
}

// The spell ids and lightning pieces: what each leaves behind, whom it
// strikes and how long it lasts.
TEST_F(SpellTest, EachSpellIdAndLightningPieceDoesWhatItsRowSays) {
  using W = const RowCast&;
  const std::vector<FxRow> rows = {
      {.name = "a great fireball lives a second and ends throwing four flame trails",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 500), Vector2(100, 0), 1, 0, M::FLAGS_GREAT_FIREBALL,
                    w.player->ID);
       },
       .frames = 70,
       .counted = PC::FLAME_TRAIL,
       .lo = 4,
       .hi = 4,
       .dieLo = 59,
       .dieHi = 61},
      {.name = "a storm strikes round itself for three seconds, a blade a tick",
       .cast = [](W w) -> Particle& {
         // One blade a tick for 3 s at 60 a second makes about 180; the bounds leave room for the
         // first and the last tick.
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 500), Vector2(), 1, 0, M::FLAGS_STORM, w.player->ID);
       },
       .frames = 190,
       .counted = PC::SPELL_BLADE,
       .lo = 178,
       .hi = 181,
       .foeAt = Vector2(1140, 660),
       .struck = true,
       .dieLo = 179,
       .dieHi = 181},
      {.name = "a great ball strikes in flight and bursts into 24 rays",
       .cast = [](W w) -> Particle& {
         // The foe is 260 px away, which is at most 52 updates at 300 px/s and so within the 59
         // allowed.
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 960), Vector2(300, 0), 1, 0, M::FLAGS_GREAT_BALL,
                    w.player->ID);
       },
       .frames = 60,
       .counted = PC::LIT_BALL_ZAP,
       .lo = 24,
       .hi = 24,
       .foeAt = Vector2(1300, 1000),
       .struck = true,
       .dieLo = 1,
       .dieHi = 59},
      {.name = "a rapid bolt sheds two zaps a tick for its second",
       .cast = [](W w) -> Particle& {
         // Two zaps in each of 60 ticks make 120, and 118 allows for one tick lost at the end of
         // its life.
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 500), Vector2(500, 0), 1, 0, M::FLAGS_RAPID,
                    w.player->ID);
       },
       .frames = 70,
       .counted = PC::ZAP,
       .lo = 118,
       .hi = 120,
       .dieLo = 59,
       .dieHi = 61},
      {.name = "a rapid flame sheds a flame a tick for its second",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 500), Vector2(500, 0), 1, 0, M::FLAGS_GREAT_RAPID,
                    w.player->ID);
       },
       .frames = 70,
       .counted = PC::FIRE,
       .lo = 59,
       .hi = 60,
       .dieLo = 59,
       .dieHi = 61},
      {.name = "a witch laser sprays a bolt every tenth of a second while 1.1 < life < 1.9",
       .cast = [](W w) -> Particle& {
         // The window from 1.9 down to 1.1 is 0.8 s long and holds eight tenths, or seven if
         // rounding costs one at the edge.
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 500), Vector2(100, 0), 1, 0, M::FLAGS_WITCH_LASER,
                    w.player->ID);
       },
       .frames = 190,
       .counted = PC::SORCEROR_BOLT,
       .lo = 7,
       .hi = 8,
       .dieLo = 179,
       .dieHi = 181},
      {.name = "a monster's ball bursts with three sorcery bolts",
       .cast = [](W w) -> Particle& {
         // The monster's slot as owner is what makes the difference here: the next row's ball has
         // the same flags but a player behind it, and throws no sorcery bolts.
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, w.monster->loc + Vector2(0, -40), Vector2(-100, 0), 1, 0,
                    M::FLAGS_BALL, w.monster->ID);
       },
       .frames = 70,
       .counted = PC::SORCEROR_BOLT,
       .lo = 3,
       .hi = 3},
      {.name = "a player's ball bursts with none",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1040, 500), Vector2(100, 0), 1, 0, M::FLAGS_BALL,
                    w.player->ID);
       },
       .frames = 70,
       .counted = PC::SORCEROR_BOLT,
       .lo = 0,
       .hi = 0},
      {.name = "a ball strikes through the 24 rays of its burst, which carry its caster",
       .cast = [](W w) -> Particle& {
         Particle& b =
             Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1300, 960), Vector2(100, 0), 1, 0, M::FLAGS_BALL, w.player->ID);
         // The last 0.1 s is about six updates, well within the ten the measure waits for the
         // burst.
         b.frame = 0.1f;  // bursts over the foe
         return b;
       },
       .frames = 0,
       .lo = 24,
       .hi = 24,
       .foeAt = Vector2(1300, 1000),
       .struck = true,
       .measure =
           [](Particle& b, W w) {
             for (int f = 0; f < 10 && b.exists && b.type == PC::MAGIC_SPELL; ++f) Run(1);
             // Ownership is counted right at the burst, since the five updates after it let the
             // rays fly, strike and end.
             int owned = 0;
             for (const Particle* r : Records(PM::FORE_ADD, PC::LIT_BALL_ZAP)) owned += r->owner == w.player->ID;
             Run(5);
             return owned;
           }},
      {.name = "a ball's ray strikes and ends there",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::LIT_BALL_ZAP, Vector2(1040, 960), Vector2(500, 0), 1, 0, 0, w.player->ID);
       },
       .frames = 30,
       .foeAt = Vector2(1200, 1000),
       .struck = true,
       .dieLo = 1,
       .dieHi = 10},
      {.name = "a nova bolt lays a nova source a tick for its second",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::NOVA_BOLT, Vector2(1040, 500), Vector2(800, 0), 1, 0, -1, w.player->ID);
       },
       .frames = 70,
       .counted = PC::NOVA_SOURCE,
       .lo = 59,
       .hi = 60,
       .dieLo = 59,
       .dieHi = 61},
      {.name = "a nova bolt that strikes throws 32 arcs and ends",
       .cast = [](W w) -> Particle& {
         // At 800 px/s the 260 px to the foe take at most 20 updates, so the bolt ends by its
         // strike long before its second is over.
         return Add(PM::FORE_ADD, PC::NOVA_BOLT, Vector2(1040, 960), Vector2(800, 0), 1, 0, -1, w.player->ID);
       },
       .frames = 60,
       .counted = PC::ZAP_ARC,
       .lo = 32,
       .hi = 32,
       .foeAt = Vector2(1300, 1000),
       .struck = true,
       .dieLo = 1,
       .dieHi = 30},
      {.name = "a seeking blood missile turns towards its target at 2 rad/s in its first second",
       .cast = [](W w) -> Particle& {
         // Seen from the start the foe lies at about -1.2 rad, some 1.7 away from the heading of
         // 0.5 that the measure sets. Ten full turns add up to only 1.33, so the missile cannot
         // finish turning early and score less than 10.
         return Add(PM::FORE_SUB, PC::BLOOD_SPELL, Vector2(1040, 960), Vector2(500, 0), 1, 0, 0, w.player->ID);
       },
       .frames = 10,
       .lo = 10,
       .hi = 10,
       .foeAt = Vector2(1330, 275),
       .measure = [](Particle& m, W) { return MissileTurns(m, 0.5f, 3, false); }},
      {.name = "and after it flies straight",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_SUB, PC::BLOOD_SPELL, Vector2(1040, 960), Vector2(500, 0), 1, 0, 0, w.player->ID);
       },
       .frames = 10,
       .lo = 0,
       .hi = 0,
       .foeAt = Vector2(1330, 275),
       .measure = [](Particle& m, W) { return MissileTurns(m, 0.5f, 1.99f, true); }},
  };
  PlayRows(rows);
}

// --- auras -----------------------------------------------------------------

// What each chanted incantation and prayer gives at its release, the charge
// glows, a monster's star fall and the revive without a co-op pair.
TEST_F(SpellTest, EachAuraReleaseAndChargeGlowDoesWhatItsRowSays) {
  using W = const RowCast&;
  using CB = CharBuffs;
  // The same flag can mean different things under the two auras: `FLAGS_STORM` sends out storm
  // farms from a `MAGIC_AURA` and raises the holy cone from a `HEAL_AURA`.
  constexpr int MA = PC::MAGIC_AURA, HA = PC::HEAL_AURA;
  const std::vector<FxRow> rows = {
      // Incantations.
      {.name = "a great storm sends a farm out at 1000 px/s each way",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_GREAT_STORM); },
       .frames = 0,
       .lo = 2,
       .hi = 2,
       .measure =
           [](Particle&, W) {
             // 0.35 s are 21 updates, so 22 is just past the release and the farms are still close
             // to their start.
             Run(22);
             int n = 0;
             for (const Particle* f : Records(PM::FORE_ADD, PC::AURA_FARM, M::FLAGS_GREAT_STORM))
               n += std::abs(f->traj.X) == 1000;
             return n;
           }},
      {.name = "and tips the balance by -2",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_GREAT_STORM); },
       .frames = 0,
       .lo = -2,
       .hi = -2,
       .measure = [](Particle&, W w) { return (Run(22), static_cast<int>(w.player->buffs.magBalance)); }},
      {.name = "a weapon buff darkens the blade by the scaled 0.35",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_BUFF_WEAPON); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W w) {
             Run(65);
             // The strength of the buff is compared, not the time it has left, so the few updates
             // since the release make no difference.
             return static_cast<int>(Near(BuffOf(*w.player, CB::CHAR_BUFF_DARK).dps,
                                          CharStats::Scaled(0.35f, M::SCALE_MAGIC, PlayerOf(w))));
           }},
      {.name = "a great weapon buff by the scaled 0.65",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_GREAT_BUFF_WEAPON); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W w) {
             Run(65);
             return static_cast<int>(Near(BuffOf(*w.player, CB::CHAR_BUFF_DARK).dps,
                                          CharStats::Scaled(0.65f, M::SCALE_MAGIC, PlayerOf(w))));
           }},
      {.name = "orbiters lay their farm 32 px above the aura and tip the balance by 2",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_ORBITERS); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle& a, W w) {
             Run(61);
             const auto farms = Records(PM::FORE_ADD, PC::AURA_FARM, M::FLAGS_ORBITERS);
             // The farm's height and the balance are separate results of one release; the balance
             // is checked here so that the return value can stand for the farm.
             EXPECT_EQ(w.player->buffs.magBalance, 2);
             return static_cast<int>(farms.size() == 1 && farms[0]->loc == a.loc + Vector2(0, -32));
           }},
      HighFarmRow<MA, M::FLAGS_GHOST_WING, -2>(
          "a ghost wing lays its farm 60 px above the aura and tips the balance by -2"),
      HighFarmRow<MA, M::FLAGS_HOVER_BLADE, -2>(
          "a spell blade lays its farm 60 px above the aura and tips the balance by -2"),
      {.name = "a poison buff coats the blade by the scaled 0.35",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_POISON_BUFF); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W w) {
             Run(65);
             return static_cast<int>(Near(BuffOf(*w.player, CB::CHAR_BUFF_POISON).dps,
                                          CharStats::Scaled(0.35f, M::SCALE_MAGIC, PlayerOf(w))));
           }},
      {.name = "far sight lasts 60",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_VISION_BUFF); },
       .frames = 0,
       .lo = 60,
       .hi = 60,
       .measure = [](Particle&,
                     W w) { return (Run(65), static_cast<int>(BuffOf(*w.player, CB::CHAR_BUFF_VISION).totalVal)); }},
      {.name = "poison gas throws three clouds ahead at 300, 600 and 900 px/s after 0.55 s",
       .cast = [](W w) -> Particle& {
         // Facing left has to be set before the chant. It makes the three speeds negative, so they
         // add up to -300 - 600 - 900 = -1800, and a cloud thrown the wrong way would change the
         // sum.
         w.player->face = Character::FACE_LEFT;
         return ChantAura(w, MA, M::FLAGS_POISON_GAS);
       },
       .frames = 0,
       .lo = -1800,
       .hi = -1800,
       .measure =
           [](Particle&, W) {
             RecordedTypes thrown({PC::POISON_BARF});
             // 32 updates are 0.533 s, still short of 0.55; the two that follow make 0.567.
             Run(32);
             EXPECT_TRUE(Records(PM::FORE_NORMAL, PC::POISON_BARF).empty()) << "released early";
             Run(2);
             float sum = 0;
             for (const Particle* b : Records(PM::FORE_NORMAL, PC::POISON_BARF)) sum += b->traj.X;
             return static_cast<int>(sum);
           }},
      {.name = "a witch swarm fans nine sorcery bolts and bloodies its player",
       .cast = [](W w) -> Particle& { return ChantAura(w, MA, M::FLAGS_WITCH_SWARM); },
       .frames = 0,
       .lo = 9,
       .hi = 9,
       .measure =
           [](Particle&, W w) {
             Run(61);
             EXPECT_TRUE(w.player->buffs.GetBloodied());
             EXPECT_EQ(Records(PM::FORE_SUB, PC::BLOOD_BUILD).size(), 18u);
             int n = 0;
             // These bolts are looked up in the normal pool, and only those of kind 1 count
             // towards the nine.
             for (const Particle* b : Records(PM::FORE_NORMAL, PC::SORCEROR_BOLT)) n += b->aux == 1;
             return n;
           }},
      // Prayers.
      WoundRow<M::FLAGS_GREAT_HEAL, 20, true>("a great heal closes the scaled 20 of the wound"),
      WoundRow<M::FLAGS_REGENERATE, 50, true>("a regeneration closes the scaled 50"),
      WoundRow<M::FLAGS_BANDAGE, 50, false>("a bandage closes the scaled 50 and heals nothing over time"),
      {.name = "the holy cone rises on the ground below the caster after 0.35 s, its runners out at 1500 px/s",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_STORM); },
       .frames = 0,
       .lo = 2,
       .hi = 2,
       .measure =
           [](Particle&, W w) {
             // The runners move at 1500 px/s, so their records are kept as they were laid.
             RecordedTypes runners({PC::HOLY_CONE_FARM_BIT});
             Run(22);
             const auto cone = Records(PM::FORE_ADD, PC::HOLY_CONE_FARM);
             EXPECT_EQ(cone.size(), 1u);
             if (!cone.empty()) {
               // The height is taken from the ground under the caster, less 10 px, and not from
               // the caster's own feet.
               EXPECT_EQ(cone[0]->loc.Y, CharCols::GetGround(w.player->loc) - 10);
             }
             int n = 0;
             for (const Particle* b : Records(PM::FORE_ADD, PC::HOLY_CONE_FARM_BIT)) n += std::abs(b->traj.X) == 1500;
             return n;
           }},
      {.name = "a blessed blade by the scaled 0.25",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_BUFF_WEAPON); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W w) {
             Run(61);
             return static_cast<int>(Near(BuffOf(*w.player, CB::CHAR_BUFF_HOLY).dps,
                                          CharStats::Scaled(0.25f, M::SCALE_WISDOM, PlayerOf(w))));
           }},
      {.name = "a great blessed blade by the scaled 0.45",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_GREAT_BUFF_WEAPON); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W w) {
             Run(61);
             return static_cast<int>(Near(BuffOf(*w.player, CB::CHAR_BUFF_HOLY).dps,
                                          CharStats::Scaled(0.45f, M::SCALE_WISDOM, PlayerOf(w))));
           }},
      {.name = "holy orbiters lay their farm 32 px above the aura",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_HOLY_ORBITERS); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle& a, W) {
             Run(61);
             const auto farms = Records(PM::FORE_ADD, PC::AURA_FARM, M::FLAGS_HOLY_ORBITERS);
             return static_cast<int>(farms.size() == 1 && farms[0]->loc == a.loc + Vector2(0, -32));
           }},
      HighFarmRow<HA, M::FLAGS_HOVER_BLADE, 0>(
          "a prayed blade lays its farm 60 px above the aura and leaves the balance alone"),
      {.name = "iron will lasts 60 and the scaled 1",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_WILL_BUFF); },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W w) {
             Run(61);
             // One value carries both parts, the fixed 60 and the scaled 1, so a single comparison
             // covers them.
             return static_cast<int>(
                 Near(w.player->buffs.GetWillBuff(), 60 + CharStats::Scaled(1, M::SCALE_WISDOM, PlayerOf(w))));
           }},
      {.name = "stone skin lasts 60",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_PHYS_PROTECT); },
       .frames = 0,
       .lo = 60,
       .hi = 60,
       .measure = [](Particle&,
                     W w) { return (Run(61), static_cast<int>(BuffOf(*w.player, CB::CHAR_BUFF_PHYS_DEF).totalVal)); }},
      {.name = "a spell ward lasts 60",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_MAG_PROTECT); },
       .frames = 0,
       .lo = 60,
       .hi = 60,
       .measure = [](Particle&,
                     W w) { return (Run(61), static_cast<int>(BuffOf(*w.player, CB::CHAR_BUFF_MAG_DEF).totalVal)); }},
      {.name = "a cleansing takes the bleeding and the balance away",
       .cast = [](W w) -> Particle& {
         // Both are first moved away from what a cleansing leaves, or the checks for 0 would pass
         // with no cleansing at all.
         w.player->buffs.SetBuff(CB::CHAR_DEBUFF_BLOODIED, 10);
         w.player->buffs.magBalance = 3;
         return ChantAura(w, HA, M::FLAGS_CLEANSE);
       },
       .frames = 0,
       .lo = 0,
       .hi = 0,
       .measure =
           [](Particle&, W w) {
             Run(61);
             EXPECT_EQ(w.player->buffs.magBalance, 0);
             return static_cast<int>(w.player->buffs.GetBloodied());
           }},
      {.name = "the revive raises nobody without a co-op pair",
       .cast = [](W w) -> Particle& { return ChantAura(w, HA, M::FLAGS_REVIVE); },
       .frames = 0,
       .lo = 0,
       .hi = 0,
       .measure =
           [](Particle&, W) {
             // A fallen hero of player 1 lies near, long in its dying time, its
             // player active, but no co-op pair is made.
             const int i = CharMgr::AddCharacter("hero", Vector2(1200, 1000), 0, 1, Character::TEAM_GOOD_GUYS);
             EXPECT_GE(i, 0);
             // A failed spawn returns a negative index. It has been reported by the line above,
             // and slot 0 only keeps the array access in range so that the row can finish.
             Character& fallen = CharMgr::State().character[i < 0 ? 0 : i];
             fallen.SetPlayerIdx(1);
             PlayerMgr::State().player[1]->active = true;
             PlayerMgr::State().player[1]->charIdx = fallen.ID;
             fallen.hp = 0;
             // The dying time is past the 1 that a revive asks for, so nothing but the lack of a
             // pair keeps the hero down.
             fallen.dyingFrame = 2;
             Run(61);
             // Player 1 is global and would stay active for the rows after this one.
             PlayerMgr::State().player[1]->active = false;
             return static_cast<int>(fallen.hp > 0);
           }},
      // A monster's star fall.
      {.name = "a monster's star fall without a target: the first on the caster, the others on the ground",
       .cast = [](W w) -> Particle& {
         w.monster->anim.animName = "cast";
         w.monster->charAI.targetIdx = -1;
         return Add(PM::BACK_ADD, MA, Vector2(), Vector2(), 1, 0, M::FLAGS_STARFALL, w.monster->ID);
       },
       .frames = 0,
       .lo = 3,
       .hi = 3,
       .measure =
           [](Particle&, W w) {
             Run(61);
             int n = 0;
             for (const Particle* f : Records(PM::FORE_ADD, PC::STARFALL_FARM)) {
               // Falls that begin later are given more life to wait through, so a life just under
               // 3 picks out the first one.
               const bool first = f->frame > 2.9f && f->frame < 3;
               EXPECT_EQ(f->flags, M::FLAGS_STARS);
               // The first fall lies on the caster itself. For the others the ground is searched
               // downward from y 500 at their own x, wherever they were laid.
               n += first ? f->loc == w.monster->loc : f->loc.Y == CharCols::GetGround(Vector2(f->loc.X, 500));
             }
             return n;
           }},
      // Charge glows.
      {.name = "a fire spell's charge spark rises and lives 0.3..0.7 s",
       .cast = [](W) -> Particle& {
         // 0.3 s and 0.7 s are 18 and 42 updates, and the upper bound allows one more.
         return Add(PM::FORE_ADD, PC::MAGIC_BUILD, Vector2(1000, 500), Vector2(), 1, 0, M::FLAGS_FIREBALL, -1);
       },
       .frames = 50,
       .lo = 1,
       .hi = 1,
       .dieLo = 18,
       .dieHi = 43,
       .measure = [](Particle& s, W) { return (Run(5), static_cast<int>(s.traj.Y < -10 && s.traj.X == 0)); }},
      {.name = "a bolt's charge spark stays where it is",
       .cast = [](W) -> Particle& {
         return Add(PM::FORE_ADD, PC::MAGIC_BUILD, Vector2(1000, 500), Vector2(), 1, 0, M::FLAGS_BOLT, -1);
       },
       .frames = 0,
       .lo = 0,
       .hi = 0,
       .measure = [](Particle& s, W) { return (Run(5), static_cast<int>(s.traj != Vector2())); }},
      {.name = "blood mist takes a cell of 145..150 and lives 0.3..0.7 s",
       .cast = [](W) -> Particle& {
         return Add(PM::FORE_SUB, PC::BLOOD_BUILD, Vector2(1000, 500), Vector2(), 1, 0, 0, -1);
       },
       .frames = 50,
       .lo = 1,
       .hi = 1,
       .dieLo = 18,
       .dieHi = 43,
       .measure = [](Particle& s, W) { return static_cast<int>(s.aux >= 145 && s.aux <= 150); }},
      {.name = "a red cross keeps a quarter of its sideways speed, rises and lives 0.4 s",
       .cast = [](W) -> Particle& {
         return Add(PM::FORE_ADD, PC::HEAL_GLOW, Vector2(1000, 500), Vector2(400, 300), 1, 0, 0, -1);
       },
       .frames = 30,
       .lo = 1,
       .hi = 1,
       .dieLo = 23,
       .dieHi = 25,
       .measure =
           [](Particle& s, W) {
             // A quarter of the given 400 is 100. The given 300 px/s downward is not kept: the
             // vertical speed must be a rise of at most 100, which is negative here.
             return static_cast<int>(s.traj.X == 100 && s.traj.Y <= 0 && s.traj.Y >= -100 && s.flags >= 1 &&
                                     s.flags <= 4);
           }},
      {.name = "a charge glow draws a spark in every tick until 0.5 s are left, and lives 3.15 s",
       .cast = [](W) -> Particle& {
         // Sparks come while the life runs from 3.15 down to 0.5 s: 2.65 s x 60 = 159 of them. The
         // glow itself ends after 3.15 x 60 = 189 updates.
         return Add(PM::FORE_ADD, PC::BUILD_GLOW, Vector2(1000, 500), Vector2(), 1, 0, 0, -1);
       },
       .frames = 200,
       .counted = PC::BUILD_GLOW_BIT,
       .lo = 158,
       .hi = 160,
       .dieLo = 188,
       .dieHi = 190},
      {.name = "a spark of a charge glow points at its glow",
       .cast = [](W) -> Particle& {
         // A spark finds its glow through `flags`, which holds the glow's index in the additive
         // pool, so the glow has to be added first.
         const int glow = PM::AddAdditiveParticle(PC::BUILD_GLOW, Vector2(1000, 500), Vector2(), 1, 0, 0, -1);
         // The spark sits 300 px straight above its glow, so pointing at it means straight down:
         // pi/2, as y grows downward.
         return Add(PM::FORE_ADD, PC::BUILD_GLOW_BIT, Vector2(1000, 200), Vector2(), 1, 0, glow, -1);
       },
       .frames = 40,
       .lo = 1,
       .hi = 1,
       .dieLo = 29,
       .dieHi = 31,
       .measure = [](Particle& s, W) { return (Run(1), static_cast<int>(Near(s.rotation, 1.5707964f))); }},
      {.name = "a charged orb sheds a spark a tick and ends on a strike",
       .cast = [](W w) -> Particle& {
         // At 600 px/s the foe is at most 26 updates away. With one spark a tick, the number of
         // sparks follows the number of updates the orb lived.
         return Add(PM::FORE_ADD, PC::BUILD_GLOW_BLAST, Vector2(1040, 960), Vector2(600, 0), 1, 0, -1, w.player->ID);
       },
       .frames = 60,
       .counted = PC::BUILD_GLOW_BIT,
       .lo = 4,
       .hi = 30,
       .foeAt = Vector2(1300, 1000),
       .struck = true,
       .dieLo = 5,
       .dieHi = 30},
  };
  PlayRows(rows);
}

// A caster who cannot pay must lose nothing either: the same run checks that the light was refused
// and that the stamina was left as it was.
TEST_F(SpellTest, AnAuraStartsAtItsCasterAndReleasesOnlyForACasterWhoCanCast) {
  for (bool canCast : {true, false}) {
    SCOPED_TRACE(canCast);
    NewWorld();
    Character& c = Chanter(Vector2(1000, 1000));
    if (!canCast) c.spCapDmg = c.stats.GetIvrenholdMaxSP();  // nothing left to pay with
    const float stamina = c.stamina;
    Particle& a = Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, M::FLAGS_LIGHT, c.ID);
    EXPECT_LT(Vector2::Distance(a.loc, c.loc), 60.0f);  // never at the world's origin
    Run(70);
    EXPECT_EQ(c.buffs.Active(CharBuffs::CHAR_BUFF_LIGHT), canCast);
    if (canCast)
      EXPECT_LT(c.stamina, stamina);
    else
      EXPECT_EQ(c.stamina, stamina);
  }
}

TEST_F(SpellTest, APrayerHealsThePartnerOnlyWithin300Px) {
  for (float away : {250.0f, 350.0f}) {
    SCOPED_TRACE(away);
    NewWorld();
    Character& c = Chanter(Vector2(1000, 1000));
    // The distance counts from the aura, 50 px in front of the caster, hence the extra 50. The
    // partner stands at x 1300 or 1400, and measured from the caster the nearer one would be
    // exactly on the limit.
    Character& partner = Spawn("hero", Vector2(1000 + 50 + away, 1000), 1, Character::TEAM_GOOD_GUYS);
    Coop(1, partner);
    // The facing decides on which side the aura appears, so it is set before the aura is added.
    c.face = Character::FACE_RIGHT;  // the aura sits 50 px to the right
    Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, M::FLAGS_HEAL, c.ID);
    Run(70);
    EXPECT_TRUE(c.buffs.Active(CharBuffs::CHAR_BUFF_FAST_HEAL));
    EXPECT_EQ(partner.buffs.Active(CharBuffs::CHAR_BUFF_FAST_HEAL), away < 300);
  }
}

// What a healing prayer gives the caster and the co-op partner standing by:
// healing over time and a share of the wound closed, all scaled by the
// caster's wisdom (the partner's own player is less wise).
TEST_F(SpellTest, AHealingPrayerGivesTheCasterAndThePartnerTheirOwnAmounts) {
  struct Case {
    int flags;
    float casterHeal, partnerHeal, wound;
  } cases[] = {{M::FLAGS_HEAL, 100, 50, 10},
               {M::FLAGS_GREAT_HEAL, 200, 100, 20},
               {M::FLAGS_REGENERATE, 300, 150, 50},
               {M::FLAGS_BANDAGE, 0, 0, 50}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    NewWorld();
    Character& c = Chanter(Vector2(1000, 1000));
    Character& partner = Spawn("hero", Vector2(1200, 1000), 1, Character::TEAM_GOOD_GUYS);
    Coop(1, partner);
    Player& caster = *PlayerMgr::State().player[0];
    // Only the caster is made wiser. If both players scaled alike, amounts worked out from the
    // wrong one would go unnoticed.
    caster.stats.stat[PlayerStats::STAT_WIS] = 30;
    auto scaled = [&](float v) { return CharStats::Scaled(v, M::SCALE_WISDOM, caster); };
    // Makes sure that the two players' scales do differ, as the checks below could not tell them
    // apart otherwise.
    ASSERT_NE(scaled(100), CharStats::Scaled(100, M::SCALE_WISDOM, *PlayerMgr::State().player[1]));
    c.hpCapDmg = partner.hpCapDmg = 100;
    Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, k.flags, c.ID);
    Run(61);
    // The total of the buff is compared and not what is left of it, so healing done since the
    // release does not matter. For the bandage the total has to be 0 for both characters.
    EXPECT_NEAR(BuffOf(c, CharBuffs::CHAR_BUFF_FAST_HEAL).totalVal, scaled(k.casterHeal), 1e-3f);
    EXPECT_NEAR(BuffOf(partner, CharBuffs::CHAR_BUFF_FAST_HEAL).totalVal, scaled(k.partnerHeal), 1e-3f);
    // The wound closes by the same amount for both, while the healing over time is halved for the
    // partner.
    EXPECT_NEAR(c.hpCapDmg, 100 - scaled(k.wound), 1e-3f);
    EXPECT_NEAR(partner.hpCapDmg, 100 - scaled(k.wound), 1e-3f);
  }
}

TEST_F(SpellTest, TheReviveRaisesOnlyAPartnerLongInItsDyingTime) {
  // The hero's definition is given the get-up animation in its first free slot, so that the name
  // looked for after a revive exists. The definition is shared, so adding it once serves the three
  // cases.
  CharDef& def = CharDefMgr::State().charDefList[static_cast<size_t>(Kind("hero").defIdx)];
  int slot = 0;
  while (slot < CharDef::ANIM_MAX && def.animation[static_cast<size_t>(slot)]) ++slot;
  chartest::AddAnim(def, slot, "rescuedgetup", {{4}, {4}});
  // The value 1.0 tries the limit itself: the dying time has to be greater than 1, and being equal
  // is not enough.
  for (float dying : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(dying);
    NewWorld();
    Character& c = Chanter(Vector2(1000, 1000));
    // The partner lies 2000 px away, so a revive is not bound to the 300 px that limit a shared
    // healing.
    Character& partner = Spawn("hero", Vector2(3000, 1000), 1, Character::TEAM_GOOD_GUYS);
    Coop(1, partner);
    partner.hp = 0;
    partner.dyingFrame = dying;
    Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, M::FLAGS_REVIVE, c.ID);
    Run(61);
    EXPECT_EQ(partner.hp > 0, dying > 1);
    if (dying > 1) {
      EXPECT_EQ(partner.anim.animName, "rescuedgetup");
    }
  }
}

TEST_F(SpellTest, ClearFarmKeepsOneSatelliteTurretAndPrayedBladeButAddsSpellBlades) {
  struct Case {
    int aura;
    int flags;
    size_t left;
  } cases[] = {{PC::MAGIC_AURA, M::FLAGS_SATELLITE, 1u},
               {PC::MAGIC_AURA, M::FLAGS_TURRET, 1u},
               {PC::HEAL_AURA, M::FLAGS_HOVER_BLADE, 1u},
               {PC::MAGIC_AURA, M::FLAGS_HOVER_BLADE, 2u}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.aura << " " << k.flags);
    NewWorld();
    Character& c = Chanter(Vector2(1000, 1000));
    for (int cast = 0; cast < 2; ++cast) {
      Add(PM::BACK_ADD, k.aura, Vector2(), Vector2(), 1, 0, k.flags, c.ID);
      Run(65);
      // The first cast took stamina. Without a refill the second could be refused, and one farm
      // would be left for the wrong reason.
      c.stamina = c.stats.GetMaxSP();
    }
    // Two casts leave one farm where the new one takes the place of the old, and two where they
    // add up. The hover blade does either, depending on the aura it came from.
    EXPECT_EQ(Records(PM::FORE_ADD, PC::AURA_FARM, k.flags).size(), k.left);
  }
}

TEST_F(SpellTest, AStormSendsItsFarmsFasterForAPlayerThanForAMonster) {
  for (bool player : {true, false}) {
    NewWorld();
    Character& c = player ? Chanter(Vector2(1000, 1000)) : Foe(Vector2(1000, 1000));
    if (!player) c.anim.animName = "cast";
    Add(PM::BACK_ADD, PC::MAGIC_AURA, Vector2(), Vector2(), 1, 0, M::FLAGS_STORM, c.ID);
    Run(22);  // released after 0.35 s
    const auto farms = Records(PM::FORE_ADD, PC::AURA_FARM, M::FLAGS_STORM);
    ASSERT_EQ(farms.size(), 2u) << player;
    // One farm goes each way, so the sign depends on which record comes first and only the speed
    // is compared.
    EXPECT_EQ(std::abs(farms[0]->traj.X), player ? 1000 : 600);
  }
}

// Every prayer works through its caster's player: a chanting monster pays
// for it and gets nothing, where a player chanting the same prayer does.
TEST_F(SpellTest, APrayerWithNoPlayerDoesNothing) {
  const int prayers[] = {M::FLAGS_HEAL,          M::FLAGS_STORM,        M::FLAGS_LIGHT,   M::FLAGS_BANDAGE,
                         M::FLAGS_HOLY_ORBITERS, M::FLAGS_PHYS_PROTECT, M::FLAGS_CLEANSE, M::FLAGS_HOVER_BLADE};
  for (int flags : prayers)
    for (bool player : {false, true}) {
      SCOPED_TRACE(testing::Message() << "prayer " << flags << (player ? " of a player" : " of a monster"));
      NewWorld();
      Character& c = player ? Chanter(Vector2(1000, 1000)) : Foe(Vector2(1000, 1000));
      // Gives the monster what it needs to cast, so that it fails for want of a player and not for
      // want of stamina.
      Ready(c);
      c.anim.animName = "chant";
      // A wound is needed for the healing prayers to have something to close; 30 is also the value
      // that has to be unchanged afterwards.
      c.hpCapDmg = 30;
      c.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_BLOODIED, 50);  // for the cleansing to take away
      Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, flags, c.ID);
      Run(70);
      // Any one of these signs will do, as each prayer leaves a different one: a closed wound, the
      // bleeding gone, a buff, a holy cone or a farm. The bleeding must outlast the 70 updates by
      // itself, or its running out would look like a cleansing.
      const bool changed =
          c.hpCapDmg != 30 || !c.buffs.Active(CharBuffs::CHAR_DEBUFF_BLOODIED) ||
          c.buffs.Active(CharBuffs::CHAR_BUFF_FAST_HEAL) || c.buffs.Active(CharBuffs::CHAR_BUFF_LIGHT) ||
          c.buffs.Active(CharBuffs::CHAR_BUFF_PHYS_DEF) || !Records(PM::FORE_ADD, PC::HOLY_CONE_FARM).empty() ||
          !Records(PM::FORE_ADD, PC::AURA_FARM).empty();
      EXPECT_EQ(changed, player);
    }
}

TEST_F(SpellTest, TheCoopBellTakesThePartnersParticlesWithIt) {
  Character& mainC = Player0(Vector2(500, 1000));
  Character& partner = Spawn("hero", Vector2(1000, 1000), 1, Character::TEAM_GOOD_GUYS);
  Coop(1, partner);
  partner.anim.animName = "bell";
  // Owned by the partner's slot, so it has to go with him and not stay for whoever gets the slot
  // next.
  Particle& farm = Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(900, 800), Vector2(), 0, 0, M::FLAGS_SATELLITE, partner.ID);
  Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, 91, partner.ID);
  Run(61);
  EXPECT_FALSE(partner.exists);
  EXPECT_EQ(GameState::Program().coopPlayerIdx, -1);
  EXPECT_FALSE(farm.exists);
  // The main player's character is the control: only the partner's side may be removed.
  EXPECT_TRUE(mainC.exists);
}

// --- emitters ----------------------------------------------------------------

TEST_F(SpellTest, GetCloseTargAtExactlyTheMaximumDistanceFindsNothing) {
  Character& caster = Player0(Vector2(1000, 1000));
  Character& foe = Foe(Vector2(1500, 1300));  // |dx| + |dy| = 800
  foe.aggrod = true;
  struct Case {
    float max;
    bool found;
  } cases[] = {{800, false}, {800.5f, true}, {799, false}};
  // The distance is the sum of both axes, 500 + 300 = 800, and has to be less than the maximum. In
  // a straight line the foe is only 583 px away, so the miss at 799 also shows which measure is
  // used.
  for (const Case& c : cases) EXPECT_EQ(fx::GetCloseTarg(c.max, caster.ID), c.found ? foe.ID : -1) << c.max;
  foe.aggrod = false;  // neither aggroed nor a player's
  EXPECT_EQ(fx::GetCloseTarg(900, caster.ID), -1);
  foe.aggrod = true;
  // Aggroed and only 10 px away, the chest would win on distance, so it must be ruled out for
  // being no target.
  Character& chest = Body("chest", Vector2(1010, 1000), Character::TEAM_BAD_GUYS);
  chest.aggrod = true;
  EXPECT_EQ(fx::GetCloseTarg(900, caster.ID), foe.ID);
}

TEST_F(SpellTest, AGhostWingWithATargetBurstsAsItsLifePassesEightSixFourAndTwo) {
  Character& caster = Player0(Vector2(1000, 1000));
  Character& foe = Foe(Vector2(1400, 1000));
  foe.aggrod = true;
  Particle& wing =
      Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 800), Vector2(), 0, 0, M::FLAGS_GHOST_WING, caster.ID);
  std::vector<float> bursts;
  for (int f = 0; f < 700 && wing.exists && wing.type == PC::AURA_FARM; ++f) {
    const float before = wing.frame;
    Run(1);
    // An ordinary update takes 1/60 off the life, while a burst takes more than 1 at once. A large
    // drop therefore marks a burst, and the life before it is the moment it came.
    if (wing.frame < before - 1) bursts.push_back(before);
    foe.hp = 100;  // stays a target
    // The untouchability from the last blow is cleared as well, so that the foe can be struck
    // again by the next burst.
    foe.etherealFrame = 0;
  }
  ASSERT_EQ(bursts.size(), 4u);
  const float at[] = {8, 6, 4, 2};
  // The tolerance is slightly more than one update (0.0167), the most by which a burst can trail
  // the life that sets it off.
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(bursts[i], at[i], 0.02f) << i;
}

TEST_F(SpellTest, TheGhostWingSpawnsNothingWhileItIsDrawn) {
  HeadlessSprites sprites;
  Character& caster = Player0(Vector2(1000, 1000));
  Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 800), Vector2(), 0, 0, M::FLAGS_GHOST_WING, caster.ID);
  Run(1);
  const size_t before = Records(PM::FORE_ADD, PC::ZAP).size();
  // Twenty draws without one update between them: a drawing routine that added records would show
  // up as more zaps.
  for (int i = 0; i < 20; ++i) PM::DrawInBatch(PM::FORE_ADD);
  EXPECT_EQ(Records(PM::FORE_ADD, PC::ZAP).size(), before);
}

TEST_F(SpellTest, TheHoverBladeWaitsWhileTheInventoryIsOpenAndBetweenCuts) {
  Character& c = Player0(Vector2(1000, 1000));
  Particle& blade = Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 900), Vector2(), 0, 0, M::FLAGS_HOVER_BLADE, c.ID);
  Player& pl = *PlayerMgr::State().player[0];
  pl.playerInv.active = true;
  // The key stays held to the end of the test, so each start or wait below is the blade's own
  // decision.
  c.keys.keyAttack = true;
  Run(5);
  EXPECT_EQ(blade.aux, 0);
  pl.playerInv.active = false;
  Run(1);
  EXPECT_EQ(blade.aux, 1);
  // `size` is the clock of a cut: it is set when the cut starts and runs down to the next one.
  const float started = blade.size;
  Run(30);  // still cutting: a held key starts no new cut
  EXPECT_NEAR(blade.size, started - 30 * kDt, 1e-3f);
  // 80 updates have passed since the cut began, and 1.3 s are 78. The new cut is thus only an
  // update or two old, and its clock still reads above 1.2.
  Run(50);  // back at rest after 1.3 s, then the held key cuts again
  EXPECT_EQ(blade.aux, 1);
  EXPECT_GT(blade.size, 1.2f);
}

// Notes where each rising strike of a holy cone is laid.
class StrikeSpots : public BaseParticle {
 public:
  // Only x matters here. The strikes are noted in the order they are laid, so the last entry is
  // the one furthest out.
  std::vector<float> xs;
  void Init(Particle&, Vector2 loc, Vector2, float, float, int, int) override { xs.push_back(loc.X); }
};

TEST_F(SpellTest, TheHolyConeLaysItsStrikesEvenlyOutToItsReach) {
  struct Case {
    float rate;
    float spacing, reach;
  } cases[] = {{60, 25, 175}, {120, 25, 175}, {30, 50, 150}};
  // A runner at 1500 px/s moves 25 px an update at 60 a second, 12.5 at 120 and 50 at 30. The
  // spacing stays 25 px at the doubled rate, which means a strike every other update. At half the
  // rate one step is already 50 px, so three strikes reach 150.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    NewWorld();
    Character& caster = Player0(Vector2(1000, 1000));
    StrikeSpots spots;
    // A fresh recorder takes the place of the rising strike for this case, so none of the real
    // ones are laid.
    ParticleCatalog::State().particle[PC::HOLY_CONE_BIT] = &spots;
    Add(PM::FORE_ADD, PC::HOLY_CONE_FARM_BIT, Vector2(1000, 1000), Vector2(1500, 0), 0, 0, 9, caster.ID);
    // Half a second in each case, whatever the rate: 30 steps of 1/60 s, 60 of 1/120 s or 15 of
    // 1/30 s.
    Run(static_cast<int>(c.rate / 2), 1 / c.rate);
    // The catalogue is restored before the first ASSERT, because a failing one leaves the test at
    // once and the entry would then point at a recorder that no longer exists.
    ParticleCatalog::Init();
    ASSERT_FALSE(spots.xs.empty());
    EXPECT_NEAR(spots.xs.back() - 1000, c.reach, 1);
    // The first strike comes one spacing out and not at the start, hence i + 1: at 60 a second the
    // marks are 25, 50 and so on up to 175.
    for (size_t i = 0; i < spots.xs.size(); ++i)
      EXPECT_NEAR(spots.xs[i] - 1000, c.spacing * static_cast<float>(i + 1), 1) << i;
  }
}

TEST_F(SpellTest, ASatelliteWhoseCasterDiesAndIsReplacedEndsAndNeverServesTheNewcomer) {
  Character& caster = Player0(Vector2(1000, 1000));
  Particle& sat = Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 800), Vector2(), 0, 0, M::FLAGS_SATELLITE, caster.ID);
  Run(5);
  ASSERT_TRUE(sat.exists);
  // The caster is removed and a monster takes its slot at once, alive.
  const int slot = caster.ID;
  caster.exists = false;
  // This is the same record as `caster`, started again as another character, so the satellite's
  // owner index still leads to someone alive.
  Character& newcomer = CharMgr::State().character[slot];
  ASSERT_TRUE(newcomer.Init("soldier", Vector2(2000, 1000), 0, -1, Character::TEAM_BAD_GUYS));
  Ready(newcomer);
  Character& foe = Foe(Vector2(1300, 1000));  // would be the satellite's target
  // The newcomer is on the bad side, so the foe has to change to the good one to be a target for
  // it.
  foe.team = Character::TEAM_GOOD_GUYS;
  foe.aggrod = true;
  Run(1);
  EXPECT_FALSE(sat.exists && sat.type == PC::AURA_FARM);
  // Three more seconds in which a satellite that served the newcomer would have time to fire.
  Run(180);
  EXPECT_TRUE(Records(PM::FORE_ADD, PC::MAGIC_SPELL).empty());
  EXPECT_EQ(Records(PM::FORE_ADD, PC::AURA_FARM).size(), 0u);
}

TEST_F(SpellTest, OrbitersAndAurasEndWithTheirReplacedCaster) {
  for (int type : {PC::MAGIC_AURA, PC::HEAL_AURA}) {
    NewWorld();
    Character& c = Chanter(Vector2(1000, 1000));
    Particle& aura = Add(PM::BACK_ADD, type, Vector2(), Vector2(), 1, 0, M::FLAGS_LIGHT, c.ID);
    c.exists = false;
    // The newcomer is again a hero of player 0, so neither its kind nor its player gives the
    // change away; the aura must notice that it is another character.
    ASSERT_TRUE(c.Init("hero", Vector2(500, 1000), 0, 0, Character::TEAM_GOOD_GUYS));  // a newcomer in the slot
    Run(1);
    EXPECT_FALSE(aura.exists && aura.type == type) << type;
  }
  NewWorld();
  Character& c = Player0(Vector2(1000, 1000));
  Add(PM::FORE_ADD, PC::AURA_FARM, c.loc, Vector2(), 0, 0, M::FLAGS_ORBITERS, c.ID);
  Run(2);
  ASSERT_EQ(Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_ORBITERS).size(), 4u);
  // Here the slot is only emptied and not filled again, and the four orbiters have to be gone
  // after one update.
  c.exists = false;
  Run(1);
  EXPECT_TRUE(Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_ORBITERS).empty());
}

// The emitters a released incantation leaves: stars, holy orbiters, the
// turret, the great storm, the star fall and the storm's fire columns.
TEST_F(SpellTest, EachSpellEmitterDoesWhatItsRowSays) {
  using W = const RowCast&;
  auto stars = [](W w) -> Particle& {
    return Add(PM::FORE_ADD, PC::AURA_FARM, w.player->loc, Vector2(), 0, 0, M::FLAGS_STARS, w.player->ID);
  };
  const std::vector<FxRow> rows = {
      {.name = "a star cast puts five stars in orbit slots 0..4",
       .cast = stars,
       .frames = 0,
       .lo = 10,
       .hi = 10,
       .measure =
           [](Particle&, W) {
             Run(1);
             int slots = 0;
             const auto bits = Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_STARS);
             EXPECT_EQ(bits.size(), 5u);
             // The slots are added up: 0 + 1 + 2 + 3 + 4 = 10, with the count of five checked
             // separately.
             for (const Particle* b : bits) slots += b->aux;
             return slots;
           }},
      {.name = "stars in slots 0, 2, 4 and in 1, 3 leave together, a sixth of a second apart, at 1000 px/s",
       .cast = stars,
       .frames = 0,
       .lo = 10,
       .hi = 10,
       .foeAt = Vector2(1300, 1000),
       .struck = true,  // by the first star; it stays a target for the others
       .measure =
           [](Particle&, W) {
             Run(1);
             // The stars are sorted by slot while they still orbit, because a star that leaves has
             // its `aux` set to -1 and the slot number is lost.
             Particle* bySlot[5] = {};
             for (Particle* b : Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_STARS))
               if (b->aux >= 0 && b->aux < 5) bySlot[b->aux] = b;
             // 0 stands for "still in orbit", which works because the frames below are counted
             // from 1.
             int left[5] = {};
             for (int f = 1; f <= 200; ++f) {
               Run(1);
               for (int k = 0; k < 5; ++k)
                 if (bySlot[k] && !left[k] && bySlot[k]->aux == -1) {
                   left[k] = f;
                   EXPECT_NEAR(bySlot[k]->traj.Length(), 1000, 0.5f) << k;
                 }
             }
             for (int k = 0; k < 5; ++k)
               EXPECT_GE(left[k], 120) << "slot " << k << " left before its life fell below 8";
             EXPECT_EQ(left[0], left[2]);
             EXPECT_EQ(left[0], left[4]);
             EXPECT_EQ(left[1], left[3]);
             // A sixth of a second at 60 updates a second is 10, the value the row asks for.
             return std::abs(left[1] - left[0]);
           }},
      {.name = "a star that finds no target orbits until its life ends",
       .cast = stars,
       .frames = 0,
       .lo = 5,
       .hi = 5,
       .measure =
           [](Particle&, W) {
             // 596 updates at most have passed when the stars are counted, just short of their 10
             // s (600); the ten that follow take them past it.
             Run(595);
             int orbiting = 0;
             for (const Particle* b : Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_STARS))
               orbiting += b->aux >= 0 && b->aux < 5;
             Run(10);
             EXPECT_TRUE(Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_STARS).empty());
             return orbiting;
           }},
      {.name = "a falling star hangs until its life is below 9 and leaves on its next third of a second",
       .cast = [](W w) -> Particle& {
         // The rotation of 1 rad is the heading the star will leave on, which the measure checks
         // against the cosine and sine of 1.
         Particle& b = Add(PM::FORE_ADD, PC::AURA_FARM_BIT, Vector2(1000, 400.25f), Vector2(), 0, 1, M::FLAGS_STARS,
                           w.player->ID);
         // An `aux` of 10 lies outside the orbit slots 0 to 4 and makes the star hang; -1 once
         // more means that it has left.
         b.aux = 10;
         return b;
       },
       .frames = 0,
       .lo = 61,
       .hi = 80,
       .measure =
           [](Particle& b, W) {
             const Vector2 at = b.loc;
             // Ten seconds of life fall below 9 after 60 updates. The next third of a second can
             // be up to 20 updates away, which gives the row's range of 61 to 80.
             for (int f = 1; f <= 100; ++f) {
               Run(1);
               if (b.aux != -1) {
                 EXPECT_EQ(b.loc, at) << "moved while hanging";
                 continue;
               }
               EXPECT_NEAR(b.traj.X, std::cos(1.0f) * 1000, 0.5f);
               EXPECT_NEAR(b.traj.Y, std::sin(1.0f) * 1000, 0.5f);
               return f;
             }
             return 0;
           }},
      {.name = "holy orbiters: four circle the caster 100 px out and each leaves from the top of its orbit",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::AURA_FARM, w.player->loc, Vector2(), 0, 0, M::FLAGS_HOLY_ORBITERS, w.player->ID);
       },
       .frames = 0,
       .lo = 0,
       .hi = 0,
       .foeAt = Vector2(1300, 1000),
       .struck = true,  // by the first orbiter; it stays a target for the others
       .measure =
           [](Particle&, W w) {
             Run(2);
             const auto bits = Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_HOLY_ORBITERS);
             EXPECT_EQ(bits.size(), 4u);
             // The orbit is centred 50 px above the caster's feet.
             const Vector2 centre = w.player->loc + Vector2(0, -50);
             for (const Particle* b : bits) EXPECT_NEAR(Vector2::Distance(b->loc, centre), 100, 0.5f);
             std::vector<bool> gone(bits.size());
             int launched = 0, offTop = 0;
             for (int f = 0; f < 240; ++f) {
               Run(1);
               for (size_t i = 0; i < bits.size(); ++i)
                 if (!gone[i] && bits[i]->traj != Vector2()) {
                   gone[i] = true;
                   ++launched;
                   EXPECT_EQ(bits[i]->frame, 4) << "a launched orbiter has 4 s to fly";
                   // On a circle of 100 px the top is at -100. An orbiter that is not at least 60
                   // px above the centre at its launch counts as off the top, and none may be.
                   offTop += bits[i]->loc.Y - centre.Y >= -60;
                 }
             }
             // With no launch at all the count returned would be 0 too, and the row would pass
             // without having seen anything.
             EXPECT_GE(launched, 2);
             return offTop;
           }},
      {.name = "a turret fires a fireball every two seconds from 2 s in",
       .cast = [](W w) -> Particle& {
         // The turret takes only an aggroed foe as its target, so without this it would have
         // nothing to fire at. In 300 updates, or 5 s, shots fall at 2 s and 4 s.
         w.foe->aggrod = true;
         return Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 1000), Vector2(), 0, 0, M::FLAGS_TURRET, w.player->ID);
       },
       .frames = 300,
       .counted = PC::MAGIC_SPELL,
       .lo = 2,
       .hi = 2,
       .foeAt = Vector2(1300, 1000)},
      {.name = "at 400 px/s towards its target",
       .cast = [](W w) -> Particle& {
         w.foe->aggrod = true;
         return Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 1000), Vector2(), 0, 0, M::FLAGS_TURRET, w.player->ID);
       },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .foeAt = Vector2(1300, 1000),
       .measure =
           [](Particle&, W w) {
             // The fireball is kept as it was fired, so its speed and direction can still be
             // checked against where it started. 125 updates are just past the first shot at 2 s.
             RecordedTypes fired({PC::MAGIC_SPELL});
             Run(125);
             const auto spells = Records(PM::FORE_ADD, PC::MAGIC_SPELL, M::FLAGS_FIREBALL);
             for (const Particle* f : spells) {
               EXPECT_NEAR(f->traj.Length(), 400, 0.5f);
               // The aim is 60 px above the foe's feet, and the angle may be off by 0.05 rad, as
               // the foe is read some updates later than the shot.
               const Vector2 to = w.foe->loc + Vector2(0, -60) - f->loc;
               EXPECT_NEAR(std::atan2(f->traj.Y, f->traj.X), std::atan2(to.Y, to.X), 0.05f);
             }
             return static_cast<int>(spells.size());
           }},
      {.name = "a great storm gathers a cloud every twentieth of a second for its half second",
       .cast = [](W w) -> Particle& {
         // Half a second holds ten twentieths, and the lower bound of 9 allows for the last one
         // falling on the end of its life.
         return Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 1000), Vector2(), 0, 0, M::FLAGS_GREAT_STORM,
                    w.player->ID);
       },
       .frames = 40,
       .counted = PC::AURA_FARM_BIT,
       .lo = 9,
       .hi = 10,
       .dieLo = 29,
       .dieHi = 31},
      {.name = "a storm cloud bolts down every tenth of a second from its second update while life > 0.5",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::AURA_FARM_BIT, Vector2(1000, 500), Vector2(), 0, 0, M::FLAGS_GREAT_STORM,
                    w.player->ID);
       },
       .frames = 70,
       .counted = PC::MAGIC_SPELL,
       .lo = 4,
       .hi = 4,
       .dieLo = 59,
       .dieHi = 61},
      {.name = "a star fall sheds a star every thirtieth of a second in its first half second, and lasts 3 s",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::STARFALL_FARM, Vector2(1000, 1024), Vector2(), 0, 0, M::FLAGS_STARS,
                    w.player->ID);
       },
       .frames = 190,
       .counted = PC::AURA_FARM_BIT,
       .lo = 14,
       .hi = 15,
       .dieLo = 179,
       .dieHi = 181},
      {.name = "a monster's second and third star falls begin 0.5 s and 1 s after the first",
       .cast = [](W w) -> Particle& {
         w.monster->anim.animName = "cast";
         return Add(PM::BACK_ADD, PC::MAGIC_AURA, Vector2(), Vector2(), 1, 0, M::FLAGS_STARFALL, w.monster->ID);
       },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W) {
             Run(61);
             std::vector<float> lives;
             // A fall's delay is part of its life, so the differences between the sorted lives are
             // the differences between the starts: 0.5 s and 1 s after the first.
             for (const Particle* f : Records(PM::FORE_ADD, PC::STARFALL_FARM)) lives.push_back(f->frame);
             std::sort(lives.begin(), lives.end());
             EXPECT_EQ(lives.size(), 3u);
             return static_cast<int>(lives.size() == 3 && Near(lives[1] - lives[0], 0.5f) &&
                                     Near(lives[2] - lives[0], 1));
           }},
      {.name = "a storm's fire column strikes only through its first flame",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::AURA_FARM_BIT, Vector2(1000, 1000), Vector2(), 0, 0, M::FLAGS_STORM,
                    w.player->ID);
       },
       .frames = 0,
       .lo = 1,
       .hi = 1,
       .measure =
           [](Particle&, W w) {
             RecordedTypes flames({PC::WILD_FIRE});
             // The column lays about one flame every other update, so 58 updates must leave at
             // least 28.
             Run(58);
             int owned = 0;
             const auto all = Records(PM::FORE_ADD, PC::WILD_FIRE);
             EXPECT_GE(all.size(), 28u);
             // Just one flame may carry the caster's slot. The others have no claim on the player,
             // so they cannot strike in the player's name.
             for (const Particle* f : all) owned += f->owner == w.player->ID;
             return owned;
           }},
  };
  PlayRows(rows);
}

// Every striking piece of the emitters, laid by a player: it strikes the
// foe in its way once, and never the caster nor the caster's ally (where
// the piece moves, the ally stands in its way before the foe). Everyone is
// made strikeable again after every frame (the blow's short untouchability
// and the lost health put back), so only the piece itself can keep its
// strikes to one.
TEST_F(SpellTest, EachEmitterStrikerStrikesItsFoeOnceAndNeverItsCastersSide) {
  struct Row {
    const char* name;
    Vector2 ally, foe;
    int frames;
    // A plain function pointer is enough, as the lambdas that fill it capture nothing.
    void (*lay)(Character& caster);
  };
  // Being static, the helper can be used inside those lambdas without a capture.
  static constexpr auto bit = [](Character& c, int flags) -> Particle& {
    Particle& b = Add(PM::FORE_ADD, PC::AURA_FARM_BIT, c.loc, Vector2(), 0, 0, flags, c.ID);
    b.aux = 0;  // the orbit slot that starts on the right and turns over the top
    return b;
  };
  const Row rows[] = {
      {"an orbiter, circling from the ally on the right to the foe on the left", Vector2(1100, 1000),
       Vector2(900, 1000), 90, [](Character& c) { bit(c, M::FLAGS_ORBITERS); }},
      {"a holy orbiter at rest, likewise", Vector2(1100, 1000), Vector2(900, 1000), 90,
       [](Character& c) { bit(c, M::FLAGS_HOLY_ORBITERS); }},
      {"a flying star, through the ally to the foe", Vector2(1200, 1000), Vector2(1400, 1000), 40,
       [](Character& c) {
         // The star is set up as if it had already left its orbit: `aux` at -1, 4 s to fly and its
         // full speed. In 40 updates it covers about 667 px, enough to pass the ally at 1200 and
         // reach the foe at 1400.
         Particle& s = bit(c, M::FLAGS_STARS);
         s.loc = c.loc + Vector2(40, -50);
         s.aux = -1;
         s.frame = 4;
         s.traj = Vector2(1000, 0);
       }},
      {"a hover blade's cut, where the ally and the foe stand together", Vector2(1300, 1000), Vector2(1300, 1000), 75,
       [](Character& c) {
         Add(PM::FORE_ADD, PC::AURA_FARM, c.loc + Vector2(0, -60), Vector2(), 0, 0, M::FLAGS_HOVER_BLADE, c.ID);
         c.keys.keyAttack = true;  // held: one cut, the next only after 1.3 s
       }},
      {"rising holy-cone strikes below the caster, the ally and the foe", Vector2(1200, 1000), Vector2(1400, 1000), 40,
       [](Character& c) {
         // One strike rises under each of the three characters, so the caster and the ally are
         // spared because of their side and not because nothing came near them.
         for (float x : {1000.0f, 1200.0f, 1400.0f})
           Add(PM::FORE_ADD, PC::HOLY_CONE_BIT, Vector2(x, 1010), Vector2(0, -1000), 0, 0, M::FLAGS_STORM, c.ID);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    NewWorld();
    ParticleCatalog::Init();
    Paint(0, 0, 99, 31, Map::COL_NONE);
    // The floor begins at row 32, y 1024, just under the characters' feet at 1000.
    Paint(0, 32, 99, 99, Map::COL_FULL);
    Character& caster = Player0(Vector2(1000, 1000));
    caster.face = Character::FACE_RIGHT;
    Character& ally = Body("soldier", r.ally, Character::TEAM_GOOD_GUYS);
    Character& foe = Foe(r.foe);
    // The order fixes what the counts in `struck` mean: caster, ally, foe.
    Character* const side[] = {&caster, &ally, &foe};
    int struck[3] = {};
    r.lay(caster);
    for (int f = 0; f < r.frames; ++f) {
      Run(1);
      for (int i = 0; i < 3; ++i) {
        Character& c = *side[i];
        // Health is filled up again after every frame, so a value below the maximum can only come
        // from the update just played.
        if (c.hp < c.stats.GetMaxHP()) ++struck[i];
        c.hp = c.stats.GetMaxHP();
        c.etherealFrame = 0;
      }
    }
    EXPECT_EQ(struck[2], 1) << "strikes on the foe";
    EXPECT_EQ(struck[1], 0) << "strikes on the caster's ally";
    EXPECT_EQ(struck[0], 0) << "strikes on the caster";
  }
}

}  // namespace
}  // namespace fxtest
