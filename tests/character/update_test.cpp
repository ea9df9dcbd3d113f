// The per-frame update: run speed and stamina by load, the spawn-in gate,
// bosses with children, sleepers, tripwires, locomotion and blocking.
#include <cmath>

#include "base/GameState.h"
#include "map/PlatMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"
#include "tests/support/AllocCounter.h"

namespace chartest {
namespace {

// Fixture for driving one character's update by hand. A test paints the ground it needs, spawns
// bodies, sets keys and velocity, then calls a single step such as Update, CheckFalloff or
// CheckCharCols and compares the result. Loops that reuse one world clear `exists` on their bodies
// at the end of a case, so the next case doesn't meet a live one on the same spot.
class UpdateTest : public CharTest {
 protected:
  // A floor at row 40 (feet at y 1280).
  static constexpr float kFloorY = 1280;
  // Rows are 32 px high and columns 64 px wide, so row 40 starts at 40 x 32 = 1280, which is
  // kFloorY. Tests that need an edge paint a shorter floor themselves instead of calling this.
  void Floor() { Paint(0, 40, 99, 41, Map::COL_FULL); }

  // The hero wearing armour that weighs `ratio` of its load.
  Character& LoadedHero(float ratio) {
    // The weight is written into the shared catalogue entry, not into the hero, so a later call
    // also changes what an earlier hero's armour weighs. Use one loaded hero at a time when the
    // ratio matters.
    world_.loot.category[LootCatalog::CATEGORY_ARMOR].loot[0].weight = ratio * CharStats::FRESH_PLAYER_MAX_EQUIP_WEIGHT;
    Character& h = Hero(Vector2(3000, kFloorY));
    h.equipment.armor.catalogIdx = 0;
    h.equipment.armor.category = LootCatalog::CATEGORY_ARMOR;
    h.anim.SetAnimation("idle");
    return h;
  }
  // Adds an animation of two 2-tick keys to definition `def`.
  void AddAnimTo(int def, const char* name) {
    // Takes the first empty animation slot, so the definition must still have one free. The
    // addition belongs to the definition rather than to a character, which is why tests call this
    // once, before their loop over cases.
    CharDef& d = CharDefMgr::State().charDefList[static_cast<size_t>(def)];
    int slot = 0;
    while (d.animation[static_cast<size_t>(slot)]) ++slot;
    AddAnim(d, slot, name, {{2}, {2}});
  }
};

TEST_F(UpdateTest, RunSpeedFollowsTheLoadAndStamina) {
  // Up to full load the speed drops in a straight line from 500 to 350: half load gives 500 - 0.5
  // x 150 = 425. Past full load it collapses to 70, a fifth of 350. Negative stamina leaves 0.6 of
  // the speed, so 425 becomes 255.
  struct Case {
    float ratio, stamina, speed;
  } cases[] = {{0, 10, 500}, {0.5f, 10, 425}, {1.0f, 10, 350}, {1.2f, 10, 70}, {0.5f, -5, 255}};
  for (const Case& k : cases) {
    Character& h = LoadedHero(k.ratio);
    h.stamina = k.stamina;
    EXPECT_NEAR(h.update.GetRunSpeed(), k.speed, 0.01f) << "ratio " << k.ratio << ", stamina " << k.stamina;
    h.exists = false;
  }
  // Other kinds run at their own speed.
  Kind("soldier").runSpeed = 410;
  EXPECT_FLOAT_EQ(Spawn("soldier", Vector2(500, kFloorY)).update.GetRunSpeed(), 410);
}

TEST_F(UpdateTest, StaminaRegeneratesByLoadAndSlowerWhileBlocking) {
  Floor();
  // Blocking leaves 3/16 of the normal rate in each load band: 180 x 0.1875 = 33.75, 120 x 0.1875
  // = 22.5 and 90 x 0.1875 = 16.875.
  struct Case {
    float ratio;
    bool block;
    float perSecond;
  } cases[] = {{0, false, 180}, {1, false, 120}, {1.2f, false, 90},
               {0, true, 33.75f}, {1, true, 22.5f}, {1.2f, true, 16.875f}};
  for (const Case& k : cases) {
    Character& h = LoadedHero(k.ratio);
    // Starting from zero makes the stamina after the step equal to the amount gained. The hold has
    // to be zero too, because a held bar doesn't refill.
    h.stamina = 0;
    h.staminaHold = 0;
    h.keys.keyBlock = k.block;
    h.update.Update(0.1f);
    EXPECT_NEAR(h.stamina, k.perSecond * 0.1f, 0.01f) << "ratio " << k.ratio << (k.block ? ", blocking" : "");
    h.exists = false;
  }
}

TEST_F(UpdateTest, WillAddsToStaminaEvenWhileItIsHeld) {
  Floor();
  // The base rate is 80 x 2.25 = 180 per second. Will raises the factor by 1.5 and adds a flat 15,
  // giving 80 x 3.75 + 15 = 315, or 31.5 in the 0.1 s step. A hold stops the multiplied part but
  // lets the flat 15 through.
  struct Case {
    bool will;
    float hold;
    float perSecond;
  } cases[] = {{false, 0, 180}, {true, 0, 80 * (2.25f + 1.5f) + 15}, {false, 1, 0}, {true, 1, 15}};
  for (const Case& k : cases) {
    Character& h = LoadedHero(0);
    h.stamina = 0;
    h.staminaHold = k.hold;
    if (k.will) h.buffs.SetBuff(CharBuffs::CHAR_BUFF_WILL, 10);
    h.update.Update(0.1f);
    EXPECT_NEAR(h.stamina, k.perSecond * 0.1f, 0.01f) << "will " << k.will << ", hold " << k.hold;
    h.exists = false;
  }
}

TEST_F(UpdateTest, HeldStaminaDoesNotRegenerateAndIsNeverAboveTheMaximum) {
  Floor();
  Character& h = LoadedHero(0);
  h.stamina = 10;
  h.staminaHold = 1;
  h.update.Update(0.1f);
  EXPECT_FLOAT_EQ(h.stamina, 10);
  // The hold runs down at 1.5 per second, so 0.1 s takes 0.15 off it and a hold of 1 lasts two
  // thirds of a second.
  EXPECT_NEAR(h.staminaHold, 0.85f, 1e-4f);
  // Puts stamina far above the maximum with no hold, so the regenerating path itself has to bring
  // it back down to GetMaxSP.
  h.stamina = 500;
  h.staminaHold = 0;
  h.update.Update(0.1f);
  EXPECT_FLOAT_EQ(h.stamina, h.stats.GetMaxSP());
}

TEST_F(UpdateTest, BurnStaminaGoesNegativeByAtMostOneActionsCost) {
  Character& h = LoadedHero(0);
  h.stamina = 10;
  // 10 - 40 = -30: an action may start with too little stamina and leave a debt. The second
  // argument becomes the hold that delays recovery.
  h.update.BurnStamina(40, 1);
  EXPECT_FLOAT_EQ(h.stamina, -30);
  EXPECT_FLOAT_EQ(h.staminaHold, 1);
  // Already below -burn: nothing more is taken.
  h.update.BurnStamina(20, 0.5f);
  EXPECT_FLOAT_EQ(h.stamina, -30);
  // Burning stamina also wears down the stamina cap, which is tracked separately from the current
  // value.
  EXPECT_GT(h.spCapDmg, 0);
}

TEST_F(UpdateTest, FourHostilesOnScreenHoldASpawnerBackThreeLetItAppear) {
  AddAnimTo(1, "deadin");
  for (int others : {3, 4}) {
    NewWorld();
    const Vector2 at(3000, 2000);
    ScrollManager::State().scroll = at;  // the spawner stands mid-screen
    for (int i = 0; i < others; ++i) Spawn("soldier", at + Vector2(100.0f * static_cast<float>(i), 0));
    Character& s = Spawn("soldier", at);
    s.aggrod = true;
    // Just above the threshold of 1: the 0.1 s step takes 1.05 to 0.95, so this one update has to
    // decide whether to appear. If it is held back, the countdown is set again to somewhere
    // between 1.5 and 3 and the check comes round later.
    s.spawnin = 1.05f;
    s.update.Update(0.1f);
    if (others == 3) {
      EXPECT_EQ(s.anim.animName, "deadin") << "three hostiles let it appear";
      EXPECT_LE(s.spawnin, 1);
    } else {
      EXPECT_NE(s.anim.animName, "deadin") << "four hostiles hold it back";
      EXPECT_GE(s.spawnin, 1.5f);
      EXPECT_LE(s.spawnin, 3);
    }
  }
}

TEST_F(UpdateTest, ASpawnerOffScreenWaits) {
  ScrollManager::State().scroll = Vector2(0, 0);
  Character& s = Spawn("soldier", Vector2(6000, 3000));
  s.aggrod = true;
  s.spawnin = 2;
  const Vector2 before = s.loc;
  // Airborne with no floor painted, so the body would fall if the update carried on past the
  // waiting gate. The unchanged location below proves that it stopped there.
  s.state = Character::STATE_AIR;
  s.update.Update(0.1f);
  EXPECT_FLOAT_EQ(s.spawnin, 2);
  EXPECT_EQ(s.loc, before) << "the frame ends while waiting";
}

// In co-op a spawner counts down in either player's view; the shared
// projection is left as it was.
TEST_F(UpdateTest, ASpawnerInTheCoopPartnersViewCountsDown) {
  const Vector2 at(6000, 3000);
  Player& main = *PlayerMgr::State().player[0];
  Player& partner = *PlayerMgr::State().player[1];
  // The main camera and the shared projection start out equal and far from the spawner. The
  // visibility test for the partner may borrow the projection, and the last expectation checks
  // that it comes back unchanged.
  main.camMgr.scroll = ScrollManager::State().scroll = Vector2(0, 0);
  main.camMgr.zoom = partner.camMgr.zoom = ScrollManager::State().zoom;
  partner.camMgr.scroll = at;
  for (int coop : {-1, 1}) {
    SCOPED_TRACE(coop);
    // -1 means nobody shares the game, so player 1's camera must be ignored even though it looks
    // straight at the spawner. With index 1 the same camera counts, and 2 - 0.1 gives 1.9.
    GameState::Program().coopPlayerIdx = coop;
    Character& s = Spawn("soldier", at);
    s.aggrod = true;
    s.spawnin = 2;
    s.update.Update(0.1f);
    const float expected = coop < 0 ? 2.0f : 1.9f;  // alone the main view does not see it; the partner does
    EXPECT_NEAR(s.spawnin, expected, 1e-5f);
    EXPECT_EQ(ScrollManager::State().scroll, Vector2(0, 0));
    s.exists = false;
  }
  // This is program-wide state, so the solo value goes back once the loop is done.
  GameState::Program().coopPlayerIdx = -1;
}

// A pipe carries whoever is inside it; a player's own camera rattles with
// the ride, and a stronger shake is not cut short.
TEST_F(UpdateTest, RidingAPipeShakesTheRidingPlayersCamera) {
  Paint(40, 60, 60, 70, Map::COL_PIPE_RIGHT);
  for (int def : {0, 1}) AddAnimTo(def, "tunnel");
  // The middle of column 50 and the top of row 65, well inside the painted pipe, so a short ride
  // doesn't leave it.
  const Vector2 in(50 * 64 + 32, 65 * 32);
  Character& h = Hero(in);
  Character& m = Spawn("soldier", in + Vector2(128, 0));
  m.aggrod = true;
  Player& p = *PlayerMgr::State().player[0];
  // The ride sets a floor under the shake rather than adding to it: 0 rises to 0.25, while 0.6
  // stays as it is.
  struct Case {
    float before, after;
  } cases[] = {{0, 0.25f}, {0.6f, 0.6f}};
  for (const Case& k : cases) {
    // The previous case carried the hero along the pipe, so it goes back to the same starting
    // point.
    h.loc = in;
    p.camMgr.quake.quake = k.before;
    h.update.Update(1.0f / 60);
    EXPECT_EQ(h.anim.animName, "tunnel");
    EXPECT_GT(h.traj.X, 0) << "carried along the pipe";
    EXPECT_FLOAT_EQ(p.camMgr.quake.quake, k.after);
  }
  m.update.Update(1.0f / 60);
  EXPECT_EQ(m.anim.animName, "tunnel") << "the pipe carries monsters too";
  EXPECT_FLOAT_EQ(PlayerMgr::State().player[1]->camMgr.quake.quake, 0) << "no one else's camera";
}

TEST_F(UpdateTest, ABossWithChildrenShowsHalfPlusTheirHealthThenDropsBelowHalf) {
  MonsterDef& bk = AddKind("lord", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_SOLDIER);
  bk.hp = 1000;
  Character& boss = Spawn("lord", Vector2(3000, 2000));
  boss.aggrod = true;
  // The parent's count and each child's bossParentIdx both have to be set up by hand here, since
  // no spawner links them.
  boss.bossChildCount = 3;
  Character* kids[3];
  for (int i = 0; i < 3; ++i) {
    kids[i] = &Spawn("soldier", Vector2(3200, 2000));
    kids[i]->bossParentIdx = boss.ID;
    kids[i]->hp = 100;
  }
  boss.update.Update(1.0f / 60);
  // Half of the boss's 1000 plus the children's 3 x 100 gives 800, so the bar shows the children
  // being worn down before the boss itself.
  EXPECT_FLOAT_EQ(boss.hp, 800);
  for (Character* k : kids) k->exists = false;
  boss.update.Update(1.0f / 60);
  // With no child left alive the health goes to one below half: 1000 / 2 - 1 = 499.
  EXPECT_FLOAT_EQ(boss.hp, 499);
  boss.hp = 300;  // below half it stays
  boss.update.Update(1.0f / 60);
  EXPECT_FLOAT_EQ(boss.hp, 300);
}

TEST_F(UpdateTest, AnUnaggroedMonsterHangsInMidAirInItsIdle) {
  Character& s = Spawn("soldier", Vector2(3000, 600));
  // Airborne over nothing, so gravity would move it at once if sleepers were simulated. Sixty
  // frames, one second, without movement show that they are not.
  s.state = Character::STATE_AIR;
  for (int i = 0; i < 60; ++i) CharMgr::Update(1.0f / 60, 1.0f / 60);
  EXPECT_EQ(s.loc, Vector2(3000, 600));
  EXPECT_EQ(s.anim.animName, "idle");
  // Woken, it falls.
  s.aggrod = true;
  for (int i = 0; i < 10; ++i) CharMgr::Update(1.0f / 60, 1.0f / 60);
  EXPECT_GT(s.loc.Y, 600);
}

TEST_F(UpdateTest, ATripwireIgnoresAWalkerAndFiresForARunner) {
  Floor();
  AddAnimTo(1, "fire");
  AddAnimTo(0, "walk");
  for (const char* gait : {"walk", "run"}) {
    NewWorld();
    Character& wire = Spawn("tripwire", Vector2(3000, kFloorY));
    // The shared flag is what ties the guard to the wire. The guard stands 500 px away and is
    // never updated here, so a change in it must come from the wire's own update.
    wire.flag = "gate";
    Character& guard = Spawn("soldier", Vector2(3500, kFloorY));
    guard.flag = "gate";
    Character& h = Hero(Vector2(3010, kFloorY));
    h.anim.SetAnimation(gait);
    wire.update.Update(1.0f / 60);
    const bool fired = std::string(gait) == "run";
    EXPECT_EQ(wire.anim.animName == "fire", fired) << gait;
    EXPECT_EQ(guard.aggrod, fired) << gait;
    EXPECT_EQ(guard.anim.animName == "fire", fired) << gait;
  }
}

TEST_F(UpdateTest, RunKeysStartARunAndReachTheRunSpeed) {
  Floor();
  Character& h = LoadedHero(0);
  h.keys.keyRightRun = true;
  h.update.Update(1.0f / 60);
  EXPECT_EQ(h.anim.animName, "runstart");
  EXPECT_EQ(h.face, Character::FACE_RIGHT);
  // Skips the rest of the start-up animation. The 30 frames that follow are half a second, enough
  // to accelerate to the unloaded speed of 500.
  h.anim.SetAnimation("run");
  for (int i = 0; i < 30; ++i) h.update.Update(1.0f / 60);
  EXPECT_NEAR(h.traj.X, 500, 1);
  // Released: the run ends.
  h.keys.keyRightRun = false;
  h.update.Update(1.0f / 60);
  EXPECT_EQ(h.anim.animName, "runend");
}

TEST_F(UpdateTest, AShrineWorkerSetsOffFromItsOwnIdle) {
  // A hire at its shrine stands in "uidle" (its "idle" resolved) and runs
  // in "urunstart": a run key must start that run, or the hire never
  // reaches its place.
  Floor();
  for (int def : {0, 1})
    for (const char* name : {"uidle", "urunstart"}) AddAnimTo(def, name);
  Character& w = LoadedHero(0);
  w.ivrenholdIdx = 0;
  w.charAI.job = CharAI::JOB_IVRENHOLD_SPOT;
  w.charAI.attackType = CharAI::ATTACK_IVREN_SPOT;
  w.anim.SetAnimation("idle");
  // Stops the test here if the name was not resolved, because the run would then start from the
  // plain idle and prove nothing about shrine workers.
  ASSERT_EQ(w.anim.animName, "uidle");
  const float x = w.loc.X;
  w.keys.keyLeftRun = true;
  w.update.Update(1.0f / 60);
  EXPECT_EQ(w.anim.animName, "urunstart");
  EXPECT_EQ(w.face, Character::FACE_LEFT);
  for (int i = 0; i < 20; ++i) w.update.Update(1.0f / 60);
  EXPECT_LT(w.loc.X, x);
}

TEST_F(UpdateTest, TheBlockKeyStartsABlockOnlyWithStamina) {
  Floor();
  AddAnimTo(0, "blockin");
  for (float sp : {0.0f, 20.0f}) {
    Character& h = LoadedHero(0);
    h.stamina = sp;
    // The hold keeps regeneration out of this frame. Without it a hero at 0 could gain stamina
    // during the update and the block might be allowed.
    h.staminaHold = 1;
    h.keys.keyBlock = true;
    h.update.Update(1.0f / 60);
    EXPECT_EQ(h.anim.animName == "blockin", sp > 0) << "stamina " << sp;
    h.exists = false;
  }
}

TEST_F(UpdateTest, AWalkerStopsAtAnEdgeARunnerFallsOff) {
  Paint(0, 40, 50, 41, Map::COL_FULL);  // the floor ends at x 3264
  const float edge = 51 * 64;
  Character& s = Spawn("soldier", Vector2(edge - 10, kFloorY));
  s.aggrod = true;
  s.state = Character::STATE_GROUND;
  s.anim.SetAnimation("idle");
  // 300 px/s for 0.1 s is 30 px, from 10 px inside the edge to 20 px beyond it. The step would
  // leave the floor unless the walker is held back.
  s.traj.X = 300;
  s.update.Update(0.1f);
  EXPECT_EQ(s.state, Character::STATE_GROUND) << "an idle walker steps back";
  EXPECT_LT(s.loc.X, edge);
  Character& h = LoadedHero(0);
  h.loc = Vector2(edge - 10, kFloorY);
  h.anim.SetAnimation("run");
  h.keys.keyRightRun = true;
  // 50 px in the step, so the hero ends 40 px past the edge. The run animation together with the
  // held run key marks this as deliberate, and the body is allowed to go over.
  h.traj.X = 500;
  h.update.Update(0.1f);
  EXPECT_EQ(h.state, Character::STATE_AIR);
  EXPECT_EQ(h.anim.animName, "fly");
}

TEST_F(UpdateTest, AHoveringKindSeeksItsTargetAndSleepsStill) {
  MonsterDef& k = AddKind("wisp", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_INQUISITOR);
  k.hover = true;
  Character& w = Spawn("wisp", Vector2(3000, 1000));
  w.aggrod = true;
  w.anim.SetAnimation("idle");
  w.charAI.hoverTarg = Vector2(3400, 1000);
  // Two seconds to cover 400 px. The tolerance is wide along X because the body steers toward the
  // target, and narrow along Y because nothing should pull it down.
  for (int i = 0; i < 120; ++i) w.update.Update(1.0f / 60);
  EXPECT_EQ(w.state, Character::STATE_HOVER);
  EXPECT_NEAR(w.loc.X, 3400, 40) << "it reaches the target";
  EXPECT_NEAR(w.loc.Y, 1000, 1) << "hovering bodies do not fall";
  // The hover target stays set, so the speed can only die away if the sleep animation switches off
  // the seeking.
  w.anim.SetAnimation("sleep");
  for (int i = 0; i < 120; ++i) w.update.Update(1.0f / 60);
  EXPECT_NEAR(w.traj.Length(), 0, 1);
}

TEST_F(UpdateTest, OneFootOverAnEdgeNudgesACarefulWalkerBack) {
  Paint(0, 40, 50, 41, Map::COL_FULL);  // the floor ends at x 3264
  // 25 px inside the edge, at x 3239: the body's centre is still over the floor while one foot is
  // not. Calling CheckFalloff directly keeps locomotion from hiding the nudge.
  Character& s = Spawn("soldier", Vector2(51 * 64 - 25, kFloorY));
  s.aggrod = true;
  s.state = Character::STATE_GROUND;
  s.anim.SetAnimation("idle");
  s.update.CheckFalloff(s.loc);
  EXPECT_EQ(s.state, Character::STATE_GROUND);
  EXPECT_LE(s.traj.X, -100);
  EXPECT_LE(s.loc.X, 51 * 64 - 20);
}

TEST_F(UpdateTest, HitStopQuartersTheFrameAndCountsDownInRealTime) {
  Character& s = Spawn("soldier", Vector2(3000, 600));
  s.aggrod = true;
  s.state = Character::STATE_AIR;
  s.anim.SetAnimation("fly");
  s.traj = Vector2(400, 0);
  s.update.slowTime = 0.2f;
  // The first duration is slowed for the body and the second drives the timer. Movement is 400 x
  // 0.1 / 4 = 10 px, while slowTime loses the full 0.1. If the timer were slowed as well, a hit
  // stop would last four times as long.
  CharMgr::Update(0.1f, 0.1f);
  EXPECT_NEAR(s.update.slowTime, 0.1f, 1e-5f);
  EXPECT_NEAR(s.loc.X, 3010, 0.01f) << "a quarter of 0.1 s at 400 px/s";
}

TEST_F(UpdateTest, OverlappingBodiesArePushedApart) {
  Floor();
  Character& a = Spawn("soldier", Vector2(3000, kFloorY));
  Character& b = Spawn("soldier", Vector2(3030, kFloorY));
  a.aggrod = b.aggrod = true;
  // One call on one body moves both apart, so the pair doesn't depend on which of them is updated
  // first.
  a.update.CheckCharCols(0.1f);
  EXPECT_LT(a.traj.X, 0);
  EXPECT_GT(b.traj.X, 0);
  // Far apart: untouched.
  Character& c = Spawn("soldier", Vector2(4000, kFloorY));
  c.update.CheckCharCols(0.1f);
  EXPECT_FLOAT_EQ(c.traj.X, 0);
}

// A monster running into a teammate in front of it waits its turn (the
// attack job, idle for 0.5..2 s). A body that only stands, with the sliver
// of speed a push leaves it, does not: two guardians standing face to face
// a hair under a body's width apart would otherwise wait on each other for
// ever.
TEST_F(UpdateTest, AMonsterRunningIntoATeammateWaitsItsTurnAndAStandingOneDoesNot) {
  Floor();
  struct Case {
    const char* what;
    int face;
    float speed;
    bool runRight, runLeft;
    int team;  // of the other body
    bool waits;
  } cases[] = {
      {"running into a teammate", Character::FACE_RIGHT, 300, true, false, Character::TEAM_BAD_GUYS, true},
      {"standing face to face, pushed back", Character::FACE_RIGHT, -0.001f, false, false, Character::TEAM_BAD_GUYS,
       false},
      {"standing face to face, nudged forward", Character::FACE_RIGHT, 0.001f, false, false, Character::TEAM_BAD_GUYS,
       false},
      {"running away from it", Character::FACE_LEFT, -300, false, true, Character::TEAM_BAD_GUYS, false},
      {"running into a foe", Character::FACE_RIGHT, 300, true, false, Character::TEAM_GOOD_GUYS, false},
  };
  for (const Case& k : cases) {
    Character& a = Spawn("soldier", Vector2(3000, kFloorY), -1, Character::TEAM_BAD_GUYS, k.face);
    Character& b = Spawn("soldier", Vector2(3074.99f, kFloorY), -1, k.team, Character::FACE_LEFT);
    a.aggrod = b.aggrod = true;
    a.traj.X = k.speed;
    a.keys.keyRightRun = k.runRight;
    a.keys.keyLeftRun = k.runLeft;
    a.charAI.job = CharAI::JOB_ATTACK;
    a.charAI.attackType = CharAI::ATTACK_SLASH;
    // Outside the 0.5 to 2 s range of a wait, so a value that was replaced can't be mistaken for
    // the one set here.
    a.charAI.attackFrame = 3;
    a.update.CheckCharCols(1.0f / 60);
    if (k.waits) {
      EXPECT_EQ(a.charAI.attackType, CharAI::ATTACK_IDLE) << k.what;
      EXPECT_GE(a.charAI.attackFrame, 0.5f) << k.what;
      EXPECT_LT(a.charAI.attackFrame, 2.0f) << k.what;
    } else {
      EXPECT_EQ(a.charAI.attackType, CharAI::ATTACK_SLASH) << k.what;
      EXPECT_EQ(a.charAI.attackFrame, 3) << k.what;
    }
    a.exists = b.exists = false;
  }
}

TEST_F(UpdateTest, DamageShowsTheBarAndFlashes) {
  Character& s = Spawn("soldier", Vector2(3000, kFloorY));
  s.update.Damage(s.loc, 30, 0);
  // Soldiers start with 100 health, so 30 damage leaves 70.
  EXPECT_FLOAT_EQ(s.hp, 70);
  EXPECT_FLOAT_EQ(s.update.showHP, 1);
  EXPECT_FLOAT_EQ(s.update.dmgVal, 30);
  EXPECT_FLOAT_EQ(s.update.hitP, 3);
  s.update.Damage(s.loc, 5, 0);
  EXPECT_FLOAT_EQ(s.update.dmgVal, 35) << "the sum grows while the bar shows";
  // Two seconds of bar updates: the damage sum is cleared once it has been shown, and the trailing
  // gHP catches up with the real health, 100 - 35 = 65.
  for (int i = 0; i < 40; ++i) s.update.UpdateBars(0.05f);
  EXPECT_FLOAT_EQ(s.update.dmgVal, 0);
  EXPECT_NEAR(s.update.gHP, 65, 0.01f);
}

TEST_F(UpdateTest, TheUpdateDoesNotAllocate) {
  Floor();
  Character& h = LoadedHero(0);
  for (int i = 0; i < 8; ++i) {
    Character& s = Spawn("soldier", Vector2(1000 + 300.0f * static_cast<float>(i), kFloorY));
    s.aggrod = true;
  }
  h.keys.keyRightRun = true;
  for (int i = 0; i < 5; ++i) CharMgr::Update(1.0f / 60, 1.0f / 60);  // warm up
  // Counting starts here, after the warm-up, so buffers that grow to their working size in the
  // first frames are not held against the steady state of one frame after another.
  AllocScope scope;
  for (int i = 0; i < 60; ++i) CharMgr::Update(1.0f / 60, 1.0f / 60);
  EXPECT_EQ(scope.Count(), 0);
}

TEST_F(UpdateTest, AGiantPushesBodiesOutTowardTheNearerEdge) {
  MonsterDef& g = AddKind("giant", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_SOLDIER);
  g.giant = true;
  Floor();
  struct Case {
    const char* what;
    float x;
    const char* anim;
    int sign;  // of the velocity after one push
  } cases[] = {
      {"left part of the span: pushed left", 2920, "idle", -1},
      {"right part: pushed right", 3080, "idle", 1},
      {"outside the outline: left alone", 3400, "idle", 0},
      {"rolling bodies pass", 2920, "roll", 0},
  };
  for (const Case& k : cases) {
    Character& giant = Spawn("giant", Vector2(3000, kFloorY));
    giant.aggrod = true;
    // The outline is filled in by hand because the giant itself is never updated. The middle of
    // the span is x 3000: a body at 2920 is 20 px from the left edge and 180 from the right, so it
    // goes left.
    giant.rects.rect[0] = Rectangle(2900, 1000, 200, 200);  // span 2900..3100
    giant.rects.total = 1;
    Character& h = LoadedHero(0);
    h.loc.X = k.x;
    h.anim.SetAnimation(k.anim);
    h.traj = Vector2();
    h.update.CheckCharCols(1.0f / 60);
    if (k.sign == 0) EXPECT_EQ(h.traj.X, 0) << k.what;
    else EXPECT_GT(h.traj.X * static_cast<float>(k.sign), 20) << k.what;
    EXPECT_LE(std::fabs(h.traj.X), 500) << k.what;
    giant.exists = h.exists = false;
  }
}

TEST_F(UpdateTest, TheGroundUnderfootActsOnTheBody) {
  Floor();
  // Poison air 16 px above the feet poisons ten times a second.
  Paint(40, 39, 49, 39, Map::COL_POISON);
  Character& h = LoadedHero(0);
  h.loc.X = 45 * 64;
  for (int i = 0; i < 30; ++i) {
    // The test runs no map update, so the map's clock is advanced by hand. Poison is tested on
    // that clock, not on the character's frames: half a second at ten tests a second gives about
    // five.
    map_->delta = static_cast<float>(i) / 60;
    h.update.Update(1.0f / 60);
  }
  const CharBuff& poison = h.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON];
  EXPECT_NEAR(poison.buildup, 0.5f, 0.11f) << "about five tests in half a second";
  EXPECT_GT(poison.totalVal, 0);

