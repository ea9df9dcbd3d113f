// The attack job: the target, the timer, and each attack type carried out
// by pressing keys.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/Trig.h"
#include "character/CharAI.h"
#include "character/CharAIShared.h"
#include "character/CharBuffs.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharScript.h"
#include "character/Character.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "map/Map.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"

using namespace aishared;

namespace {

// The invincibility buff slot (a timer slot of the buff table).
constexpr int kBuffInvincible = 20;

bool OneOf(std::string_view a, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (a == n) return true;
  return false;
}

// The two handlers that turn the blocker towards its target do so only in these three animations.
// blockin is not among them; DoGroundMelee uses it to redraw the timer.
bool InBlockAnim(std::string_view a) { return a == "block" || a == "blockadv" || a == "blockret"; }

// Whether a timer counting down crossed a whole number this frame.
bool CrossedWhole(float before, float now, float perSecond = 1) {
  // Going from 6.02 to 5.99 gives floors 6 and 5, so a step was crossed. With perSecond 20 the
  // steps are 0.05 apart: 0.52 to 0.49 becomes 10.4 to 9.8, floors 10 and 9. Callers use it to
  // roll a chance once per step instead of once per frame.
  return std::floor(before * perSecond) != std::floor(now * perSecond);
}

}  // namespace

