// Hit resolution: friend or foe, once per swing, block, parry and
// reflection, damage by kind, poise and launches, hit-stop, death
// bookkeeping and the breakables.
#include <cmath>

#include "base/GameState.h"
#include "character/CharBuffs.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "tests/particles/hit_fixture.h"

namespace hittest {
namespace {

// Both points are shared by nearly all tests, so attacker, default victim and blow keep one
// geometry. The victim defaults to X 1100, between the blow at 1040 and the tip of the sweep at
// 1160. Moving either constant changes who is reached, and also the count of sampled points in the
// breakables test.
constexpr Vector2 kAttacker(1000, 1000);
// A blow 40 px ahead of an attacker facing right at kAttacker, its sweep
// reaching to X 1160.
constexpr Vector2 kBlowAt(1040, 940);

class HitManagerTest : public HitTest {
 protected:
  // An attacker of the bad guys facing right at kAttacker.
  Character& Monster() { return Body("soldier", kAttacker, Character::TEAM_BAD_GUYS, Character::FACE_RIGHT); }
  // A victim of the good guys (AI) facing the attacker.
  Character& Victim(float x = 1100) { return Body("soldier", Vector2(x, 1000), Character::TEAM_GOOD_GUYS); }

  // Counts the live gold in the additive foreground list. A slot's type means nothing unless
  // exists is set, so both are tested.
  int GoldPieces() const {
    int n = 0;
    for (const Particle& p : ParticleManager::State().particleList[ParticleManager::FORE_ADD].particle)
      if (p.exists && p.type == PC::GOLD) ++n;
    return n;
  }
  // Looks the kind up with find, so a kind that has no entry in the player's records reads as 0
  // kills and the lookup adds nothing to the map.
  int Kills(const std::string& kind) const {
    const auto& b = PlayerMgr::GetMainPlayer()->playerBeasts.playerBeast;
    auto it = b.find(kind);
    return it == b.end() ? 0 : it->second.kills;
  }
};

// A sword slash from a pose's trigger point travels through the pools into
// the resolution.
TEST_F(HitManagerTest, ASlashFromAFrameTriggerStrikesThroughThePools) {
  CharDef& def = CharDefMgr::State().charDefList[1];
  chartest::AddPose(def, 50, T::TRIGGER_SLASH_SWORD);
  // The offset is taken from the pose's own origin and may land on either side of the attacker
  // once facing is applied. That is why a victim stands on each side, and why the test accepts a
  // strike on either one.
  def.frame[50]->part[1].location = Vector2(-40, -60);
  Character& m = Monster();
  Character& left = Victim(960);
  Character& right = Victim(1040);
  // UpdateTrigs only puts the slash into the pools. Nothing is struck until UpdateParticles runs,
  // so the two calls must stay in this order.
  m.trigs.UpdateTrigs(m.loc, 1, m.face, 50, &m, m.ID, 1.0f / 60, 1.0f / 60);
  ParticleManager::UpdateParticles();
  EXPECT_TRUE(left.hp < 100 || right.hp < 100);
  // Ties the swing's victim list to the damage: one entry for each victim that lost health, none
  // for one that was missed.
  EXPECT_EQ(m.update.hitSwipeCount, (left.hp < 100 ? 1 : 0) + (right.hp < 100 ? 1 : 0));
}

// The first argument of GetSameTeam is the one being struck and the second is the striker. The
// relation is not symmetric, as traps and shrine people show, so swapping the arguments asks a
// different question.
TEST_F(HitManagerTest, FriendOrFoeFollowsShrinesNpcsTrapsAndPlayerVersusPlayer) {
  MonsterDef& trapKind = AddKind("trap", 1, MonsterDef::TYPE_TRAP);
  trapKind.boxWidth = trapKind.boxHeight = 60;
  Character& hero = Player0(Vector2(500, 1000));
  Character& hero2 = Spawn("hero", Vector2(600, 1000), 1, Character::TEAM_GOOD_GUYS);
  Character& bad = Foe(Vector2(700, 1000));
  Character& bad2 = Foe(Vector2(800, 1000));
  Character& goodMonster = Victim(900);
  Character& npc = Body("hero", Vector2(1000, 1000), Character::TEAM_GOOD_GUYS);
  Character& trap = Body("trap", Vector2(1100, 1000), Character::TEAM_BAD_GUYS);
  Character& trap2 = Body("trap", Vector2(1200, 1000), Character::TEAM_BAD_GUYS);
  Character& boss = Foe(Vector2(1300, 1000));
  boss.boss = true;

  IvrenholdMgr& shrines = MapMgr::Shrines();
  // The shrine slot is empty until emplace, and the priest below belongs to it purely through
  // ivrenholdIdx 0. The shrine must exist before the comparisons, because its desecrationFrame
  // decides whether the priest is still a friend of the player.
  shrines.ivrenholds[0].emplace();
  Character& priest = Victim(1400);
  priest.ivrenholdIdx = 0;

  auto same = [](const Character& c, const Character& o) { return HitManager::GetSameTeam(c, o); };
  EXPECT_FALSE(same(bad, hero));
  EXPECT_TRUE(same(bad2, bad));
  EXPECT_TRUE(same(npc, bad)) << "an NPC out of fight mode is nobody's foe";
  npc.npcFightMode = true;
  EXPECT_FALSE(same(npc, bad));
  EXPECT_FALSE(same(goodMonster, trap)) << "traps hurt everything";
  EXPECT_FALSE(same(bad, trap)) << "even their own team";
  EXPECT_TRUE(same(trap2, trap));
  EXPECT_TRUE(same(boss, trap));
  EXPECT_TRUE(same(hero2, hero));
  EXPECT_TRUE(same(priest, hero)) << "a shrine's people are the player's friends";
  shrines.ivrenholds[0]->desecrationFrame = 1;
  EXPECT_FALSE(same(priest, hero)) << "until the shrine is desecrated";
  EXPECT_FALSE(same(hero, priest)) << "and then they fight back (the priest is not registered there)";

  // The mode is global state, so it is switched off again before the checks on ownerless particles
  // that follow.
  GameState::State().pvpMode = true;
  EXPECT_FALSE(same(hero2, hero));
  GameState::State().pvpMode = false;

  // A particle whose owner index leads to no character, here -1 and then 200, counts as hostile to
  // everybody it is compared with. The first hero is used merely to build it, and the owner is
  // overwritten afterwards.
  Particle stray = Blow(T::TRIGGER_SLASH_SWORD, hero, Vector2(500, 940));
  stray.owner = -1;
  EXPECT_FALSE(HitManager::GetSameTeam(bad, stray));
  stray.owner = 200;
  EXPECT_FALSE(HitManager::GetSameTeam(bad, stray));
}

TEST_F(HitManagerTest, FriendsAreNeverStruckButPlayersAreInPlayerVersusPlayer) {
  Character& hero = Player0(kAttacker);
  hero.face = Character::FACE_RIGHT;
  Character& ally = Victim();
  Character& hero2 = Spawn("hero", Vector2(1120, 1000), 1, Character::TEAM_GOOD_GUYS);
  Ready(hero2);

  Particle p = Blow(T::TRIGGER_SLASH_SWORD, hero, kBlowAt);
  EXPECT_FALSE(HitManager::CheckHit(p));
  // etherealFrame is the witness of a strike here: a blow that lands sets it above 0 on the
  // victim, so 0 means the victim was never touched, not just that it lost no health.
  EXPECT_EQ(ally.etherealFrame, 0);
  EXPECT_EQ(hero2.etherealFrame, 0);

  GameState::State().pvpMode = true;
  // No ResetSwipes is needed before this second blow. The first one struck nobody, so it entered
  // nobody in the hero's victim list. The AI ally stays protected in this mode, since the mode
  // sets players against each other.
  Particle q = Blow(T::TRIGGER_SLASH_SWORD, hero, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(q));
  EXPECT_GT(hero2.etherealFrame, 0) << "the other player was struck";
  EXPECT_EQ(ally.etherealFrame, 0);
}

// Two separate guards stop a double hit. The victim's etherealFrame covers the short time after a
// blow, and the attacker's swipe list covers the rest of the swing. The test clears the first and
// then the second to show that each matters: a light slash takes 10, so health goes 100, 90, still
// 90, then 80.
TEST_F(HitManagerTest, OneBlowStrikesEveryFoeItTouchesOncePerSwing) {
  Character& m = Monster();
  Character& a = Victim(1050);
  Character& b = Victim(1100);
  Character& c = Victim(1150);

  Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(p));
  for (Character* v : {&a, &b, &c}) EXPECT_FLOAT_EQ(v->hp, 90) << "slot " << v->ID;
  EXPECT_EQ(m.update.hitSwipeCount, 3);

