// The trigger effect catalogue: emitter pacing, footsteps in water, torture
// victims, spawned and stomped characters, the torch trail and torch fuel.
#include <cmath>
#include <memory>
#include <vector>

#include "base/FrameClock.h"
#include "map/WaterLevel.h"
#include "character/CharTorch.h"
#include "content/LootCodes.h"
#include "content/Triggers.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/PlayerMgr.h"
#include "tests/character/TrigFixture.h"

namespace chartest {
namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;

// These tests put trigger points into poses, drive a character through `Tick` or `KeyframeEnd`, or
// call the effect methods directly, and then look at the particles and characters that result.
// Particles are counted in the pool they are expected in, and new characters are found by kind
// with `OfKind`. Water level, particles and characters are global, so a test that needs a clean
// state between rows calls `NewWorld`.
class TrigFxTest : public TrigTest {
 protected:
  // The two particle kinds passed on are needed by the splash and torch spark tests. A water level
  // of -1 means that no water is near.
  void SetUp() override {
    SetUpTrigs({PC::WATER_SPLASH, PC::BLOCK_GLOW});
    WaterLevel::State().waterLev = -1;
    AddKind("brute", 0, MonsterDef::TYPE_MONSTER);  // a monster with the hero's poses
  }
  // A row's world of its own, with no water near, as the set-up leaves it.
  void NewWorld() {
    // The call must name the base class, because this method hides the inherited one and would
    // otherwise call itself without end.
    TrigTest::NewWorld();
    WaterLevel::State().waterLev = -1;
  }

