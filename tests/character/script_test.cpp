// The keyframe script commands added to the interpreter and the per-frame
// combo buffer.
#include <cmath>

#include "particles/BaseParticle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "tests/character/CharFixture.h"
#include "tests/support/Equip.h"

namespace chartest {
namespace {

// One frame at 60 per second. Several expected values below are multiples of it, such as 100 * kDt
// for the recovery that moving cuts short.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test a floor, three scripted hero animations and two ways to run a script: Frame
// plays the animation so its keyframes run their own lines, while Run executes a single line at
// once with no time passing.
class ScriptTest : public CharTest {
 protected:
  static constexpr float kFloorY = 1280;

  void SetUp() override {
    CharTest::SetUp();
    Paint(0, 40, 99, 41, Map::COL_FULL);
    // A swing that arms its combo at the end of keyframe 1.
    AddHeroAnim("swing", {{4}, {4, 0, {"setatkgoto 5"}}, {4}, {4}, {4}, {4}, {4}});
    // These two differ only in the command before the quake. One changes the animation and lets
    // the next line run, the other jumps to a keyframe and ends the script there.
    AddHeroAnim("shakeset", {{2}, {2, 0, {"setanim idle", "quake 5"}}, {2}});
    AddHeroAnim("shakegoto", {{2}, {2, 0, {"gotoframe 0", "quake 5"}}, {2}});
  }
  // Adds to the hero's definition, entry 0 of the list, in the first empty slot, so animations
  // already present keep their places. A failed assertion leaves only this helper, not the test
  // that called it.
  void AddHeroAnim(const char* name, std::initializer_list<Key> keys) {
    CharDef& d = CharDefMgr::State().charDefList[0];
    int slot = 0;
    while (d.animation[static_cast<size_t>(slot)]) ++slot;
    ASSERT_TRUE(AddAnim(d, slot, name, keys)) << name;
  }
  Character& StandingHero() {
    Character& h = Hero(Vector2(3000, kFloorY));
    // The stamina tests subtract from this 50, so changing it changes their expected results. It
    // is also high enough that armed attacks are not refused.
    h.stamina = 50;
    h.keys.Clear();
    return h;
  }
  // One frame of the animation player and the combo buffer.
  static void Frame(Character& c) {
    // The animation goes first so that a goto armed by a keyframe script in this frame is already
    // visible to UpdateGotos. Clearing the keys at the end makes a press last one frame; anything
    // later must come from the script's own buffer.
    c.anim.Update(kDt, false);
    c.script.UpdateGotos(&c, c.keys, kDt);
    c.keys.Clear();
  }
  static bool Run(Character& c, const char* line) {
    // The line goes into a keyframe of its own that belongs to no animation, so the character's
    // current keyframe changes only if the command itself changes it.
    KeyFrame k;
    EXPECT_TRUE(k.SetScript(0, line)) << line;
    return c.script.DoScript(k, &c);
  }
};

TEST_F(ScriptTest, APressBufferedBeforeArmingIsTakenOnTheFirstArmedFrame) {
  Character& h = StandingHero();
  h.anim.SetAnimation("swing");
  h.keys.keyAttack = true;  // pressed during keyframe 0, nothing armed yet
  // The press is seen while no goto is armed, so nothing jumps, but lastKey keeps it. The keys are
  // cleared right after.
  Frame(h);
  EXPECT_EQ(h.script.lastKey, CharScript::GOTOKEY_ATTACK);
  int frames = 0;
  // The key goes 0, 1 and then straight to 5, which ends the loop. Had the buffered press been
  // lost, the loop would stop at 2 and the check below would fail. The limit of 40 frames keeps a
  // stuck animation from hanging the test.
  while (h.anim.key < 2 && frames < 40) {
    Frame(h);
    ++frames;
  }
  EXPECT_EQ(h.anim.key, 5) << "taken on the frame keyframe 1's script armed it";
  EXPECT_EQ(h.update.lastAttackIdx, 0);
}

TEST_F(ScriptTest, TheLatestPressDecidesTheGotoKey) {
  struct Case {
    const char* what;
    bool attack, strong, down, up;
    int key;
  } cases[] = {
      {"attack and strong together: strong (light load)", true, true, false, false, CharScript::GOTOKEY_STRONGLIGHT},
      {"attack with down: upper", true, false, true, false, CharScript::GOTOKEY_UPPER},
      {"attack with up: lower", true, false, false, true, CharScript::GOTOKEY_LOWER},
      {"attack alone", true, false, false, false, CharScript::GOTOKEY_ATTACK},
  };
  // Only the buffer is updated and the animation does not advance, so no goto is armed and lastKey
  // alone shows the choice. With attack and strong both down, strong wins; a direction changes
  // only which attack key is recorded.
  for (const Case& k : cases) {
    Character& h = StandingHero();
    h.anim.SetAnimation("swing");
    h.keys.keyAttack = k.attack;
    h.keys.keyStrong = k.strong;
    h.keys.keyDown = k.down;
    h.keys.keyUp = k.up;
    h.script.UpdateGotos(&h, h.keys, kDt);
    EXPECT_EQ(h.script.lastKey, k.key) << k.what;
    // Frees the hero so the next case starts with a new one. The other loops in these tests end
    // the same way.
    h.exists = false;
  }
}

TEST_F(ScriptTest, ALightStrongPressUsesTheStrongSlotWhenOnlyItIsArmed) {
  Character& h = StandingHero();
  h.anim.SetAnimation("swing");
  // Arms only the strong attack. The animation is still at keyframe 0 and no time passes, so
  // reaching 4 can come only from this goto. The attack index of 1 marks it as strong, where the
  // light attack above recorded 0.
  ASSERT_TRUE(Run(h, "setstrongonlygoto 4"));
  h.keys.keyStrong = true;
  h.script.UpdateGotos(&h, h.keys, kDt);
  EXPECT_EQ(h.anim.key, 4);
  EXPECT_EQ(h.update.lastAttackIdx, 1);
}

TEST_F(ScriptTest, NegativeStaminaRefusesTheAttackButNotTheCancels) {
  struct Case {
    const char* what;
    bool jump, roll;
    int pending;
  } cases[] = {{"jump", true, false, CharKeys::PENDING_KEY_JUMP}, {"roll", false, true, CharKeys::PENDING_KEY_ROLL}};
  for (const Case& k : cases) {
    Character& h = StandingHero();
    h.anim.SetAnimation("swing");
    ASSERT_TRUE(Run(h, "setatkgoto 5"));
    // Set after arming, so the goto is in place and stamina alone is what refuses it. It stays at
    // -5 for the second half, where the jump or roll is still accepted.
    h.stamina = -5;
    h.keys.keyAttack = true;
    h.script.UpdateGotos(&h, h.keys, kDt);
    EXPECT_EQ(h.anim.key, 0) << "the attack is refused";
    h.keys.Clear();
    // Attack is pressed again together with the cancel, to show that a refused attack does not
    // block it.
    h.keys.keyAttack = true;
    h.keys.keyJump = k.jump;
    h.keys.keyRoll = k.roll;
    h.script.UpdateGotos(&h, h.keys, kDt);
    // The cancel drops the swing for idle and leaves the jump or roll in pendingKey, so the press
    // is handed on and not used up.
    EXPECT_EQ(h.anim.animName, "idle") << k.what;
    EXPECT_EQ(h.keys.pendingKey, k.pending) << k.what;
    h.exists = false;
  }
  // With stamina the armed attack is taken.
  Character& h = StandingHero();
  // The same arming and press as in the loop, but with the hero's usual 50 stamina. It shows that
  // the refusals above came from stamina and not from a goto that never worked.
  h.anim.SetAnimation("swing");
  ASSERT_TRUE(Run(h, "setatkgoto 5"));
  h.keys.keyAttack = true;
  h.script.UpdateGotos(&h, h.keys, kDt);
  EXPECT_EQ(h.anim.key, 5);
}

TEST_F(ScriptTest, SetanimLetsTheQuakeRunGotoframeStopsIt) {
  for (const char* name : {"shakeset", "shakegoto"}) {
    Character& h = StandingHero();
    Player* p = PlayerMgr::State().player[0];
    ASSERT_NE(p, nullptr);
    // The view is centred on the hero with 1000 units on each side, so the shake starts well
    // inside it.
    p->camMgr.scroll = h.loc;
    p->camMgr.tL = h.loc - Vector2(1000, 1000);
    p->camMgr.bR = h.loc + Vector2(1000, 1000);
    // Both passes use player 0's camera, so the first pass's 0.5 has to be cleared or the second
    // could not show that its quake never ran.
    p->camMgr.quake.quake = 0;
    h.anim.SetAnimation(name);
    // Twelve frames are enough to pass the scripted second keyframe. Only the animation is
    // updated, so nothing in this loop winds the shake down.
    for (int i = 0; i < 12; ++i) h.anim.Update(kDt, false);
    if (std::string(name) == "shakeset") EXPECT_NEAR(p->camMgr.quake.quake, 0.5f, 1e-4f) << name;
    else EXPECT_FLOAT_EQ(p->camMgr.quake.quake, 0) << name;
    h.exists = false;
  }
}

TEST_F(ScriptTest, IfdownedgotoFiresOncePerLife) {
  Character& s = Spawn("soldier", Vector2(3000, kFloorY));
  s.anim.SetAnimation("idle");
  // 60 and 40 lie on either side of half the soldier's health, so the first call must do nothing
  // and the second must jump.
  s.hp = 60;
  Run(s, "ifdownedgoto 1");
  EXPECT_EQ(s.anim.key, 0) << "not below half";
  s.hp = 40;
  Run(s, "ifdownedgoto 1");
  EXPECT_EQ(s.anim.key, 1);
  // Put back by hand so that a second jump would show. Health is still 40, so only the memory of
  // having been downed can hold it back.
  s.anim.key = 0;
  Run(s, "ifdownedgoto 1");
  EXPECT_EQ(s.anim.key, 0) << "only once";
  // A new life may be downed again.
  ASSERT_TRUE(s.Init("soldier", s.loc, Character::FACE_LEFT, -1, Character::TEAM_BAD_GUYS));
  s.anim.SetAnimation("idle");
  s.hp = 40;
  Run(s, "ifdownedgoto 1");
  EXPECT_EQ(s.anim.key, 1);
}

TEST_F(ScriptTest, FiveGrabberPressesReleaseTheVictimAndAnAnimationChangeRestartsTheCount) {
  Character& h = StandingHero();
  Character& v = Spawn("soldier", Vector2(3050, kFloorY));
  v.anim.SetAnimation("idle");
  h.grabbing = v.ID;
  v.grabbedBy = h.ID;
  // The keys belong to the grabber but the victim's script is updated: it finds the holder through
  // grabbedBy and counts that character's attack presses. The victim's own keys are passed in as
  // they are.
  auto press = [&](bool attack) {
    h.keys.Clear();
    h.keys.keyAttack = attack;
    v.script.UpdateGotos(&v, v.keys, kDt);
  };
  // Arms the release by naming the keyframe to jump to; -1 means that none is armed.
  v.script.mashThreshGoto = 1;
  for (int i = 0; i < 3; ++i) press(true);
  EXPECT_EQ(v.script.mashCount, 3);
  // A different animation clears both the count and the target. The three presses so far are lost,
  // so the second part needs a full five.
  v.anim.SetAnimation("die");
  EXPECT_EQ(v.script.mashCount, 0);
  EXPECT_EQ(v.script.mashThreshGoto, -1);

  v.anim.SetAnimation("idle");
  v.script.mashThreshGoto = 1;
  // Four presses with four empty frames between them leave the count at 4 and the victim at
  // keyframe 0. The next press is the fifth, which jumps to keyframe 1 and disarms the release.
  for (int i = 0; i < 4; ++i) {
    press(true);
    press(false);  // frames without a press do not count
  }
  EXPECT_EQ(v.anim.key, 0);
  press(true);
  EXPECT_EQ(v.anim.key, 1);
  EXPECT_EQ(v.script.mashThreshGoto, -1);
}

TEST_F(ScriptTest, StaminaCommandsBurnAndHold) {
  // The cost of a jump depends on the animation it starts from: 5 normally but 15 out of
  // blockjump, leaving 45 or 35 of the 50. A roll leaves 10 and a dodge 42.
  struct Case {
    const char* line;
    const char* anim;
    float burnt;
  } cases[] = {{"rollburn", "idle", 40}, {"dodgeburn", "idle", 8}, {"jumpburn", "idle", 5}, {"jumpburn", "blockjump", 15}};
  AddHeroAnim("blockjump", {{2}, {2}});
  for (const Case& k : cases) {
    Character& h = StandingHero();
    h.anim.SetAnimation(k.anim);
    // Cleared first so that the 1 read below must come from the command.
    h.staminaHold = 0;
    Run(h, k.line);
    EXPECT_FLOAT_EQ(h.stamina, 50 - k.burnt) << k.line << " in " << k.anim;
    EXPECT_FLOAT_EQ(h.staminaHold, 1) << k.line;
    h.exists = false;
  }
}

TEST_F(ScriptTest, GrabCommandsReleaseTheGrabber) {
  Character& h = StandingHero();
  Character& v = Spawn("soldier", Vector2(3050, kFloorY));
  v.face = Character::FACE_RIGHT;
  // Each command breaks the hold, so it is joined again from both sides before the next one.
  // Ethereal is switched off so that the check after showgrabber sees the command turn it on.
  auto grab = [&] {
    h.grabbing = v.ID;
    v.grabbedBy = h.ID;
    h.ethereal = false;
  };
  grab();
  // Deliberately 100 units away from where the hero stands, and the speed of 77 is just as
  // arbitrary, so that both the move to the last grounded place and the stop can be seen.
  h.update.lastGroundedLoc = Vector2(2900, kFloorY);
  h.traj.X = 77;
  Run(v, "showgrabber land");
  EXPECT_EQ(h.grabbing, -1);
  EXPECT_EQ(v.grabbedBy, -1);
  EXPECT_EQ(h.anim.animName, "land");
  EXPECT_EQ(h.loc, Vector2(2900, kFloorY));
  EXPECT_FLOAT_EQ(h.traj.X, 0);
  EXPECT_TRUE(h.ethereal);

  grab();
  Run(v, "blastgrabber fly");
  EXPECT_EQ(h.state, Character::STATE_AIR);
  // The victim was turned to face right at the start, and the grabber is thrown to that side and
  // upwards.
  EXPECT_EQ(h.traj, Vector2(1500, -500));
  EXPECT_EQ(v.grabbedBy, -1);

  grab();
  Kind("soldier").attack = 20;
  // Read here and not at the start, so the earlier commands cannot affect the sum. The argument is
  // a percentage of the kind's attack: 50% of 20 takes 10 health.
  const float hp = h.hp;
  Run(v, "dmggrabber 50");
  EXPECT_FLOAT_EQ(h.hp, hp - 10);

  // No grabber: nothing happens.
  v.grabbedBy = -1;
  h.traj = Vector2(5, 5);
  Run(v, "dropgrabber fly");
  EXPECT_EQ(h.traj, Vector2(5, 5));
}

TEST_F(ScriptTest, APlayedCueIsHeardByBlindMonstersOnlyFromPlayers) {
  Character& h = StandingHero();
  Run(h, "play sword");
  EXPECT_FLOAT_EQ(h.update.lastSndFrame, 10);
  // The sound is placed half the body height above the character's position, which is at its feet.
  EXPECT_EQ(h.update.lastSnd, h.loc - Vector2(0, Kind("hero").boxHeight / 2));
  Character& s = Spawn("soldier", Vector2(3050, kFloorY));
  Run(s, "play sword");
  EXPECT_FLOAT_EQ(s.update.lastSndFrame, 0);
}

}  // namespace
}  // namespace chartest

