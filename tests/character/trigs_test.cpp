// The frame-trigger pass: the firing rule, attack stamina, melee hits and
// arcs, executions, projectiles and ammunition, flame chains, spells and the
// aim of shooting players.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/FrameClock.h"
#include "base/Rand.h"
#include "content/LootCodes.h"
#include "content/Triggers.h"
#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/LevelMgr.h"
#include "player/PlayerMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "tests/character/TrigFixture.h"
#include "tests/support/Equip.h"

namespace chartest {
namespace {

class TrigsTest : public TrigTest {
 protected:
  void SetUp() override {
    SetUpTrigs({ParticleCatalog::FIRE, ParticleCatalog::BODYFIRE, ParticleCatalog::REFRACT_SMOKE,
                     ParticleCatalog::ARROW, ParticleCatalog::BOLT, ParticleCatalog::FLINT_SHOT,
                     ParticleCatalog::MAGIC_SPELL, ParticleCatalog::BLOOD_SPELL, ParticleCatalog::DRAGON_FIRE,
                     ParticleCatalog::DRAGON_FIRE_BIT, ParticleCatalog::POISON_FIRE, ParticleCatalog::SLASH,
                     ParticleCatalog::MUZZLE_FLASH, ParticleCatalog::DUST});
  }

  int AddLoot(int category, int type, int flags) {
    LootDef d(category);
    d.name = "item" + std::to_string(category) + "_" + std::to_string(flags);
    d.type = type;
    d.flags = flags;
    auto& list = world_.loot.category[static_cast<size_t>(category)].loot;
    list.push_back(d);
    return static_cast<int>(list.size()) - 1;
  }
  // Equips into slot `e` from a new inventory entry of player 0.
  void Equip(EquippedLoot& e, int category, int idx, int count = 1) {
    equip::Equip(*PlayerMgr::State().player[0], e, category, idx, count);
  }

};

TEST_F(TrigsTest, SwingsFireAtTheKeyframeEndAndContinuousIdsOnTicksToo) {
  TrigPose(10, {Triggers::TRIGGER_SLASH_SWORD});
  TrigPose(11, {Triggers::TRIGGER_CRUSHER_RISE});
  TrigPose(12, {Triggers::TRIGGER_DRAGON_FLAME});
  struct Case {
    int pose;
    bool tick;
    int pool, type, count;
  } cases[] = {
      {10, false, ParticleManager::FORE_NORMAL, ParticleCatalog::HIT, 1},
      {10, true, ParticleManager::FORE_NORMAL, ParticleCatalog::HIT, 0},
      {11, false, ParticleManager::FORE_NORMAL, ParticleCatalog::HIT, 1},
      {11, true, ParticleManager::FORE_NORMAL, ParticleCatalog::HIT, 1},
      {12, false, ParticleManager::FORE_ADD, ParticleCatalog::DRAGON_FIRE, 0},
      {12, true, ParticleManager::FORE_ADD, ParticleCatalog::DRAGON_FIRE, 1},
  };
  for (const Case& k : cases) {
    NewWorld();
    Character& h = Hero(Vector2(1000, 1000));
    if (k.tick) Tick(h, k.pose);
    else KeyframeEnd(h, k.pose);
    EXPECT_EQ(Live(k.pool, k.type).size(), static_cast<size_t>(k.count)) << "pose " << k.pose << " tick " << k.tick;
  }
}

TEST_F(TrigsTest, TheHitCarriesTheAttackIdAtTheMirroredTriggerPoint) {
  TrigPose(10, {Triggers::TRIGGER_SLASH_SWORD});
  AddKind("brute", 0, MonsterDef::TYPE_MONSTER);  // a monster with the hero's poses
  for (int face : {Character::FACE_LEFT, Character::FACE_RIGHT}) {
    NewWorld();
    Character& m = Spawn("brute", Vector2(1000, 1000), -1, Character::TEAM_BAD_GUYS, face);
    KeyframeEnd(m, 10);
    const auto hits = Live(ParticleManager::FORE_NORMAL, ParticleCatalog::HIT);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->flags, Triggers::TRIGGER_SLASH_SWORD);
    EXPECT_EQ(hits[0]->owner, m.ID);
    EXPECT_FLOAT_EQ(hits[0]->loc.X, face == Character::FACE_RIGHT ? 980 : 1020);
    EXPECT_FLOAT_EQ(hits[0]->loc.Y, 950);
    // A monster's swing draws its arc; the mouth shouts.
    EXPECT_EQ(Live(ParticleManager::FORE_NORMAL, ParticleCatalog::BLOOD_ARC).size(), 1u);
    EXPECT_EQ(m.anim.mouthMode, CharAnim::MOUTHMODE_ATTACK);
  }
  // A swing with active equipment draws no arc.
  NewWorld();
  Character& h = Hero(Vector2(1000, 1000));
  KeyframeEnd(h, 10);
  EXPECT_EQ(Live(ParticleManager::FORE_NORMAL, ParticleCatalog::HIT).size(), 1u);
  EXPECT_TRUE(Live(ParticleManager::FORE_NORMAL, ParticleCatalog::BLOOD_ARC).empty());
}

// The shot rain's fifteen muzzle flashes go to the front additive pool, each
// turned along its own flight: a flash is drawn 100 px along its rotation,
// so the burst is drawn ahead of the barrel, the way the gun points, for
// either facing (never 100 px to the right whatever the facing).
TEST_F(TrigsTest, TheShotRainsFlashesAreDrawnTheWayTheGunPointsForEitherFacing) {
  TrigPose(10, {Triggers::TRIGGER_BLUNDER_RAIN});
  AddKind("brute", 0, MonsterDef::TYPE_MONSTER);
  for (int face : {Character::FACE_LEFT, Character::FACE_RIGHT}) {
    SCOPED_TRACE(face == Character::FACE_LEFT ? "facing left" : "facing right");
    NewWorld();
    Character& m = Spawn("brute", Vector2(1000, 1000), -1, Character::TEAM_BAD_GUYS, face);
    KeyframeEnd(m, 10);
    // The pose's trigger part points along rotation 0: the rain goes along
    // the aim of that, its Y turned over.
    const float ahead = ParticleManager::GetTrajFromFaceRot(face, 0).X;
    ASSERT_NE(ahead, 0);
    EXPECT_TRUE(Live(ParticleManager::FORE_NORMAL, ParticleCatalog::MUZZLE_FLASH).empty());
    const auto flashes = Live(ParticleManager::FORE_ADD, ParticleCatalog::MUZZLE_FLASH);
    ASSERT_EQ(flashes.size(), 15u);
    int along = 0;
    for (const Particle* f : flashes) {
      EXPECT_NEAR(f->rotation, std::atan2(f->traj.Y, f->traj.X), 1e-5f);
      along += std::cos(f->rotation) * ahead > 0;  // drawn on the side the gun points to
    }
    EXPECT_EQ(along, 15);
  }
}

TEST_F(TrigsTest, AttackStaminaBySwingGripCharmAndRepeatedParts) {
  const int ease = AddLoot(LootCatalog::CATEGORY_RING, Rings::TYPE_CHARM, Rings::CHARM_EASE);
  struct Case {
    std::initializer_list<int> ids;
    bool twoHanded, charm;
    float burn;
  } cases[] = {
      {{Triggers::TRIGGER_SLASH_SWORD}, false, false, 16.25f},
      {{Triggers::TRIGGER_SLASH_SWORD}, false, true, 13},
      {{Triggers::TRIGGER_SLASH_GREATSWORD}, true, false, 36.4f},
      {{Triggers::TRIGGER_SLASH_GREATSWORD}, false, false, 50.05f},
      {{Triggers::TRIGGER_SLASH_LIGHT}, false, true, 10},  // not a swing: no charm, no 0.65
      {{Triggers::TRIGGER_BLAST_DAGGER}, false, false, 0},
      {{Triggers::TRIGGER_SLASH_SWORD, Triggers::TRIGGER_SLASH_SWORD}, false, false, 32.5f},
  };
  int pose = 20;
  for (const Case& k : cases) {
    TrigPose(pose, k.ids);
    NewWorld();
    Character& h = Hero(Vector2(1000, 1000));
    h.equipment.twoHanded[0] = k.twoHanded;
    if (k.charm) Equip(h.equipment.loadout[0][CharEquipment::LOADOUT_CHARM], LootCatalog::CATEGORY_RING, ease);
    h.stamina = 80;
    KeyframeEnd(h, pose);
    EXPECT_NEAR(80 - h.stamina, k.burn, 1e-3f) << "pose " << pose;
    ++pose;
  }
}

TEST_F(TrigsTest, CurrencyOverloadCostsTheLevelPriceClampedToTheTable) {
  LevelMgr::Init();
  const int charm = AddLoot(LootCatalog::CATEGORY_RING, Rings::TYPE_CHARM, Rings::CHARM_VESK_OVERLOAD);
  TrigPose(10, {Triggers::TRIGGER_SLASH_SWORD});
  struct Case {
    int level, vesk, after;
  } cases[] = {
      {3, 1000, 1000 - 560 / 100},
      {1000000, 100000, 100000 - static_cast<int>(LevelMgr::State().veskToLevel[LevelMgr::MAX_LEVEL - 1] / 100)},
      {-7, 1000, 1000},  // entry 0 costs nothing
      {549, 3, 0},       // never below 0
  };
  for (const Case& k : cases) {
    NewWorld();
    Character& h = Hero(Vector2(1000, 1000));
    Equip(h.equipment.loadout[0][CharEquipment::LOADOUT_CHARM], LootCatalog::CATEGORY_RING, charm);
    Player& p = *PlayerMgr::State().player[0];
    p.stats.level = k.level;
    p.vesk = k.vesk;
    KeyframeEnd(h, 10);
    EXPECT_EQ(p.vesk, k.after) << "level " << k.level;
  }
}

TEST_F(TrigsTest, AnExecutionEndsWithTheFinishingBlow) {
  TrigPose(10, {Triggers::TRIGGER_SLASH_SWORD});
  Character& h = Hero(Vector2(1000, 1000));
  Character& victim = Spawn("soldier", Vector2(1030, 1000));
  victim.poise = 50;
  h.grabbingExe = victim.ID;
  victim.grabbedByExe = h.ID;
  KeyframeEnd(h, 10);
  EXPECT_EQ(victim.poise, 0);
  EXPECT_EQ(h.grabbingExe, -1);
  EXPECT_EQ(victim.grabbedByExe, -1);
  // The blow was resolved at once (a hit lives one update).
  EXPECT_TRUE(Live(ParticleManager::FORE_NORMAL, ParticleCatalog::HIT).empty());
}

TEST_F(TrigsTest, ArrowsUseUpAmmunitionAndFlyPlainWithoutIt) {
  const int fire = AddLoot(LootCatalog::CATEGORY_CONSUMABLE, Consumables::TYPE_ARROW, Consumables::FLAGS_FIRE_ARROW);
  TrigPose(10, {Triggers::TRIGGER_ARROW});
  Character& h = Hero(Vector2(1000, 1000));
  h.update.lastAttackIdx = 0;
  EquippedLoot& slot = h.equipment.loadout[0][1];
  Equip(slot, LootCatalog::CATEGORY_CONSUMABLE, fire, 1);
  const int entry = slot.invIdx;
  // The hero and its quiver carry over from shot to shot; each shot adds
  // one arrow to those already flying.
  const int expected[] = {Consumables::FLAGS_FIRE_ARROW, Consumables::FLAGS_ARROW};
  std::vector<Particle*> flying;
  for (int want : expected) {
    KeyframeEnd(h, 10);
    std::vector<Particle*> shot;
    for (Particle* a : Live(ParticleManager::FORE_NORMAL, ParticleCatalog::ARROW))
      if (std::find(flying.begin(), flying.end(), a) == flying.end()) shot.push_back(a);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0]->flags, want);
    EXPECT_NEAR(shot[0]->traj.Length(), 1200, 0.1f);
    flying.push_back(shot[0]);
  }
  // The last arrow emptied the inventory entry and the slot.
  EXPECT_TRUE(PlayerMgr::State().player[0]->playerInv.inventory[static_cast<size_t>(entry)].Empty());
  EXPECT_EQ(slot.catalogIdx, -1);
}