// Runs one frame of the job: checks the target, counts the timer down, picks a new type when it
// drops below zero, then lets DoAttackType press the keys. The adjustments at the end come last
// because they depend on what was pressed. Both picking and acting can clear c->exists, so each is
// followed by a check that leaves at once.
void CharAI::UpdateAttack(const MonsterDef& def, float dt) {
  CharKeys& k = c->keys;

  Character* t = Target();
  if (t && (t->hp <= 0 || t->dyingFrame > 2)) t = nullptr;  // dead, or dying for more than a second
  // Giving up resets the target and the job together. Past this block t is not null, which the axe
  // pickup in DoOddType relies on.
  if (!t) {
    targetIdx = -1;
    job = JOB_IDLE;
    jobFrame = -1;
    return;
  }
  // A blind kind goes by where the target was last heard, so T can differ from t->loc.
  const Vector2 T = def.flags == MonsterDef::FLAGS_BLIND ? t->update.lastSnd : t->loc;

  if (def.ai == MonsterDef::AI_SHROUD && Rand::CoinToss(0.5f)) k.keyUp = true;
  // Pressed only when the script's attack goto is set, that is above -1, with a 5% chance per
  // frame.
  if ((def.ai == MonsterDef::AI_GAS_BAG || def.ai == MonsterDef::AI_LAKE_WITCH ||
       def.ai == MonsterDef::AI_RUIN_KNIGHT) &&
      c->script.gotos[CharScript::GOTOKEY_ATTACK] > -1 && Rand::CoinToss(0.05f))
    k.keyAttack = true;

  // Kept for CrossedWhole. On the frame of a pick it still belongs to the old timer, so 0.01 may
  // be compared with a fresh 7, which counts as a crossing.
  const float before = attackFrame;
  attackFrame -= dt;
  // Attack types end themselves early by setting the timer to -1, which leads here on the next
  // frame.
  if (attackFrame < 0) {
    PickNewAttack(def, t, T);
    if (!c->exists) return;
  }

  // A dragon in its hover animation is moved from any other type into a flame pass, 2400 units to
  // one side of the target. The X of hoverTarg stays as set here, while DoHoverType refreshes the
  // Y.
  if (def.ai == MonsterDef::AI_DRAGON && c->anim.animName == "hover" && attackType != ATTACK_HOVER_LEFT_FLAME &&
      attackType != ATTACK_HOVER_RIGHT_FLAME) {
    if (Rand::CoinToss(0.5f)) {
      attackType = ATTACK_HOVER_LEFT_FLAME;
      hoverTarg = T + Vector2(-2400, -300);
    } else {
      attackType = ATTACK_HOVER_RIGHT_FLAME;
      hoverTarg = T + Vector2(2400, -300);
    }
    const float adx = std::fabs(T.X - c->loc.X);
    // Y grows downward, so subtracting climbs. The nearer the dragon is sideways, the higher it
    // aims: at 300 units the extra is (800 - 300) * 14 = 7000, at 800 or more nothing.
    if (adx < 800) hoverTarg.Y -= (800 - adx) * 14;
    attackFrame = 10;
  }

  DoAttackType(def, t, T, before, dt);
  if (!c->exists) return;

  // A flyer dragged far from where the map placed it goes back; a crow
  // dies instead.
  const bool placed = c->origVec.X > 0 && c->origVec.Y > 0;
  // The limit is a squared distance, about 3162 units. Bosses are exempt, and so are characters
  // whose origVec is not positive on both axes.
  if (def.hover && !c->boss && placed && (c->loc - c->origVec).LengthSquared() > 10000000.0f) {
    if (def.ai == MonsterDef::AI_CROW) {
      if (c->update.StartDying()) c->hp = 0;
    } else if (attackType != ATTACK_HOVER_RETURN_TO_ORIG) {
      // The type check above keeps the timer from being drawn afresh every frame. If it runs out
      // while the flyer is still too far away, the new pick is overridden here in the same frame.
      attackType = ATTACK_HOVER_RETURN_TO_ORIG;
      attackFrame = RandRange(3, 5);
    }
  }

  if (def.ai == MonsterDef::AI_KNIGHT && blockMode) {
    // True when the target looks at the knight. Knight at X 500 and target at 300 facing right
    // gives true == true; knight at 100 and target facing left gives false == false.
    const bool facesMe = (c->loc.X > t->loc.X) == (t->face == Character::FACE_RIGHT);
    if (facesMe && OneOf(t->anim.animName, {"battack", "fbatk", "sfatk", "sattack"})) {
      // The keys of this frame are already pressed, so the block starts on the next one. The timer
      // returns to 1 for as long as the conditions hold.
      attackType = ATTACK_DEFEND;
      attackFrame = 1;
    }
  }

  // keySpecial is not tested here, nor does it lead to the reset below.
  if (c->boss && !k.keyAttack && !k.keyStrong && timeSinceAttack > 4 && Rand::CoinToss(0.1f)) k.keyOff = true;

  // An attack press cancels running or backing up chosen earlier in the frame. The keys are
  // cleared before Toward is called, so whatever it presses stays.
  if (k.keyAttack || k.keyStrong || k.keyOff) {
    timeSinceAttack = 0;
    k.keyLeftRun = k.keyRightRun = false;
    k.keyLeftBackup = k.keyRightBackup = false;
    Toward(T.X);
  }
}

// Turns the direction to T into up and down keys. Angles are in radians, and a band of 0.5 either
// side of the horizontal presses neither: 1.57 presses up, 4.71 down, 0.3 nothing. Equal positions
// have no direction, hence the early return.
void CharAI::Aim(Vector2 T) {
  if (T == c->loc) return;
  const float a = Trig::GetAngle(c->loc, T);
  constexpr float kPi = 3.14159265f;
  if (a > kPi + 0.5f && a < 2 * kPi - 0.5f) c->keys.keyDown = true;
  if (a > 0.5f && a < kPi - 0.5f) c->keys.keyUp = true;
}