  // Another particle of the same swing, after the short invulnerability.
  ClearEthereal({&a, &b, &c});
  Particle again = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_FALSE(HitManager::CheckHit(again));
  for (Character* v : {&a, &b, &c}) EXPECT_FLOAT_EQ(v->hp, 90);

  // A new swing strikes them again.
  m.update.ResetSwipes();
  Particle next = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(next));
  for (Character* v : {&a, &b, &c}) EXPECT_FLOAT_EQ(v->hp, 80);
}

// The swipe list of one swing holds 8 victims. Nine stand at X 1060 to 1140 in steps of 10, all
// inside the sweep, so the list is what spares the ninth and not the distance.
TEST_F(HitManagerTest, ANinthVictimOfOneSwingIsNeverStruck) {
  Character& m = Monster();
  std::vector<Character*> crowd;
  for (int i = 0; i < 9; ++i) crowd.push_back(&Victim(1060 + 10.0f * static_cast<float>(i)));

  Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(p));
  int struck = 0;
  for (Character* v : crowd) struck += v->hp < 100 ? 1 : 0;
  EXPECT_EQ(struck, 8);
  EXPECT_EQ(m.update.hitSwipeCount, 8);

  // Every later particle of the swing finds the list full: nobody is struck
  // twice, the ninth not at all.
  for (int k = 0; k < 3; ++k) {
    // With the invulnerability cleared on everybody, the full list alone has to refuse these
    // blows. If a full list let strikes through without recording them, victims would drop to 80
    // and fail the check after the loop.
    for (Character* v : crowd) v->etherealFrame = 0;
    Particle again = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
    EXPECT_FALSE(HitManager::CheckHit(again));
  }
  for (Character* v : crowd) EXPECT_TRUE(v->hp == 90 || v->hp == 100) << "slot " << v->ID << " hp " << v->hp;
}

