// Monster and NPC AI: waking, spotting, hunting, target choice, the attack
// picks of every AI kind, the keys an attack presses, flyers' leashes, the
// ruin ghost's axe, the alert modes and the shrine characters.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

// The fixture's frame.
constexpr float kDt = 1.0f / 60.0f;

// Checks the monster and NPC AI one step at a time. A test spawns characters into the small built
// world, writes the AI's mode, job, attack type and timers by hand, calls one charAI method with a
// 1/60 s step, and reads back those fields and the virtual keys the step pressed. Rows of a table
// are independent: each starts from a new world, so a row can be added without regard to where
// earlier characters stood. Steps called directly are mostly preceded by clearing the keys, since
// the checks compare the whole set of pressed keys. The shrine tests build on the same base and
// add one shrine with its hired characters and visitors.
class AITest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    // One kind per AI kind ("ai1".."ai39"); flyers hover.
    for (int ai = 1; ai <= MonsterDef::AI_SKELETON_SOLDIER; ++ai) {
      // All these kinds share definition 1, the soldier's body, so a difference between two rows
      // comes from the AI kind and not from the animations. The reference is finished with before
      // the next AddKind, which grows the catalogue and may move its entries.
      MonsterDef& k = AddKind(Name(ai), 1, MonsterDef::TYPE_MONSTER, ai);
      // Three different reaches let a test tell which one an attack used: at 200 px a special
      // (250) strikes, while a slash (180) would still have to close in.
      k.attackReach = MonsterDef::REACH_MELEE;   // 180
      k.strongReach = MonsterDef::REACH_LUNGE;   // 350
      k.specialReach = MonsterDef::REACH_REACH;  // 250
      switch (ai) {
        case MonsterDef::AI_WRAITH:
        case MonsterDef::AI_BAT:
        case MonsterDef::AI_VESK_BAT:
        case MonsterDef::AI_CROW:
        case MonsterDef::AI_IMP:
        case MonsterDef::AI_RUIN_GHOST:
          k.hover = true;
          break;
        case MonsterDef::AI_ARCHER:
          // The archer gets a ranged strong attack, replacing the lunge set above the switch.
          k.strongReach = MonsterDef::REACH_RANGED;
          break;
        default:
          break;
      }
    }
    // Same AI as the soldier, so the blind rows differ from the soldier rows in the flag. It is
    // added after the numbered kinds and reached by its name.
    MonsterDef& blind = AddKind("blind", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_SOLDIER);
    blind.flags = MonsterDef::FLAGS_BLIND;
    // A floor: cell rows 32 and 33 (y 1024..1088) across the map.
    Paint(0, 32, 99, 33, Map::COL_FULL);
  }

  // The number is the enum value itself, so tables that write "ai1" or "ai2" literally depend on
  // the order of the AI_ constants.
  static std::string Name(int ai) { return "ai" + std::to_string(ai); }

  // The default team makes a foe of the hero. Passing TEAM_GOOD_GUYS gives a monster that other
  // monsters may target, which the arena test uses for its outsider.
  Character& Mon(int ai, Vector2 at, int team = Character::TEAM_BAD_GUYS) { return Spawn(Name(ai), at, -1, team); }

  // Awake and attacking `target`.
  static void Engage(Character& m, const Character& target) {
    // Sets up by hand what waking and finding a target would lead to, so an attack can be tested
    // without them. It also puts the character on the ground in its "idle" pose; a test that
    // depends on another state or pose has to set that after this call.
    m.aggrod = true;
    m.state = Character::STATE_GROUND;
    m.anim.SetAnimation("idle");
    m.charAI.alertMode = CharAI::ALERT_MODE_ACTIVE;
    // Ten seconds of alert is far more than the few frames a test steps, so the active mode does
    // not run out in the middle of a check.
    m.charAI.alertFrame = 10;
    m.charAI.findFrame = 5;
    m.charAI.job = CharAI::JOB_ATTACK;
    m.charAI.targetIdx = target.ID;
  }

  // The pressed keys as letters: Right, Left, Attack, Strong, sPecial,
  // Jump, Block, backup-Xleft, Up, Down (up and down only when asked).
  static std::string Pressed(const CharKeys& k, bool withUpDown) {
    // Letters are added in this fixed order, so an expected string must follow it: running right
    // with a strong attack aimed up is "RSU", not "SRU". A key without a letter here, such as
    // keyOff, does not show up and needs a check of its own.
    std::string s;
    if (k.keyRightRun) s += 'R';
    if (k.keyLeftRun) s += 'L';
    if (k.keyAttack) s += 'A';
    if (k.keyStrong) s += 'S';
    if (k.keySpecial) s += 'P';
    if (k.keyJump) s += 'J';
    if (k.keyBlock) s += 'B';
    if (k.keyLeftBackup) s += 'X';
    if (withUpDown && k.keyUp) s += 'U';
    if (withUpDown && k.keyDown) s += 'D';
    return s;
  }
};

// The rows come in pairs around a limit: a foe 450 px to the side is noticed and one at 520 px is
// not, so the sideways range ends somewhere between. The two rows at 300 px above differ only in
// the floor cell.
TEST_F(AITest, AggroCheckNeedsSightAndABlobLooksStraightDown) {
  struct Case {
    const char* what;
    int ai;
    Vector2 foeOffset;
    bool floorBetween;
    bool aggro;
  } cases[] = {
      {"foe 300 px above, solid floor between", MonsterDef::AI_SOLDIER, {0, -300}, true, false},
      {"foe 300 px above, open", MonsterDef::AI_SOLDIER, {0, -300}, false, true},
      {"foe 450 px to the side", MonsterDef::AI_SOLDIER, {450, 0}, false, true},
      {"foe 520 px to the side", MonsterDef::AI_SOLDIER, {520, 0}, false, false},
      {"blob, foe 200 px below", MonsterDef::AI_BLOB, {20, 200}, false, true},
      {"blob, foe level beside it", MonsterDef::AI_BLOB, {100, 0}, false, false},
  };
  for (const Case& k : cases) {
    NewWorld();
    // Cell (15, 25) covers x 960..1023 and y 800..831, which the straight line from the monster at
    // (1000, 1024) to a foe at (1000, 724) crosses. It is painted in every row, with COL_NONE
    // where the view is open, so a solid cell cannot carry over from the row before.
    Paint(15, 25, 15, 25, k.floorBetween ? Map::COL_FULL : Map::COL_NONE);
    Character& m = Mon(k.ai, Vector2(1000, 1024));
    Hero(Vector2(1000, 1024) + k.foeOffset);
    m.charAI.Update(kDt);
    EXPECT_EQ(m.aggrod, k.aggro) << k.what;
    if (k.ai == MonsterDef::AI_BLOB && !k.aggro) {
      // A blob that finds nobody below it waits a tenth of a second before it looks again.
      EXPECT_FLOAT_EQ(m.charAI.aggroCheckFrame, 0.1f) << k.what;
    }
  }
}

