// Sorcery: how each bolt kind flies and homes, whom a bolt keeps homing on,
// the standing blue zap, the priest's ring trap and the sigil's runes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/LootCodes.h"
#include "particles/fx/SorceryFx.h"
#include "tests/particles/fx_fixture.h"
#include "tests/support/ParticleRecorder.h"

namespace fxtest {
namespace {

// Bolts are launched for a caster whose AI target is set beforehand, because a bolt takes its
// target from there as it is added. The tests then step the world with `Run` and read the record
// itself: `aux` holds the bolt's kind, `face` the slot of its target (-1 for none) and `rotation`
// its heading. Each case starts from `NewWorld` and fetches its characters and particles anew.
// Where spawn positions matter, a recorder takes the place of a behaviour in the catalogue for the
// length of the test.
class SorceryTest : public FxTest {
 protected:
  // A sorcerer whose AI is after `target`.
  Character& Caster(Vector2 at, const Character* target) {
    Character& c = Foe(at);
    // A null `target` becomes -1, which gives a caster whose bolts have nobody to home on.
    c.charAI.targetIdx = target ? target->ID : -1;
    return c;
  }
  Particle& Bolt(int kind, Vector2 at, Vector2 traj, int owner) {
    Particle& b = Add(PM::FORE_ADD, PC::SORCEROR_BOLT, at, traj, 1, 0, 0, owner);
    // The kind is written after the record was added, so it replaces what the start-up left in
    // `aux` before the first update reads it. The target in `face` has been chosen by then,
    // whatever the kind.
    b.aux = kind;
    return b;
  }
};

// A behaviour that records where its records are spawned.
class Recorder : public BaseParticle {
 public:
  // Kept in spawn order, so the first entry is the first rune; the test empties it before each
  // case.
  std::vector<Vector2> at;
  void Init(Particle&, Vector2 loc, Vector2, float, float, int, int) override { at.push_back(loc); }
};

// Each kind is tried twice: eight bolts with a target off their line show whether it turns, then
// 200 without a target show what share vanishes early. The two parts need separate worlds, as a
// vanished bolt has no heading left to compare.
TEST_F(SorceryTest, BoltKindsHomeOrFlyStraightAndKind8VanishesHalfTheTime) {
  struct Case {
    int kind;
    bool turns;                // with a target off its line, after 40 updates
    float vanishLo, vanishHi;  // share gone silently once its life passes 1.9
  } cases[] = {{0, true, 0, 0}, {1, true, 0, 0},  {2, true, 0, 0}, {3, false, 0, 0},      {4, false, 0, 0},
               {5, true, 0, 0}, {6, false, 0, 0}, {7, true, 0, 0}, {8, true, 0.4f, 0.6f}, {9, true, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    NewWorld();
    // A fixed seed for each kind keeps the count of vanished bolts the same from run to run, so
    // the band for kind 8 cannot fail by chance.
    Rand::Seed(11);
    Character& mark = Player0(Vector2(3000, 300));
    Character& caster = Caster(Vector2(600, 2000), &mark);
    // Eight bolts aimed right while the mark is up and to the right.
    std::vector<Particle*> bolts;
    // The bolts start 40 px apart, from y 1900 up to 1620. With kind 8 losing about half of them,
    // the chance that none of eight is left to look at is 1 in 256.
    for (int i = 0; i < 8; ++i) {
      Particle& b = Bolt(k.kind, Vector2(800, 1900 - 40.0f * static_cast<float>(i)), Vector2(500, 0), caster.ID);
      // The target must be known at launch, or a straight flight would say nothing about the kind.
      ASSERT_EQ(b.face, mark.ID);
      bolts.push_back(&b);
    }
    // The first bolt's heading serves for the whole group, since they are launched with the same
    // velocity.
    const float launched = bolts[0]->rotation;
    Run(40);
    int alive = 0;
    for (Particle* b : bolts) {
      // The record of a bolt that ended may already hold another particle, so both the flag and
      // the type are checked before its rotation is compared.
      if (!b->exists || b->type != PC::SORCEROR_BOLT) continue;
      ++alive;
      EXPECT_EQ(b->rotation != launched, k.turns);
    }
    // With no bolt left, the loop above would pass without having compared anything.
    EXPECT_GT(alive, 0);

    // Vanishing: 200 bolts with no target, counted just past 1.9.
    int gone = 0;
    for (int i = 0; i < 200; ++i) {
      NewWorld();
      Particle& b = Bolt(k.kind, Vector2(800, 1500), Vector2(500, 0), -1);
      // Six updates would put the life at 2 - 6/60 = 1.9, right on the limit, where rounding
      // decides; the seventh takes it to 1.883.
      Run(7);  // life 2 - 7/60 < 1.9
      if (!b.exists || b.type != PC::SORCEROR_BOLT) ++gone;
    }
    // For kind 8 the bounds come to 80 and 120 of the 200 bolts. For a kind with 0 in both fields
    // they are 0 and 0, so not one bolt may be lost.
    EXPECT_GE(gone, k.vanishLo * 200);
    EXPECT_LE(gone, k.vanishHi * 200);
  }
}

// The bolt has to tell a character from its slot: `mark` stays alive in the same slot and only its
// spawn serial changes, and that alone must make the bolt let go.
TEST_F(SorceryTest, ABoltForgetsATargetWhoseSlotWasTakenOverOrThatParriedIt) {
  Character& mark = Player0(Vector2(1600, 600));
  Character& caster = Caster(Vector2(600, 1000), &mark);
  Particle& b = Bolt(0, Vector2(800, 1000), Vector2(500, 0), caster.ID);
  ASSERT_EQ(b.face, mark.ID);
  const float launched = b.rotation;
  ++mark.spawnSerial;  // the slot now holds a newcomer
  Run(1);
  EXPECT_EQ(b.face, -1);
  // Kind 0 turns towards a target, so an unchanged heading shows that the target was dropped
  // before this update's turn and not after it.
  EXPECT_EQ(b.rotation, launched);

  // A reflecting parry turns the bolt back on its caster and it homes on no
  // one (the hero's own choice of target would be the caster).
  NewWorld();
  Character& sorcerer = Caster(Vector2(600, 1000), nullptr);
  AddLootDef(LootCatalog::CATEGORY_RING, "mirror", 0, Rings::RING_REFLECT);
  Character& hero = Player0(Vector2(1100, 1000));
  hero.equipment.active = true;
  // The ring just added is the last of its category, hence size - 1; the index is only right when
  // read after `AddLootDef`.
  hero.equipment.ring[0].catalogIdx =
      static_cast<int>(world_.loot.category[LootCatalog::CATEGORY_RING].loot.size()) - 1;
  hero.equipment.ring[0].category = LootCatalog::CATEGORY_RING;
  // The hero did not exist when the sorcerer was made, so the target is set here, still ahead of
  // the bolt that copies it at launch.
  sorcerer.charAI.targetIdx = hero.ID;
  Particle& r = Bolt(0, Vector2(1100, 940), Vector2(500, 0), sorcerer.ID);
  ASSERT_EQ(r.face, hero.ID);
  // The parry is opened by hand and `CheckHit` is called straight away, with no update in between
  // that could run the parry out.
  hero.parryFrame = 0.2f;
  EXPECT_FALSE(HitManager::CheckHit(r));
  // A parried strike reports no hit, and its effect shows in the record: the hero owns the bolt
  // now and its kind is still 0, a homing one, so only the cleared `face` keeps it from homing.
  EXPECT_EQ(r.owner, hero.ID);
  EXPECT_EQ(r.aux, 0);
  EXPECT_EQ(r.face, -1);
}

TEST_F(SorceryTest, AStandingBlueZapEndsOnItsFirstStrikeButNotInItsLastHalfSecond) {
  // Painted once for both passes, as `NewWorld` leaves the map alone.
  Wall(1280, 700, 1343, 1100);
  // One life on each side of the 0.5 s limit below which a standing zap no longer strikes.
  for (float lifeWhenStruck : {2.0f, 0.4f}) {
    SCOPED_TRACE(lifeWhenStruck);
    NewWorld();
    Character& caster = Caster(Vector2(600, 1000), nullptr);
    Particle& z = Add(PM::FORE_ADD, PC::BLUEZAP_ZAP, Vector2(1000, 950), Vector2(600, 0), 1, 0, 0, caster.ID);
    // Four sub-steps a frame at 600 px/s make 40 px a frame, so the 280 px to the wall take about
    // 7 of these 10 frames.
    Run(10);
    ASSERT_TRUE(z.exists);
    ASSERT_EQ(z.aux, 1);  // stopped by the wall and standing
    EXPECT_LT(z.loc.X, 1280);
    // The standing life was drawn a few updates ago when the zap met the wall, so even the
    // shortest draw of 3 s still reads above 2.5.
    EXPECT_GE(z.frame, 2.5f);  // 3..5 s
    Run(60);
    ASSERT_TRUE(z.exists);  // nothing walked in
    // Overwritten right before the foe appears, so the single update that follows decides on this
    // life less one step: about 1.98 or 0.38.
    z.frame = lifeWhenStruck;
    // The foe's feet go 60 px below the zap, which puts the zap against its body.
    Character& foe = Player0(z.loc + Vector2(0, 60));
    const float hp = foe.hp;
    Run(1);
    if (lifeWhenStruck > 0.5f) {
      EXPECT_FALSE(z.exists && z.type == PC::BLUEZAP_ZAP);
      EXPECT_LT(foe.hp, hp);
    } else {
      EXPECT_TRUE(z.exists);
      EXPECT_EQ(foe.hp, hp);
    }
  }
}

TEST_F(SorceryTest, APriestTrapArmsAfterASecondAndStrikesOnce) {
  Character& priest = Caster(Vector2(400, 1000), nullptr);
  Character& hero = Player0(Vector2(1000, 1000));
  Particle& trap = Add(PM::FORE_ADD, PC::PRIEST_TRAP, hero.loc + Vector2(0, -40), Vector2(), 1, 0, 0, priest.ID);
  const float hp = hero.hp;
  Run(95);  // 95 / 60 x 0.6 < 1 of its clock: not yet armed
  EXPECT_EQ(hero.hp, hp);
  EXPECT_EQ(trap.aux, 1);
  int strikes = 0;
  float last = hero.hp;
  // At 0.6 of its clock a second the trap moves 0.01 an update, so 400 more updates take it far
  // past the arming at 1.
  for (int i = 0; i < 400 && trap.exists; ++i) {
    // Untouchability and buffs are wiped before each update. Otherwise the blow's own protection
    // could hide a second strike, or a lasting effect could lower the health and be counted as
    // one.
    ClearEthereal({&hero});
    hero.buffs.Reset();
    Run(1);
    if (hero.hp < last) ++strikes;
    last = hero.hp;
  }
  EXPECT_EQ(strikes, 1);
  EXPECT_EQ(trap.aux, 0);
}

TEST_F(SorceryTest, TheSigilsFirstRuneFallsUnderAStandingFoeOnly) {
  Recorder runes;
  struct Case {
    const char* name;
    int targetState;  // -1: no target
    bool floor;
    bool firstUnderTarget;
    bool more;  // runes after the first (at warp spots on the floor)
  } cases[] = {{"standing, no floor to warp to", Character::STATE_GROUND, false, true, false},
               {"jumping, no floor", Character::STATE_AIR, false, false, false},
               {"no target", -1, false, false, false},
               {"standing, on a floor", Character::STATE_GROUND, true, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    // The catalogue now points at an object on this test's stack, so the entry has to be put back
    // before the test returns.
    ParticleCatalog::State().particle[PC::SORCERY_RUNE] = &runes;
    runes.at.clear();
    Paint(0, 0, 99, 99, Map::COL_NONE);
    // Cells are 32 px high, so row 32 begins at y 1024, exactly where the mark and the caster have
    // their feet.
    if (k.floor) Paint(0, 32, 99, 33, Map::COL_FULL);
    Character& mark = Player0(Vector2(1500, 1024));
    mark.state = k.targetState < 0 ? Character::STATE_GROUND : k.targetState;
    Character& caster = Caster(Vector2(1000, 1024), k.targetState < 0 ? nullptr : &mark);
    Particle& s = Add(PM::BACK_ADD, PC::SORCERORY, caster.loc, Vector2(), 1, 0, 0, caster.ID);
    Run(59);
    EXPECT_TRUE(runes.at.empty());  // nothing in its first second
    // The first rune is compared with this exact spot, so the mark is put back on it just before
    // the sigil's first second ends, in case it moved.
    mark.loc = Vector2(1500, 1024);
    // 59 + 62 = 121 updates, one more than two seconds, by which time the sigil has to be gone.
    Run(62);
    EXPECT_FALSE(s.exists && s.type == PC::SORCERORY);
    const bool first = !runes.at.empty() && runes.at[0].X == 1500 && runes.at[0].Y == 1024;
    EXPECT_EQ(first, k.firstUnderTarget);
    // With neither a standing target nor a floor there is no place for a rune, so none at all may
    // be laid.
    if (!k.firstUnderTarget && !k.floor) {
      EXPECT_TRUE(runes.at.empty());
    }
    EXPECT_EQ(runes.at.size() > 1, k.more);
    if (k.more) {
      EXPECT_LE(runes.at.size(), 6u);
    }
  }
  // Restores the real rune behaviour before `runes` goes out of scope.
  ParticleCatalog::Init();
}

// The flame-blade trap, the rune pillar, the blue nova, the flying blue zap
// and the cloak blades: what each leaves behind, whom it strikes and when.
TEST_F(SorceryTest, EachTrapZapAndBladeDoesWhatItsRowSays) {
  using W = const RowCast&;
  // A row's `cast` lays the particle under test. The bounds `lo` and `hi` apply to the number of
  // `counted` spawns, or to what `measure` returns where a row has one, and `dieLo` and `dieHi`
  // bound the frame in which the particle ends.
  const std::vector<FxRow> rows = {
      {.name = "a flame-blade trap bursts into eleven flames once, at 1 s left, striking along its line",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::FLAME_BLADE_TRAP, Vector2(1000, 900), Vector2(), 1, 0, 0, w.player->ID);
       },
       .frames = 250,
       .counted = PC::FIRE,
       .lo = 11,
       .hi = 11,
       .foeAt = Vector2(1255, 1000),
       .struck = true,
       .dieLo = 179,
       .dieHi = 241},
      {.name = "and strikes nothing before that",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::FLAME_BLADE_TRAP, Vector2(1000, 900), Vector2(), 1, 0, 0, w.player->ID);
       },
       .frames = 0,
       .lo = 0,
       .hi = 0,
       .foeAt = Vector2(1255, 1000),
       .struck = false,
       .measure =
           [](Particle& t, W) {
             // Stops one update short of 1 s of life, the moment of the burst, so a hit check
             // found here would have come too early.
             for (int f = 0; f < 300 && t.frame - kDt > 1; ++f) Run(1);
             return Checks();
           }},
      {.name = "a rune pillar rises 250 px in its half second",
       .cast = [](W w) -> Particle& {
         return Add(PM::BACK_ADD, PC::SORCERY_RUNE_BOLT, Vector2(1200, 1020), Vector2(0, -400), 1.5707964f, 0, -1,
                    w.player->ID);
       },
       .frames = 10,
       .lo = 240,
       .hi = 260,
       .dieLo = 4,
       .dieHi = 6,
       .measure =
           [](Particle& b, W) {
             // Y grows downward, so the rise is the start less the end. The position is read after
             // each update, including the one that ends the pillar, so its last step counts too.
             const float from = b.loc.Y;
             float at = from;
             for (int f = 0; f < 10 && b.exists && b.type == PC::SORCERY_RUNE_BOLT; ++f) at = (Run(1), b.loc.Y);
             return static_cast<int>(from - at);
           }},
      {.name = "a rune pillar strikes whoever stands over it and ends",
       .cast = [](W w) -> Particle& {
         return Add(PM::BACK_ADD, PC::SORCERY_RUNE_BOLT, Vector2(1200, 1020), Vector2(0, -400), 1.5707964f, 0, -1,
                    w.player->ID);
       },
       .frames = 10,
       .foeAt = Vector2(1200, 1000),
       .struck = true,
       .dieLo = 1,
       .dieHi = 2},
      {.name = "the blue nova rolls a second and a quarter and bursts into 64 waves",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::BLUENOVA, Vector2(1000, 900), Vector2(), 1, 0, -1, w.player->ID);
       },
       .frames = 90,
       .counted = PC::BLUENOVA_EXPLODE,
       .lo = 64,
       .hi = 64,
       .dieLo = 74,
       .dieHi = 76},
      {.name = "and never strikes itself, even through a foe",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::BLUENOVA, Vector2(1000, 900), Vector2(), 1, 0, -1, w.player->ID);
       },
       .frames = 0,
       .lo = 0,
       .hi = 0,
       .foeAt = Vector2(1000, 1000),
       .struck = false,
       .measure =
           [](Particle& n, W) {
             // The loop ends with the nova itself, so what its burst leaves behind is not played
             // on and counted against it.
             for (int f = 0; f < 100 && n.exists && n.type == PC::BLUENOVA; ++f) Run(1);
             return Checks();
           }},
      {.name = "and sends a shock wave along the ground each way at 1000 px/s",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::BLUENOVA, Vector2(1000, 900), Vector2(), 1, 0, -1, w.player->ID);
       },
       .frames = 0,
       .lo = 2,
       .hi = 2,
       .measure =
           [](Particle&, W w) {
             // Keeps the waves as they were laid. The nova bursts after about 75 updates (1.25 s x
             // 60), and without this the remaining ones could change them before they are counted.
             RecordedTypes waves({PC::MEGA_SMASH_FARM_SHORT});
             Run(80);
             int n = 0;
             for (const Particle& q : PM::State().particleList[PM::FORE_NORMAL].particle)
               n += q.exists && q.type == PC::MEGA_SMASH_FARM_SHORT && std::abs(q.traj.X) == 1000 &&
                    q.owner == w.player->ID;
             return n;
           }},
      {.name = "a flying blue zap strikes in its sub-steps and ends there",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_ADD, PC::BLUEZAP_ZAP, Vector2(1040, 960), Vector2(500, 0), 1, 0, -1, w.player->ID);
       },
       .frames = 30,
       .foeAt = Vector2(1200, 1000),
       .struck = true,
       .dieLo = 1,
       .dieHi = 10},
      {.name = "a flying blue zap meeting nothing lasts its 2 s at four sub-steps a frame",
       .cast = [](W w) -> Particle& {
         // 2 s are 120 steps of 1/60 s, and at four a frame they are used up in 30 frames.
         return Add(PM::FORE_ADD, PC::BLUEZAP_ZAP, Vector2(1040, 500), Vector2(100, 0), 1, 0, -1, w.player->ID);
       },
       .frames = 40,
       .dieLo = 29,
       .dieHi = 31},
      {.name = "a cloak blade's tip shoots up 200 px and no further, and strikes nothing after",
       .cast = [](W w) -> Particle& {
         // The tip gets no higher than 1024 - 200 = 824, which is 4 px below the feet of the foe
         // hovering at 820.
         return Add(PM::FORE_NORMAL, PC::CLOAK_BLADE, Vector2(1200, 1024), Vector2(), 1, 0, -1, w.player->ID);
       },
       .frames = 250,
       .foeAt = Vector2(1200, 820),  // hovering: its body spans 700..820
       .struck = false},
      {.name = "a cloak blade strikes at its tip as it shoots up, not before",
       .cast = [](W w) -> Particle& {
         return Add(PM::FORE_NORMAL, PC::CLOAK_BLADE, Vector2(1200, 1024), Vector2(), 1, 0, -1, w.player->ID);
       },
       .frames = 250,
       .lo = 1,
       .hi = 1,
       .foeAt = Vector2(1200, 1000),
       .struck = true,
       .dieLo = 239,
       .dieHi = 241,
       .measure =
           [](Particle& b, W w) {
             // The first loop stops while the life is still above 2, the second once it is below
             // about 1.87. The foe must be unhurt after the first and hurt after the second, which
             // places the strike in the short shoot between them.
             const float hp = w.foe->hp;
             for (int f = 0; f < 200 && b.frame - kDt > 2; ++f) Run(1);
             const bool before = w.foe->hp == hp;
             for (int f = 0; f < 20 && b.frame > 1.9f - 2 * kDt; ++f) Run(1);
             return static_cast<int>(before && w.foe->hp < hp);
           }},
      {.name = "a cloak blade farm with no target lays nine pairs moving out 80 px a tick",
       .cast = [](W w) -> Particle& {
         // Cleared before the farm is laid, so that it has nobody to aim at.
         w.player->charAI.targetIdx = -1;
         return Add(PM::BACK_NORMAL, PC::CLOAK_BLADE_FARM, Vector2(1000, 1000), Vector2(), 1, 0, -1, w.player->ID);
       },
       .frames = 0,
       .lo = 18,
       .hi = 18,
       .measure =
           [](Particle&, W) {
             RecordedTypes blades({PC::CLOAK_BLADE});
             Run(60);
             std::vector<float> right, left;
             for (const Particle& q : PM::State().particleList[PM::FORE_NORMAL].particle) {
               if (!q.exists || q.type != PC::CLOAK_BLADE) continue;
               EXPECT_EQ(q.loc.Y, 1024) << "on the ground";
               (q.loc.X > 1000 ? right : left).push_back(std::abs(q.loc.X - 1000));
             }
             // The pool's order says nothing about distance, so both sides are sorted before pairs
             // and neighbours are compared.
             std::sort(right.begin(), right.end());
             std::sort(left.begin(), left.end());
             EXPECT_EQ(right.size(), left.size()) << "in pairs";
             for (size_t i = 0; i < right.size() && i < left.size(); ++i) EXPECT_NEAR(right[i], left[i], 0.01f) << i;
             // Neighbours on one side lie one tick apart, so each gap must be a single 80 px step.
             for (size_t i = 1; i < right.size(); ++i) EXPECT_NEAR(right[i] - right[i - 1], 80, 0.5f) << i;
             return static_cast<int>(right.size() + left.size());
           }},
  };
  PlayRows(rows);
}

}  // namespace
}  // namespace fxtest