  // Goes through the character slots in order and compares the current kind, so a character that
  // changed its kind is found under the new one. The pointers lead into the manager's own array
  // and see later changes to the characters.
  static std::vector<Character*> OfKind(const std::string& name) {
    std::vector<Character*> out;
    const int idx = Loaded::State().monsterCatalog->GetIdxFromString(name);
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
      if (CharMgr::State().character[i].exists && CharMgr::State().character[i].monsterIdx == idx)
        out.push_back(&CharMgr::State().character[i]);
    return out;
  }
};

// An emitter fires when the clock passes a sixtieth between its old and new value, and at most
// once per update. At 120 updates half of the steps pass one, which gives 60. At 30 updates a step
// spans two sixtieths but still emits once, so the result is 30.
TEST_F(TrigFxTest, EmittersFireOncePerSixtiethOfTheTriggerClockAtAnyRate) {
  struct Case {
    int rate;
    int emits;  // in one second
  } cases[] = {{30, 30}, {60, 60}, {120, 60}};
  for (const Case& k : cases) {
    NewWorld();
    Character& h = Hero(Vector2(1000, 1000));
    // The small offset keeps the clock readings away from exact sixtieths, where rounding could
    // decide whether a step passes one.
    h.trigs.trigDelta = 0.001f;
    TrigPoint p;
    p.loc = Vector2(1000, 950);
    int fired = 0;
    for (int i = 0; i < k.rate; ++i) {
      // The effect needs the clock from before and after the step, so the old value is saved
      // before the clock moves on.
      const float before = h.trigs.trigDelta;
      h.trigs.trigDelta += 1.0f / static_cast<float>(k.rate);
      const int n = static_cast<int>(Live(PM::BACK_SUB, PC::WISP).size());
      h.trigs.effects.UpdateWraithSmoke(&h, before, p);
      fired += static_cast<int>(Live(PM::BACK_SUB, PC::WISP).size()) - n;
    }
    EXPECT_NEAR(fired, k.emits, 1) << k.rate << " updates/s";
    // Every emission is a pair: the smoke and its ash.
    EXPECT_EQ(Live(PM::FORE_SUB, PC::ASH).size(), static_cast<size_t>(fired));
  }
}

TEST_F(TrigFxTest, DreadHelmSmokesInTheFirstSecondOfEveryTwo) {
  TrigPoint p;
  p.loc = Vector2(1000, 950);
  struct Case {
    float clock;
    bool smokes;
  } cases[] = {{0.1f, true}, {0.5f, true}, {0.95f, true}, {1.05f, false}, {1.9f, false}, {2.3f, true}};
  for (const Case& k : cases) {
    NewWorld();
    Character& h = Hero(Vector2(1000, 1000));
    h.trigs.trigDelta = k.clock;
    // A step of 0.02 is longer than a sixtieth (0.0167), so it is sure to pass one. When nothing
    // appears, the cause is the phase within the two seconds and not the pacing. The clock 2.3
    // smokes again because it lies 0.3 into the next period.
    h.trigs.effects.UpdateDreadHelm(&h, k.clock - 0.02f, p, 10);
    EXPECT_EQ(Live(PM::FORE_ADD, PC::FACEBREATH).size(), k.smokes ? 1u : 0u) << k.clock;
  }
}

// Y grows downwards, so the depth is the Y of the feet minus the water level, and it must be more
// than 40. The splash is placed at the step's X and 8 px above the feet, with three smaller drops.
TEST_F(TrigFxTest, AStepInDeepWaterSplashesAndStillRaisesDust) {
  struct Case {
    float water, feet;
    bool splash;
  } cases[] = {
      {1000, 1050, true},   // 50 px under the surface
      {1000, 1040, false},  // exactly 40: not deep enough
      {1000, 900, false},   // above the water
      {-1, 1050, false},    // no water near
  };
  for (const Case& k : cases) {
    NewWorld();
    WaterLevel::State().waterLev = k.water;
    Character& h = Hero(Vector2(500, k.feet));
    h.trigs.effects.MakeStep(&h, Vector2(520, k.feet));
    const auto splash = Live(PM::FORE_ADD, PC::WATER_SPLASH);
    // An assertion that stops the test is used here because the lines below read the first
    // element.
    ASSERT_EQ(splash.size(), k.splash ? 1u : 0u) << k.feet;
    EXPECT_EQ(Live(PM::FORE_ADD, PC::WATER_SPLASH_BIT).size(), k.splash ? 3u : 0u);
    if (k.splash) {
      EXPECT_FLOAT_EQ(splash[0]->loc.X, 520);
      EXPECT_FLOAT_EQ(splash[0]->loc.Y, k.feet - 8);
    }
    EXPECT_EQ(Live(PM::FORE_NORMAL, PC::DUST).size(), 1u);
  }
  // In the air nothing happens.
  NewWorld();
  WaterLevel::State().waterLev = 1000;
  Character& h = Hero(Vector2(500, 1050));
  // The feet are 50 px under the surface, as in the row that splashes, so being in the air is the
  // sole reason for the missing effects.
  h.state = Character::STATE_AIR;
  h.trigs.effects.MakeStep(&h, h.loc);
  EXPECT_TRUE(Live(PM::FORE_ADD, PC::WATER_SPLASH).empty());
  EXPECT_TRUE(Live(PM::FORE_NORMAL, PC::DUST).empty());
}

// Each of the ids 98 to 103 stands for one victim. The tormentor remembers a character index per
// id in `effects.victims` and counts the victims it has made in `bossChildCount`, which limits
// them to six.
TEST_F(TrigFxTest, ATormentorKeepsAtMostSixVictimsThatFollowThePose) {
  AddKind("tortured", 1, MonsterDef::TYPE_MONSTER);
  TrigPose(10, {98, 99, 100, 101, 102, 103});
  TrigPose(11, {98, 98, 103});
  Character& m = Spawn("brute", Vector2(1000, 1000), -1, Character::TEAM_BAD_GUYS, Character::FACE_LEFT);
  Tick(m, 10);
  auto victims = OfKind("tortured");
  ASSERT_EQ(victims.size(), 6u);
  EXPECT_EQ(m.bossChildCount, 6);
  for (Character* v : victims) {
    EXPECT_EQ(v->bossParentIdx, m.ID);
    // The trigger point lies 50 px above the tormentor's feet, at 950, and the victim is placed
    // 220 px below that point.
    EXPECT_FLOAT_EQ(v->loc.Y, 950 + 220);
  }
  // Every tick moves the existing victims; repeated ids add none.
  m.loc = Vector2(1200, 900);
  Tick(m, 11);
  // Pose 11 names two of the victims, one of them twice, so it moves just those. Pose 10 then
  // brings all six to the new place.
  Tick(m, 10);
  victims = OfKind("tortured");
  ASSERT_EQ(victims.size(), 6u);
  for (Character* v : victims) {
    EXPECT_FLOAT_EQ(v->loc.X, 1220);
    EXPECT_FLOAT_EQ(v->loc.Y, 850 + 220);
    // The hover target has to move along with the position, so that the two agree after every
    // move.
    EXPECT_EQ(v->charAI.hoverTarg, v->loc);
  }
  // A lost victim is not replaced: six per tormentor in all.
  victims[0]->exists = false;
  // `bossChildCount` still stands at six after the loss, because it counts the victims made and
  // not those alive. That is what prevents a replacement.
  Tick(m, 10);
  EXPECT_EQ(OfKind("tortured").size(), 5u);
  // A kept index whose character is no longer this victim is dropped, not
  // moved: the slot may have been reused by someone else.
  Character& stolen = CharMgr::State().character[m.trigs.effects.victims[1]];
  stolen.bossParentIdx = -1;
  stolen.loc = Vector2(0, 0);
  // Lowering the count makes room for exactly one new victim. The expected six and the -1 in slot
  // 1 together show that this place went to another id, while the stolen slot was cleared and not
  // filled again.
  m.bossChildCount = 5;
  Tick(m, 10);
  EXPECT_EQ(stolen.loc, Vector2(0, 0));
  EXPECT_EQ(m.bossChildCount, 6);
  EXPECT_EQ(m.trigs.effects.victims[1], -1);
}

// The same keyframe is ended twice, and the kind added in between is the one difference. The face
// takes over the side, facing, target and animation key of the character that made it.
TEST_F(TrigFxTest, AGasFaceJoinsTheFightAndAnUnknownKindSpawnsNothing) {
  TrigPose(10, {Triggers::TRIGGER_GAS_FACE});
  Character& hero = Hero(Vector2(1500, 1000));
  Character& m = Spawn("brute", Vector2(1000, 1000), -1, Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
  m.charAI.targetIdx = hero.ID;
  // No "gasface" kind yet: nothing spawns, nothing breaks.
  int before = 0;
  // `exists` counts as 0 or 1 here, so the sum is the number of characters alive in the manager.
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) before += CharMgr::State().character[i].exists;
  KeyframeEnd(m, 10);
  int after = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) after += CharMgr::State().character[i].exists;
  EXPECT_EQ(after, before);