// Distance decides between three outcomes. At 400 px the monster only goes to look: it keeps the
// place but takes no target. At 250 px it becomes active and takes the hero as target. At 600 px
// nothing changes.
TEST_F(AITest, ASuspiciousMonsterHuntsAFarFoeAndEngagesANearOne) {
  struct Case {
    const char* what;
    const char* kind;
    float dx;
    int job, alert, attackType;
    bool targeted;
  } cases[] = {
      {"400 px: hunt", "ai1", 400, CharAI::JOB_HUNT, CharAI::ALERT_MODE_SUSPICIOUS, CharAI::ATTACK_SLASH, false},
      {"250 px: active", "ai1", 250, CharAI::JOB_ATTACK, CharAI::ALERT_MODE_ACTIVE, CharAI::ATTACK_IDLE, true},
      {"-250 px: active", "ai1", -250, CharAI::JOB_ATTACK, CharAI::ALERT_MODE_ACTIVE, CharAI::ATTACK_IDLE, true},
      {"archer opens strong", "ai2", 250, CharAI::JOB_ATTACK, CharAI::ALERT_MODE_ACTIVE, CharAI::ATTACK_STRONG, true},
      {"600 px: out of range", "ai1", 600, CharAI::JOB_PACE, CharAI::ALERT_MODE_SUSPICIOUS, CharAI::ATTACK_SLASH,
       false},
      // A blind kind hears only a third as far sideways.
      {"blind, 400 px: unheard", "blind", 400, CharAI::JOB_PACE, CharAI::ALERT_MODE_SUSPICIOUS, CharAI::ATTACK_SLASH,
       false},
      {"blind, 150 px: heard", "blind", 150, CharAI::JOB_ATTACK, CharAI::ALERT_MODE_ACTIVE, CharAI::ATTACK_IDLE, true},
  };
  for (const Case& k : cases) {
    NewWorld();
    Character& m = Spawn(k.kind, Vector2(1000, 1024));
    m.aggrod = true;
    m.charAI.alertMode = CharAI::ALERT_MODE_SUSPICIOUS;
    // Set low on purpose: a hunt has to raise it to at least 10, so the later check fails if the
    // timer is left alone.
    m.charAI.alertFrame = 2;
    m.charAI.job = CharAI::JOB_PACE;
    // A starting value that the engaging rows must replace with idle or strong, and that the
    // hunting and out-of-range rows must leave as it is.
    m.charAI.attackType = CharAI::ATTACK_SLASH;
    Character& hero = Hero(Vector2(1000 + k.dx, 1024));
    m.charAI.FindNewTarg(*m.GetDef());
    EXPECT_EQ(m.charAI.job, k.job) << k.what;
    EXPECT_EQ(m.charAI.alertMode, k.alert) << k.what;
    EXPECT_EQ(m.charAI.attackType, k.attackType) << k.what;
    EXPECT_EQ(m.charAI.targetIdx, k.targeted ? hero.ID : -1) << k.what;
    if (k.job == CharAI::JOB_HUNT) {
      // A hunter remembers where it noticed the foe, not who it was, which is why targetIdx stays
      // -1 in the same row.
      EXPECT_EQ(m.charAI.spottedLoc, hero.loc) << k.what;
      EXPECT_GE(m.charAI.alertFrame, 10) << k.what;
    }
    if (k.attackType == CharAI::ATTACK_STRONG) {
      EXPECT_GE(m.charAI.attackFrame, 1) << k.what;
      EXPECT_LT(m.charAI.attackFrame, 3) << k.what;
    }
  }
  // The blind hunter marked what it heard for 5 s.
  Character& hero = CharMgr::State().character[1];
  // Slot 1 is the hero because each row spawns the monster first. These checks read what the last
  // row left behind, the blind kind hearing a foe at 150 px, so a row added after it would change
  // what is being checked.
  EXPECT_EQ(hero.update.lastSnd, hero.loc);
  EXPECT_FLOAT_EQ(hero.update.lastSndFrame, 5);
}

// The stopping distance is one step of running, 300 / 60 = 5 px. A spot 3 px away on either side
// counts as reached, which keeps a hunter from running back and forth over it, while 40 px still
// presses a run key.
TEST_F(AITest, AHunterStopsWithinOneStepOfTheSpotAndTurnsActiveAtAWall) {
  // Run speed 300 at 60 frames a second: a step is 5 px.
  struct Case {
    const char* what;
    float spotDx;
    bool wallAhead;
    int job, alert;
    std::string keys;
  } cases[] = {
      {"3 px short: level", 3, false, CharAI::JOB_PACE, CharAI::ALERT_MODE_SUSPICIOUS, ""},
      {"3 px past: level", -3, false, CharAI::JOB_PACE, CharAI::ALERT_MODE_SUSPICIOUS, ""},
      {"40 px right", 40, false, CharAI::JOB_HUNT, CharAI::ALERT_MODE_SUSPICIOUS, "R"},
      {"40 px left", -40, false, CharAI::JOB_HUNT, CharAI::ALERT_MODE_SUSPICIOUS, "L"},
      {"wall ahead", 500, true, CharAI::JOB_ATTACK, CharAI::ALERT_MODE_ACTIVE, "R"},
  };
  for (const Case& k : cases) {
    NewWorld();
    // Cell column 16 starts at x 1024, so the wall stands 24 px to the right of the monster, and
    // its rows 30 and 31 (y 960..1023) reach down to the floor.
    Paint(16, 30, 16, 31, k.wallAhead ? Map::COL_FULL : Map::COL_NONE);
    Character& m = Mon(MonsterDef::AI_SOLDIER, Vector2(1000, 1024));
    m.aggrod = true;
    m.charAI.alertMode = CharAI::ALERT_MODE_SUSPICIOUS;
    m.charAI.job = CharAI::JOB_HUNT;
    m.charAI.spottedLoc = Vector2(1000 + k.spotDx, 1024);
    m.keys.Clear();
    m.charAI.UpdateJob(*m.GetDef(), kDt);
    EXPECT_EQ(m.charAI.job, k.job) << k.what;
    EXPECT_EQ(m.charAI.alertMode, k.alert) << k.what;
    EXPECT_EQ(Pressed(m.keys, false), k.keys) << k.what;
    if (k.job == CharAI::JOB_PACE) {
      // Arriving hands over to pacing with a pause of one second first, and with at least five
      // seconds before the job is chosen anew.
      EXPECT_FLOAT_EQ(m.charAI.auxFrame, 1) << k.what;
      EXPECT_GE(m.charAI.jobFrame, 5) << k.what;
    }
  }
}

TEST_F(AITest, APacerPausesAtAWallThenTurnsWithOneFrameOfTheOtherRunKey) {
  // The same wall as in the hunting test, 24 px to the right of the pacer, which faces right.
  Paint(16, 30, 16, 31, Map::COL_FULL);
  Character& m = Mon(MonsterDef::AI_SOLDIER, Vector2(1000, 1024));
  m.charAI.job = CharAI::JOB_PACE;
  m.charAI.auxFrame = 0;
  m.charAI.UpdateJob(*m.GetDef(), kDt);
  EXPECT_EQ(Pressed(m.keys, false), "") << "the wall starts a pause";
  // The pause is drawn at random from one to two seconds, so the frame count below is checked as a
  // range.
  EXPECT_GE(m.charAI.auxFrame, 1);
  EXPECT_LT(m.charAI.auxFrame, 2);
  int frames = 0;
  std::string keys;
  do {
    // Cleared on each turn so that the loop ends on a key pressed by this very step. The limit of
    // 200 frames ends the test with a failure, instead of hanging, if the pacer stays put.
    m.keys.Clear();
    m.charAI.UpdateJob(*m.GetDef(), kDt);
    keys = Pressed(m.keys, false);
    ++frames;
  } while (keys.empty() && frames < 200);
  EXPECT_EQ(keys, "L");
  // One to two seconds are 60 to 120 frames; a frame is allowed on either side for rounding in the
  // repeated subtraction of 1/60.
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 121);

  // Open ground: walks on in its facing.
  Paint(16, 30, 16, 31, Map::COL_NONE);
  m.keys.Clear();
  // Only UpdateJob runs in this test, so the left key of the step before did not turn the body. It
  // still faces right, and with the wall gone it walks that way.
  m.charAI.UpdateJob(*m.GetDef(), kDt);
  EXPECT_EQ(Pressed(m.keys, false), "R");
}

// The foe outside the arena is 200 px from the monster (900 against 1100) and the hero inside is
// 850 px away (1950), so distance alone would pick the outsider. Only a boss puts the arena first.
TEST_F(AITest, ABossInItsArenaTargetsTheFoeInsideOverACloserOneOutside) {
  struct Case {
    const char* what;
    bool boss;
    bool outsiderFirst;
    bool wantsHero;
  } cases[] = {
      {"boss, outsider in the lower slot", true, true, true},
      {"boss, hero in the lower slot", true, false, true},
      {"no boss: the closer foe", false, true, false},
  };
  for (const Case& k : cases) {
    NewWorld();
    // Arena x 1000..2000.
    TriggerMgr::State().arenaCount = 1;
    TriggerMgr::State().arena[0].loc = Vector2(1500, 1000);
    // srcScale acts as half the size: 1500 - 500 = 1000 to 1500 + 500 = 2000.
    TriggerMgr::State().arena[0].srcScale = Vector2(500, 300);
    Character& m = Mon(MonsterDef::AI_KNIGHT, Vector2(1100, 1024));
    m.boss = k.boss;
    m.aggrod = true;
    m.charAI.alertMode = CharAI::ALERT_MODE_ACTIVE;
    int heroIdx, outsiderIdx;
    // Both spawn orders are tried, so the boss's choice cannot come from whichever foe happens to
    // be found first in the character slots.
    if (k.outsiderFirst) {
      outsiderIdx = Mon(MonsterDef::AI_SOLDIER, Vector2(900, 1024), Character::TEAM_GOOD_GUYS).ID;
      heroIdx = Hero(Vector2(1950, 1024)).ID;
    } else {
      heroIdx = Hero(Vector2(1950, 1024)).ID;
      outsiderIdx = Mon(MonsterDef::AI_SOLDIER, Vector2(900, 1024), Character::TEAM_GOOD_GUYS).ID;
    }
    m.charAI.FindNewTarg(*m.GetDef());
    EXPECT_EQ(m.charAI.targetIdx, k.wantsHero ? heroIdx : outsiderIdx) << k.what;
  }
}