  // A blinking block that goes out drops a runner whose feet are on it
  // (one foot still over the solid floor beside it).
  Character& b = LoadedHero(0);
  Paint(60, 40, 60, 40, Map::COL_BLINK_QUICK_2);
  b.loc = Vector2(60 * 64 + 10, kFloorY);
  b.anim.SetAnimation("run");
  // Index 1 of the phases belongs to the tile painted above, COL_BLINK_QUICK_2. The first check is
  // made while the block is solid, to show that the fall comes from the phase change and not from
  // the position.
  BlinkPlatMgr::State().quickBlinkPhase[1] = BlinkPlatMgr::BLINK_ON;
  b.update.CheckFalloff(b.loc);
  EXPECT_EQ(b.state, Character::STATE_GROUND);
  BlinkPlatMgr::State().quickBlinkPhase[1] = BlinkPlatMgr::BLINK_OFF;
  b.update.CheckFalloff(b.loc);
  EXPECT_EQ(b.state, Character::STATE_AIR);
  EXPECT_EQ(b.anim.animName, "fly");
}

TEST_F(UpdateTest, AnUpsideDownHeroOverAnObeliskLimitDropsBack) {
  Paint(30, 20, 30, 20, Map::COL_OBELISK_LIMIT);
  Character& h = LoadedHero(0);
  // 5 px above the top of row 20, in the middle of column 30. Too much upside-down time is left to
  // run out in one frame, so the limit tile must be what ends it.
  h.loc = Vector2(30 * 64 + 32, 20 * 32 - 5);
  h.state = Character::STATE_GROUND;
  h.buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN].totalVal = 20;
  const float y = h.loc.Y;
  h.update.Update(1.0f / 60);
  EXPECT_FALSE(h.IsUpsideDown());
  EXPECT_GE(h.loc.Y, y + 110);
  EXPECT_EQ(h.state, Character::STATE_AIR);
}