  AddKind("gasface", 0, MonsterDef::TYPE_MONSTER);
  KeyframeEnd(m, 10);
  const auto faces = OfKind("gasface");
  ASSERT_EQ(faces.size(), 1u);
  const Character& g = *faces[0];
  EXPECT_EQ(g.face, m.face);
  EXPECT_EQ(g.team, Character::TEAM_BAD_GUYS);
  EXPECT_TRUE(g.aggrod);
  EXPECT_EQ(g.charAI.targetIdx, hero.ID);
  EXPECT_EQ(g.anim.key, 10);
  EXPECT_FLOAT_EQ(g.loc.X, 980);  // the mirrored trigger point
  EXPECT_FLOAT_EQ(g.loc.Y, 950);
}

// The stomp finds its victim through the link between the two characters and not by distance: the
// victim stands 40 px away both times and is unharmed until the link exists. Afterwards both ends
// of the link are cleared and the player's controller vibration is set.
TEST_F(TrigFxTest, AStompFinishesTheExecutionVictim) {
  TrigPose(10, {Triggers::TRIGGER_STOMP});
  Character& hero = Hero(Vector2(1000, 1000));
  Character& victim = Spawn("brute", Vector2(1040, 1000));
  victim.hp = 80;
  // Without a victim the stomp does nothing.
  KeyframeEnd(hero, 10);
  EXPECT_FLOAT_EQ(victim.hp, 80);
  EXPECT_FLOAT_EQ(PlayerMgr::State().player[0]->hitVibration, 0);

  // The link has two ends, one in each character, and both are set as an execution would leave
  // them.
  hero.grabbingExe = victim.ID;
  victim.grabbedByExe = hero.ID;
  KeyframeEnd(hero, 10);
  EXPECT_FLOAT_EQ(victim.hp, 0);
  EXPECT_EQ(hero.grabbingExe, -1);
  EXPECT_EQ(victim.grabbedByExe, -1);
  EXPECT_FLOAT_EQ(PlayerMgr::State().player[0]->hitVibration, 1);
}