// The leash ends between 3000 and 3200 px from the spawn point. Past it an ordinary flyer breaks
// off and returns, a crow dies, and a boss keeps fighting.
TEST_F(AITest, AFlyerDraggedFarFromItsSpawnFliesBackAndACrowDies) {
  struct Case {
    const char* what;
    int ai;
    float drag;
    bool boss;
    bool returns, dies;
  } cases[] = {
      {"wraith 3200 px", MonsterDef::AI_WRAITH, 3200, false, true, false},
      {"wraith 3000 px", MonsterDef::AI_WRAITH, 3000, false, false, false},
      {"boss wraith 3200 px", MonsterDef::AI_WRAITH, 3200, true, false, false},
      {"crow 3200 px", MonsterDef::AI_CROW, 3200, false, false, true},
  };
  const Vector2 orig(2000, 900);
  for (const Case& k : cases) {
    NewWorld();
    Character& m = Mon(k.ai, orig + Vector2(k.drag, 0));
    // The spawn point is moved instead of the monster: it stands at 2000 + 3200 = 5200 already and
    // only believes it came from 2000, which saves simulating the flight.
    m.origVec = orig;
    m.boss = k.boss;
    m.state = Character::STATE_HOVER;
    Character& hero = Hero(m.loc + Vector2(100, 124));
    Engage(m, hero);
    m.charAI.Update(kDt);
    // Comparing the two truth values checks both ways: rows that should return must do so, and the
    // others must not.
    EXPECT_EQ(m.charAI.attackType == CharAI::ATTACK_HOVER_RETURN_TO_ORIG, k.returns) << k.what;
    EXPECT_EQ(m.dyingFrame == 1, k.dies) << k.what;
    if (k.returns) {
      EXPECT_GE(m.charAI.attackFrame, 3) << k.what;
      EXPECT_LE(m.charAI.attackFrame, 5) << k.what;
      // The first step only picks the return; a second one is needed to see it steer. The spawn
      // point lies to the left, hence the left key.
      m.charAI.Update(kDt);
      EXPECT_EQ(m.charAI.hoverTarg, orig) << k.what;
      EXPECT_EQ(Pressed(m.keys, false), "L") << k.what;
    }
  }
}