TEST_F(UpdateTest, SwitchesCloseAndSleepingBossesWakeInTheirArena) {
  Floor();
  AddAnimTo(1, "fired");
  AddAnimTo(1, "deactivate");
  AddAnimTo(1, "inactive");
  AddAnimTo(1, "activate");
  for (bool upside : {false, true}) {
    // With the world turned upside down a fired switch stays fired; otherwise one update is enough
    // to make it close.
    GameState::State().upsideDown = upside;
    Character& sw = Spawn("switch", Vector2(2000, kFloorY));
    sw.anim.SetAnimation("fired");
    sw.update.Update(1.0f / 60);
    EXPECT_EQ(sw.anim.animName, upside ? "fired" : "deactivate") << "upside down " << upside;
    sw.exists = false;
  }
  GameState::State().upsideDown = false;

  Character& boss = Spawn("soldier", Vector2(3500, kFloorY));
  boss.aggrod = true;
  boss.state = Character::STATE_GROUND;
  boss.anim.SetAnimation("inactive");
  Character& h = LoadedHero(0);
  TriggerMgr::State().arenaCount = 1;
  Arena& arena = TriggerMgr::State().arena[0];
  arena.loc = Vector2(6000, kFloorY);
  arena.srcScale = Vector2(500, 300);
  arena.scale = Vector2(1, 1);
  arena.active = true;
  // Ties the boss to the arena by character ID, with -1 in the unused places. The boss itself
  // stands at 3500, far outside, so its waking depends on where the hero is.
  arena.bossCharIdx = {boss.ID, -1, -1};
  boss.update.Update(1.0f / 60);
  EXPECT_EQ(boss.anim.animName, "inactive") << "the hero is not in the arena";
  h.loc.X = 6000;
  boss.update.Update(1.0f / 60);
  EXPECT_EQ(boss.anim.animName, "activate");
}