namespace chartest {
namespace {

TEST_F(ScriptTest, MovingCutsAnArmedRecoveryShortUnlessAReleaseGotoHolds) {
  for (bool release : {false, true}) {
    Character& h = StandingHero();
    h.anim.SetAnimation("swing");
    ASSERT_TRUE(Run(h, release ? "setrelgoto 6" : "setatkgoto 5"));
    h.keys.keyRightRun = true;
    h.keys.keyHoldX = release;  // the attack is still held: no release yet
    // Both passes press the same movement; only the armed goto differs. With an attack goto armed,
    // the recovery is pushed on by 100 * kDt, about 1.67, in this one call. With a release goto
    // armed and the button held, the frame stays put and the direction is remembered in
    // recentKeyMove.
    h.keys.keyMove = Vector2(1, 0);
    const float before = h.anim.frame;
    h.script.UpdateGotos(&h, h.keys, kDt);
    if (release) {
      EXPECT_FLOAT_EQ(h.anim.frame, before);
      EXPECT_EQ(h.keys.recentKeyMove, Vector2(1, 0));
    } else {
      EXPECT_NEAR(h.anim.frame - before, 100 * kDt, 1e-4f);
    }
    h.exists = false;
  }
}

TEST_F(ScriptTest, WarpLandsOnTheGroundNearTheTarget) {
  Character& h = StandingHero();
  Character& s = Spawn("soldier", Vector2(2000, kFloorY));
  s.charAI.targetIdx = h.ID;
  Run(s, "warp");
  EXPECT_FLOAT_EQ(s.loc.Y, kFloorY);
  // The soldier starts 1000 units away and may end at most 544 from the hero, so it must have
  // travelled at least 456. The exact landing place is left open.
  EXPECT_LE(std::fabs(s.loc.X - h.loc.X), 8 * 64 + 32);
  EXPECT_FLOAT_EQ(s.update.warpInFrame, 1);
  // Without a target nobody moves.
  Character& lone = Spawn("soldier", Vector2(1500, kFloorY));
  Run(lone, "skelewarp");
  EXPECT_EQ(lone.loc, Vector2(1500, kFloorY));
  EXPECT_FLOAT_EQ(lone.charAI.attackFrame, -1);
}

TEST_F(ScriptTest, ExebargeLaunchesAVictimThatCanBeLaunchedAndReleasesIt) {
  // Goes into the hero's animations only, which is why the launch pass uses a second hero as its
  // victim and the other pass a soldier.
  AddHeroAnim("jmid", {{2}, {2}});
  for (bool canLaunch : {false, true}) {
    Character& h = StandingHero();
    Character& v = canLaunch ? Hero(Vector2(3050, kFloorY)) : Spawn("soldier", Vector2(3050, kFloorY));
    // The second hero must not count as a player, so that it is treated as an ordinary victim.
    v.playerIdx = -1;
    h.face = Character::FACE_RIGHT;
    h.grabbingExe = v.ID;
    v.grabbedByExe = h.ID;
    const float hp = v.hp;
    Run(h, "exebarge");
    EXPECT_EQ(h.grabbingExe, -1);
    EXPECT_EQ(v.grabbedByExe, -1);
    EXPECT_FLOAT_EQ(v.hp, hp - 5);
    // The attacker's own push and the 5 damage are the same in both passes. Only the victim's
    // motion differs: thrown into the air at (1000, -100), or slid along at 1200.
    EXPECT_FLOAT_EQ(h.traj.X, 800);
    if (canLaunch) {
      EXPECT_EQ(v.anim.animName, "jmid");
      EXPECT_EQ(v.state, Character::STATE_AIR);
      EXPECT_EQ(v.traj, Vector2(1000, -100));
    } else {
      EXPECT_FLOAT_EQ(v.traj.X, 1200);
    }
    h.exists = v.exists = false;
  }
}

TEST_F(ScriptTest, GotooffStartsTheOffHandShotAndStops) {
  AddHeroAnim("xcrossbow", {{2}, {2}});
  Character& h = StandingHero();
  h.anim.SetAnimation("swing");
  KeyFrame k;
  // Two lines in one keyframe show whether the script goes on: ending in idle means the second
  // line ran, ending in xcrossbow means gotooff stopped the script before it.
  ASSERT_TRUE(k.SetScript(0, "gotooff"));
  ASSERT_TRUE(k.SetScript(1, "setanim idle"));
  // No off-hand weapon: nothing, and the next line runs.
  h.script.DoScript(k, &h);
  EXPECT_EQ(h.anim.animName, "idle");
  h.anim.SetAnimation("swing");
  h.equipment.loadout[0][CharEquipment::LOADOUT_SHIELD].catalogIdx =
      CharEquipment::LOADOUT_OFFHAND_WEAP_IDX + LootDef::WEAP_TYPE_BOW;  // "w8"
  h.script.DoScript(k, &h);
  EXPECT_EQ(h.anim.animName, "xcrossbow");
  // The new animation is left just before its first keyframe, and the shot is recorded with index
  // 1, as strong attacks are.
  EXPECT_EQ(h.anim.key, -1);
  EXPECT_EQ(h.update.lastAttackIdx, 1);
}

TEST_F(ScriptTest, AnArmedAttackNeedsTheAmmunitionOfItsOwnSlot) {
  // A bow with arrows for the light shot and nothing for the strong one.
  Character& h = StandingHero();
  Player& p = *PlayerMgr::State().player[0];
  auto& loadout = h.equipment.loadout[0];
  loadout[CharEquipment::LOADOUT_WEAPON] = EquippedLoot{LootDef::WEAP_TYPE_BOW, LootCatalog::CATEGORY_WEAPON, -1};
  // The helper makes fatal assertions of its own, which would otherwise end only the helper and
  // let the test run on without arrows.
  ASSERT_NO_FATAL_FAILURE(
      equip::Equip(p, loadout[CharEquipment::LOADOUT_SHIELD], LootCatalog::CATEGORY_CONSUMABLE, 0, 10));
  p.playerInv.inventory[static_cast<size_t>(loadout[CharEquipment::LOADOUT_SHIELD].invIdx)].name = "arrow";
  struct Case {
    bool strong;
    int key;  // where the swing is afterwards
  } cases[] = {{true, 1}, {false, 5}};
  for (const Case& k : cases) {
    h.anim.SetAnimation("swing", true, true);
    while (h.anim.key < 2) Frame(h);  // past the arming keyframe
    // The swing's one command arms the strong attack too. Checking that first proves that the
    // strong press is refused for want of arrows and not because nothing was armed.
    ASSERT_EQ(h.script.gotos[CharScript::GOTOKEY_STRONG], 5);
    const int key = h.anim.key;
    h.keys.keyAttack = !k.strong;
    h.keys.keyStrong = k.strong;
    h.script.UpdateGotos(&h, h.keys, kDt);
    h.keys.Clear();
    EXPECT_EQ(h.anim.key, k.strong ? key : k.key) << (k.strong ? "strong: no arrows in its slot" : "light");
  }
}

// Keeps what a spawn asked for (these effects' own behaviours live in the
// effect library).
class Keeper : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    // The base runs first and the requested values are written over whatever it set, so a test can
    // later find the particle by its flags or owner.
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
    p.loc = loc;
    p.flags = flags;
    p.owner = owner;
    p.frame = 10;
  }
};

