// The hit tables: every attack the game can make has its row, and the
// tables agree with the shape rules.
#include <set>

#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "tests/particles/hit_fixture.h"

namespace hittest {
namespace {

// The two melee ids of the swing family that the tables leave out: their
// HIT particles never touch anyone.
const std::set<int> kNeverHit = {T::TRIGGER_SLASH_UPPER, T::TRIGGER_SLASH_BLAST};

class HitTablesTest : public HitTest {};

// Fires every trigger id from a pose and collects the attack ids of the HIT
// particles that the frame triggers spawn.
TEST_F(HitTablesTest, EveryAttackIdTheTriggersSpawnHasARow) {
  CharDef& def = CharDefMgr::State().charDefList[1];
  std::set<int> spawned;
  for (int t = 0; t < 250; ++t) {
    ParticleManager::Init();
    NewWorld();
    Character& c = Body("soldier", Vector2(1000, 1000), Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
    const int pose = 100 + t;
    if (static_cast<int>(def.frame.size()) <= pose) def.frame.resize(static_cast<size_t>(pose) + 1);
    chartest::AddPose(def, pose, t);
    def.frame[static_cast<size_t>(pose)]->part[1].location = Vector2(40, -60);
    c.trigs.UpdateTrigs(c.loc, 1, c.face, pose, &c, c.ID, 1.0f / 60, 1.0f / 60);
    for (int pool : {ParticleManager::FORE_NORMAL, ParticleManager::FORE_ADD})
      for (const Particle& p : ParticleManager::State().particleList[static_cast<size_t>(pool)].particle)
        if (p.exists && p.type == PC::HIT) spawned.insert(p.flags);
  }
  ASSERT_TRUE(spawned.count(T::TRIGGER_SLASH_SWORD)) << "the triggers did not fire";
  for (int id : spawned) {
    if (kNeverHit.count(id)) continue;
    const HitTables::AttackRow* row = HitTables::GetAttack(id);
    ASSERT_NE(row, nullptr) << "attack id " << id;
    EXPECT_NE(row->shape, HitTables::SHAPE_NONE) << "attack id " << id;
  }
  // And every row with a shape belongs to an attack the triggers make.
  for (const HitTables::AttackRow& row : HitTables::AttackRows()) {
    if (row.shape != HitTables::SHAPE_NONE) {
      EXPECT_TRUE(spawned.count(row.id)) << "row " << row.id;
    }
  }
}

TEST_F(HitTablesTest, TheTypeTableAgreesWithTheShapeRules) {
  // The types the shape rules test at the particle's point, and the types
  // that strike once per swing.
  const std::set<int> point = {
      PC::ARROW,         PC::MAGIC_SPELL,    PC::BLOOD_SPELL,       PC::NOVA_SOURCE,       PC::NOVA_BOLT,
      PC::SWORD_RUNE,    PC::AXE_LOB,        PC::FIREPOT,           PC::GRENADO_HIT,       PC::DAGGER,
      PC::WATERPOT,      PC::WATER_HIT,      PC::LIT_BALL_ZAP,      PC::SORCEROR_BOLT,     PC::SORCERY_RUNE_BOLT,
      PC::MEGA_SMASH_BIT, PC::DRAGON_FIRE,   PC::HOLY_CONE_BIT,     PC::SCYTHE,            PC::POTS_FIRE_CHASERS,
      PC::HOOK,          PC::FLAME_JET,      PC::BUILD_GLOW_BLAST,  PC::AURA_FARM_BIT,     PC::WILD_FIRE,
      PC::BLUNDER_SHOT,  PC::POISON_FIRE,    PC::LAVA_BARF,         PC::BOLT,              PC::FLAME_BLADE_TRAP,
      PC::FLINT_SHOT,    PC::BLUEZAP_ZAP,    PC::NAME_VOID_ZAP,     PC::CLOAK_BLADE,       PC::SPELL_WORD,
      PC::FAST_MEGA_SMASH_BIT, PC::BLOOD_POT, PC::BLOOD_HIT,        PC::TORTURE_SMASH};
  const std::set<int> once = {PC::MAGIC_SPELL, PC::LIT_BALL_ZAP, PC::MEGA_SMASH_BIT, PC::DRAGON_FIRE,
                              PC::HOLY_CONE_BIT, PC::FLAME_JET, PC::AURA_FARM, PC::WILD_FIRE,
                              PC::POISON_FIRE, PC::BOULDER, PC::FAST_MEGA_SMASH_BIT};
  std::set<int> pointRows;
  for (const HitTables::TypeRow& row : HitTables::TypeRows()) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(HitTables::GetType(row.type), &row) << "each type has one row";
    if (row.shape == HitTables::SHAPE_POINT) pointRows.insert(row.type);
    EXPECT_EQ(row.once, once.count(row.type) == 1);
  }
  EXPECT_EQ(pointRows, point);
  for (int type : {PC::PRIEST_TRAP, PC::BOULDER, PC::GAS_BLAST_FARM, PC::NIGHTMARESCREAM_FARM, PC::AURA_FARM})
    EXPECT_NE(HitTables::GetType(type), nullptr) << type;
  EXPECT_EQ(HitTables::GetType(PC::HIT), nullptr) << "HIT is looked up by attack id";
}

TEST_F(HitTablesTest, BreakablesAreSweptOnlyAlongSweptShapes) {
  for (const HitTables::AttackRow& row : HitTables::AttackRows()) {
    if (row.Has(HitTables::N_BREAK_SWEPT)) {
      EXPECT_EQ(row.shape, HitTables::SHAPE_SWEEP) << "row " << row.id;
    }
  }
}

TEST_F(HitTablesTest, BladeFractionByIdTypeAndFlags) {
  struct Case {
    int type, flags;
    float blade;
  } cases[] = {
      {PC::HIT, T::TRIGGER_SLASH_SWORD, 1},         {PC::HIT, T::TRIGGER_SLASH_GREATSWORD, 0.75f},
      {PC::HIT, T::TRIGGER_SLASH_GREATHAMMER, 0},   {PC::HIT, T::TRIGGER_SLASH_UPPER, 0},
      {PC::HIT, 9999, 0},                           {PC::HIT, -1, 0},
      {PC::ARROW, 0, 0.8f},                         {PC::BOLT, 0, 0.9f},
      {PC::DAGGER, 0, 1},                           {PC::DAGGER, 94, 0},
      {PC::DAGGER, 95, 0},                          {PC::SPARK, 0, 0},
  };
  for (const Case& k : cases)
    EXPECT_FLOAT_EQ(HitTables::GetBladeFac(k.type, k.flags), k.blade) << k.type << "/" << k.flags;
}

}  // namespace
}  // namespace hittest