TEST_F(UpdateTest, ShrinesRecordTheRespawnPointAndKeepTheirPeople) {
  Floor();
  Ivrenhold s;
  s.left = 40;
  s.right = 50;
  s.top = 30;
  s.bottom = 39;
  IvrenholdMgr& shrines = MapMgr::Shrines();
  // The shrine is stored as a copy, so later changes have to go through the entry in the manager
  // and not through `s`.
  shrines.ivrenholds[0] = s;

  // Walking into a shrine records where the hero stood before it.
  Character& h = LoadedHero(0);
  // x 2556, 4 px left of column 40, where the grounds begin. The entry must be walked, since the
  // respawn point is recorded on the way in.
  h.loc.X = 39 * 64 + 60;
  h.keys.keyRightRun = true;
  Player& p = *PlayerMgr::State().player[0];
  // Stops on the first frame inside, with a cap of 30 so that a hero who never gets there fails
  // the assertion below instead of looping forever.
  for (int i = 0; i < 30 && shrines.GetIvrenholdIn(&h) < 0; ++i) h.update.Update(1.0f / 60);
  ASSERT_EQ(shrines.GetIvrenholdIn(&h), 0);
  EXPECT_LT(p.ivrenholdRespawnLoc.X, 40 * 64);
  EXPECT_GT(p.ivrenholdRespawnLoc.X, 39 * 64);

  // A desecrated shrine's people stray no further than 64 px past it: a
  // listed one is gone, another is put back.
  Ivrenhold& live = *shrines.ivrenholds[0];
  live.desecrationFrame = 2;
  for (bool listed : {true, false}) {
    // x 3392. The grounds end at 51 x 64 = 3264, so the limit is 3328 and the body is 64 px too
    // far out. An unlisted one is moved back to exactly that limit.
    Character& m = Spawn("soldier", Vector2(53 * 64, kFloorY));
    m.aggrod = true;
    m.ivrenholdIdx = 0;
    live.ivrenholdChar[0].charIdx = listed ? m.ID : -1;
    m.update.Update(1.0f / 60);
    EXPECT_EQ(m.exists, !listed);
    if (!listed) {
      EXPECT_FLOAT_EQ(m.loc.X, 51 * 64 + 64);
    }
    // The place in the shrine's list is given up along with the character, so it can't point at an
    // ID that no longer belongs to anyone there.
    EXPECT_EQ(live.ivrenholdChar[0].charIdx, -1);
    m.exists = false;
  }
}