// Commands that reach the world, the particles, the inventory and shrines.
class ScriptWorldTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ParticleCatalog::Init();
    ParticleManager::Init();
    // Must follow the catalogue's Init, which would overwrite these entries. The catalogue holds
    // the address of a member, so they are valid only as long as this fixture lives.
    for (int t : {ParticleCatalog::HANG_IDEA, ParticleCatalog::MAGIC_AURA, ParticleCatalog::HEAL_AURA})
      ParticleCatalog::State().particle[static_cast<size_t>(t)] = &keeper_;
  }
  // Live particles of `type` in `pool`.
  static int Live(int pool, int type, int flags = -999) {
    // A flags argument of -999 means any flags. It is a number no test here uses as a real flag,
    // unlike small values such as a character ID.
    int n = 0;
    for (const Particle& q : ParticleManager::State().particleList[static_cast<size_t>(pool)].particle)
      if (q.exists && q.type == type && (flags == -999 || q.flags == flags)) ++n;
    return n;
  }
  int AddLoot(int category, const std::string& name, int type = 0, int flags = 0) {
    AddLootDef(category, name, type, flags);
    // The new definition is taken to be the last of its category, and its index is what the
    // equipment slots store as catalogIdx.
    return static_cast<int>(world_.loot.category[static_cast<size_t>(category)].loot.size()) - 1;
  }
  void AddTo1(const char* name) {
    // Definition 1 is the soldier's, so this gives victims the animations that a hero's command
    // puts them into.
    CharDef& d = CharDefMgr::State().charDefList[1];
    int slot = 0;
    while (d.animation[static_cast<size_t>(slot)]) ++slot;
    AddAnim(d, slot, name, {{2}, {2}});
  }
  Keeper keeper_;
};

