// Spells, casting auras and spell emitters: what strikes when, what a cast
// costs and grants, and emitters that outlive, or lose, their caster.
#include "base/GameState.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "particles/fx/AuraFx.h"
#include "particles/fx/FarmFx.h"
#include "particles/fx/SpellFx.h"
#include "tests/particles/fx_fixture.h"

namespace fxtest {
namespace {

using M = Magic;

class SpellTest : public FxTest {
 protected:
  // Live records of `type` (and `flags`, unless -999) in `pool`.
  static std::vector<Particle*> Records(int pool, int type, int flags = -999) {
    std::vector<Particle*> out;
    for (Particle& p : PM::particleList[static_cast<size_t>(pool)].particle)
      if (p.exists && p.type == type && (flags == -999 || p.flags == flags)) out.push_back(&p);
    return out;
  }
  // A chanting player character able to cast (stamina full).
  Character& Chanter(Vector2 at) {
    Character& c = Player0(at);
    c.anim.animName = "chant";
    return c;
  }
  // Makes player `idx` the co-op partner with character `c`.
  static void Coop(int idx, Character& c) {
    Player* p = PlayerMgr::player[idx];
    p->active = true;
    p->charIdx = c.ID;
    GameState::coopPlayerIdx = idx;
  }
  void TearDown() override {
    GameState::coopPlayerIdx = -1;
    FxTest::TearDown();
  }
};

// --- spells ---------------------------------------------------------------

TEST_F(SpellTest, TheBoltStrikesWhatIsInFrontButNeverThroughAThinWall) {
  for (bool wall : {false, true}) {
    int struck = 0;
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(testing::Message() << "wall " << wall << " round " << round);
      CharMgr::Init();
      PM::Reset();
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
    if (wall)
      EXPECT_EQ(struck, 0);
    else
      EXPECT_GT(struck, 4);  // the zig-zag may pass over its head now and then
  }
}

TEST_F(SpellTest, AFlashFireWithNoFoeKeepsItsDirectionOrFliesOutwardFromItsStar) {
  Character& caster = Player0(Vector2(1000, 1000));
  struct Case {
    const char* name;
    Vector2 traj;
    float rotation;
    Vector2 dir;
  } cases[] = {{"cast to the left", Vector2(-500, 0), 0, Vector2(-1, 0)},
               {"cast upward", Vector2(0, -500), 0, Vector2(0, -1)},
               {"laid by a star at its top", Vector2(), -1.5707964f, Vector2(0, -1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PM::Reset();
    Particle& f =
        Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(1000, 500), c.traj, 1, c.rotation, M::FLAGS_FLASHFIRE, caster.ID);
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
  Character& caster = Player0(Vector2(600, 1000));
  Character& foe = Foe(Vector2(1000, 1000));
  struct Case {
    int id;
    int frames;
    bool strikes;
  } cases[] = {{M::FLAGS_BALL, 55, false},
               {M::FLAGS_FIRESTAR, 44, false},  // its first flash-fire comes 0.75 s in
               {M::FLAGS_FIREBALL, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PM::Reset();
    ParticleCatalog::Init();
    hittest::g_statues.clear();
    Ready(foe);
    const float hp = foe.hp;
    Particle& s = Add(PM::FORE_ADD, PC::MAGIC_SPELL, Vector2(950, 960), Vector2(100, 0), 1, 0, c.id, caster.ID);
    Run(c.frames);
    EXPECT_EQ(Checks() > 0, c.strikes);
    if (!c.strikes) {
      EXPECT_TRUE(s.exists);  // flew through the foe
      EXPECT_EQ(foe.hp, hp);
    }
  }
}

TEST_F(SpellTest, ANovaSourceStrikesAtMostOnceAndOnlyInItsFirstFifthOfASecond) {
  for (bool foeThere : {false, true}) {
    SCOPED_TRACE(foeThere);
    CharMgr::Init();
    Character& owner = Player0(Vector2(600, 1000));
    if (foeThere) Foe(Vector2(1000, 1000));
    PM::Reset();
    hittest::g_statues.clear();
    Particle& n = Add(PM::FORE_ADD, PC::NOVA_SOURCE, Vector2(1000, 960), Vector2(), 1, 0, -1, owner.ID);
    int lastCheckFrame = 0;
    for (int f = 1; f <= 30; ++f) {
      const int before = Checks();
      Run(1);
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
  Character& chest = Body("chest", Vector2(1010, 1000), Character::TEAM_BAD_GUYS);
  Character& foe = Foe(Vector2(1300, 1000));
  Particle p;
  p.owner = caster.ID;
  p.loc = Vector2(1000, 960);
  EXPECT_EQ(fx::FindTarg(p), foe.ID);
  EXPECT_EQ(p.traj, foe.loc + Vector2(0, -40) - p.loc);
  foe.hp = 0;
  EXPECT_EQ(fx::FindTarg(p), -1);
  (void)chest;
  p.owner = -1;
  EXPECT_EQ(fx::FindTarg(p), -1);
}

TEST_F(SpellTest, ASeekingBloodMissileNeverTurnsTowardANewcomerInItsTargetsSlot) {
  Character& caster = Player0(Vector2(600, 1000));
  Character& foe = Foe(Vector2(1100, 900));
  Particle& m = Add(PM::FORE_SUB, PC::BLOOD_SPELL, Vector2(650, 950), Vector2(500, 0), 1, 0, 0, caster.ID);
  ASSERT_EQ(m.aux, foe.ID);
  // The foe dies and its slot is taken by another one elsewhere.
  const int slot = foe.ID;
  foe.exists = false;
  const int again = CharMgr::AddCharacter("soldier", Vector2(650, 400), 0, -1, Character::TEAM_BAD_GUYS);
  ASSERT_EQ(again, slot);
  const float r = m.rotation, spin = m.rDir;
  Run(1);
  // It curves by its own spin (four sub-steps), not towards the newcomer.
  EXPECT_NEAR(m.rotation, r + spin * kDt * 4, 1e-3f);
  EXPECT_EQ(m.aux, -1);
}

TEST_F(SpellTest, BloodMissileSpraysStartWithTheSubtractivePoolsColour) {
  Character& caster = Player0(Vector2(600, 1000));
  // A spray left in the pool from a normal-pool colouring must not leak.
  for (Particle& p : PM::particleList[PM::FORE_SUB].particle) p.aux = 0;
  Wall(700, 800, 800, 1100);
  Add(PM::FORE_SUB, PC::BLOOD_SPELL, Vector2(690, 950), Vector2(500, 0), 1, 0, 1, caster.ID);
  Run(1);
  const auto sprays = Records(PM::FORE_SUB, PC::BLOOD_SPRAY);
  ASSERT_EQ(sprays.size(), 8u);
  for (const Particle* s : sprays) EXPECT_EQ(s->aux, 1);
}

// --- auras -----------------------------------------------------------------

TEST_F(SpellTest, AnAuraStartsAtItsCasterAndReleasesOnlyForACasterWhoCanCast) {
  for (bool canCast : {true, false}) {
    SCOPED_TRACE(canCast);
    CharMgr::Init();
    PM::Reset();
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
    CharMgr::Init();
    PM::Reset();
    Character& c = Chanter(Vector2(1000, 1000));
    Character& partner = Spawn("hero", Vector2(1000 + 50 + away, 1000), 1, Character::TEAM_GOOD_GUYS);
    Coop(1, partner);
    c.face = Character::FACE_RIGHT;  // the aura sits 50 px to the right
    Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, M::FLAGS_HEAL, c.ID);
    Run(70);
    EXPECT_TRUE(c.buffs.Active(CharBuffs::CHAR_BUFF_FAST_HEAL));
    EXPECT_EQ(partner.buffs.Active(CharBuffs::CHAR_BUFF_FAST_HEAL), away < 300);
  }
}

TEST_F(SpellTest, TheReviveRaisesOnlyAPartnerLongInItsDyingTime) {
  CharDef& def = CharDefMgr::charDefList[static_cast<size_t>(Kind("hero").defIdx)];
  int slot = 0;
  while (slot < CharDef::ANIM_MAX && def.animation[static_cast<size_t>(slot)]) ++slot;
  chartest::AddAnim(def, slot, "rescuedgetup", {{4}, {4}});
  for (float dying : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(dying);
    CharMgr::Init();
    PM::Reset();
    Character& c = Chanter(Vector2(1000, 1000));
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
    CharMgr::Init();
    PM::Reset();
    Character& c = Chanter(Vector2(1000, 1000));
    for (int cast = 0; cast < 2; ++cast) {
      Add(PM::BACK_ADD, k.aura, Vector2(), Vector2(), 1, 0, k.flags, c.ID);
      Run(65);
      c.stamina = c.stats.GetMaxSP();
    }
    EXPECT_EQ(Records(PM::FORE_ADD, PC::AURA_FARM, k.flags).size(), k.left);
  }
}

TEST_F(SpellTest, AStormSendsItsFarmsFasterForAPlayerThanForAMonster) {
  for (bool player : {true, false}) {
    CharMgr::Init();
    PM::Reset();
    Character& c = player ? Chanter(Vector2(1000, 1000)) : Foe(Vector2(1000, 1000));
    if (!player) c.anim.animName = "cast";
    Add(PM::BACK_ADD, PC::MAGIC_AURA, Vector2(), Vector2(), 1, 0, M::FLAGS_STORM, c.ID);
    Run(22);  // released after 0.35 s
    const auto farms = Records(PM::FORE_ADD, PC::AURA_FARM, M::FLAGS_STORM);
    ASSERT_EQ(farms.size(), 2u) << player;
    EXPECT_EQ(std::abs(farms[0]->traj.X), player ? 1000 : 600);
  }
}

TEST_F(SpellTest, AMonsterPraysOnlyWhileChantingAndAlone) {
  struct Case {
    const char* anim;
    int flags;
    bool healed;  // the fast heal runs on the monster
    size_t cones;
  } cases[] = {{"chant", M::FLAGS_HEAL, true, 0u},
               {"chant", M::FLAGS_STORM, false, 1u},
               {"cast", M::FLAGS_HEAL, false, 0u},  // not chanting: the prayer is lost
               {"cast", M::FLAGS_STORM, false, 0u},
               {"chant", M::FLAGS_REVIVE, false, 0u}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.anim << " " << k.flags);
    CharMgr::Init();
    PM::Reset();
    Character& priest = Foe(Vector2(1000, 1000));
    Ready(priest);
    priest.anim.animName = k.anim;
    priest.hpCapDmg = 30;
    Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, k.flags, priest.ID);
    Run(70);
    EXPECT_EQ(priest.buffs.Active(CharBuffs::CHAR_BUFF_FAST_HEAL), k.healed);
    EXPECT_EQ(priest.hpCapDmg, k.healed ? 20 : 30);  // the wound heals by the plain 10
    const auto cones = Records(PM::FORE_ADD, PC::HOLY_CONE_FARM);
    ASSERT_EQ(cones.size(), k.cones);
    if (k.cones) {
      EXPECT_EQ(cones[0]->owner, priest.ID);
    }
  }
}

TEST_F(SpellTest, TheCoopBellTakesThePartnersParticlesWithIt) {
  Character& mainC = Player0(Vector2(500, 1000));
  Character& partner = Spawn("hero", Vector2(1000, 1000), 1, Character::TEAM_GOOD_GUYS);
  Coop(1, partner);
  partner.anim.animName = "bell";
  Particle& farm = Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(900, 800), Vector2(), 0, 0, M::FLAGS_SATELLITE, partner.ID);
  Add(PM::BACK_ADD, PC::HEAL_AURA, Vector2(), Vector2(), 1, 0, 91, partner.ID);
  Run(61);
  EXPECT_FALSE(partner.exists);
  EXPECT_EQ(GameState::coopPlayerIdx, -1);
  EXPECT_FALSE(farm.exists);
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
  for (const Case& c : cases) EXPECT_EQ(fx::GetCloseTarg(c.max, caster.ID), c.found ? foe.ID : -1) << c.max;
  foe.aggrod = false;  // neither aggroed nor a player's
  EXPECT_EQ(fx::GetCloseTarg(900, caster.ID), -1);
  foe.aggrod = true;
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
    if (wing.frame < before - 1) bursts.push_back(before);
    foe.hp = 100;  // stays a target
    foe.etherealFrame = 0;
  }
  ASSERT_EQ(bursts.size(), 4u);
  const float at[] = {8, 6, 4, 2};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(bursts[i], at[i], 0.02f) << i;
}

TEST_F(SpellTest, TheGhostWingSpawnsNothingWhileItIsDrawn) {
  HeadlessSprites sprites;
  Character& caster = Player0(Vector2(1000, 1000));
  Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 800), Vector2(), 0, 0, M::FLAGS_GHOST_WING, caster.ID);
  Run(1);
  const size_t before = Records(PM::FORE_ADD, PC::ZAP).size();
  for (int i = 0; i < 20; ++i) PM::DrawInBatch(PM::FORE_ADD);
  EXPECT_EQ(Records(PM::FORE_ADD, PC::ZAP).size(), before);
}