TEST_F(UpdateTest, ASwooshShedsSparksOfTheWeaponsElement) {
  ParticleCatalog::Init();
  ParticleManager::Init();
  ParticleManager::Content().swooshData[2] = {Vector3(0, 0, 0), Vector3(0.5f, 0.1f, 0), Vector3(1, 0.2f, 0),
                                              Vector3(1.5f, 0, 0)};
  struct Case {
    const char* what;
    int buff;  // -1 none
    int pool;
  } cases[] = {{"no element: nothing", -1, -1},
               {"flame: additive", CharBuffs::CHAR_BUFF_FLAME, ParticleManager::FORE_ADD},
               {"poison: alpha", CharBuffs::CHAR_BUFF_POISON, ParticleManager::FORE_NORMAL},
               {"dark: subtractive", CharBuffs::CHAR_BUFF_DARK, ParticleManager::FORE_SUB}};
  for (const Case& k : cases) {
    NewWorld();
    Character& h = LoadedHero(0);
    // Sets the remaining amount directly, which makes the buff active without going through its
    // build-up.
    if (k.buff > -1) h.buffs.charbuffs[static_cast<size_t>(k.buff)].totalVal = 10;
    h.draw.swooshDraw = 34;
    h.draw.swooshSize = 100;
    h.draw.swooshLoc = Vector2(3000, 1200);
    h.update.MakeSwooshDraws();
    EXPECT_EQ(h.draw.swooshDraw, -1) << k.what << ": the request is used up";
    // Goes through every list and not just the expected one, so sparks drawn with the wrong
    // blending fail as well. Exactly four are wanted in the one matching list.
    for (int pool = 0; pool < ParticleManager::TOTAL_LISTS; ++pool) {
      int sparks = 0;
      for (const Particle& q : ParticleManager::State().particleList[static_cast<size_t>(pool)].particle)
        sparks += q.exists && q.type == 40 ? 1 : 0;
      EXPECT_EQ(sparks, pool == k.pool ? 4 : 0) << k.what << ", pool " << pool;
    }
  }
}