TEST_F(HitManagerTest, ABlockHoldsCostsStaminaAndBreaksBelowZero) {
  MonsterDef& kind = Kind("soldier");
  kind.blockDmgReduce = 100;  // the guard stops all physical damage
  kind.blockMagReduce = 100;  // and the bladed part of it
  kind.blockReduce = 0;       // and lets all poise damage through to stamina
  // Attacker and victim are both of this kind, so one definition sets the guard of the one and the
  // poise damage of the other. A low value leaves the first blow well inside the stamina bar.
  kind.poiseAttack = 20;
  Character& m = Monster();
  Character& v = Victim();
  // Puts the victim back in a full guard before each blow. Ready refills the bars and clears
  // etherealFrame, and then both the key and the block animation are set. It resets the victim's
  // own swipe list but not the attacker's, so the later blows still need m.update.ResetSwipes.
  auto block = [&v]() {
    Ready(v);
    v.keys.keyBlock = true;
    v.anim.SetAnimation("block", true, false);
  };
  const float maxSP = v.stats.GetMaxSP();

  // A held block against a greatsword slash: no health lost, stamina spent
  // (poise damage x 2), a heavy knock-back.
  block();
  Particle p = Blow(T::TRIGGER_SLASH_GREATSWORD, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(p));
  EXPECT_FLOAT_EQ(v.hp, 100);
  EXPECT_FLOAT_EQ(v.stamina, maxSP - 2 * m.stats.GetAttackPoiseDamage(p));
  EXPECT_EQ(v.anim.animName, "bblockabs");
  EXPECT_GT(v.traj.X, 0) << "knocked away from the attacker";

  // Stamina driven below 0 breaks the guard but the block still holds.
  block();
  m.update.ResetSwipes();
  Particle q = Blow(T::TRIGGER_SLASH_GREATSWORD, m, kBlowAt);
  // Leaves the victim one point short of the cost. If the blow costs C, stamina goes from C - 1 to
  // exactly -1: enough to break the guard, yet far from the negative full bar that the last blow
  // goes beyond.
  v.stamina = 2 * m.stats.GetAttackPoiseDamage(q) - 1;
  HitManager::CheckHit(q);
  EXPECT_LT(v.stamina, 0);
  EXPECT_EQ(v.anim.animName, "stagger");
  EXPECT_FLOAT_EQ(v.hp, 100);

  // A blow costing more than the whole bar goes through in full.
  block();
  // Raised after the attacker was spawned, and it still takes effect, because the poise damage is
  // worked out from the kind when the blow lands. Stamina ends below minus a full bar, and then
  // the guard no longer saves any health.
  kind.poiseAttack = 100000;
  m.update.ResetSwipes();
  Particle r = Blow(T::TRIGGER_SLASH_GREATSWORD, m, kBlowAt);
  HitManager::CheckHit(r);
  EXPECT_LT(v.stamina, -maxSP);
  EXPECT_LT(v.hp, 100);
}

TEST_F(HitManagerTest, AnAIFacingAwayCannotBlock) {
  Character& m = Monster();
  Character& v = Victim();
  v.keys.keyBlock = true;
  v.anim.SetAnimation("block", true, false);
  // Victim faces left by default, towards the attacker. Turning it round is the sole difference
  // from a working guard, and the light slash then takes its full 10 although key and animation
  // both say block.
  v.face = Character::FACE_RIGHT;  // back to the attacker
  Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(p));
  EXPECT_FLOAT_EQ(v.hp, 90);
}