TEST_F(ScriptWorldTest, PoisongrabberPoisonsTheHolderByTheKindsAttack) {
  Kind("soldier").attack = 20;
  Character& h = StandingHero();
  Character& v = Spawn("soldier", Vector2(3050, kFloorY));
  v.grabbedBy = h.ID;
  h.grabbing = v.ID;
  Run(v, "poisongrabber 50");
  const CharBuff& poison = h.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON];
  // Half of the soldier's attack of 20. The later command from a soldier nobody holds must leave
  // this total at 10, not add to it.
  EXPECT_FLOAT_EQ(poison.totalVal, 10);
  EXPECT_FLOAT_EQ(poison.buildup, 1);
  // Without a holder nothing happens.
  Character& free = Spawn("soldier", Vector2(3500, kFloorY));
  Run(free, "poisongrabber 50");
  EXPECT_FLOAT_EQ(h.buffs.charbuffs[CharBuffs::CHAR_DEBUFF_POISON].totalVal, 10);
}

TEST_F(ScriptWorldTest, StarthangPutsOneNooseOverEachTarget) {
  Character& h = StandingHero();
  Character& h2 = Spawn("soldier", Vector2(3600, kFloorY));
  Character& hangman = Spawn("soldier", Vector2(3300, kFloorY));
  hangman.charAI.targetIdx = h.ID;
  Run(hangman, "starthang");
  // Repeated on purpose. The noose carries its target's ID in its flags, so the second call finds
  // one already over the hero and adds none. A new target gets its own, making two, and having no
  // target adds nothing.
  Run(hangman, "starthang");
  EXPECT_EQ(Live(ParticleManager::FORE_ADD, ParticleCatalog::HANG_IDEA, h.ID), 1);
  hangman.charAI.targetIdx = h2.ID;
  Run(hangman, "starthang");
  EXPECT_EQ(Live(ParticleManager::FORE_ADD, ParticleCatalog::HANG_IDEA), 2);
  hangman.charAI.targetIdx = -1;
  Run(hangman, "starthang");
  EXPECT_EQ(Live(ParticleManager::FORE_ADD, ParticleCatalog::HANG_IDEA), 2);
}