TEST_F(UpdateTest, TheNooseClockRunsFromOneAndIsSpentAtTwo) {
  Floor();
  // At 1.5 per second the 0.1 s step adds 0.15: 1.3 becomes 1.45, while 1.95 would reach 2.1 and
  // so wraps to 0, ready to be started again.
  struct Case {
    float start, after;
  } cases[] = {{0, 0},            // not started: drawing starts it
               {0.5f, 0.5f},      // below 1 it stays put
               {1.3f, 1.45f},     // running: 1.5 per second
               {1.95f, 0}};       // spent at 2: back to 0
  for (const Case& k : cases) {
    Character& h = LoadedHero(0);
    h.draw.nooseFrame = k.start;
    h.update.Update(0.1f);
    EXPECT_NEAR(h.draw.nooseFrame, k.after, 1e-4f) << "from " << k.start;
    h.exists = false;
  }
}

TEST_F(UpdateTest, ARiderLetGoOverOpenAirFallsOffStandingRidersStayUpright) {
  Paint(0, 40, 50, 41, Map::COL_FULL);  // the floor ends at x 3264
  struct Case {
    const char* what;
    // A slow walk is raised to 200 px/s so the body clears the spot it was dropped from, while a
    // standing rider keeps zero speed and drops straight down. Over the floor neither speed nor
    // state changes, but the platform is let go all the same.
    float x, speed;
    int state;
    float speedAfter;
  } cases[] = {{"walking off over air", 4000, 50, Character::STATE_AIR, 200},
               {"standing over air", 4000, 0, Character::STATE_AIR, 0},
               {"let go over the floor", 2000, 50, Character::STATE_GROUND, 50}};
  for (const Case& k : cases) {
    Character& h = LoadedHero(0);
    h.loc.X = k.x;
    h.traj.X = k.speed;
    h.platform = 3;  // no such platform on this map
    // Cleared first, so the 0.25 expected afterwards must have been set by this call.
    h.update.dropFrame = 0;
    h.update.CheckFalloff(h.loc);
    EXPECT_EQ(h.platform, -1) << k.what;
    EXPECT_EQ(h.state, k.state) << k.what;
    EXPECT_FLOAT_EQ(h.traj.X, k.speedAfter) << k.what;
    if (k.state == Character::STATE_AIR) {
      EXPECT_EQ(h.anim.animName, "fly") << k.what;
      EXPECT_FLOAT_EQ(h.traj.Y, -10) << k.what;
      EXPECT_FLOAT_EQ(h.update.dropFrame, 0.25f) << k.what;
    }
    h.exists = false;
  }
}