TEST_F(HitManagerTest, ParryStopsWhatTheTablesAllowAndStaggersTheAttacker) {
  struct Case {
    int id;
    bool parried;
  } cases[] = {{T::TRIGGER_SLASH_SWORD, true}, {T::TRIGGER_SLASH_GREATHAMMER, false}, {T::TRIGGER_WHIP, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    // Each case starts from a new world, so the stagger of one attacker or the spent parry of one
    // victim cannot decide the next case.
    NewWorld();
    Character& m = Monster();
    Character& v = Victim();
    v.parryFrame = 0.2f;
    Particle p = Blow(k.id, m, kBlowAt);
    // A parried blow still counts as a hit for the caller. What tells the cases apart is the
    // victim's untouched health and the attacker's stagger, which must both appear or both be
    // absent.
    EXPECT_TRUE(HitManager::CheckHit(p));
    EXPECT_EQ(v.hp == v.stats.GetMaxHP(), k.parried);
    EXPECT_EQ(m.anim.animName == "stagger", k.parried);
  }
}

TEST_F(HitManagerTest, AReflectRingTurnsASpellBackOnItsCaster) {
  LootDef ring(LootCatalog::CATEGORY_RING);
  ring.name = "mirror";
  ring.flags = Rings::RING_REFLECT;
  world_.loot.category[LootCatalog::CATEGORY_RING].loot.push_back(ring);
  Character& caster = Monster();
  Character& hero = Player0(Vector2(1100, 1000));
  hero.equipment.active = true;
  // The ring is worn by its index in the catalogue's ring category, so the ring pushed above has
  // to be the first entry there.
  hero.equipment.ring[0].catalogIdx = 0;
  hero.equipment.ring[0].category = LootCatalog::CATEGORY_RING;

  // Without a parry the spell lands.
  Particle spell = Shot(PC::MAGIC_SPELL, caster, Vector2(1100, 940), Vector2(500, 0), 9);
  EXPECT_TRUE(HitManager::CheckHit(spell));

  Ready(hero);
  caster.update.ResetSwipes();
  hero.parryFrame = 0.2f;
  // Ring and parry together reverse the spell: the call reports no hit, the hero becomes the
  // owner, and X speed 500 turns into -500. The new owner matters because friend or foe is judged
  // by it, which makes the caster a target.
  Particle p = Shot(PC::MAGIC_SPELL, caster, Vector2(1100, 940), Vector2(500, 0), 9);
  EXPECT_FALSE(HitManager::CheckHit(p));
  EXPECT_EQ(p.owner, hero.ID);
  EXPECT_FLOAT_EQ(p.traj.X, -500);
  EXPECT_FLOAT_EQ(hero.hp, hero.stats.GetMaxHP());
  EXPECT_TRUE(hero.buffs.Active(CharBuffs::CHAR_BUFF_INVINCIBLE));

  // Without the ring a parry does not stop a spell.
  hero.equipment.ring[0].Reset();
  Ready(hero);
  caster.update.ResetSwipes();
  hero.parryFrame = 0.2f;
  // The reflection left the hero invincible, so the buff is cleared to keep it out of the last
  // check, which is about the missing ring alone.
  hero.buffs.Reset();
  Particle q = Shot(PC::MAGIC_SPELL, caster, Vector2(1100, 940), Vector2(500, 0), 9);
  EXPECT_TRUE(HitManager::CheckHit(q));
  EXPECT_EQ(q.owner, caster.ID);
}

TEST_F(HitManagerTest, InvincibilityLastsASecondAndTheNextBlowLands) {
  Character& m = Monster();
  Character& v = Victim();
  v.buffs.SetBuff(CharBuffs::CHAR_BUFF_INVINCIBLE, 1);  // as a reflection sets it
  const float hp0 = v.hp;
  Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  HitManager::CheckHit(p);
  EXPECT_FLOAT_EQ(v.hp, hp0) << "the invincible victim takes nothing";
  // 66 steps of a sixtieth make 1.1 seconds, just past the one second the buff was given.
  for (int i = 0; i < 66; ++i) v.buffs.Update(1.0f / 60);
  EXPECT_LE(v.buffs.GetInvincible(), 0);
  m.update.ResetSwipes();
  Ready(v);
  Particle q = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(q));
  EXPECT_LT(v.hp, hp0);
}

// A defence of 200 halves its own kind of damage and leaves the others alone. The fire bite shows
// the split: 5 physical plus 15 fire, of which a quarter, 3.75, lands at once, leaving 91.25. With
// fire defence 200 that part is 1.875, leaving 93.125, and the burning still starts.
TEST_F(HitManagerTest, DamageIsSplitByKindThroughTheVictimsDefences) {
  struct Case {
    int id;
    float defense, fireDef, holyDef;
    float hpAfter;
    int debuff;  // slot that must be running afterwards, -1 none
  } cases[] = {
      {T::TRIGGER_SLASH_LIGHT, 200, 0, 0, 95, -1},                          // 10 physical halved by defence 200
      {T::TRIGGER_FIRE_BITE, 0, 0, 0, 100 - 5 - 3.75f, CharBuffs::CHAR_DEBUFF_FIRE},  // a quarter of the fire now
      {T::TRIGGER_FIRE_BITE, 0, 200, 0, 100 - 5 - 1.875f, CharBuffs::CHAR_DEBUFF_FIRE},
      {T::TRIGGER_SLIME_STRIKE, 0, 0, 0, 95, CharBuffs::CHAR_DEBUFF_POISON},  // poison only builds up
      {T::TRIGGER_MAGIC_STAR_SLASH, 0, 0, 200, 80, -1},                      // 40 holy through defence 200
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    NewWorld();
    MonsterDef& kind = Kind("soldier");
    kind.defense = k.defense;
    kind.fireDef = k.fireDef;
    kind.holyDef = k.holyDef;
    Character& m = Monster();
    Character& v = Victim();
    v.buffs.Reset();
    Particle p = Blow(k.id, m, Vector2(1100, 940));  // thrusts reach only to the particle
    EXPECT_TRUE(HitManager::CheckHit(p));
    EXPECT_NEAR(v.hp, k.hpAfter, 1e-3);
    if (k.debuff >= 0) {
      EXPECT_TRUE(v.buffs.Active(k.debuff));
    }
    // Changes to a kind outlast NewWorld, so the defences are put back to 0 by hand.
    kind.defense = kind.fireDef = kind.holyDef = 0;
  }
}