// Takes the types no other handler claims: defend, slash, balanced, strong and special. It works
// out the distance r at which the type can act, closes in and returns while farther away, and
// presses the attack only inside r.
void CharAI::DoGroundMelee(const MonsterDef& def, Character* t, Vector2 T) {
  CharKeys& k = c->keys;
  const std::string_view a = c->anim.animName;
  const float dx = T.X - c->loc.X, dy = T.Y - c->loc.Y;
  const float attackReach = MonsterDef::GetRange(def.attackReach);
  const float strongReach = MonsterDef::GetRange(def.strongReach);
  const float specialReach = MonsterDef::GetRange(def.specialReach);

  if (attackType == ATTACK_DEFEND) {
    k.keyBlock = true;
    if (InBlockAnim(a)) FaceTo(T.X);
    // Redrawn on every frame of blockin, so the countdown effectively starts once that animation
    // is over. Inside r the case further down draws again, from 1 to 3.
    if (a == "blockin") attackFrame = RandRange(1, 5);
    if (Rand::CoinToss(0.5f)) k.keyUp = true;
  }

  float r;
  switch (attackType) {
    case ATTACK_DEFEND: r = 200; break;
    case ATTACK_SLASH: r = attackReach; break;
    // The shorter reach, so that both attacks are possible from there: 300 and 200 give 200.
    case ATTACK_BALANCED: r = std::min(attackReach, strongReach); break;
    case ATTACK_STRONG: r = strongReach; break;
    case ATTACK_SPECIAL: r = specialReach; break;
    default: r = 100; break;
  }

  // Steering in the air, in addition to the normal approach. The 32 units around the target
  // without a sideways key prevent flipping left and right above it.
  if (a == "fly") {
    if (c->loc.Y > T.Y) k.keyUp = true;
    if (dx > 16) k.keyRightRun = true;
    else if (dx < -16) k.keyLeftRun = true;
  }

  if (std::fabs(dx) > r) {
    // Kinds that can't jump stop where TestEnd reports true, bosses excepted. Jumpers carry on and
    // jump when TestFalloff reports true.
    if (def.canJump || c->boss || !CharCols::TestEnd(c)) Toward(T.X);
    if (def.canJump && CharCols::TestFalloff(c)) k.keyJump = true;
    return;
  }

  // Too close for a long reach: step back out of the target's way.
  if (!def.giant && def.GetIdleOrRunning(a) && r > 200 && std::fabs(dx) < r / 2 && std::fabs(dy) < 100) {
    const bool faster = t && c->update.GetRunSpeed() > t->update.GetRunSpeed();
    const bool coming = t && ((t->keys.keyRightRun && t->loc.X < c->loc.X) || (t->keys.keyLeftRun && t->loc.X > c->loc.X));
    // Retreat is skipped when the target is running this way and is at least as fast, since it
    // would catch up anyway. A null t counts as not coming.
    if ((faster || !coming) && (c->boss || !CharCols::TestEnd(c))) Away(T.X);
  }

  switch (attackType) {
    case ATTACK_DEFEND:
      k.keyBlock = true;
      if (a == "blockin") attackFrame = RandRange(1, 3);
      break;
    case ATTACK_SLASH: {
      // Own Y 1000 and T at 700 give 300, so it jumps. T at 1150 gives -150, so it tries to get
      // down. Between -100 and 200 it strikes.
      const float below = c->loc.Y - T.Y;  // how far the feet are under T
      if (below < 200 && below > -100) {
        // In the fly animation the strike waits until the attacker is level with T or higher.
        if (a != "fly" || c->loc.Y <= T.Y) {
          Toward(T.X);
          k.keyAttack = true;
        }
        if (Rand::CoinToss(0.5f)) k.keyUp = true;
      } else if (below >= 200) {
        k.keyJump = true;
      } else if (-below > 100) {
        // Samples the tile 8 units under the feet. Jump together with down is pressed only over a
        // ledge; on other tiles nothing happens this frame.
        const int col = CharCols::GetCol(c->loc + Vector2(0, 8));
        if (col == Map::COL_LEDGE || col == Map::COL_LEDGE_RISE || col == Map::COL_LEDGE_FALL) {
          k.keyJump = true;
          k.keyDown = true;
        }
      }
      break;
    }
    case ATTACK_BALANCED:
      if (t && t->IsAttacking()) {
        if (Rand::CoinToss(0.5f)) k.keyBlock = true;
        else k.keyRoll = true;
      } else {
        // Rolled anew each frame with four equal chances. A roll whose reach is too short, mostly
        // the special, presses nothing.
        switch (RandWhole(0, 3)) {
          case 0: if (std::fabs(dx) < attackReach) k.keyAttack = true; break;
          case 1: if (std::fabs(dx) < strongReach) k.keyStrong = true; break;
          case 2: if (std::fabs(dx) < specialReach) k.keySpecial = true; break;
          default: k.keyRoll = true; break;
        }
      }
      break;
    case ATTACK_STRONG:
      Toward(T.X);
      k.keyStrong = true;
      // Archers and hawks need the up and down keys to aim, so the random keyUp is left to the
      // others.
      if (def.ai == MonsterDef::AI_ARCHER || def.ai == MonsterDef::AI_HAWK) Aim(T);
      else if (Rand::CoinToss(0.5f)) k.keyUp = true;
      break;
    case ATTACK_SPECIAL:
      Toward(T.X);
      if (Rand::CoinToss(0.5f)) k.keyUp = true;
      k.keySpecial = true;
      break;
    default:
      break;
  }
}