TEST_F(TrigFxTest, AStakeFallOrAHorseFallLeavesAHorseThatCarriesOnTheFight) {
  // The horses use the hero's animations, so the one that the first horse falls in has to be added
  // there. It goes into the last slot.
  AddAnim(HeroDef(), CharDef::ANIM_MAX - 1, "fhit", {{2}, {2}});
  struct Case {
    int trigger;
    const char* kind;
    float trajX;  // facing right
    const char* anim;
    bool riderRemoved;  // else left with no health
  } cases[] = {
      {Triggers::TRIGGER_STAKEFALL, "headhorse", -100, "fhit", true},
      {Triggers::TRIGGER_HORSE_FALL, "horseknight", -600, "jmid", false},
  };
  Character& hero = Hero(Vector2(1500, 1000));
  int pose = 10;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    // Each row gets a pose of its own, 11 and then 12, so the trigger of the first row is not part
    // of the second.
    TrigPose(++pose, {k.trigger});
    AddKind(k.kind, 0, MonsterDef::TYPE_MONSTER);
    Character& rider = Spawn("brute", Vector2(1000, 1000), -1, Character::TEAM_PILGRIM, Character::FACE_RIGHT);
    rider.hp = 77;
    rider.ivrenholdIdx = 3;
    rider.charAI.targetIdx = hero.ID;
    KeyframeEnd(rider, pose);
    const auto horses = OfKind(k.kind);
    ASSERT_EQ(horses.size(), 1u);
    const Character& h = *horses[0];
    EXPECT_FLOAT_EQ(h.loc.X, 980);
    EXPECT_FLOAT_EQ(h.loc.Y, 950);
    EXPECT_EQ(h.face, Character::FACE_RIGHT);
    EXPECT_EQ(h.team, Character::TEAM_PILGRIM);
    // The rider faces right, so the negative X throws the horse backwards, and the negative Y
    // throws it upwards.
    EXPECT_FLOAT_EQ(h.traj.X, k.trajX);
    EXPECT_FLOAT_EQ(h.traj.Y, -300);
    EXPECT_EQ(h.state, Character::STATE_AIR);
    EXPECT_EQ(h.anim.animName, k.anim);
    // The horse carries on with the rider's 77 health. The rider is removed or left at 0, so the
    // health is handed over and not doubled.
    EXPECT_FLOAT_EQ(h.hp, 77);
    EXPECT_TRUE(h.aggrod);
    EXPECT_EQ(h.charAI.targetIdx, hero.ID);
    EXPECT_EQ(h.charAI.job, CharAI::JOB_ATTACK);
    EXPECT_FLOAT_EQ(h.charAI.attackFrame, -1);
    EXPECT_EQ(h.ivrenholdIdx, 3);
    EXPECT_EQ(rider.exists, !k.riderRemoved);
    if (!k.riderRemoved) {
      EXPECT_FLOAT_EQ(rider.hp, 0);
    }
  }
}