TEST_F(HitManagerTest, ABlowOnTheOwnersExecutionVictimTakesAtLeastAThird) {
  struct Case {
    bool boss;
    float attack;
    float hpAfter;
  } cases[] = {
      {false, 100, 100 - 100.0f / 3},  // doubled to 20, raised to a third of 100
      {false, 300, 40},                // doubled to 60: already more than a third
      {true, 100, 80},                 // a boss takes only the double
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "boss " << k.boss << " attack " << k.attack);
    NewWorld();
    Kind("soldier").attack = k.attack;
    Character& m = Monster();
    Character& v = Victim();
    v.boss = k.boss;
    // A boss can be struck only in the arena the player has entered. Arena 0 is therefore made
    // active, lists this victim as its boss and is named as the latest one entered. Without this
    // the blow would be refused and the boss case would prove nothing about damage.
    if (k.boss) {
      TriggerMgr::State().arenaCount = 1;
      TriggerMgr::State().arena[0].active = true;
      TriggerMgr::State().arena[0].bossCount = 1;
      TriggerMgr::State().arena[0].bossCharIdx[0] = v.ID;
      PlayerMgr::GetMainPlayer()->camMgr.latestArenaIdx = 0;
    }
    m.grabbingExe = v.ID;
    Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
    EXPECT_TRUE(HitManager::CheckHit(p));
    EXPECT_NEAR(v.hp, k.hpAfter, 1e-3);
  }
}

TEST_F(HitManagerTest, PoiseBreakStaggersAndBigHitsLaunch) {
  // Poise left: a small push and no stagger.
  Kind("soldier").poiseAttack = 50;
  {
    Character& m = Monster();
    Character& v = Victim();
    Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
    HitManager::CheckHit(p);
    EXPECT_NE(v.anim.animName, "hit");
    EXPECT_FLOAT_EQ(v.traj.X, 50);
    EXPECT_LT(v.poise, v.stats.GetMaxPoise());
  }
  // Enough to empty any poise bar here in one blow, so each case below shows a break. It is set
  // once before the loop because NewWorld keeps the kinds.
  Kind("soldier").poiseAttack = 100000;
  struct Case {
    int id;
    std::string anim;
    bool air;
    float trajY;
  } cases[] = {
      {T::TRIGGER_SLASH_LIGHT, "hit", false, 0},
      {T::TRIGGER_UPPER_SWORD, "jhit", true, -950},
      {T::TRIGGER_UPPER_GREATSWORD, "jhit", true, -1550},
      {T::TRIGGER_SLASH_SLAM, "jhit", true, -800},
      {T::TRIGGER_SLAM_SWORD, "jfall", true, 2000},
      {T::TRIGGER_BLAST_SWORD, "jspin", true, -450},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    NewWorld();
    Character& m = Monster();
    Character& v = Victim();
    v.face = Character::FACE_RIGHT;  // turned away: the stagger turns it round
    Particle p = Blow(k.id, m, kBlowAt);
    HitManager::CheckHit(p);
    EXPECT_EQ(v.anim.animName, k.anim);
    EXPECT_EQ(v.state == Character::STATE_AIR, k.air);
    EXPECT_FLOAT_EQ(v.traj.Y, k.trajY);
    EXPECT_FLOAT_EQ(v.poise, v.stats.GetMaxPoise()) << "poise refills";
    // Only the light slash leaves the victim on the ground, so turning round and the push of 400
    // are checked for that row. The others are told apart by their vertical speed, where negative
    // is up and the slam's 2000 drives the victim down.
    if (!k.air) {
      EXPECT_EQ(v.face, Character::FACE_LEFT);
      EXPECT_FLOAT_EQ(v.traj.X, 400) << "knocked away from the attacker";
    }
  }
}