// Offers the type to each handler in turn until one returns true. Their types don't overlap. A
// handler that changes attackType still returns true, so the new type is first acted on in the
// next frame.
void CharAI::DoAttackType(const MonsterDef& def, Character* t, Vector2 T, float before, float dt) {
  // Read first, as every type did (for a player it trims the capped health).
  const float maxHP = c->stats.GetMaxHP();
  if (DoMovingType(def, t, T, before, dt, maxHP)) return;
  if (DoSorcerorType(def, t, T, before, dt, maxHP)) return;
  if (DoHoverType(def, t, T, before, dt, maxHP)) return;
  if (DoHoverSpotType(def, t, T, before, dt, maxHP)) return;
  if (DoTreeType(def, t, T, before, dt, maxHP)) return;
  if (DoOddType(def, t, T, before, dt, maxHP)) return;
  DoGroundMelee(def, t, T);
}

// Idling, defending, backing away and leaping. False for the other types.
bool CharAI::DoMovingType(const MonsterDef& def, Character* t, Vector2 T, float /*before*/, float dt, float /*maxHP*/) {
  CharKeys& k = c->keys;
  const std::string_view a = c->anim.animName;
  const float dx = T.X - c->loc.X;
  auto pickAgain = [&] { attackFrame = -1; };
  switch (attackType) {
    case ATTACK_IDLE:
      // Comes on top of the dt already taken in UpdateAttack, so a timer of 20 lasts only 2.
      attackFrame -= 9 * dt;  // ten times as fast as the other types
      break;
    case ATTACK_BIG_DEFEND:
      k.keyBlock = true;
      Away(T.X);
      if (InBlockAnim(a)) FaceTo(T.X);
      if (std::fabs(dx) > 400) {
        pickAgain();
        k.keyLeftRun = k.keyRightRun = false;
      }
      if (Rand::CoinToss(0.5f)) k.keyUp = true;
      break;
    case ATTACK_RUN_AWAY:
      Away(T.X);
      if (InBlockAnim(a)) FaceTo(T.X);
      // The retreat turns straight into an attack without a new pick. The pickers therefore see
      // ATTACK_RUN_AWAY as the previous type only when the timer ran out first.
      if (CharCols::TestEnd(c) || std::fabs(dx) > 400) {
        k.keyLeftRun = k.keyRightRun = false;
        if (def.ai == MonsterDef::AI_ARCHER) {
          attackType = ATTACK_STRONG;
          attackFrame = RandRange(1, 10);
          k.keyStrong = true;
          Aim(T);
        } else {
          attackType = ATTACK_SLASH;
          attackFrame = 3;
        }
      }
      break;
    case ATTACK_BACKUP:
    case ATTACK_DODGE_DEFEND:
      if (T.X > c->loc.X) k.keyLeftBackup = true;
      else k.keyRightBackup = true;
      if (attackType == ATTACK_DODGE_DEFEND && t && t->IsAttacking()) {
        if (Rand::CoinToss(0.5f)) k.keyBlock = true;
        else k.keyRoll = true;
      }
      break;
    case ATTACK_LEAP:
      // On the ground keySpecial is pressed until the character is airborne; from then on the sign
      // of leapVec.X steers it.
      if (c->state == Character::STATE_AIR) {
        if (leapVec.X > 0)
          k.keyRightRun = true;
        else if (leapVec.X < 0)
          k.keyLeftRun = true;
      } else {
        k.keySpecial = true;
      }
      // A cap, not a reset: 2.6 becomes 1 on the first frame and then counts down normally.
      attackFrame = std::min(attackFrame, 1.0f);
      break;
    default:
      return false;
  }
  return true;
}