// Each row: a kind, the attack before the pick, and every (type, timer
// range) the pick may give; 300 picks must give only those and each of
// them. A timer range of (-1, -1) means the timer is left alone.
TEST_F(AITest, PickNewAttackRowsByKind) {
  using C = CharAI;
  struct Out {
    int type;
    float lo, hi;
  };
  struct Row {
    int ai;
    int prev;
    std::vector<Out> outs;
    // How far the hero stands above the monster, in px, and below it the share of full health the
    // monster has. Only the torture tree's rows use them: it kicks at a level target, uses its
    // special on one 200 px above, and punches that one once its health is down to 0.4.
    float targetAbove = 0;
    float hpFrac = 1;
  };
  // Gives the same timer range to several attack types; rows whose types have different ranges
  // list them one by one.
  auto each = [](std::initializer_list<int> types, float lo, float hi) {
    std::vector<Out> v;
    for (int t : types) v.push_back({t, lo, hi});
    return v;
  };
  // Bare numbers in the lists are attack type values. A type should appear only once in a row,
  // because the test at the end compares the number of different types seen with the length of the
  // list.
  const std::vector<Row> rows = {
      {MonsterDef::AI_SOLDIER, C::ATTACK_BIG_DEFEND, each({C::ATTACK_SLASH}, 1, 3)},
      {MonsterDef::AI_SOLDIER, C::ATTACK_SLASH, each({0, 1, 2, 3, 4, 5}, 1, 3)},
      {MonsterDef::AI_SKELETON_SOLDIER, C::ATTACK_SLASH, each({0, 1, 2, 3, 4, 5, C::ATTACK_SORCEROR_WARP}, 1, 3)},
      {MonsterDef::AI_KNIGHT, C::ATTACK_BIG_DEFEND, each({C::ATTACK_SLASH}, 1, 3)},
      {MonsterDef::AI_KNIGHT, C::ATTACK_IDLE, each({0, 1, 2, 3, 4, 5, 6}, 1, 3)},
      {MonsterDef::AI_ARCHER, C::ATTACK_RUN_AWAY, each({C::ATTACK_SLASH}, 1, 3)},
      {MonsterDef::AI_ARCHER, C::ATTACK_IDLE, each({C::ATTACK_RUN_AWAY, C::ATTACK_STRONG, C::ATTACK_SLASH}, 1, 3)},
      {MonsterDef::AI_SKELETON_ARCHER, C::ATTACK_IDLE,
       each({C::ATTACK_RUN_AWAY, C::ATTACK_STRONG, C::ATTACK_SLASH, C::ATTACK_SORCEROR_WARP}, 1, 3)},
      {MonsterDef::AI_BULL, C::ATTACK_BACKUP, each({C::ATTACK_STRONG}, 1, 2)},
      {MonsterDef::AI_BULL, C::ATTACK_IDLE,
       each({C::ATTACK_BACKUP, C::ATTACK_STRONG, C::ATTACK_SLASH, C::ATTACK_SPECIAL}, 1, 2)},
      {MonsterDef::AI_CULT, C::ATTACK_IDLE,
       each({C::ATTACK_BACKUP, C::ATTACK_STRONG, C::ATTACK_SLASH, C::ATTACK_SPECIAL}, 1, 2)},
      {MonsterDef::AI_DRAGON, C::ATTACK_IDLE, each({C::ATTACK_STRONG, C::ATTACK_SLASH, C::ATTACK_SPECIAL}, 1, 2)},
      {MonsterDef::AI_RAGS, C::ATTACK_RUN_AWAY, each({C::ATTACK_IDLE}, 0.5f, 40)},
      {MonsterDef::AI_RAGS, C::ATTACK_IDLE, each({C::ATTACK_SLASH}, 0.5f, 2)},
      {MonsterDef::AI_RAGS, C::ATTACK_SLASH,
       {{C::ATTACK_SLASH, 0.5f, 2}, {C::ATTACK_RUN_AWAY, 0.5f, 2}, {C::ATTACK_IDLE, 0.5f, 20}}},
      {MonsterDef::AI_SKELETON_RAGS, C::ATTACK_SORCEROR_WARP, each({C::ATTACK_IDLE}, 0.5f, 2)},
      {MonsterDef::AI_SKELETON_RAGS, C::ATTACK_IDLE, each({C::ATTACK_SORCEROR_WARP, C::ATTACK_SLASH}, 0.5f, 2)},
      {MonsterDef::AI_SKELETON_RAGS, C::ATTACK_SLASH,
       {{C::ATTACK_SLASH, 0.5f, 2}, {C::ATTACK_RUN_AWAY, 0.5f, 2}, {C::ATTACK_IDLE, 0.5f, 20},
        {C::ATTACK_SORCEROR_WARP, 0.5f, 20}}},
      {MonsterDef::AI_FIEND, C::ATTACK_RUN_AWAY, each({C::ATTACK_STRONG}, 0.5f, 40)},
      {MonsterDef::AI_FIEND, C::ATTACK_IDLE, each({C::ATTACK_SLASH}, 0.5f, 2)},
      {MonsterDef::AI_FIEND, C::ATTACK_SLASH,
       each({C::ATTACK_SLASH, C::ATTACK_STRONG, C::ATTACK_SPECIAL, C::ATTACK_RUN_AWAY}, 0.5f, 2)},
      {MonsterDef::AI_DOG, C::ATTACK_RUN_AWAY, each({C::ATTACK_IDLE}, 0.5f, 40)},
      {MonsterDef::AI_DOG, C::ATTACK_DODGE_DEFEND, each({C::ATTACK_SLASH}, 0.5f, 2)},
      {MonsterDef::AI_DOG, C::ATTACK_SLASH,
       each({C::ATTACK_SLASH, C::ATTACK_STRONG, C::ATTACK_RUN_AWAY, C::ATTACK_DODGE_DEFEND, C::ATTACK_SPECIAL}, 0.5f,
            2)},
      {MonsterDef::AI_BLOB, C::ATTACK_SLASH,
       {{C::ATTACK_SLASH, 0.5f, 2}, {C::ATTACK_STRONG, 0.5f, 2}, {C::ATTACK_IDLE, 0.5f, 20}}},
      {MonsterDef::AI_WRAITH, C::ATTACK_IDLE,
       each({C::ATTACK_HOVER_LEFT_SLASH, C::ATTACK_HOVER_RIGHT_SLASH, C::ATTACK_HOVER_LEFT_STRONG,
             C::ATTACK_HOVER_RIGHT_STRONG, C::ATTACK_HOVER_LEFT_SPECIAL, C::ATTACK_HOVER_RIGHT_SPECIAL},
            2, 8)},
      {MonsterDef::AI_SORCEROR, C::ATTACK_SORCEROR_WARP, each({C::ATTACK_SORCEROR_ATTACK}, 5, 10)},
      {MonsterDef::AI_SORCEROR, C::ATTACK_IDLE,
       each({C::ATTACK_SORCEROR_ATTACK, C::ATTACK_SORCEROR_STRONG, C::ATTACK_SORCEROR_WARP}, 5, 10)},
      {MonsterDef::AI_LICH, C::ATTACK_SORCEROR_WARP, each({C::ATTACK_LICH_FIRE}, 5, 10)},
      {MonsterDef::AI_LICH, C::ATTACK_IDLE,
       each({C::ATTACK_SORCEROR_ATTACK, C::ATTACK_LICH_FIRE, C::ATTACK_SORCEROR_WARP}, 5, 10)},
      {MonsterDef::AI_BAT, C::ATTACK_IDLE,
       {{C::ATTACK_HOVER_LEFT_BAT_BITE, 2, 8}, {C::ATTACK_HOVER_RIGHT_BAT_BITE, 2, 8}, {C::ATTACK_HOVER_ESCAPE, 10, 10}}},
      // An imp keeps its attack until a roll of 0 or 1.
      {MonsterDef::AI_IMP, C::ATTACK_HOVER_FIXED_ATTACK,
       {{C::ATTACK_HOVER_FIXED_ATTACK, -1, -1}, {C::ATTACK_HOVER_LEFT_SPEAR, 2, 8},
        {C::ATTACK_HOVER_RIGHT_SPEAR, 2, 8}}},
      {MonsterDef::AI_HAWK, C::ATTACK_LEAP, each({C::ATTACK_STRONG}, 1, 3)},
      {MonsterDef::AI_HAWK, C::ATTACK_IDLE, each({C::ATTACK_LEAP, C::ATTACK_STRONG}, 1, 3)},
      {MonsterDef::AI_LEAP_MELEE, C::ATTACK_IDLE, each({C::ATTACK_LEAP, C::ATTACK_SLASH, C::ATTACK_STRONG}, 1, 3)},
      {MonsterDef::AI_BANDAGES, C::ATTACK_LEAP, each({C::ATTACK_SLASH}, 1, 3)},
      {MonsterDef::AI_BANDAGES, C::ATTACK_IDLE, each({C::ATTACK_LEAP, C::ATTACK_SLASH, C::ATTACK_STRONG}, 1, 3)},
      {MonsterDef::AI_TORTURED, C::ATTACK_IDLE, each({C::ATTACK_TORTURED_IDLE, C::ATTACK_TORTURED_ATTACK}, 1, 5)},
      {MonsterDef::AI_TORTURE_TREE, C::ATTACK_IDLE, each({C::ATTACK_TORTURE_TREE_KICK}, 1, 5)},
      {MonsterDef::AI_TORTURE_TREE, C::ATTACK_IDLE, each({C::ATTACK_TORTURE_TREE_SPECIAL}, 1, 5), 200},
      {MonsterDef::AI_TORTURE_TREE, C::ATTACK_IDLE, each({C::ATTACK_TORTURE_TREE_PUNCH}, 1, 5), 200, 0.4f},
      {MonsterDef::AI_WITCH, C::ATTACK_IDLE, each({C::ATTACK_HOVER_FIXED_ATTACK, C::ATTACK_HOVER_FIXED_STRONG}, 2, 8)},
      // Fewer than two gas faces: strong only.
      {MonsterDef::AI_GAS_BAG, C::ATTACK_IDLE, each({C::ATTACK_HOVER_FIXED_STRONG}, 2, 8)},
      {MonsterDef::AI_LAKE_WITCH, C::ATTACK_IDLE,
       each({C::ATTACK_HOVER_FIXED_ATTACK, C::ATTACK_HOVER_FIXED_STRONG, C::ATTACK_HOVER_FIXED_SPECIAL}, 2, 8)},
      {MonsterDef::AI_INQUISITOR, C::ATTACK_IDLE,
       each({C::ATTACK_HOVER_FIXED_ATTACK, C::ATTACK_HOVER_FIXED_STRONG, C::ATTACK_HOVER_FIXED_SPECIAL}, 2, 8)},
      {MonsterDef::AI_RUIN_KNIGHT, C::ATTACK_IDLE,
       each({C::ATTACK_HOVER_FIXED_ATTACK, C::ATTACK_HOVER_FIXED_STRONG, C::ATTACK_HOVER_FIXED_SPECIAL}, 2, 8)},
      {MonsterDef::AI_HANGMAN, C::ATTACK_HANGING_ATK,
       {{C::ATTACK_HANGING_ATK, 2, 8}, {C::ATTACK_IDLE, 0.25f, 0.5f}}},
      {MonsterDef::AI_EYEBALL, C::ATTACK_IDLE, each({C::ATTACK_HOVER_SHIELD}, 2, 3)},
      {MonsterDef::AI_HORSEMAN, C::ATTACK_IDLE, each({C::ATTACK_BE_A_HORSE}, -1, -1)},
      {MonsterDef::AI_CROW, C::ATTACK_IDLE, each({C::ATTACK_BE_A_CROW}, 30, 30)},
      // No ruin axe about: always a fixed attack.
      {MonsterDef::AI_RUIN_GHOST, C::ATTACK_IDLE, each({C::ATTACK_HOVER_FIXED_ATTACK}, 1, 5)},
      {MonsterDef::AI_RUIN_AXE, C::ATTACK_SLASH, each({C::ATTACK_SLASH}, -1, -1)},
      {MonsterDef::AI_SQUIDMIMIC, C::ATTACK_SLASH, each({C::ATTACK_SLASH}, -1, -1)},
  };
  // A fixed seed gives the same picks on every run, so a row that passes does not fail now and
  // then by chance.
  Rand::Seed(11);
  for (const Row& row : rows) {
    NewWorld();
    Character& m = Mon(row.ai, Vector2(1000, 1024));
    Character& hero = Hero(Vector2(1300, 1024 - row.targetAbove));
    m.charAI.targetIdx = hero.ID;
    m.hp = m.stats.GetMaxHP() * row.hpFrac;
    const MonsterDef& def = *m.GetDef();
    std::set<int> seen;
    // 300 picks are enough for rare attacks to show up: one with a chance of 1 in 20 would be
    // missed with a probability of 0.95 to the 300th, about 2 in ten million.
    for (int i = 0; i < 300; ++i) {
      // The pick depends on the attack before it, so that is put back before each try; otherwise
      // the tries would wander from one row's case into another. The timer of -1 also marks
      // whether the pick wrote to it.
      m.charAI.attackType = row.prev;
      m.charAI.attackFrame = -1;
      m.charAI.PickNewAttack(def, &hero, hero.loc);
      const int t = m.charAI.attackType;
      const float f = m.charAI.attackFrame;
      const Out* out = nullptr;
      for (const Out& o : row.outs)
        if (o.type == t) out = &o;
      // Has to stop the test here, because the range checks below read through the pointer.
      ASSERT_NE(out, nullptr) << Name(row.ai) << " after " << row.prev << " gave " << t;
      if (out->lo == -1) {
        EXPECT_FLOAT_EQ(f, -1) << Name(row.ai) << " type " << t;
      } else {
        EXPECT_GE(f, out->lo) << Name(row.ai) << " type " << t;
        EXPECT_LE(f, out->hi) << Name(row.ai) << " type " << t;
      }
      seen.insert(t);
    }
    // Every type seen was already found in the row, so equal counts mean that each listed type
    // came up at least once.
    EXPECT_EQ(seen.size(), row.outs.size()) << Name(row.ai) << " after " << row.prev;
  }
}