TEST_F(ScriptWorldTest, ChestsAndSwitchesGiveTheirFlagToTheMainPlayer) {
  for (const char* line : {"openchest", "activateswitch"}) {
    Character& box = Spawn(line[0] == 'o' ? "chest" : "switch", Vector2(3000, kFloorY));
    // The flag differs for each command, so the switch cannot pass on the flag that the chest
    // already gave.
    box.flag = std::string("flag_") + line;
    box.drops = {"potion"};
    Run(box, line);
    EXPECT_TRUE(PlayerMgr::State().player[0]->GetFlag(box.flag)) << line;
    box.exists = false;
  }
}

TEST_F(ScriptWorldTest, StartchantRaisesTheAuraOfTheIncantationsKind) {
  // Spell types 1 and 3 raise the magic aura and 5 the healing one, while 2 raises none. The last
  // case repeats type 5 with the other row in use and gets nothing, so the row matters as well as
  // the spell.
  struct Case {
    int useRow, spellType;
    int aura;  // -1 none
  } cases[] = {{1, 1, ParticleCatalog::MAGIC_AURA},
               {1, 3, ParticleCatalog::MAGIC_AURA},
               {1, 5, ParticleCatalog::HEAL_AURA},
               {1, 2, -1},
               {0, 5, -1}};
  for (const Case& k : cases) {
    // A new world for each case, or auras from earlier ones would still be counted. The spell is
    // defined after it so that it belongs to the world in use, and its flags value of 3 is what
    // the aura is searched by.
    NewWorld();
    const int spell = AddLoot(LootCatalog::CATEGORY_MAGIC, "chant", k.spellType, 3);
    Character& h = StandingHero();
    h.equipment.useUseRow = k.useRow;
    h.equipment.useIncantation = 2;
    h.equipment.incantation[2] = EquippedLoot{spell, LootCatalog::CATEGORY_MAGIC, 0};
    Run(h, "startchant");
    const int magic = Live(ParticleManager::BACK_ADD, ParticleCatalog::MAGIC_AURA, 3);
    const int heal = Live(ParticleManager::BACK_ADD, ParticleCatalog::HEAL_AURA, 3);
    EXPECT_EQ(magic, k.aura == ParticleCatalog::MAGIC_AURA ? 1 : 0) << k.useRow << "/" << k.spellType;
    EXPECT_EQ(heal, k.aura == ParticleCatalog::HEAL_AURA ? 1 : 0) << k.useRow << "/" << k.spellType;
  }
}