TEST_F(TrigsTest, ShotsFollowTheAimOnlyWithinSevenTenthsOfARadian) {
  const Vector2 ahead(1, 0);
  struct Case {
    float angle;
    bool followed;
  } cases[] = {{0.3f, true}, {-0.69f, true}, {0.71f, false}, {3.0f, false}, {-2.5f, false}};
  for (const Case& k : cases) {
    const Vector2 aim(std::cos(k.angle), std::sin(k.angle));
    const Vector2 got = CharTrigs::GetValidProjTraj(ahead, aim);
    EXPECT_EQ(got == aim, k.followed) << k.angle;
    if (!k.followed) {
      EXPECT_EQ(got, ahead) << k.angle;
    }
  }
}

TEST_F(TrigsTest, DragonFlamesChainThroughMiddlesAndNeverLinkToARecycledSlot) {
  TrigPose(12, {Triggers::TRIGGER_DRAGON_FLAME});
  Character& m = Hero(Vector2(1000, 1000));
  Tick(m, 12);
  const int first = m.trigs.lastFlame;
  ASSERT_GE(first, 0);
  auto& pool = ParticleManager::State().particleList[ParticleManager::FORE_ADD].particle;
  EXPECT_EQ(pool[static_cast<size_t>(first)].aux, -1);
  Tick(m, 12);
  const int second = m.trigs.lastFlame;
  ASSERT_NE(second, first);
  const int middle = pool[static_cast<size_t>(second)].aux;
  ASSERT_GE(middle, 0);
  EXPECT_EQ(pool[static_cast<size_t>(middle)].type, ParticleCatalog::DRAGON_FIRE);
  EXPECT_EQ(pool[static_cast<size_t>(middle)].aux, first);

  // The last flame burns out and its slot is taken by something else: the
  // next flame starts a new stream instead of joining that particle.
  Particle& last = pool[static_cast<size_t>(second)];
  last.exists = false;
  const int other = ParticleManager::AddAdditiveParticle(ParticleCatalog::MUZZLE_FLASH, Vector2(5000, 5000), Vector2(),
                                                         1, 0, 0, -1);
  ASSERT_EQ(other, second);
  Tick(m, 12);
  EXPECT_EQ(pool[static_cast<size_t>(m.trigs.lastFlame)].aux, -1);
  // First, the middle and the new head: no middle joins the new head.
  EXPECT_EQ(Live(ParticleManager::FORE_ADD, ParticleCatalog::DRAGON_FIRE).size(), 3u);

  // A new animation breaks the chain.
  m.anim.SetAnimation("idle", true, true);
  EXPECT_EQ(m.trigs.lastFlame, -1);
  Tick(m, 12);
  EXPECT_EQ(pool[static_cast<size_t>(m.trigs.lastFlame)].aux, -1);
}