// Each row fixes the attack type and moves the target. In reach, the monster presses a run key
// toward the target together with the attack key; a slash at 600 px presses only the run key, and
// a target 300 px above makes it jump.
TEST_F(AITest, GroundAttacksPressTheirKeys) {
  using C = CharAI;
  struct Case {
    const char* what;
    int ai;
    int type;
    Vector2 targetOffset;
    bool upDown;
    std::string keys;
  } cases[] = {
      {"slash in reach", MonsterDef::AI_SOLDIER, C::ATTACK_SLASH, {150, 0}, false, "RA"},
      {"slash in reach, left", MonsterDef::AI_SOLDIER, C::ATTACK_SLASH, {-150, 0}, false, "LA"},
      {"slash out of reach: approach", MonsterDef::AI_SOLDIER, C::ATTACK_SLASH, {600, 0}, false, "R"},
      {"slash, target high above: jump", MonsterDef::AI_SOLDIER, C::ATTACK_SLASH, {100, -300}, false, "J"},
      {"defend", MonsterDef::AI_SOLDIER, C::ATTACK_DEFEND, {150, 0}, false, "B"},
      {"strong", MonsterDef::AI_SOLDIER, C::ATTACK_STRONG, {300, 0}, false, "RS"},
      {"special", MonsterDef::AI_SOLDIER, C::ATTACK_SPECIAL, {200, 0}, false, "RP"},
      {"archer aims up", MonsterDef::AI_ARCHER, C::ATTACK_STRONG, {300, -300}, true, "RSU"},
      {"archer aims level", MonsterDef::AI_ARCHER, C::ATTACK_STRONG, {300, 0}, true, "RS"},
      {"archer aims down", MonsterDef::AI_ARCHER, C::ATTACK_STRONG, {300, 300}, true, "RSD"},
      {"backup", MonsterDef::AI_BULL, C::ATTACK_BACKUP, {200, 0}, false, "X"},
      {"run away", MonsterDef::AI_SOLDIER, C::ATTACK_RUN_AWAY, {-100, 0}, false, "R"},
      {"tree kick, target right", MonsterDef::AI_TORTURE_TREE, C::ATTACK_TORTURE_TREE_KICK, {200, 0}, false, "RA"},
      {"tree kick, target left", MonsterDef::AI_TORTURE_TREE, C::ATTACK_TORTURE_TREE_KICK, {-200, 0}, false, "LS"},
      {"tree special", MonsterDef::AI_TORTURE_TREE, C::ATTACK_TORTURE_TREE_SPECIAL, {200, -300}, false, "P"},
      {"tortured attack", MonsterDef::AI_TORTURED, C::ATTACK_TORTURED_ATTACK, {-200, 0}, false, "LA"},
      {"sorcerer warp", MonsterDef::AI_SORCEROR, C::ATTACK_SORCEROR_WARP, {200, 0}, false, "P"},
      {"horse in range", MonsterDef::AI_HORSEMAN, C::ATTACK_BE_A_HORSE, {1500, 0}, false, "RA"},
      {"horse out of range", MonsterDef::AI_HORSEMAN, C::ATTACK_BE_A_HORSE, {1900, 0}, false, ""},
  };
  for (const Case& k : cases) {
    NewWorld();
    Character& m = Mon(k.ai, Vector2(1000, 1024));
    // Targets placed in the air stay there, as only the monster's attack step runs and nothing
    // moves the hero.
    Character& hero = Hero(m.loc + k.targetOffset);
    Engage(m, hero);
    m.charAI.attackType = k.type;
    // Far from running out, so the step carries out the given attack and does not pick another.
    // The last check in the loop confirms that the type is unchanged.
    m.charAI.attackFrame = 50;
    m.keys.Clear();
    m.charAI.UpdateAttack(*m.GetDef(), kDt);
    EXPECT_EQ(Pressed(m.keys, k.upDown), k.keys) << k.what;
    EXPECT_EQ(m.charAI.attackType, k.type) << k.what;
  }
}

// Steering points are offsets from the target at (1500, 1024). The left slash stands 230 px away,
// 50 more than the reach of 180; the right strong attack stands at its full reach of 350; the
// spear uses a quarter of the attack reach, 180 / 4 = 45, and hovers 100 px higher.
TEST_F(AITest, HoverAttacksSteerToTheirPointAndStrikeThere) {
  using C = CharAI;
  const Vector2 T(1500, 1024);
  // Reaches: attack 180, strong 350.
  struct Case {
    const char* what;
    int ai, type;
    Vector2 hover;  // where the attack steers
    std::string key;
  } cases[] = {
      {"wraith left slash", MonsterDef::AI_WRAITH, C::ATTACK_HOVER_LEFT_SLASH, {1500 - 230, 1024}, "A"},
      {"wraith right strong", MonsterDef::AI_WRAITH, C::ATTACK_HOVER_RIGHT_STRONG, {1500 + 350, 1024}, "S"},
      {"wraith left special", MonsterDef::AI_WRAITH, C::ATTACK_HOVER_LEFT_SPECIAL, {1500 - 350, 924}, "P"},
      {"imp right spear", MonsterDef::AI_IMP, C::ATTACK_HOVER_RIGHT_SPEAR, {1500 + 45, 924}, "A"},
  };
  for (const Case& k : cases) {
    for (bool there : {true, false}) {
      NewWorld();
      // The second pass starts 400 px straight above the point. With no horizontal gap the
      // steering target is not raised, so the same hoverTarg is expected in both passes.
      const Vector2 at = there ? k.hover : k.hover + Vector2(0, -400);
      Character& m = Mon(k.ai, at);
      m.state = Character::STATE_HOVER;
      Character& hero = Hero(T);
      Engage(m, hero);
      m.charAI.attackType = k.type;
      m.charAI.attackFrame = 5;
      m.keys.Clear();
      m.charAI.UpdateAttack(*m.GetDef(), kDt);
      // Off the point the target rises by the horizontal gap; here it is 0.
      EXPECT_EQ(m.charAI.hoverTarg, k.hover) << k.what;
      std::string keys = Pressed(m.keys, false);
      // Run keys are dropped because these rows are about striking or holding back; which way the
      // flyer looks is checked through its face below.
      keys.erase(std::remove_if(keys.begin(), keys.end(), [](char ch) { return ch == 'R' || ch == 'L'; }),
                 keys.end());
      EXPECT_EQ(keys, there ? k.key : "") << k.what << (there ? " at the point" : " away");
      // A strike leaves the timer negative, which makes the next step choose a new attack. Away
      // from the point the timer must still be running.
      EXPECT_EQ(m.charAI.attackFrame < 0, there) << k.what << ": a strike picks again";
      EXPECT_EQ(m.face, T.X > at.X ? Character::FACE_RIGHT : Character::FACE_LEFT) << k.what;
    }
  }
}