TEST_F(ScriptWorldTest, ImpaleResolvesItsHitAtOnce) {
  AddTo1("impaled");
  AddTo1("crushedin");
  for (const char* line : {"impale", "crushin"}) {
    Character& h = StandingHero();
    Character& v = Spawn("soldier", Vector2(3070, kFloorY));
    h.grabbingExe = v.ID;
    v.grabbedByExe = h.ID;
    Run(h, line);
    EXPECT_EQ(v.anim.animName, line[0] == 'i' ? "impaled" : "crushedin") << line;
    // The command spawns its hit and settles it within the same call, so none may be left alive to
    // strike again in a later frame.
    EXPECT_EQ(Live(ParticleManager::FORE_ADD, ParticleCatalog::HIT), 0) << line << ": the hit does not linger";
    EXPECT_EQ(h.draw.weaponGore, 10) << line;
    h.exists = v.exists = false;
  }
}

TEST_F(ScriptWorldTest, ForcenamelessDressesThePlayerInWhatTheInventoryCanHold) {
  for (const char* n : {"nameless_armor", "nameless_gloves", "nameless_boots", "nameless_helm"})
    AddLoot(LootCatalog::CATEGORY_ARMOR, n);
  Character& h = StandingHero();
  Player& p = *PlayerMgr::State().player[0];
  // The armour is already carried in slot 5; the rest is created.
  InvLoot& carried = p.playerInv.inventory[5];
  carried.name = "nameless_armor";
  carried.category = LootCatalog::CATEGORY_ARMOR;
  carried.catalogIdx = 1;
  carried.count = 1;
  // An inventory index of 9 serves as a marker: if the command dressed the hero in the new helm,
  // this number would change.
  h.equipment.helm = EquippedLoot{0, LootCatalog::CATEGORY_ARMOR, 9};
  Run(h, "forcenameless");
  EXPECT_EQ(h.draw.specialCosmeticMode, 4);
  EXPECT_EQ(h.equipment.armor.invIdx, 5) << "the carried piece, not a copy";
  // Both halves of each slot must agree: the inventory entry it points to has to hold the very
  // item the slot says is worn, and exactly one of it.
  for (const EquippedLoot* slot : {&h.equipment.armor, &h.equipment.gloves, &h.equipment.boots}) {
    ASSERT_GE(slot->invIdx, 0);
    const InvLoot& item = p.playerInv.inventory[static_cast<size_t>(slot->invIdx)];
    EXPECT_EQ(item.catalogIdx, slot->catalogIdx);
    EXPECT_EQ(item.count, 1);
  }
  EXPECT_EQ(h.equipment.helm.invIdx, 9) << "the helm only goes into the inventory";
  int helms = 0;
  for (const InvLoot& item : p.playerInv.inventory) helms += item.name == "nameless_helm" ? 1 : 0;
  EXPECT_EQ(helms, 1);

  // A full inventory: the slots keep what they wore instead of pointing at
  // an entry that holds nothing.
  for (InvLoot& item : p.playerInv.inventory) {
    item.name = "rock";
    item.category = LootCatalog::CATEGORY_MATERIALS;
    item.catalogIdx = 0;
    item.count = 1;
  }
  // 700 is another marker. If it is still there afterwards, the slot was left alone when no room
  // was found for the new gloves.
  h.equipment.gloves = EquippedLoot{0, LootCatalog::CATEGORY_ARMOR, 700};
  Run(h, "forcenameless");
  EXPECT_EQ(h.equipment.gloves.invIdx, 700);
  EXPECT_EQ(h.equipment.gloves.catalogIdx, 0);
  // Not for monsters.
  Character& m = Spawn("soldier", Vector2(3500, kFloorY));
  Run(m, "forcenameless");
  EXPECT_EQ(m.draw.specialCosmeticMode, 0);
}