// The roles are swapped in the throw: a newly made character takes over as the knight, and the
// thrower itself changes its kind and becomes the axe. Health, boss flag and target therefore have
// to be copied to the new knight.
TEST_F(TrigFxTest, ARuinKnightThrowLeavesTheKnightInItsPoseAndTheThrowerFliesOnAsTheAxe) {
  TrigPose(10, {Triggers::TRIGGER_RUIN_AXE_THROW});
  AddKind("ruinknight", 0, MonsterDef::TYPE_MONSTER);
  Character& hero = Hero(Vector2(1500, 1000));
  Character& m = Spawn("brute", Vector2(1000, 1000), -1, Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
  m.anim.SetAnimation("attack");
  m.hp = 55;
  m.boss = true;
  m.charAI.targetIdx = hero.ID;
  // A speed other than zero is needed here to show that the new knight does not inherit it and
  // stands still.
  m.traj = Vector2(30, 40);
  const int brute = m.monsterIdx;
  // No "ruinaxe" kind: the knight stands in, the thrower stays as it was.
  KeyframeEnd(m, 10);
  auto knights = OfKind("ruinknight");
  ASSERT_EQ(knights.size(), 1u);
  const Character& k = *knights[0];
  EXPECT_FLOAT_EQ(k.loc.X, 1000);
  EXPECT_FLOAT_EQ(k.loc.Y, 1000);
  EXPECT_EQ(k.face, m.face);
  EXPECT_EQ(k.anim.animName, "attack");
  // The knight starts at the beginning of the key after the thrower's, so it carries on from
  // behind the throwing key.
  EXPECT_EQ(k.anim.key, m.anim.key + 1);
  EXPECT_EQ(k.anim.frame, 0);
  EXPECT_EQ(k.state, Character::STATE_HOVER);
  EXPECT_FLOAT_EQ(k.hp, 55);
  EXPECT_FLOAT_EQ(k.traj.Length(), 0);
  EXPECT_EQ(k.charAI.alertMode, CharAI::ALERT_MODE_ACTIVE);
  EXPECT_EQ(k.charAI.job, CharAI::JOB_IDLE);
  EXPECT_FLOAT_EQ(k.charAI.jobFrame, 3);
  EXPECT_EQ(k.charAI.attackType, 0);
  EXPECT_TRUE(k.aggrod);
  EXPECT_EQ(k.charAI.targetIdx, hero.ID);
  EXPECT_TRUE(k.boss);
  EXPECT_EQ(m.monsterIdx, brute);
  EXPECT_FLOAT_EQ(m.loc.X, 1000);

  AddKind("ruinaxe", 0, MonsterDef::TYPE_MONSTER);
  m.anim.SetAnimation("attack", true);
  KeyframeEnd(m, 10);
  // The first knight is still there, so the second throw brings the number to two.
  EXPECT_EQ(OfKind("ruinknight").size(), 2u);
  EXPECT_EQ(m.monsterIdx, Loaded::State().monsterCatalog->GetIdxFromString("ruinaxe"));
  EXPECT_FLOAT_EQ(m.loc.X, 980);  // at the trigger point
  EXPECT_FLOAT_EQ(m.loc.Y, 950);
  EXPECT_EQ(m.state, Character::STATE_AIR);
  EXPECT_EQ(m.anim.animName, "fly");
  // The hero stands 50 px lower than the axe, at 1000 against 950, so an aimed throw would have a
  // positive Y. The 500 with a Y of 0 shows that the axe follows the facing and not the target.
  EXPECT_FLOAT_EQ(m.traj.X, 500);  // straight ahead: nothing steers it
  EXPECT_NEAR(m.traj.Y, 0, 1e-3f);
}

TEST_F(TrigFxTest, ABloodsplosionBurstsTheExecutionVictimOrElseTheCharacterItself) {
  TrigPose(10, {Triggers::TRIGGER_BLOODSPLOSION});
  Character& hero = Hero(Vector2(1000, 1000));
  Player& p = *PlayerMgr::State().player[0];
  // The bits may land in several pools, so all of them are searched and the sum is compared.
  auto bits = [] {
    size_t n = 0;
    for (size_t pool = 0; pool < PM::State().particleList.size(); ++pool)
      n += Live(static_cast<int>(pool), PC::BRAIN_BIT).size();
    return n;
  };
  // Alone it bursts itself: the gore without the executioner's camera kick.
  p.camMgr.scroll = Vector2(500, 500);
  KeyframeEnd(hero, 10);
  EXPECT_EQ(bits(), 36u);
  EXPECT_FLOAT_EQ(p.camMgr.scroll.X, 500);
  EXPECT_FLOAT_EQ(p.camMgr.scroll.Y, 500);

  Character& victim = Spawn("brute", Vector2(1040, 1000));
  hero.grabbingExe = victim.ID;
  victim.grabbedByExe = hero.ID;
  KeyframeEnd(hero, 10);
  // The particles of the first burst are still alive, so the total is 36 + 36.
  EXPECT_EQ(bits(), 72u);
  EXPECT_FLOAT_EQ(p.camMgr.scroll.X, 460);  // facing right: kicked back 40 and down 60
  EXPECT_FLOAT_EQ(p.camMgr.scroll.Y, 560);
  EXPECT_EQ(hero.grabbingExe, victim.ID);  // unlike a stomp it lets the victim be
}

// Two seconds of `Set` and `Update` in turn keep the head of the trail bright, longer than the
// trail lasts without `Set`. Then updates alone let it run out.
TEST_F(TrigFxTest, TheTorchTrailStopsASecondAfterItsLastSetAndItsHeadNeverFades) {
  Character& h = Hero(Vector2(1000, 1000));
  CharTorch torch(&h);
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 120; ++i) {
    torch.Set(Vector2(1000 + i, 900));
    torch.Update(dt);
    ASSERT_GT(torch.node[0].frame, 0.25f) << "frame " << i;
  }
  EXPECT_TRUE(torch.active);
  EXPECT_TRUE(torch.inited);
  int t = 0;
  // The limit of 600 updates is ten seconds. A trail that never stopped would fail the check below
  // instead of hanging the test.
  while (torch.active && t < 600) {
    torch.Update(dt);
    ++t;
  }
  // Not before a second without Set, and soon after it.
  EXPECT_GE(t * dt, 1.0f);
  EXPECT_LE(t * dt, 1.1f);
  // The trail goes inactive when its last node has faded, so no node may have anything left at
  // this point.
  for (const TorchNode& n : torch.node) EXPECT_LE(n.frame, 0.0f);
  // A later Set lights it again where it was.
  torch.Set(Vector2(0, 0));
  EXPECT_TRUE(torch.active);
}