TEST_F(AITest, ADragonStartsAFlameRunStrikesAtItsEndAndLands) {
  CharDef& d = CharDefMgr::State().charDefList[1];
  // The soldier's body fills slots 0 to 11, so slot 22 is free and the pose is added without
  // replacing another one.
  AddAnim(d, 22, "hover", {{20}, {20}});
  Character& m = Mon(MonsterDef::AI_DRAGON, Vector2(500, 600));
  Character& hero = Hero(Vector2(1500, 1024));
  Engage(m, hero);
  // Set after Engage, which puts the character on the ground and in "idle".
  m.state = Character::STATE_HOVER;
  m.anim.SetAnimation("hover");
  m.charAI.attackType = CharAI::ATTACK_SLASH;
  // The timer has not run out, so it is the "hover" pose that turns the slash into a flame run.
  m.charAI.attackFrame = 5;
  m.charAI.UpdateAttack(*m.GetDef(), kDt);
  const int type = m.charAI.attackType;
  // Either side may come up, so the rest of the test works from the side that was chosen. Both
  // ends of the run lie 2400 px from the target and 300 px above it: x -900 or 3900 for a target
  // at 1500.
  ASSERT_TRUE(type == CharAI::ATTACK_HOVER_LEFT_FLAME || type == CharAI::ATTACK_HOVER_RIGHT_FLAME);
  const float side = type == CharAI::ATTACK_HOVER_LEFT_FLAME ? -1.0f : 1.0f;
  EXPECT_EQ(m.charAI.hoverTarg, Vector2(1500 + side * 2400, 1024 - 300)) << "1000 px off: not raised";
  EXPECT_FLOAT_EQ(m.charAI.attackFrame, 10);

  // At the end of the run: breathe, then land on a spot near the target.
  m.loc = m.charAI.hoverTarg;
  // The dragon has just been placed at the end of its run, so a single step has to both breathe
  // and switch to landing.
  m.keys.Clear();
  m.charAI.UpdateAttack(*m.GetDef(), kDt);
  EXPECT_TRUE(m.keys.keyAttack);
  ASSERT_EQ(m.charAI.attackType, CharAI::ATTACK_HOVER_LAND);
  EXPECT_FLOAT_EQ(m.charAI.attackFrame, 30);
  const Vector2 spot = m.charAI.hoverTarg;
  EXPECT_FLOAT_EQ(spot.Y, 1024) << "on the floor";
  // The landing spot is drawn at random, at most nine cells of 64 px, or 576 px, to either side of
  // the target.
  EXPECT_LE(std::fabs(spot.X - 1500), 9 * 64);

  // (Out of its "hover" pose, which would start a new run.)
  m.anim.SetAnimation("fly");
  // Ten px off on both axes is near enough to count as arrived; the landing then puts the dragon
  // exactly on the spot.
  m.loc = spot + Vector2(10, -10);
  m.charAI.UpdateAttack(*m.GetDef(), kDt);
  EXPECT_EQ(m.loc, spot);
  EXPECT_EQ(m.state, Character::STATE_GROUND);
  EXPECT_EQ(m.anim.animName, "land");
  EXPECT_EQ(m.charAI.attackType, CharAI::ATTACK_IDLE);
}

TEST_F(AITest, AKnightOnGuardDefendsAgainstAChargeAndABossReachesForItsOffHand) {
  CharDef& d = CharDefMgr::State().charDefList[0];
  // Adds the charge pose to the hero's body. All three rows play it, so the knight's guard and the
  // hero's facing alone decide whether it defends.
  AddAnim(d, 83, "battack", {{20}, {20}});
  struct Case {
    const char* what;
    bool blockMode;
    bool heroFacesKnight;
    int type;
  } cases[] = {
      {"on guard, charged", true, true, CharAI::ATTACK_DEFEND},
      {"on guard, target faces away", true, false, CharAI::ATTACK_SPECIAL},
      {"off guard", false, true, CharAI::ATTACK_SPECIAL},
  };
  for (const Case& k : cases) {
    NewWorld();
    Character& m = Mon(MonsterDef::AI_KNIGHT, Vector2(1000, 1024));
    Character& hero = Hero(Vector2(800, 1024));
    Engage(m, hero);
    hero.face = k.heroFacesKnight ? Character::FACE_RIGHT : Character::FACE_LEFT;  // the knight is to its right
    hero.anim.SetAnimation("battack");
    m.charAI.blockMode = k.blockMode;
    m.charAI.blockFrame = 3;
    m.charAI.attackType = CharAI::ATTACK_SPECIAL;
    // A running timer: only the reaction to the charge may replace the special, and it does so
    // with a defence of one second.
    m.charAI.attackFrame = 5;
    m.charAI.UpdateAttack(*m.GetDef(), kDt);
    EXPECT_EQ(m.charAI.attackType, k.type) << k.what;
    if (k.type == CharAI::ATTACK_DEFEND) {
      EXPECT_FLOAT_EQ(m.charAI.attackFrame, 1) << k.what;
    }
  }

  // A boss idling more than 4 s after its last blow now and then uses its
  // off hand, and every blow turns it to the target.
  NewWorld();
  Character& boss = Mon(MonsterDef::AI_SOLDIER, Vector2(1000, 1024));
  Character& hero = Hero(Vector2(700, 1024));
  Engage(boss, hero);
  boss.boss = true;
  int offs = 0;
  for (int i = 0; i < 200; ++i) {
    // Type and both timers are put back on every turn, so the 200 steps are separate tries under
    // the same conditions: idle, and 5 s after the last blow, past the limit of 4.
    boss.charAI.attackType = CharAI::ATTACK_IDLE;
    boss.charAI.attackFrame = 50;
    boss.charAI.timeSinceAttack = 5;
    boss.keys.Clear();
    boss.charAI.UpdateAttack(*boss.GetDef(), kDt);
    if (!boss.keys.keyOff) continue;
    ++offs;
    EXPECT_FLOAT_EQ(boss.charAI.timeSinceAttack, 0);
    EXPECT_EQ(Pressed(boss.keys, false), "L");
  }
  // The bounds are wide because the off hand is a matter of chance: 6 to 44 uses in 200 tries, or
  // 3 to 22 in a hundred.
  EXPECT_GT(offs, 5);
  EXPECT_LT(offs, 45);
  boss.charAI.timeSinceAttack = 3;
  boss.keys.Clear();
  for (int i = 0; i < 100; ++i) boss.charAI.UpdateAttack(*boss.GetDef(), kDt);
  EXPECT_FALSE(boss.keys.keyOff) << "not within 4 s of its last blow";
}

TEST_F(AITest, AnEyeballShieldsItsAllyWhileCloseToItsPoint) {
  ParticleManager::Init();
  for (bool close : {true, false}) {
    NewWorld();
    Character& ally = Mon(MonsterDef::AI_SOLDIER, Vector2(1500, 1024));
    Character& eye = Mon(MonsterDef::AI_EYEBALL, Vector2(1700, 800));
    // The eyeball's target is the ally it protects, a monster of its own team, and not a foe.
    Engage(eye, ally);
    eye.state = Character::STATE_HOVER;
    eye.charAI.attackType = CharAI::ATTACK_HOVER_SHIELD;
    eye.charAI.hoverTarg = close ? Vector2(1700, 1600) : Vector2(1700, 2000);  // 800 / 1200 px away
    // One step takes the timer from 2.0083 to 1.9917, past 2.0, which is a multiple of 0.05.
    // Crossing such a mark is what emits the glow, so exactly one is expected.
    eye.charAI.attackFrame = 2.0f + 1.0f / 120;  // the next frame crosses a twentieth
    eye.charAI.UpdateAttack(*eye.GetDef(), kDt);
    EXPECT_EQ(ally.buffs.Active(20), close);
    int glows = 0;
    for (const Particle& p : ParticleManager::State().particleList[ParticleManager::FORE_ADD].particle)
      if (p.exists && p.type == ParticleCatalog::EYE_GLOW) ++glows;
    EXPECT_EQ(glows, close ? 1 : 0);
    EXPECT_EQ(eye.charAI.attackType, CharAI::ATTACK_HOVER_SHIELD) << "shielding, not yet at its point";
  }
}

// Runs the whole character update for 120 frames, two seconds, in place of single AI steps. The
// hero stands 400 px away, near enough to be noticed at the side, and the soldier has to wake,
// choose it and cover ground.
TEST_F(AITest, InTheWholeFrameASoldierWakesTurnsOnTheHeroAndClosesIn) {
  // The soldier's body gets a run start that leads into its run.
  CharDef& d = CharDefMgr::State().charDefList[1];
  // The soldier's body has a "run" but no start or end for it. The script in the second keyframe
  // leads from the start into the run, and from the end back to "idle".
  AddAnim(d, 20, "runstart", {{2}, {2, 0, {"setanim run"}}});
  AddAnim(d, 21, "runend", {{2}, {2, 0, {"setanim idle"}}});
  Character& m = Mon(MonsterDef::AI_SOLDIER, Vector2(1000, 1024));
  m.state = Character::STATE_GROUND;
  m.anim.SetAnimation("idle");
  Character& hero = Hero(Vector2(1400, 1024));
  for (int i = 0; i < 120; ++i) {
    CharMgr::Update(kDt, kDt);
    // Put back after every update so that whatever the frame did to the hero cannot change the
    // distance the soldier has to cover.
    hero.loc = Vector2(1400, 1024);  // holds still
  }
  EXPECT_TRUE(m.aggrod);
  EXPECT_EQ(m.charAI.alertMode, CharAI::ALERT_MODE_ACTIVE);
  EXPECT_EQ(m.charAI.job, CharAI::JOB_ATTACK);
  EXPECT_EQ(m.charAI.targetIdx, hero.ID);
  EXPECT_GT(m.loc.X, 1050) << "it ran toward the hero";
  EXPECT_LT(m.loc.X, 1400);
}