// The sorceror's warp and spells. False for the other types.
bool CharAI::DoSorcerorType(const MonsterDef& def, Character* /*t*/, Vector2 T, float before, float /*dt*/,
                            float /*maxHP*/) {
  CharKeys& k = c->keys;
  const float dx = T.X - c->loc.X;
  const float dy = T.Y - c->loc.Y;
  const float attackReach = MonsterDef::GetRange(def.attackReach);
  const float strongReach = MonsterDef::GetRange(def.strongReach);
  auto pickAgain = [&] { attackFrame = -1; };
  switch (attackType) {
    case ATTACK_SORCEROR_WARP:
      k.keySpecial = true;
      break;
    case ATTACK_SORCEROR_ATTACK:
    case ATTACK_SORCEROR_STRONG: {
      const bool strong = attackType == ATTACK_SORCEROR_STRONG;
      FaceTo(T.X);
      // The 75% chance comes once per whole step. A timer of 7.4 gives seven rolls on the way
      // down, besides the one on the pick frame.
      if (std::fabs(dx) < (strong ? strongReach : attackReach) && std::fabs(dy) < 300 &&
          CrossedWhole(before, attackFrame) && Rand::CoinToss(0.75f)) {
        if (strong) k.keyStrong = true;
        else k.keyAttack = true;
        pickAgain();
      }
      break;
    }
    default:
      return false;
  }
  return true;
}