TEST_F(UpdateTest, RotWoodUnderAStandingPlayerKeepsCounting) {
  Paint(0, 40, 99, 41, Map::COL_FULL);
  Paint(50, 40, 50, 40, Map::COL_ROT_WOOD_START_IDX + 1);
  // Two pieces are built, so the valid codes are the start index and the one after it. The code
  // just painted names piece 1.
  MapEntityMgr::State().rotWoodCount = 2;
  // Codes past the built pieces and codes that are no rot wood name none.
  EXPECT_EQ(MapEntityMgr::GetRotWood(Map::COL_ROT_WOOD_START_IDX + 1), &MapEntityMgr::State().rotWood[1]);
  EXPECT_EQ(MapEntityMgr::GetRotWood(Map::COL_ROT_WOOD_START_IDX + 2), nullptr);
  EXPECT_EQ(MapEntityMgr::GetRotWood(Map::COL_ROT_WOOD_START_IDX - 1), nullptr);
  EXPECT_EQ(MapEntityMgr::GetRotWood(Map::COL_ROT_WOOD_END_IDX), nullptr);

  RotWood& wood = MapEntityMgr::State().rotWood[1];
  Character& h = LoadedHero(0);
  h.loc.X = 50 * 64 + 32;
  h.state = Character::STATE_AIR;
  h.update.Update(1.0f / 60);
  EXPECT_EQ(wood.standingFrame, 0) << "an airborne body does not press it";
  h.state = Character::STATE_GROUND;
  // The airborne update may have moved the body, so its feet go back onto the floor before the
  // grounded check.
  h.loc.Y = kFloorY;
  h.update.Update(1.0f / 60);
  // Standing refills the time to its full value, so it can't run out while the player stays on the
  // wood.
  EXPECT_FLOAT_EQ(wood.standingFrame, RotWood::STANDING_TIME);
  EXPECT_EQ(MapEntityMgr::State().rotWood[0].standingFrame, 0) << "only the piece underfoot";
}