TEST_F(ScriptWorldTest, LightcandleClaimsTheShrineForTheHighestCreed) {
  // The bounds enclose the spot where StandingHero puts the hero, so this is the shrine the candle
  // is lit at. Its own creed of 4 differs from the creeds used below, so it cannot be mistaken for
  // the result.
  Ivrenhold shrine;
  shrine.left = 40;
  shrine.right = 60;
  shrine.top = 30;
  shrine.bottom = 40;
  shrine.creed = 4;
  MapMgr::Shrines().ivrenholds[3] = shrine;
  Character& h = StandingHero();
  Player& p = *PlayerMgr::State().player[0];
  p.ivrenholdCreed[3] = -1;
  Run(h, "lightcandle");
  EXPECT_EQ(p.ivrenholdCreed[3], -1) << "no creed: no claim";
  // The highest level of all, and still higher than the level 1 given next, so the later claim
  // also shows that this creed is passed over and does not merely lose a tie.
  p.creedLevel[7] = 3;  // the fools never claim
  Run(h, "lightcandle");
  EXPECT_EQ(p.ivrenholdCreed[3], -1);
  p.creedLevel[2] = 1;
  Run(h, "lightcandle");
  // The value stored is the index of the creed, 2, not its level, which is 1.
  EXPECT_EQ(p.ivrenholdCreed[3], 2) << "claimed for the hero's creed";
}