TEST_F(AITest, ABatBitesFleesAndIsGoneWhenItsEscapeRunsOut) {
  Character& bat = Mon(MonsterDef::AI_BAT, Vector2(1000, 900));
  Character& hero = Hero(Vector2(1000 + 45, 900));  // at the bite point (reach / 4 to its left)
  Engage(bat, hero);
  bat.state = Character::STATE_HOVER;
  bat.charAI.attackType = CharAI::ATTACK_HOVER_LEFT_BAT_BITE;
  bat.charAI.attackFrame = 5;
  bat.charAI.Update(kDt);
  // The bite and the change to escaping happen in the same step, so the attack key and the new
  // attack type are both there to be checked after one update.
  EXPECT_TRUE(bat.keys.keyAttack);
  EXPECT_EQ(bat.charAI.attackType, CharAI::ATTACK_HOVER_ESCAPE);
  EXPECT_FLOAT_EQ(bat.charAI.attackFrame, 10);
  // The escape point lies 2000 px to one side, whichever was drawn, and not lower than the bat.
  EXPECT_FLOAT_EQ(std::fabs(bat.charAI.hoverTarg.X - bat.loc.X), 2000);
  EXPECT_LE(bat.charAI.hoverTarg.Y, bat.loc.Y);

  // Keep the escape from turning back to a bite, and let it run out.
  bat.charAI.attackFrame = 0.01f;
  bat.charAI.Update(kDt);
  EXPECT_FALSE(bat.exists);
}

TEST_F(AITest, TheRuinGhostTurnsItsAxeIntoAKnightOnlyWhenThatKindExists) {
  // The order matters: the first pass adds the knight as the last kind, and the second takes it
  // away with pop_back. The other way round, pop_back would remove a kind that belongs to the
  // fixture.
  for (bool knightKnown : {true, false}) {
    if (knightKnown) {
      MonsterDef& rk = AddKind("ruinknight", 1, MonsterDef::TYPE_MONSTER, MonsterDef::AI_RUIN_KNIGHT);
      // An unusual value, so that finding it on the axe afterwards shows the stats were taken from
      // the new kind.
      rk.poise = 77;
    } else {
      world_.monsters.catalog.pop_back();
    }
    NewWorld();
    Character& axe = Mon(MonsterDef::AI_RUIN_AXE, Vector2(1500, 1024));
    // Kept from before the step, because the change into a knight works by replacing monsterIdx on
    // the same character.
    const int axeKind = axe.monsterIdx;
    // The offset puts the ghost right at the pick-up point, so a single step completes the
    // pick-up.
    Character& ghost = Mon(MonsterDef::AI_RUIN_GHOST, axe.loc + Vector2(-189.7242f, -91.20643f));  // axe faces right
    Engage(ghost, axe);
    ghost.charAI.attackType = CharAI::ATTACK_PICKUP_AXE;
    ghost.charAI.attackFrame = 5;
    ghost.charAI.UpdateAttack(*ghost.GetDef(), kDt);
    if (knightKnown) {
      EXPECT_EQ(axe.monsterIdx, world_.monsters.GetIdxFromString("ruinknight"));
      EXPECT_EQ(axe.state, Character::STATE_HOVER);
      EXPECT_FLOAT_EQ(axe.poise, 77);
      EXPECT_FLOAT_EQ(axe.charAI.attackFrame, 1);
      // Ghost and axe end up as one character: the axe lives on as the knight and the ghost is
      // removed. Without the knight kind neither changes.
      EXPECT_FALSE(ghost.exists);
    } else {
      EXPECT_EQ(axe.monsterIdx, axeKind) << "a missing kind leaves the axe as it was";
      EXPECT_TRUE(ghost.exists);
    }
  }
}

TEST_F(AITest, AlertModesDecayByKind) {
  using C = CharAI;
  struct Case {
    const char* what;
    bool npc, boss, shrine;
    int alert;
    int wantAlert;
    std::set<int> wantJobs;
    float jobLo, jobHi;
  } cases[] = {
      {"inactive monster: pace or idle", false, false, false, C::ALERT_MODE_INACTIVE, C::ALERT_MODE_INACTIVE,
       {C::JOB_PACE, C::JOB_IDLE}, 3, 10},
      {"inactive NPC idles", true, false, false, C::ALERT_MODE_INACTIVE, C::ALERT_MODE_INACTIVE, {C::JOB_IDLE}, 1, 1},
      {"inactive shrine character", true, false, true, C::ALERT_MODE_INACTIVE, C::ALERT_MODE_INACTIVE,
       {C::JOB_IVRENHOLD_SPOT}, 1, 1},
      {"suspicious runs out", false, false, false, C::ALERT_MODE_SUSPICIOUS, C::ALERT_MODE_INACTIVE, {C::JOB_IDLE}, 1,
       1},
      {"active runs out", false, false, false, C::ALERT_MODE_ACTIVE, C::ALERT_MODE_SUSPICIOUS, {C::JOB_PACE}, 1, 1},
      {"a boss never calms down", false, true, false, C::ALERT_MODE_ACTIVE, C::ALERT_MODE_ACTIVE, {C::JOB_ATTACK},
       -1, -1},
      {"active shrine character", true, false, true, C::ALERT_MODE_ACTIVE, C::ALERT_MODE_INACTIVE,
       {C::JOB_IVRENHOLD_SPOT}, -1, -1},
  };
  for (const Case& k : cases) {
    std::set<int> jobs;
    // Jobs are partly drawn at random, so each row is tried 40 times in new worlds and the jobs
    // that came up are collected.
    for (int i = 0; i < 40; ++i) {
      NewWorld();
      Character& m = k.npc ? Spawn("hero", Vector2(1000, 1024), -1, Character::TEAM_GOOD_GUYS)
                           : Mon(MonsterDef::AI_SOLDIER, Vector2(1000, 1024));
      m.boss = k.boss;
      if (k.shrine) m.ivrenholdIdx = 0;
      m.charAI.alertMode = k.alert;
      // Shorter than one frame, so the alert runs out in this step; a monster on active alert
      // falls back to suspicious, and a suspicious one to inactive.
      m.charAI.alertFrame = 0.001f;
      m.charAI.job = C::JOB_ATTACK;
      // Already run out, and also a mark: a timer that still holds -0.5 afterwards was not set by
      // the step.
      m.charAI.jobFrame = -0.5f;
      m.charAI.UpdateAlertMode(kDt);
      EXPECT_EQ(m.charAI.alertMode, k.wantAlert) << k.what;
      ASSERT_TRUE(k.wantJobs.count(m.charAI.job)) << k.what << " job " << m.charAI.job;
      jobs.insert(m.charAI.job);
      // A row with the range (-1, -1) expects the timer to be left alone. If it still holds -0.5
      // the check is skipped; a newly set positive time would fall outside the range and fail.
      if (k.jobLo != -1 || m.charAI.jobFrame != -0.5f) {
        EXPECT_GE(m.charAI.jobFrame, k.jobLo) << k.what;
        EXPECT_LE(m.charAI.jobFrame, k.jobHi) << k.what;
      }
    }
    // Equal sets mean that no other job came up and that each expected one did, so the inactive
    // monster must both pace and idle within its 40 tries.
    EXPECT_EQ(jobs, k.wantJobs) << k.what;
  }
}