TEST_F(UpdateTest, NoClipHoldsThePlayerInTheAirAndFliesItByTheClickedRightStick) {
  Floor();
  DebugMgr::State().noClip = true;
  Character& h = LoadedHero(0);
  const Vector2 start = h.loc;
  h.update.Update(0.1f);
  h.update.Update(0.1f);
  EXPECT_EQ(h.state, Character::STATE_AIR);
  EXPECT_NEAR(h.loc.X, start.X, 0.01f) << "unclicked, the stick does nothing";
  EXPECT_NEAR(h.loc.Y, start.Y, 0.01f) << "it does not fall";
  // Clicked: 2000 px/s along the stick, whose +Y is up.
  h.keys.prevDebugPad.Buttons.RightStick = ButtonState::Pressed;
  h.keys.prevDebugPad.ThumbSticks.Right = Vector2(1, 0.5f);
  // A stick of (1, 0.5) for 0.1 s at 2000 px/s gives 200 px right and 100 px up. World Y grows
  // downward, so the upward part is subtracted.
  h.update.Update(0.1f);
  EXPECT_NEAR(h.loc.X, start.X + 200, 0.5f);
  EXPECT_NEAR(h.loc.Y, start.Y - 100, 0.5f);
  EXPECT_NEAR(h.update.lastGroundedLoc.Y, h.loc.Y, 0.5f) << "no fall height builds up";
}

// A shrine whose grounds are columns 40..50 and rows 30..39.
Ivrenhold ShrineGrounds(int creed) {
  Ivrenhold s;
  s.left = 40;
  s.right = 50;
  s.top = 30;
  s.bottom = 39;
  s.creed = creed;
  return s;
}

TEST_F(UpdateTest, EnteringAShunningShrineStartsItsDesecration) {
  Floor();
  // Two causes start it: negative standing, unless the shrine is a small one, or corruption of at
  // least 100 at a claimed shrine whose creed the hero never joined (level 0). Members and
  // apostates are judged by standing, so corruption 150 does nothing to a member.
  struct Case {
    const char* what;
    int creed, level, standing, corruption;
    bool small, starts;
  } cases[] = {{"negative standing", 2, 0, -1, 0, false, true},
               {"negative standing of a member", 2, 1, -1, 0, false, true},
               {"apostate in good standing", 2, -1, 0, 0, false, false},
               {"corrupt and never joined", 2, 0, 0, 100, false, true},
               {"barely short of corrupt", 2, 0, 0, 99, false, false},
               {"corrupt but a member", 2, 1, 0, 150, false, false},
               {"corrupt at an unclaimed shrine", 0, 0, 0, 150, false, false},
               {"a small rest shrine", 2, 0, -1, 0, true, false}};
  IvrenholdMgr& shrines = MapMgr::Shrines();
  for (const Case& k : cases) {
    Ivrenhold s = ShrineGrounds(k.creed);
    s.shrine = k.small;
    shrines.ivrenholds[0] = s;
    Character& h = LoadedHero(0);
    h.loc.X = 39 * 64 + 60;
    h.keys.keyRightRun = true;
    Player& p = *PlayerMgr::State().player[0];
    // The player outlives each case, so levels and standings are cleared before this row's values
    // go in.
    p.creedLevel = {};
    p.creedStanding = {};
    p.creedLevel[static_cast<size_t>(k.creed)] = k.level;
    p.creedStanding[static_cast<size_t>(k.creed)] = k.standing;
    p.corruption = k.corruption;
    for (int i = 0; i < 30 && shrines.GetIvrenholdIn(&h) < 0; ++i) h.update.Update(1.0f / 60);
    ASSERT_EQ(shrines.GetIvrenholdIn(&h), 0) << k.what;
    const Ivrenhold& in = *shrines.ivrenholds[0];
    EXPECT_FLOAT_EQ(in.desecrationFrame, k.starts ? 1.0f : 0.0f) << k.what;
    EXPECT_EQ(in.desecrationWave, k.starts ? 1 : 0) << k.what;
    EXPECT_EQ(in.desecrationWavesTotal, k.starts ? 3 : 0) << k.what;
    // Starting a desecration leaves the standing at -1, even for a corrupt hero who came in with
    // 0. The creed level is untouched.
    EXPECT_EQ(p.creedStanding[static_cast<size_t>(k.creed)], k.starts ? -1 : k.standing) << k.what;
    EXPECT_EQ(p.creedLevel[static_cast<size_t>(k.creed)], k.level) << k.what;
    h.exists = false;
  }
}

// A trespasser knocked out of a shrine it is desecrating (up over its top,
// where no roof holds it) and back in leaves the desecration where it was:
// the guardians' wave does not fall back to the shrine's own people.
TEST_F(UpdateTest, ComingBackIntoAShrineUnderDesecrationDoesNotStartItOver) {
  Floor();
  IvrenholdMgr& shrines = MapMgr::Shrines();
  Ivrenhold s = ShrineGrounds(2);
  // Well away from the values of a fresh start, which are frame 1 and wave 1, so a restart would
  // show in both.
  s.desecrationFrame = 40;
  s.desecrationWave = 2;
  s.desecrationWavesTotal = 3;
  shrines.ivrenholds[0] = s;
  Character& h = LoadedHero(0);
  h.loc.X = 39 * 64 + 60;
  h.keys.keyRightRun = true;
  Player& p = *PlayerMgr::State().player[0];
  // A standing of -1 is enough to start a desecration at a quiet shrine, so only the one already
  // running can prevent it here.
  p.creedStanding[2] = -1;
  for (int i = 0; i < 30 && shrines.GetIvrenholdIn(&h) < 0; ++i) h.update.Update(1.0f / 60);
  ASSERT_EQ(shrines.GetIvrenholdIn(&h), 0);
  // The clock may move a little while the hero walks in, so this allows for less than one unit of
  // drift; a restart would put it near 1.
  EXPECT_GT(shrines.ivrenholds[0]->desecrationFrame, 39.0f);
  EXPECT_EQ(shrines.ivrenholds[0]->desecrationWave, 2);
}

}  // namespace
}  // namespace chartest