TEST_F(SpellTest, TheHoverBladeWaitsWhileTheInventoryIsOpenAndBetweenCuts) {
  Character& c = Player0(Vector2(1000, 1000));
  Particle& blade = Add(PM::FORE_ADD, PC::AURA_FARM, Vector2(1000, 900), Vector2(), 0, 0, M::FLAGS_HOVER_BLADE, c.ID);
  Player& pl = *PlayerMgr::player[0];
  pl.playerInv.active = true;
  c.keys.keyAttack = true;
  Run(5);
  EXPECT_EQ(blade.aux, 0);
  pl.playerInv.active = false;
  Run(1);
  EXPECT_EQ(blade.aux, 1);
  const float started = blade.size;
  Run(30);  // still cutting: a held key starts no new cut
  EXPECT_NEAR(blade.size, started - 30 * kDt, 1e-3f);
  Run(50);  // back at rest after 1.3 s, then the held key cuts again
  EXPECT_EQ(blade.aux, 1);
  EXPECT_GT(blade.size, 1.2f);
}

// Notes where each rising strike of a holy cone is laid.
class StrikeSpots : public BaseParticle {
 public:
  std::vector<float> xs;
  void Init(Particle&, Vector2 loc, Vector2, float, float, int, int) override { xs.push_back(loc.X); }
};