// Flyers on the move: passes, bites, flames and spears. False for the other
// types.
bool CharAI::DoHoverType(const MonsterDef& def, Character* t, Vector2 T, float before, float /*dt*/, float /*maxHP*/) {
  CharKeys& k = c->keys;
  const float dx = T.X - c->loc.X;
  const float attackReach = MonsterDef::GetRange(def.attackReach);
  const float strongReach = MonsterDef::GetRange(def.strongReach);
  auto pickAgain = [&] { attackFrame = -1; };
  switch (attackType) {
    case ATTACK_HOVER_LEFT_SLASH:
    case ATTACK_HOVER_RIGHT_SLASH:
    case ATTACK_HOVER_LEFT_STRONG:
    case ATTACK_HOVER_RIGHT_STRONG:
    case ATTACK_HOVER_LEFT_SPECIAL:
    case ATTACK_HOVER_RIGHT_SPECIAL: {
      // Relies on the six types being consecutive, with left before right. RIGHT_STRONG lies 3
      // after the first: 3 / 2 = 1 is strong, 3 % 2 = 1 is the right side.
      const int pair = (attackType - ATTACK_HOVER_LEFT_SLASH) / 2;  // 0 slash, 1 strong, 2 special
      const float side = (attackType - ATTACK_HOVER_LEFT_SLASH) % 2 == 0 ? -1.0f : 1.0f;
      const float off = pair == 0 ? attackReach + 50 : strongReach;
      hoverTarg.X = T.X + side * off;
      // Aims as far above the target as the flyer is still away sideways, so it comes down on a
      // slant: 300 units from the spot it aims 300 up, at the spot it is level.
      hoverTarg.Y = T.Y - std::fabs(hoverTarg.X - c->loc.X) - (pair == 2 ? 100.0f : 0.0f);
      if (WithinHover(pair == 0 ? 2000.0f : 1200.0f)) {
        if (pair == 0) k.keyAttack = true;
        else if (pair == 1) k.keyStrong = true;
        else k.keySpecial = true;
        pickAgain();
      }
      FaceTo(T.X);
      break;
    }
    case ATTACK_HOVER_LEFT_BAT_BITE:
    case ATTACK_HOVER_RIGHT_BAT_BITE:
      hoverTarg = Vector2(T.X + (attackType == ATTACK_HOVER_LEFT_BAT_BITE ? -1.0f : 1.0f) * attackReach / 4, T.Y);
      if (WithinHover(1200)) {
        k.keyAttack = true;
        // Replaces type and timer, so the bite ends at once.
        BatEscape(c);
      }
      FaceTo(T.X);
      break;
    case ATTACK_HOVER_ESCAPE:
      Approach();
      // The escape starts at 10, so the first unit is plain flight. Then one 40% roll comes at
      // each whole step from 9 to 1. All nine miss with a chance of 0.6 to the ninth, about 1%,
      // and PickForFlyer then removes the bat.
      if (attackFrame > 0 && attackFrame < 9 && CrossedWhole(before, attackFrame) && Rand::CoinToss(0.4f)) {
        attackType = Rand::CoinToss(0.5f) ? ATTACK_HOVER_LEFT_BAT_BITE : ATTACK_HOVER_RIGHT_BAT_BITE;
        attackFrame = RandRange(2, 8);
      }
      break;
    case ATTACK_HOVER_LEFT_FLAME:
    case ATTACK_HOVER_RIGHT_FLAME: {
      hoverTarg.Y = T.Y - 300;
      const float adx = std::fabs(dx);
      if (adx < 800) hoverTarg.Y -= (800 - adx) * 14;
      if (WithinHover(2000)) {
        k.keyAttack = true;
        pickAgain();
        if (attackType == ATTACK_HOVER_LEFT_FLAME) k.keyRightRun = true;
        else k.keyLeftRun = true;
        // A result of (-1, -1) means no landing spot. Otherwise the timer of 30 replaces the -1
        // that pickAgain has just set.
        const Vector2 spot = c->update.GetWarpVec(false);
        if (!(spot.X == -1 && spot.Y == -1)) {
          attackType = ATTACK_HOVER_LAND;
          attackFrame = 30;
          hoverTarg = spot;
        }
      } else {
        Approach();
      }
      break;
    }
    case ATTACK_HOVER_LAND:
      if (WithinHover(500)) {
        // Snaps to the exact spot, so the landing doesn't depend on where inside the margin the
        // approach ended.
        c->loc = hoverTarg;
        c->anim.SetAnimation("land");
        c->state = Character::STATE_GROUND;
        attackType = ATTACK_IDLE;
        pickAgain();
      } else {
        Approach();
      }
      break;
    case ATTACK_HOVER_LEFT_SPEAR:
    case ATTACK_HOVER_RIGHT_SPEAR: {
      const bool left = attackType == ATTACK_HOVER_LEFT_SPEAR;
      const bool upside = t && t->IsUpsideDown();
      // An upside-down target is approached from 350 below, any other from 100 above.
      hoverTarg = Vector2(T.X + (left ? -1.0f : 1.0f) * attackReach / 4, upside ? T.Y + 350 : T.Y - 100);
      if (WithinHover(left ? 1200.0f : 2000.0f)) {
        k.keyAttack = true;
        if (upside) k.keyUp = true;
        pickAgain();
      }
      FaceTo(T.X);
      break;
    }
    default:
      return false;
  }
  return true;
}