TEST_F(HitManagerTest, APlayersBlowPutsBothInHitStopByBladeFraction) {
  struct Case {
    int id;
    float stop;
  } cases[] = {{T::TRIGGER_SLASH_SWORD, 0}, {T::TRIGGER_SLASH_GREATSWORD, 0.025f}, {T::TRIGGER_SLASH_GREATHAMMER, 0.1f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    NewWorld();
    Character& hero = Player0(kAttacker);
    hero.face = Character::FACE_RIGHT;
    Character& v = Foe(Vector2(1100, 1000));
    Particle p = Blow(k.id, hero, kBlowAt);
    EXPECT_TRUE(HitManager::CheckHit(p));
    // Attacker and victim must freeze for the same time, or the one released first would move on
    // while the other still stands. The plain sword gives no stop at all.
    EXPECT_FLOAT_EQ(hero.update.slowTime, k.stop);
    EXPECT_FLOAT_EQ(v.update.slowTime, k.stop);
  }
  // A monster's blow stops nobody.
  NewWorld();
  Character& m = Monster();
  Character& v = Victim();
  Particle p = Blow(T::TRIGGER_SLASH_GREATHAMMER, m, kBlowAt);
  HitManager::CheckHit(p);
  EXPECT_FLOAT_EQ(m.update.slowTime, 0);
  EXPECT_FLOAT_EQ(v.update.slowTime, 0);
}

TEST_F(HitManagerTest, AKillWithoutGibLeavesTheBookkeepingToTheDeathStep) {
  Kind("soldier").vesk = 1000;
  Character& m = Monster();
  Character& v = Victim();
  // One point of health makes the light slash lethal while its 10 damage stays below half the
  // kind's 100, so the body does not burst. The kill is then counted by the death step and not by
  // the blow.
  v.hp = 1;
  Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(p));
  EXPECT_LE(v.hp, 0);
  EXPECT_FLOAT_EQ(v.dyingFrame, 0);
  EXPECT_EQ(Kills("soldier"), 0);
  EXPECT_EQ(v.lastHitBy, m.ID);

  // Run twice on purpose: the death step may be repeated on a dead character and must count the
  // kill the first time only.
  v.update.UpdateDeath();
  v.update.UpdateDeath();
  EXPECT_EQ(Kills("soldier"), 1);
}

// The holder of a player's lost Vesk pays double when a blow bursts it,
// and gives the lost Vesk back as well.
TEST_F(HitManagerTest, AGibbingKillOfTheLostVeskHolderPaysDouble) {
  MonsterDef& kind = Kind("soldier");
  kind.vesk = 1000;
  kind.attack = 1000;  // a slash takes 100, more than half the kind's health
  Player& p = *PlayerMgr::GetMainPlayer();
  p.active = true;
  Character& m = Monster();
  Character& v = Victim();
  v.origVec = v.loc;  // placed by the map
  // The holder is recognised by its map position, not by its slot: the player's veskOwnerVec has
  // to equal the victim's origVec. Both are cleared of meaning once paid, the position going back
  // to zero.
  p.veskOwnerVec = v.origVec;
  p.veskTiedUp = 300;
  Particle blow = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(blow));
  ASSERT_EQ(v.anim.animName, "gibbed");
  // Payments are queued as separate entries, so the sum is checked and not their number: twice
  // 1000 for the kill plus the 300 that were lost, 2300 in all.
  int paid = 0;
  for (const VeskAdd& a : p.veskAdd) paid += a.count;
  EXPECT_EQ(paid, 2 * 1000 + 300);
  EXPECT_EQ(p.veskTiedUp, 0);
  EXPECT_EQ(p.veskOwnerVec, Vector2());
}

TEST_F(HitManagerTest, AGibbingKillCountsAndDropsOnceOnly) {
  MonsterDef& kind = Kind("soldier");
  kind.vesk = 1000;
  kind.attack = 1000;  // a slash takes 100, more than half the kind's health
  Character& m = Monster();
  Character& v = Victim();
  Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(p));
  // A bursting kill is booked inside CheckHit itself. The kill and the gold are there before any
  // death step has run, so the later steps must recognise that the work is done.
  EXPECT_FLOAT_EQ(v.dyingFrame, 1);
  EXPECT_EQ(v.anim.animName, "gibbed");
  EXPECT_EQ(Kills("soldier"), 1);
  const int gold = GoldPieces();
  EXPECT_GT(gold, 0);

  // The dying timeline and the death step add nothing.
  for (int i = 0; i < 20; ++i) {
    // Twenty steps of 0.1 run the dying timeline through two full seconds, with the death step
    // interleaved as a second chance to count the kill again.
    v.update.UpdateDying(0.1f);
    v.update.UpdateDeath();
  }
  EXPECT_EQ(Kills("soldier"), 1);
  EXPECT_EQ(GoldPieces(), gold);

  // Striking the corpse again does not count it again.
  v.etherealFrame = 0;
  // Every guard that could turn the blow away is lifted, the victim's invulnerability as well as
  // the attacker's swipe list, so that the bookkeeping itself has to refuse a second kill.
  v.ethereal = false;
  m.update.ResetSwipes();
  Particle q = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  HitManager::CheckHit(q);
  EXPECT_EQ(Kills("soldier"), 1);
  EXPECT_EQ(GoldPieces(), gold);
}

// A trap's blow names no attacker, yet the monster it bursts is the
// players' kill all the same.
TEST_F(HitManagerTest, AMonsterBurstByATrapIsThePlayersKill) {
  Kind("soldier").vesk = 1000;
  AddKind("trap", 1, MonsterDef::TYPE_TRAP).attack = 1000;  // more than half the victim's health
  Character& trap = Body("trap", kAttacker, Character::TEAM_BAD_GUYS, Character::FACE_RIGHT);
  Character& v = Victim();
  Particle p = Blow(T::TRIGGER_SLASH_LIGHT, trap, kBlowAt);
  // Trap and victim are on opposing teams here, but a trap would strike its own side too. The kill
  // goes to the player although lastHitBy stays -1, so the credit cannot depend on knowing the
  // attacker.
  ASSERT_TRUE(HitManager::CheckHit(p));
  ASSERT_EQ(v.anim.animName, "gibbed");
  EXPECT_EQ(v.lastHitBy, -1) << "a trap's blow names no attacker";
  EXPECT_EQ(Kills("soldier"), 1);
  int paid = 0;
  for (const VeskAdd& a : PlayerMgr::GetMainPlayer()->veskAdd) paid += a.count;
  EXPECT_EQ(paid, 1000);
}