TEST_F(SpellTest, TheHolyConeLaysItsStrikesEvenlyOutToItsReach) {
  struct Case {
    float rate;
    float spacing, reach;
  } cases[] = {{60, 25, 175}, {120, 25, 175}, {30, 50, 150}};
  Character& caster = Player0(Vector2(1000, 1000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    PM::Reset();
    StrikeSpots spots;
    ParticleCatalog::particle[PC::HOLY_CONE_BIT] = &spots;
    Add(PM::FORE_ADD, PC::HOLY_CONE_FARM_BIT, Vector2(1000, 1000), Vector2(1500, 0), 0, 0, 9, caster.ID);
    Run(static_cast<int>(c.rate / 2), 1 / c.rate);
    ParticleCatalog::Init();
    ASSERT_FALSE(spots.xs.empty());
    EXPECT_NEAR(spots.xs.back() - 1000, c.reach, 1);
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
  Character& newcomer = CharMgr::character[slot];
  ASSERT_TRUE(newcomer.Init("soldier", Vector2(2000, 1000), 0, -1, Character::TEAM_BAD_GUYS));
  Ready(newcomer);
  Character& foe = Foe(Vector2(1300, 1000));  // would be the satellite's target
  foe.team = Character::TEAM_GOOD_GUYS;
  foe.aggrod = true;
  Run(1);
  EXPECT_FALSE(sat.exists && sat.type == PC::AURA_FARM);
  Run(180);
  EXPECT_TRUE(Records(PM::FORE_ADD, PC::MAGIC_SPELL).empty());
  EXPECT_EQ(Records(PM::FORE_ADD, PC::AURA_FARM).size(), 0u);
}

TEST_F(SpellTest, OrbitersAndAurasEndWithTheirReplacedCaster) {
  for (int type : {PC::MAGIC_AURA, PC::HEAL_AURA}) {
    CharMgr::Init();
    PM::Reset();
    Character& c = Chanter(Vector2(1000, 1000));
    Particle& aura = Add(PM::BACK_ADD, type, Vector2(), Vector2(), 1, 0, M::FLAGS_LIGHT, c.ID);
    c.exists = false;
    ASSERT_TRUE(c.Init("hero", Vector2(500, 1000), 0, 0, Character::TEAM_GOOD_GUYS));  // a newcomer in the slot
    Run(1);
    EXPECT_FALSE(aura.exists && aura.type == type) << type;
  }
  CharMgr::Init();
  PM::Reset();
  Character& c = Player0(Vector2(1000, 1000));
  Add(PM::FORE_ADD, PC::AURA_FARM, c.loc, Vector2(), 0, 0, M::FLAGS_ORBITERS, c.ID);
  Run(2);
  ASSERT_EQ(Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_ORBITERS).size(), 4u);
  c.exists = false;
  Run(1);
  EXPECT_TRUE(Records(PM::FORE_ADD, PC::AURA_FARM_BIT, M::FLAGS_ORBITERS).empty());
}

}  // namespace
}  // namespace fxtest