// Flyers at a spot: fixed spots, hanging, shielding and going home. False
// for the other types.
bool CharAI::DoHoverSpotType(const MonsterDef& /*def*/, Character* t, Vector2 T, float before, float /*dt*/,
                             float /*maxHP*/) {
  CharKeys& k = c->keys;
  auto pickAgain = [&] { attackFrame = -1; };
  switch (attackType) {
    case ATTACK_HOVER_FIXED_ATTACK:
    case ATTACK_HOVER_FIXED_STRONG:
    case ATTACK_HOVER_FIXED_SPECIAL:
      // hoverTarg was set once at the pick and doesn't follow the target; only the facing does.
      if (WithinHover(2000)) {
        if (attackType == ATTACK_HOVER_FIXED_ATTACK)
          k.keyAttack = true;
        else if (attackType == ATTACK_HOVER_FIXED_STRONG)
          k.keyStrong = true;
        else
          k.keySpecial = true;
        if (attackType != ATTACK_HOVER_FIXED_SPECIAL && Rand::CoinToss(0.5f)) k.keyUp = true;
        pickAgain();
      }
      FaceTo(T.X);
      break;
    case ATTACK_HANGING_ATK:
      if (Rand::CoinToss(0.5f)) k.keyUp = true;
      if (WithinHover(2000)) {
        k.keyAttack = true;
        pickAgain();
      }
      FaceTo(T.X);
      break;
    case ATTACK_HOVER_SHIELD: {
      // The eyeball's target is an ally it shields while close by.
      if (c->hp > 0 && (hoverTarg - c->loc).LengthSquared() < 1200000.0f && t && Friends(*c, *t)) {
        t->buffs.SetBuff(kBuffInvincible, 1);
        // Adds one glow per 0.05 of the timer instead of one per frame.
        if (CrossedWhole(before, attackFrame, 20))
          ParticleManager::AddParticle(ParticleManager::FORE_ADD, ParticleCatalog::EYE_GLOW, c->loc,
                                       t->loc - Vector2(0, 40), 1, 0, 0, c->ID);
      }
      if (WithinHover(1200)) {
        k.keyAttack = true;
        pickAgain();
      }
      FaceTo(T.X);
      break;
    }
    case ATTACK_HOVER_RETURN_TO_ORIG:
      // Set here because UpdateAttack changes only the type and the timer when it sends a flyer
      // home.
      hoverTarg = c->origVec;
      Approach();
      break;
    default:
      return false;
  }
  return true;
}

// The torture tree and its tortured. False for the other types.
bool CharAI::DoTreeType(const MonsterDef& def, Character* /*t*/, Vector2 T, float /*before*/, float /*dt*/,
                        float maxHP) {
  CharKeys& k = c->keys;
  const std::string_view a = c->anim.animName;
  auto treeEthereal = [&] {
    // phaseThresh is a percentage: with 1000 health and a threshold of 60 this applies down to
    // 600. The max keeps a longer time already running. The punch doesn't call it.
    if (c->hp >= maxHP * def.phaseThresh / 100) c->etherealFrame = std::max(c->etherealFrame, 2.0f);
  };
  switch (attackType) {
    case ATTACK_TORTURE_TREE_KICK:
      treeEthereal();
      c->face = Character::FACE_RIGHT;
      if (a == "tree") {
        if (T.Y >= c->loc.Y) k.keyStrong = true;
      } else if (T.X > c->loc.X) {
        k.keyAttack = true;
      } else {
        k.keyStrong = true;
      }
      break;
    case ATTACK_TORTURE_TREE_SPECIAL:
      treeEthereal();
      if (a == "tree") {
        // Positive when the target is higher: 50 gives strong, 300 special, 500 or more attack.
        const float above = c->loc.Y - T.Y;
        if (above < 100) k.keyStrong = true;
        else if (above >= 500) k.keyAttack = true;
        else k.keySpecial = true;
      } else {
        k.keySpecial = true;
      }
      break;
    case ATTACK_TORTURE_TREE_PUNCH:
      if (a == "idle") {
        k.keySpecial = true;
      } else {
        // Side and height are chosen separately. More than 800 above, neither height key is
        // pressed.
        if (T.X > c->loc.X) k.keyJump = true;
        else k.keyOff = true;
        const float above = c->loc.Y - T.Y;
        if (above >= 600 && above <= 800) k.keyUp = true;
        else if (above < 600) k.keyDown = true;
      }
      break;
    case ATTACK_TORTURE_TREE_IDLE:
      treeEthereal();
      break;
    case ATTACK_TORTURED_IDLE:
      break;
    case ATTACK_TORTURED_ATTACK:
      k.keyAttack = true;
      break;
    default:
      return false;
  }
  return true;
}