TEST_F(ScriptWorldTest, RapidSpellsPourOutFasterWhileReleaseIsArmed) {
  // The keyframes are long, so the extra time moves the frame on without crossing into the next
  // keyframe.
  AddHeroAnim("wand", {{40}, {40}});
  const int fast = AddLoot(LootCatalog::CATEGORY_MAGIC, "rapid", 1, 29);
  const int slow = AddLoot(LootCatalog::CATEGORY_MAGIC, "bolt", 1, 3);
  // Both conditions are needed: the rapid spell with a release armed gains 50 * kDt, about 0.83 in
  // one call, while an ordinary spell or an unarmed release gains nothing.
  struct Case {
    int spell;
    bool release;
    float extra;
  } cases[] = {{fast, true, 50 * kDt}, {slow, true, 0}, {fast, false, 0}};
  for (const Case& k : cases) {
    Character& h = StandingHero();
    h.anim.SetAnimation("wand");
    h.update.lastAttackIdx = 0;
    h.equipment.loadout[0][CharEquipment::LOADOUT_SHIELD] = EquippedLoot{k.spell, LootCatalog::CATEGORY_MAGIC, -1};
    if (k.release) h.script.gotos[CharScript::GOTOKEY_RELEASE] = 1;
    h.keys.keyHoldX = true;  // still held: the release is not taken
    const float before = h.anim.frame;
    h.script.UpdateGotos(&h, h.keys, kDt);
    EXPECT_NEAR(h.anim.frame - before, k.extra, 1e-5f) << k.spell << " " << k.release;
    h.exists = false;
  }
}

}  // namespace
}  // namespace chartest