TEST_F(TrigsTest, RapidSpellsStepBackButNeverBelowTheFirstKeyframe) {
  const int staff = LootDef::WEAP_TYPE_STAFF;  // weapon i has type i
  const int rapid = AddLoot(LootCatalog::CATEGORY_MAGIC, Magic::TYPE_ELEMENTAL_SPELL, Magic::FLAGS_RAPID);
  TrigPose(10, {Triggers::TRIGGER_SPELL});
  struct Case {
    int key, after;
  } cases[] = {{5, 2}, {2, -1}, {0, -1}};
  for (const Case& k : cases) {
    NewWorld();
    Character& h = Hero(Vector2(1000, 1000));
    auto& lo = h.equipment.loadout[0];
    Equip(lo[CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, staff);
    Equip(lo[1], LootCatalog::CATEGORY_MAGIC, rapid);
    h.update.lastAttackIdx = 0;
    h.keys.keyHoldX = true;
    h.anim.key = k.key;
    h.script.magicAutoCount = 0;
    KeyframeEnd(h, 10);
    EXPECT_EQ(h.anim.key, k.after) << "from key " << k.key;
    EXPECT_EQ(h.script.magicAutoCount, 1);
    EXPECT_EQ(Live(ParticleManager::FORE_ADD, ParticleCatalog::MAGIC_SPELL).size(), 1u);
    EXPECT_FLOAT_EQ(h.buffs.magBalance, -0.2f);
  }
  // Without casting reserve nothing happens at all.
  NewWorld();
  Character& h = Hero(Vector2(1000, 1000));
  Equip(h.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, staff);
  Equip(h.equipment.loadout[0][1], LootCatalog::CATEGORY_MAGIC, rapid);
  h.spCapDmg = 40;
  KeyframeEnd(h, 10);
  EXPECT_TRUE(Live(ParticleManager::FORE_ADD, ParticleCatalog::MAGIC_SPELL).empty());
  EXPECT_FLOAT_EQ(h.buffs.magBalance, 0);
}

TEST_F(TrigsTest, BloodSpellsBloodyTheCasterAndPayFromTheStaminaCap) {
  const int staff = LootDef::WEAP_TYPE_STAFF;
  const int spray = AddLoot(LootCatalog::CATEGORY_MAGIC, Magic::TYPE_BLOOD_SPELL, 0);
  world_.loot.category[LootCatalog::CATEGORY_MAGIC].loot[static_cast<size_t>(spray)].values[LootDef::MAGIC_COST] = 20;
  TrigPose(10, {Triggers::TRIGGER_SPELL});
  Character& h = Hero(Vector2(1000, 1000));
  Equip(h.equipment.loadout[0][CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, staff);
  Equip(h.equipment.loadout[0][1], LootCatalog::CATEGORY_MAGIC, spray);
  h.update.lastAttackIdx = 0;
  h.stamina = 80;  // fresh: no fatigue wound from the burns
  KeyframeEnd(h, 10);
  EXPECT_EQ(Live(ParticleManager::FORE_SUB, ParticleCatalog::BLOOD_SPELL).size(), 3u);
  EXPECT_TRUE(h.buffs.GetBloodied());
  // The cap grows by cost x (0.45 + 0.55 x load fraction) / 2; the staff
  // weighs 3 of 42.5.
  EXPECT_NEAR(h.spCapDmg, 20 * (0.45f + 0.55f * 3 / 42.5f) / 2, 1e-4f);
  // The cap never eats into the casting minimum.
  h.spCapDmg = 39;
  KeyframeEnd(h, 10);
  EXPECT_FLOAT_EQ(h.spCapDmg, 40);
}

TEST_F(TrigsTest, AHeldCharacterPushedIntoAWallSlidesTowardItsGrabber) {
  Frame& f = TrigPose(10, {Triggers::TRIGGER_GRABBED_ORIG});
  f.part[static_cast<size_t>(f.parts++)].idx = Part::ACTOR_IDX;  // the grabber's pose
  Paint(10, 20, 20, 40, Map::COL_FULL);                           // a wall right of the point
  Character& grabber = Spawn("soldier", Vector2(300, 1280));
  grabber.update.lastSafeLoc = Vector2(200, 1280);
  AddKind("victim", 0, MonsterDef::TYPE_MONSTER);
  Character& held = Spawn("victim", Vector2(620, 1280), -1, Character::TEAM_GOOD_GUYS, Character::FACE_LEFT);
  held.grabbedBy = grabber.ID;
  KeyframeEnd(held, 10);
  EXPECT_FLOAT_EQ(held.traj.X, -300);
  // In the open, above the feet, nothing happens.
  held.traj.X = 0;
  held.loc = Vector2(2000, 1000);
  KeyframeEnd(held, 10);
  EXPECT_FLOAT_EQ(held.traj.X, 0);
}

TEST_F(TrigsTest, TheAimTurnsTheCharacterAndStaysWithinRangeOfStraightAhead) {
  struct Case {
    Vector2 stick;  // keyMove (y down)
    int face;       // facing afterwards
    float angle;    // of the result, y up
  } cases[] = {
      {{0.2f, -0.2f}, Character::FACE_RIGHT, 0},                     // too small: straight ahead
      {{1, 0}, Character::FACE_RIGHT, 0},
      {{0.7f, -0.7f}, Character::FACE_RIGHT, MathHelper::PiOver4},   // up and forward
      {{0.1f, -1}, Character::FACE_RIGHT, CharTrigs::ANGLE_RANGE_MAX},  // straight up is clamped
      {{-1, 0}, Character::FACE_LEFT, MathHelper::Pi},                // backward turns around
      {{-0.1f, 1}, Character::FACE_LEFT, -(MathHelper::Pi - CharTrigs::ANGLE_RANGE_MAX)},
  };
  for (const Case& k : cases) {
    Character& h = Hero(Vector2(1000, 1000));
    h.face = Character::FACE_RIGHT;
    h.keys.keyMove = k.stick;
    const Vector2 v = h.trigs.GetSteeredSTraj(&h);
    EXPECT_EQ(h.face, k.face) << k.stick.X << "," << k.stick.Y;
    EXPECT_NEAR(MathHelper::WrapAngle(std::atan2(v.Y, v.X) - k.angle), 0, 1e-4f) << k.stick.X << "," << k.stick.Y;
    EXPECT_NEAR(v.Length(), 1, 1e-5f);
    h.exists = false;
  }
}

TEST_F(TrigsTest, BurningBodyPartsEmitOncePerSixtiethOfTheTriggerClock) {
  // A body sheet whose cell 0 burns; pose 0 shows cell 0.
  std::vector<std::optional<XSprite>> cells(4);
  cells[0] = XSprite{"torso", Rectangle(0, 0, 8, 8), Vector2(4, 4), XSpriteFlags::CHAR_FLAGS_FIRE};
  Textures::State().tex.push_back(std::make_unique<XTexture>("burning", XTexture::TYPE_CHARACTER, std::move(cells)));
  const int sheet = static_cast<int>(Textures::State().tex.size()) - 1;
  struct Case {
    float before, now;
    size_t each;
  } cases[] = {{0.010f, 0.020f, 1}, {0.020f, 0.030f, 0}, {0.030f, 0.040f, 1}};
  for (const Case& k : cases) {
    NewWorld();
    Character& h = Spawn("soldier", Vector2(1000, 1000));
    h.draw.texIdx = sheet;
    h.trigs.trigDelta = k.now;
    h.trigs.UpdateTrigs(h.loc, 1, h.face, 0, &h, h.ID, true, -1, 0, k.before, FrameClock::State().frameTime);
    EXPECT_EQ(Live(ParticleManager::BACK_ADD, ParticleCatalog::FIRE).size(), k.each) << k.before;
    EXPECT_EQ(Live(ParticleManager::BACK_ADD, ParticleCatalog::BODYFIRE).size(), k.each) << k.before;
    EXPECT_EQ(Live(ParticleManager::BACK_REFRACT, ParticleCatalog::REFRACT_SMOKE).size(), k.each) << k.before;
  }
  Textures::State().tex.pop_back();
}

}  // namespace
}  // namespace chartest