// The one-off kinds: the lich, the horse, the crow and the ruin ghost's axe. False for the other types.
bool CharAI::DoOddType(const MonsterDef& /*def*/, Character* t, Vector2 T, float /*before*/, float /*dt*/,
                       float /*maxHP*/) {
  CharKeys& k = c->keys;
  const std::string_view a = c->anim.animName;
  const float dx = T.X - c->loc.X;
  const float dy = T.Y - c->loc.Y;
  auto pickAgain = [&] { attackFrame = -1; };
  switch (attackType) {
    case ATTACK_LICH_FIRE:
      Toward(T.X);
      // Waiting for idle keeps a new cast from being pressed during another animation.
      if (a == "idle" && Rand::CoinToss(0.75f)) {
        k.keyStrong = true;
        pickAgain();
      }
      Aim(T);
      break;
    case ATTACK_BE_A_HORSE:
      if (std::fabs(dx) < 1800 && std::fabs(dy) < 500) {
        Toward(T.X);
        k.keyAttack = true;
      }
      break;
    case ATTACK_BE_A_CROW:
      Approach();
      // The goal is the distant point from PickForOddKind; once within 100 units of it the crow is
      // removed.
      if ((hoverTarg - c->loc).LengthSquared() < 100.0f * 100.0f) c->exists = false;
      break;
    case ATTACK_PICKUP_AXE: {
      // t is the axe the ghost fetches.
      const float sign = t->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
      // The X offset is mirrored with the axe's facing.
      hoverTarg = t->loc + Vector2(-189.7242f * sign, -91.20643f);
      Approach();
      if (!WithinHover(500)) break;
      const MonsterDef* axeKind = t->GetDef();
      // On the frame of the pick t is still the former target, because UpdateAttack looked it up
      // before targetIdx changed. The kind check keeps that character from being turned into a
      // knight.
      if (c->hp <= 0 || t->hp <= 0 || !axeKind || axeKind->ai != MonsterDef::AI_RUIN_AXE) break;
      // Without a "ruinknight" kind in the catalogue the axe stays an axe.
      const MonsterCatalog* cat = Loaded::State().monsterCatalog;
      const int knight = cat ? cat->GetIdxFromString("ruinknight") : -1;
      if (knight < 0) break;
      // The axe becomes the knight in its own slot, so no free one is needed. Changing the index
      // leaves the stored poise as it was, so the new kind's value is copied too.
      t->monsterIdx = knight;
      t->anim.SetAnimation("pickup");
      t->charAI.attackType = ATTACK_IDLE;
      t->charAI.attackFrame = 1;
      t->traj = Vector2();
      t->state = Character::STATE_HOVER;
      t->poise = cat->catalog[static_cast<size_t>(knight)].poise;
      // The ghost goes only after the change is done; each break above leaves it in place.
      c->exists = false;
      break;
    }
    default:
      return false;
  }
  return true;
}