TEST_F(HitManagerTest, ASlashLeavesAnArcOfTheVictimsKindEvenWhenStopped) {
  MonsterDef& kind = Kind("soldier");
  struct Case {
    const char* name;
    int id;
    int creature;
    bool parry;
    int arcKind;
    int reversed;
  } cases[] = {
      {"flesh", T::TRIGGER_SLASH_LIGHT, MonsterDef::CREATURE_HUMAN, false, 3, 0},
      {"blob", T::TRIGGER_SLASH_LIGHT, MonsterDef::CREATURE_BLOB, false, 6, 0},
      {"stone", T::TRIGGER_SLASH_LIGHT, MonsterDef::CREATURE_STONE, false, 9, 0},
      {"bones", T::TRIGGER_SLASH_LIGHT, MonsterDef::CREATURE_SKELETON, false, 0, 0},
      {"parried", T::TRIGGER_SLASH_SWORD, MonsterDef::CREATURE_HUMAN, true, 1, 0},
      {"back-swing", T::TRIGGER_SLASHBACK_SWORD, MonsterDef::CREATURE_HUMAN, false, 3, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    // The pools are started afresh for each case because exactly one arc is expected, and an arc
    // left from the case before would be counted as well.
    ParticleManager::Init();
    kind.creature = k.creature;
    Character& m = Monster();
    Character& v = Victim();
    if (k.parry) v.parryFrame = 0.2f;
    Particle p = Blow(k.id, m, kBlowAt);
    HitManager::CheckHit(p);
    int arcs = 0;
    for (const Particle& a : ParticleManager::State().particleList[ParticleManager::FORE_NORMAL].particle) {
      if (!a.exists || a.type != PC::BLOOD_ARC) continue;
      ++arcs;
      // An arc carries its look in fields that mean something else on other particles: face holds
      // the kind of arc and aux is 1 for a back-swing. A parry overrides the creature, so the
      // human gives 1 and not 3.
      EXPECT_EQ(a.face, k.arcKind);
      EXPECT_EQ(a.aux, k.reversed);
    }
    EXPECT_EQ(arcs, 1);
  }
  kind.creature = MonsterDef::CREATURE_HUMAN;
}

TEST_F(HitManagerTest, ThornsHurtTheAttackerAndLeechHealsIt) {
  // Returns the index of the new ring, which stays valid when later pushes move the vector's
  // storage, as a pointer would not. The catalogue outlasts NewWorld, so the indices serve every
  // case.
  auto addRing = [this](const char* name, int flags) {
    LootDef ring(LootCatalog::CATEGORY_RING);
    ring.name = name;
    ring.flags = flags;
    auto& rings = world_.loot.category[LootCatalog::CATEGORY_RING].loot;
    rings.push_back(ring);
    return static_cast<int>(rings.size()) - 1;
  };
  const int shieldThorns = addRing("shieldthorns", Rings::RING_SHIELD_THORNS);
  const int armorThorns = addRing("armorthorns", Rings::RING_ARMOR_THORNS);
  const int leech = addRing("leech", Rings::CHARM_HP_LEECH);

  struct Case {
    const char* name;
    int ring;
    bool block;
    float attackerHp;  // the slash's raw physical value is 10
  } cases[] = {
      {"no ring", -1, true, 100},
      {"shield thorns, blocked", shieldThorns, true, 99},
      {"shield thorns, not blocked", shieldThorns, false, 100},
      {"armour thorns, not blocked", armorThorns, false, 99},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    Character& m = Monster();
    Character& hero = Player0(Vector2(1100, 1000));
    hero.face = Character::FACE_LEFT;
    hero.equipment.active = true;
    if (k.ring >= 0) {
      hero.equipment.ring[0].catalogIdx = k.ring;
      hero.equipment.ring[0].category = LootCatalog::CATEGORY_RING;
    }
    if (k.block) {
      hero.keys.keyBlock = true;
      hero.anim.SetAnimation("block", true, false);
    }
    Particle p = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
    EXPECT_TRUE(HitManager::CheckHit(p));
    // Confirms that the guard really was or was not in play, so a thorns result cannot come from
    // the wrong branch. A light slash gives the light reaction blockabs, where the greatsword gave
    // bblockabs.
    EXPECT_EQ(hero.anim.animName == "blockabs", k.block);
    // Thorns give back a tenth of the raw 10, so the attacker falls from 100 to 99 even when the
    // block stopped the blow.
    EXPECT_FLOAT_EQ(m.hp, k.attackerHp);
  }

  // A leech charm heals the player half a point per blow, never past full.
  NewWorld();
  Character& hero = Player0(kAttacker);
  hero.face = Character::FACE_RIGHT;
  hero.equipment.active = true;
  hero.equipment.loadout[0][CharEquipment::LOADOUT_CHARM].catalogIdx = leech;
  hero.equipment.loadout[0][CharEquipment::LOADOUT_CHARM].category = LootCatalog::CATEGORY_RING;
  Character& foe = Foe(Vector2(1100, 1000));
  hero.hp = 50;
  Particle p = Blow(T::TRIGGER_SLASH_SWORD, hero, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(p));
  EXPECT_FLOAT_EQ(hero.hp, 50.5f);
  hero.update.ResetSwipes();
  hero.hp = hero.stats.GetMaxHP();
  foe.etherealFrame = 0;
  Particle q = Blow(T::TRIGGER_SLASH_SWORD, hero, kBlowAt);
  EXPECT_TRUE(HitManager::CheckHit(q));
  EXPECT_FLOAT_EQ(hero.hp, hero.stats.GetMaxHP());
}

TEST_F(HitManagerTest, GrabsTakeOnlyBaseBodiesAndSomeOnlyOnTheGround) {
  MonsterDef& thrall = AddKind("thrall", 0, MonsterDef::TYPE_MONSTER);  // the base body definition
  thrall.boxWidth = 60;
  thrall.boxHeight = 120;
  thrall.hp = 100;
  struct Case {
    const char* name;
    int id;
    const char* kind;
    bool airborne;
    bool grabbed;
    const char* ownerAnim;
  } cases[] = {
      {"devour", T::TRIGGER_DEVOUR_GRAB, "thrall", false, true, "devour"},
      {"devour in the air", T::TRIGGER_DEVOUR_GRAB, "thrall", true, false, nullptr},
      {"bite grab in the air", T::TRIGGER_BITEGRAB, "thrall", true, true, "eat"},
      {"another body", T::TRIGGER_BITEGRAB, "soldier", false, false, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewWorld();
    Character& m = Monster();
    Character& v = Body(k.kind, Vector2(1100, 1000), Character::TEAM_GOOD_GUYS);
    if (k.airborne) v.state = Character::STATE_AIR;
    v.parryFrame = 0.2f;  // grabs cannot be parried
    Particle p = Blow(k.id, m, kBlowAt);
    EXPECT_TRUE(HitManager::CheckHit(p));
    // The tie is kept on both sides and must agree: the victim's grabbing holds the grabber's
    // slot, and the grabber's grabbedBy holds the victim's. CheckHit is true for refused grabs as
    // well, so its result says nothing about success.
    EXPECT_EQ(v.grabbing == m.ID && m.grabbedBy == v.ID, k.grabbed);
    if (k.ownerAnim) {
      EXPECT_EQ(m.anim.animName, k.ownerAnim);
      EXPECT_EQ(v.loc, m.loc) << "the victim is pulled to the grabber";
    }
  }
}

TEST_F(HitManagerTest, ABossOutsideTheEnteredArenaTakesNoHits) {
  Character& hero = Player0(kAttacker);
  hero.face = Character::FACE_RIGHT;
  Character& boss = Foe(Vector2(1100, 1000));
  boss.boss = true;
  Particle p = Blow(T::TRIGGER_SLASH_SWORD, hero, kBlowAt);
  // The set-up matches the hit-stop test, where a foe at this spot is struck. The boss flag with
  // no entered arena is what refuses the blow, before the boss even gets its invulnerability.
  EXPECT_FALSE(HitManager::CheckHit(p));
  EXPECT_EQ(boss.etherealFrame, 0);
}

TEST_F(HitManagerTest, EachCallTestsBreakablesAndStatuesOnce) {
  Character& m = Monster();
  // A swept swing: points every 40 px from the attacker to the tip, both
  // ends, for breakables and statues alike, and nothing more after the
  // character pass.
  Particle swing = Blow(T::TRIGGER_SLASH_LIGHT, m, kBlowAt);
  HitManager::CheckHit(swing);
  // From X 1000 to the tip at 1160 in steps of 40 gives 1000, 1040, 1080, 1120 and 1160, which is
  // five points with both ends. A sixth would mean the blow's own position was tested again after
  // the sweep.
  EXPECT_EQ(g_breakables.size(), 5u);
  EXPECT_EQ(g_statues.size(), 5u);

  // An arrow strikes breakables at its point once, then the statues.
  g_breakables.clear();
  g_statues.clear();
  Particle arrow = Shot(PC::ARROW, m, Vector2(1500, 900), Vector2(1200, 0));
  HitManager::CheckHit(arrow);
  EXPECT_EQ(g_breakables.size(), 1u);
  EXPECT_EQ(g_statues.size(), 1u);

  // A type the table gives no breakables column is still tested once.
  g_breakables.clear();
  g_statues.clear();
  // The zero speed is harmless to the count: the test is made at the particle's own point and
  // needs no direction.
  Particle nova = Shot(PC::NOVA_SOURCE, m, Vector2(1500, 900), Vector2(0, 0));
  HitManager::CheckHit(nova);
  EXPECT_EQ(g_breakables.size(), 1u);
  EXPECT_EQ(g_statues.size(), 1u);
}

}  // namespace
}  // namespace hittest