// Adds the talking and praying animations to the hero's body, and one shrine at index 0 with its
// altar at x 1300. Characters belong to it through ivrenholdIdx; hired ones also hold one of its
// numbered places, while visitors hold none.
class ShrineAITest : public AITest {
 protected:
  void SetUp() override {
    // Runs first because the lines after it extend the hero's definition that the base setup
    // installs.
    AITest::SetUp();
    CharDef& d = CharDefMgr::State().charDefList[0];
    AddAnim(d, 80, "talkidle", {{2}, {2}});
    AddAnim(d, 81, "talkidleout", {{2}, {2}});
    AddAnim(d, 82, "shrine", {{2}, {2}});
    PlaceShrine();
  }
  // A row's world of its own, with the shrine in it again.
  void NewShrineWorld() {
    NewWorld();
    // Has to follow NewWorld, and also resets the shrine: the desecration timer and the hired
    // characters of the row before are gone with the old copy.
    PlaceShrine();
  }
  // The world's one shrine: cells 10..30 x 20..33, its altar at (1300, 1024).
  static void PlaceShrine() {
    Ivrenhold s;
    s.left = 10;
    // Both border cells belong to the shrine: cell 30 ends at 31 * 64 - 1 = 1983.
    s.right = 30;  // x 640 .. 1983
    s.top = 20;
    s.bottom = 33;
    s.loc = Vector2(1300, 1024);
    MapMgr::Shrines().ivrenholds[0] = s;
  }
  // Valid only once PlaceShrine has filled the entry. It refers to the stored shrine and not a
  // copy, so changes made through it are what the AI sees.
  static Ivrenhold& Shrine() { return *MapMgr::Shrines().ivrenholds[0]; }
  Character& ShrineChar(float x, int slot = -1) {
    Character& c = Spawn("hero", Vector2(x, 1024), -1, Character::TEAM_GOOD_GUYS);
    c.state = Character::STATE_GROUND;
    c.anim.SetAnimation("idle");
    c.ivrenholdIdx = 0;
    // Writing the character's ID into a place is what makes it a hired NPC; with the default slot
    // of -1 it stays a visitor.
    if (slot > -1) Shrine().ivrenholdChar[static_cast<size_t>(slot)].charIdx = c.ID;
    return c;
  }
};

// Place 1 has its spot at x 1050. From 1300 the character walks left, and from 1080 it is only 30
// px off and stays. Desecration replaces keeping the spot with attacking.
TEST_F(ShrineAITest, HiredNPCsKeepTheirSpotsAndDefendADesecratedShrine) {
  Area(10, 20, 30, 33, Map::LAYER_IVRENHOLD);
  struct Case {
    const char* what;
    float x;
    float desecration;
    int job;
    std::string keys;
  } cases[] = {
      {"far right of its spot (1050)", 1300, 0, CharAI::JOB_IVRENHOLD_SPOT, "L"},
      {"within 50 px of its spot", 1080, 0, CharAI::JOB_IVRENHOLD_SPOT, ""},
      {"desecration", 1300, 12, CharAI::JOB_ATTACK, ""},
  };
  for (const Case& k : cases) {
    NewShrineWorld();
    // Set after the new world is made, since placing the shrine again overwrites it.
    Shrine().desecrationFrame = k.desecration;
    Character& m = ShrineChar(k.x, 1);
    Character& hero = Hero(Vector2(1500, 1024));
    m.charAI.Update(kDt);
    EXPECT_TRUE(m.aggrod) << k.what;
    EXPECT_EQ(m.charAI.attackType, CharAI::ATTACK_IVREN_SPOT) << k.what;
    EXPECT_EQ(m.charAI.job, k.job) << k.what;
    EXPECT_EQ(Pressed(m.keys, false), k.keys) << k.what;
    if (k.desecration > 0) {
      EXPECT_EQ(m.charAI.alertMode, CharAI::ALERT_MODE_ACTIVE) << k.what;
      EXPECT_GE(m.charAI.alertFrame, 5) << k.what;
    }
    // The player in the shrine is a foe only while the shrine is desecrated.
    EXPECT_EQ(m.charAI.targetIdx, k.desecration > 0 ? hero.ID : -1) << k.what;
  }
}

// Follows one visitor from the walk to the merchant, through the talk, to its removal outside the
// shrine. The merchant at 1050 faces right, so the talking point is 1050 + 100 = 1150.
TEST_F(ShrineAITest, AVisitorTalksToAMerchantThenLeavesAndIsGonePastTheBound) {
  Character& merchant = ShrineChar(1050, 1);
  merchant.face = Character::FACE_RIGHT;  // talked to from 1150
  Character& v = ShrineChar(1400);
  v.charAI.Update(kDt);  // shrine job
  v.charAI.job = CharAI::JOB_IVRENHOLD_SPOT;
  v.charAI.attackType = CharAI::ATTACK_IVREN_MERCHANT_TALK;
  v.charAI.targetIdx = merchant.ID;
  // A tenth of a second is six frames, so the loop of ten steps below is long enough for the talk
  // to end.
  v.charAI.attackFrame = 0.1f;
  v.charAI.UpdateJob(*v.GetDef(), kDt);
  EXPECT_EQ(Pressed(v.keys, false), "L") << "walks to 100 px in front of the merchant";

  // Ten px from the talking point is near enough to stop. The visitor is made to face right first,
  // so that its turn to the merchant on the left can be seen.
  v.loc.X = 1160;
  v.face = Character::FACE_RIGHT;
  v.keys.Clear();
  v.charAI.UpdateJob(*v.GetDef(), kDt);
  EXPECT_EQ(Pressed(v.keys, false), "");
  EXPECT_EQ(v.anim.animName, "talkidle");
  EXPECT_EQ(v.face, Character::FACE_LEFT);
  for (int i = 0; i < 10 && v.charAI.attackType == CharAI::ATTACK_IVREN_MERCHANT_TALK; ++i)
    v.charAI.UpdateJob(*v.GetDef(), kDt);
  EXPECT_EQ(v.charAI.attackType, CharAI::ATTACK_IVREN_LEAVE);
  EXPECT_EQ(v.anim.animName, "talkidleout");

  // Leaving: away from the altar (1300), gone once outside cells 10..30.
  v.loc.X = 1900;
  // At 1900 it is right of the altar, so away means right, and it is still inside the shrine,
  // which ends at 1983. At 1990 it is past the border and is removed.
  v.keys.Clear();
  v.charAI.UpdateJob(*v.GetDef(), kDt);
  EXPECT_EQ(Pressed(v.keys, false), "R");
  EXPECT_TRUE(v.exists);
  v.loc.X = 1990;
  v.charAI.UpdateJob(*v.GetDef(), kDt);
  EXPECT_FALSE(v.exists);

  // A talk without a merchant turns into leaving.
  Character& w = ShrineChar(1400);
  w.charAI.job = CharAI::JOB_IVRENHOLD_SPOT;
  w.charAI.attackType = CharAI::ATTACK_IVREN_MERCHANT_TALK;
  w.charAI.targetIdx = -1;
  w.charAI.UpdateJob(*w.GetDef(), kDt);
  EXPECT_EQ(w.charAI.attackType, CharAI::ATTACK_IVREN_LEAVE);
}

TEST_F(ShrineAITest, NewVisitorsMostlyCallOnAMerchantOtherwisePrayAtTheAltar) {
  int talks = 0;
  for (int i = 0; i < 40; ++i) {
    NewShrineWorld();
    // All four places are filled before the visitor is spawned, so the hired characters get IDs 0
    // to 3 and the visitor 4. The check on targetIdx below relies on this.
    for (int s = 0; s < 4; ++s) ShrineChar(900 + 100.0f * s, s);
    Character& v = ShrineChar(1700);
    v.charAI.job = CharAI::JOB_IVRENHOLD_SPOT;
    v.charAI.attackType = CharAI::ATTACK_IDLE;
    v.charAI.UpdateJob(*v.GetDef(), kDt);
    if (v.charAI.attackType == CharAI::ATTACK_IVREN_MERCHANT_TALK) {
      ++talks;
      const int t = v.charAI.targetIdx;
      EXPECT_TRUE(t >= 0 && t < 4) << "one of the four hired NPCs";
      EXPECT_GE(v.charAI.attackFrame, 3);
      EXPECT_LT(v.charAI.attackFrame, 10);
    } else {
      EXPECT_EQ(v.charAI.attackType, CharAI::ATTACK_IVREN_FIND_ALTAR);
      EXPECT_EQ(Pressed(v.keys, false), "L") << "walks to the altar";
    }
  }
  // At least 32 of 40 visitors must go to a merchant, and at least one must choose the altar.
  EXPECT_GE(talks, 32);
  EXPECT_LT(talks, 40);

  // At the altar: the prayer, then leaving.
  NewShrineWorld();
  // 50 px from the altar is close enough to pray. The step starts the prayer pose and already sets
  // leaving as what comes next, so both are checked after one call.
  Character& p = ShrineChar(1350);
  p.charAI.job = CharAI::JOB_IVRENHOLD_SPOT;
  p.charAI.attackType = CharAI::ATTACK_IVREN_FIND_ALTAR;
  p.charAI.UpdateJob(*p.GetDef(), kDt);
  EXPECT_EQ(p.anim.animName, "shrine");
  EXPECT_EQ(p.charAI.attackType, CharAI::ATTACK_IVREN_LEAVE);
}

}  // namespace
}  // namespace chartest