// Both runes together have a colour of their own and not the product of the two, which would be
// (0.5, 0.3, 0.5).
TEST_F(TrigFxTest, TheTorchTrailTakesThePlayersRuneColours) {
  Character& h = Hero(Vector2(1000, 1000));
  Character& m = Spawn("brute", Vector2(1200, 1000));
  Player& p = *PlayerMgr::State().player[0];
  struct Case {
    bool red, ether;
    Vector3 col;
  } cases[] = {
      {false, false, Vector3(1, 1, 1)},
      {true, false, Vector3(1, 0.5f, 0.5f)},
      {false, true, Vector3(0.5f, 0.6f, 1)},
      {true, true, Vector3(1, 0.25f, 1)},
  };
  for (const Case& k : cases) {
    p.runes[Rings::RUNE_RED_BLOCK] = k.red;
    p.runes[Rings::RUNE_BLUE_ETHER] = k.ether;
    const Vector3 c = CharTorch(&h).TrailColor();
    EXPECT_FLOAT_EQ(c.X, k.col.X) << k.red << k.ether;
    EXPECT_FLOAT_EQ(c.Y, k.col.Y) << k.red << k.ether;
    EXPECT_FLOAT_EQ(c.Z, k.col.Z) << k.red << k.ether;
    // Runes are the player's: a monster's torch stays white.
    const Vector3 w = CharTorch(&m).TrailColor();
    // Green is enough to tell white from the others, since each rune colour has a green below 1.
    EXPECT_FLOAT_EQ(w.Y, 1) << k.red << k.ether;
  }
  // A player with the ether rune throws sparks from the trail's middle.
  NewWorld();
  Character& lit = Hero(Vector2(1000, 1000));
  // `NewWorld` came before this, so the hero is made again and the player is looked up again
  // instead of using the references from above.
  PlayerMgr::State().player[0]->runes[Rings::RUNE_BLUE_ETHER] = true;
  CharTorch torch(&lit);
  // Ten seconds of updates give the sparks ample time to appear. The check asks that there are
  // some, not how many.
  for (int i = 0; i < 600; ++i) {
    torch.Update(1.0f / 60.0f);
    torch.Set(Vector2(1000, 900));
  }
  const auto sparks = Live(PM::FORE_ADD, PC::BLOCK_GLOW);
  ASSERT_FALSE(sparks.empty());
  for (const Particle* s : sparks) EXPECT_EQ(s->flags, 1);
}

// The item carries the fuel of the torch that is burning, and `count` includes that torch.
// `BurnTorch` returns true when it moves on to a fresh one. False can mean that the torch still
// burns or that none is left, so a caller has to ask `HasTorch` to tell the two apart.
TEST_F(TrigFxTest, ATorchBurnsDownToTheNextOne) {
  LootDef d(LootCatalog::CATEGORY_CONSUMABLE);
  d.name = "torch";
  d.flags = Consumables::FLAGS_TORCH_CONSUMABLE;
  d.durability = 30;
  auto& list = world_.loot.category[LootCatalog::CATEGORY_CONSUMABLE].loot;
  list.push_back(d);
  Character& h = Hero(Vector2(1000, 1000));
  // The torch lies in the inventory without being equipped, and that is enough for it to be found
  // and burnt.
  InvLoot& item = PlayerMgr::State().player[0]->playerInv.inventory[0];
  item.category = LootCatalog::CATEGORY_CONSUMABLE;
  item.catalogIdx = static_cast<int>(list.size()) - 1;
  item.count = 2;
  item.durability = 0.05f;
  EXPECT_FALSE(h.update.BurnTorch(0.02f));
  EXPECT_NEAR(item.durability, 0.03f, 1e-6f);
  EXPECT_TRUE(h.update.BurnTorch(0.05f));  // one burns out, the other is fresh
  EXPECT_EQ(item.count, 1);
  // The torch had 0.03 left and 0.05 was burnt. The excess of 0.02 is not charged to the next
  // torch, which starts at the full 30 from the catalogue.
  EXPECT_FLOAT_EQ(item.durability, 30);
  EXPECT_FALSE(h.update.BurnTorch(31));  // the last one is gone
  EXPECT_FALSE(h.update.HasTorch());
}

}  // namespace
}  // namespace chartest
