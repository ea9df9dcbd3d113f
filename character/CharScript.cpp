#include "character/CharScript.h"

#include <algorithm>
#include <cmath>

#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/CharDef.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/MonsterDef.h"
#include "content/ScriptCommandParser.h"
#include "core/Rand.h"
#include "map/Map.h"

namespace {

using P = ScriptCommandParser;

bool IsLadderCell(int code) { return code == Map::COL_LADDER_RIGHT || code == Map::COL_LADDER_LEFT; }

bool InRoll(std::string_view a) { return a == "lroll" || a == "roll" || a == "mroll" || a == "froll"; }

// A key index set by a script: never below -1 nor past the last slot.
int ClampKey(int k) { return std::clamp(k, -1, 255); }

}  // namespace

void CharScript::ClearGotos() {
  mashThreshGoto = -1;
  mashCount = 0;
  lastKey = GOTOKEY_NONE;
  std::fill(std::begin(gotos), std::end(gotos), -1);
}

void CharScript::Arm(int first, int last, int target) {
  for (int i = first; i <= last; ++i) gotos[i] = target;
}

bool CharScript::DoScript(const KeyFrame& keyFrame, Character* ch) {
  bool any = false;
  for (const auto& slot : keyFrame.GetScriptCommandArray()) {
    if (!slot) continue;
    any = true;
    if (!Run(*slot, ch)) break;
  }
  return any;
}

bool CharScript::Run(const ScriptCommand& cmd, Character* ch) {
  CharAnim& anim = ch->anim;
  CharKeys& keys = ch->keys;
  const float toward = ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  const MonsterDef* kind = ch->GetDef();
  const int n = cmd.iParam;
  switch (cmd.command) {
    // Flow.
    case P::COMMAND_SETANIM:
      anim.SetAnimation(cmd.sParam);
      anim.key = -1;
      return true;
    case P::COMMAND_GOTOFRAME:
      anim.Gotoframe(n);
      return false;
    case P::COMMAND_IFUPGOTO:
      if (keys.keyUp) anim.key = ClampKey(n);
      return true;
    case P::COMMAND_IFDOWNGOTO:
      if (keys.keyDown) anim.key = ClampKey(n);
      return true;
    case P::COMMAND_IF_BUFFED_GOTO:
      if (ch->buffs.charbuffs[17].totalVal > 0) anim.key = ClampKey(n);
      return true;
    case P::COMMAND_IF_TARG_BELOW_GOTO: {
      const int t = ch->charAI.targetIdx;
      if (t > -1 && CharMgr::character && t < CharMgr::MAX_CHARS && CharMgr::character[t].exists &&
          std::fabs(CharMgr::character[t].loc.X - ch->loc.X) < 300)
        anim.key = ClampKey(n);
      return true;
    }
    case P::COMMAND_IF_R_25_GOTO:
    case P::COMMAND_IF_R_50_GOTO:
    case P::COMMAND_IF_R_75_GOTO: {
      const float chance = cmd.command == P::COMMAND_IF_R_25_GOTO ? 0.25f
                           : cmd.command == P::COMMAND_IF_R_50_GOTO ? 0.5f
                                                                    : 0.75f;
      if (Rand::CoinToss(chance)) {
        anim.Gotoframe(n);
        return false;
      }
      return true;
    }
    case P::COMMAND_IF_DOWNED_GOTO:
      if (ch->hp < ch->stats.GetMaxHP() / 2 && ch->update.downedCount < 1) {
        anim.Gotoframe(n);
        ch->update.downedCount++;
        return false;
      }
      return true;
    case P::COMMAND_IF_LIVING_GOTO:
      if (ch->hp > 0) {
        anim.Gotoframe(n);
        return false;
      }
      return true;
    case P::COMMAND_IF_PHASE_GOTO:
    case P::COMMAND_IF_CRAZE_GOTO: {
      const float thresh = !kind ? 0 : (cmd.command == P::COMMAND_IF_PHASE_GOTO ? kind->phaseThresh : kind->crazeThresh);
      if (ch->hp < thresh / 100 * ch->stats.GetMaxHP()) {
        anim.Gotoframe(n);
        return false;
      }
      return true;
    }
    case P::COMMAND_IF_NO_TUNNEL:
      if (CharCols::GetCol(ch->loc - Vector2(0, 20)) == Map::COL_NONE) {
        anim.Gotoframe(n);
        return false;
      }
      return true;
    case P::COMMAND_CLEARGOTOS:
      ClearGotos();
      return true;
    case P::COMMAND_JOYJUMP:
    case P::COMMAND_FIRE_CHANT:
    case P::COMMAND_READ_MESSAGE:
    case P::COMMAND_END_HANG:
      return true;

    // Arming the combo buffer.
    case P::COMMAND_SETATKGOTO:
    case P::COMMAND_SETSTRONGGOTO:
      Arm(GOTOKEY_ATTACK, GOTOKEY_STRONGLOWER, n);
      return true;
    case P::COMMAND_SET_ATK_ONLY_GOTO:
      Arm(GOTOKEY_ATTACK, GOTOKEY_LOWER, n);
      return true;
    case P::COMMAND_SET_STRONG_ONLY_GOTO:
      Arm(GOTOKEY_STRONG, GOTOKEY_STRONGLOWER, n);
      return true;
    case P::COMMAND_SETUPPERGOTO:
    case P::COMMAND_SET_UPPER_ONLY_GOTO:
      gotos[GOTOKEY_UPPER] = n;
      return true;
    case P::COMMAND_SETLOWERGOTO:
    case P::COMMAND_SET_LOWER_ONLY_GOTO:
      gotos[GOTOKEY_LOWER] = n;
      return true;
    case P::COMMAND_SETSTRONGUPPERGOTO:
      gotos[GOTOKEY_STRONGUPPER] = n;
      return true;
    case P::COMMAND_SETSTRONGLOWERGOTO:
      gotos[GOTOKEY_STRONGLOWER] = n;
      return true;
    case P::COMMAND_SET_STRONG_LIGHT_GOTO:
      gotos[GOTOKEY_STRONGLIGHT] = n;
      return true;
    case P::COMMAND_SET_ITEM_GOTO:
      gotos[GOTOKEY_ITEM] = n;
      return true;
    case P::COMMAND_CHARGE:
      gotos[GOTOKEY_CHARGE] = n;
      ch->update.chargeVal = 0;
      return true;
    case P::COMMAND_SET_REL_GOTO:
      gotos[GOTOKEY_RELEASE] = n;
      return true;
    case P::COMMAND_SET_JAMP_GOTO:
      gotos[GOTOKEY_JUMP] = n;
      return true;
    case P::COMMAND_SET_OFF_GOTO:
      gotos[GOTOKEY_OFF] = n;
      return true;
    case P::COMMAND_SET_MASH_THRESH_GOTO:
      mashThreshGoto = n;
      return true;

    // Combo and animation flags.
    case P::COMMAND_ATK_CHARGE:
      chargeMode = CHARGE_ATK;
      return true;
    case P::COMMAND_STRONG_CHARGE:
      chargeMode = CHARGE_STRONG;
      return true;
    case P::COMMAND_AIR_COMBO:
      anim.airCombo = true;
      return true;
    case P::COMMAND_CAN_ROLL:
      if (ch->hp > 0) anim.canRoll = true;
      return true;
    case P::COMMAND_CANT_TURN:
      anim.canComboTurn = false;
      return true;
    case P::COMMAND_CAN_TURN:
      anim.canComboTurn = true;
      return true;
    case P::COMMAND_FRICTION_OFF:
      anim.friction = false;
      return true;
    case P::COMMAND_FRICTION_ON:
      anim.friction = true;
      return true;
    case P::COMMAND_CAN_STOMP:
      ch->update.canStomp = true;
      return true;
    case P::COMMAND_CANT_STOMP:
      ch->update.canStomp = false;
      return true;
    case P::COMMAND_RESET_HIT_SWIPE:
      ch->update.hitSwipeCount = 0;
      ch->update.hitSwipeFrame = 0;
      return true;
    case P::COMMAND_RESET_SWIPES:
      ch->update.ResetSwipes();
      return true;
    case P::COMMAND_AIM_ON:
      ch->aiming = true;
      return true;
    case P::COMMAND_AIM_OFF:
      ch->aiming = false;
      ch->trigs.torsoGoalAngle = 0;
      return true;
    case P::COMMAND_KILLME:
      if (ch->dyingFrame <= 0) ch->dyingFrame = 1;
      return true;
    case P::COMMAND_ETHEREAL: {
      const CharDef* def = ch->GetCharDef();
      if (!(anim.animName == "die" && def && def->GetHasAnimation("gibbed"))) ch->ethereal = true;
      return true;
    }
    case P::COMMAND_SOLID:
      ch->ethereal = false;
      return true;

    // Motion.
    case P::COMMAND_SETJUMP:
      if (!ch->FallingTooFar()) ch->SetJump(static_cast<float>(n));
      return true;
    case P::COMMAND_SETFALL:
      ch->SetJump(static_cast<float>(-n));
      ch->floating = false;
      ch->update.airJuggleFrame = 0;
      return true;
    case P::COMMAND_RUNJUMP:
      ch->RunJump();
      return true;
    case P::COMMAND_SLIDE: {
      float v = static_cast<float>(n) * toward;
      if (ch->update.chargeVal > 0) v *= 1 + 15 * ch->update.chargeVal;
      if (InRoll(anim.animName) && ch->stamina < 0) v *= 0.5f;
      ch->traj.X = v;
      if (kind && kind->hover) ch->hoverSlide = true;
      return true;
    }
    case P::COMMAND_BACKUP:
      ch->traj.X = -static_cast<float>(n) * toward;
      if (kind && kind->hover) ch->hoverSlide = true;
      return true;
    case P::COMMAND_GROUND_SLIDE:
      if (ch->state == Character::STATE_GROUND) {
        float v = static_cast<float>(n) * toward;
        if (ch->update.chargeVal > 0) v *= 1 + 15 * ch->update.chargeVal;
        ch->traj.X = v;
      }
      return true;
    case P::COMMAND_WEAP_SLIDE:
      if (ch->equipment.active) {
        const LootDef* w = ch->equipment.GetMainWeapon();
        if (w && w->special == LootDef::WEAP_SPECIAL_SLIDE) ch->traj.X = static_cast<float>(n) * toward;
      }
      return true;
    case P::COMMAND_FLOAT:
      if (!ch->FallingTooFar()) ch->floating = true;
      return true;
    case P::COMMAND_UNFLOAT:
      ch->floating = false;
      return true;
    case P::COMMAND_LEAP:
      ch->state = Character::STATE_AIR;
      ch->traj = ch->charAI.leapVec;
      ch->charAI.attackFrame = -1;
      if (ch->traj.Y > 0) ch->loc.Y += 1;
      return true;
    case P::COMMAND_FACE_TARG: {
      const int t = ch->charAI.targetIdx;
      if (t > -1 && CharMgr::character && t < CharMgr::MAX_CHARS && CharMgr::character[t].exists)
        ch->face = CharMgr::character[t].loc.X > ch->loc.X ? Character::FACE_RIGHT : Character::FACE_LEFT;
      return true;
    }

    // Ladders. o is 16 px behind the facing.
    case P::COMMAND_LADDERUP: {
      const float o = (static_cast<float>(ch->face) - 0.5f) * -16.0f;
      ch->loc.Y -= 64;
      if (!keys.keyUp) {
        anim.SetAnimation("ladder");
      } else if (!IsLadderCell(CharCols::GetCol(ch->loc + Vector2(o, -100)))) {
        anim.SetAnimation("ladderupoff");
        ch->loc.Y -= 96;
      }
      return true;
    }
    case P::COMMAND_LADDERDOWN: {
      const float o = (static_cast<float>(ch->face) - 0.5f) * -16.0f;
      const bool ladderBelow = IsLadderCell(CharCols::GetCol(ch->loc + Vector2(o, 4)));
      if (anim.animName == "slidedstart" || anim.animName == "slided") {
        if (ladderBelow) {
          if (keys.keyUp) {
            anim.SetAnimation("ladder");
          } else {
            anim.SetAnimation("slided", true, true);
            anim.key = -1;
            ch->loc.Y += 64;
          }
        } else {
          anim.SetAnimation("slidedoff");
          ch->state = Character::STATE_GROUND;
          anim.key = -1;
        }
      } else if (keys.keyDown) {
        if (ladderBelow) {
          ch->loc.Y += 64;
        } else {
          anim.SetAnimation("ladderoff");
          ch->state = Character::STATE_GROUND;
          anim.key = -1;
        }
      } else {
        anim.SetAnimation("ladder");
      }
      return true;
    }
    case P::COMMAND_LADDER_UP_OFF:
      ch->state = Character::STATE_GROUND;
      anim.SetAnimation("land");
      ch->loc.X += 22 * toward;
      ch->traj.X = 0;
      return true;
    case P::COMMAND_LADDER_DOWN_OFF:
      ch->state = Character::STATE_GROUND;
      anim.SetAnimation("rearm");
      ch->loc.X -= 50 * toward;
      ch->traj.X = 0;
      return true;
    case P::COMMAND_ONLADDERDOWN:
      ch->loc.Y += 96;
      if (keys.keyDown) {
        ch->loc.Y += 64;
        anim.SetAnimation("ladderdown");
        anim.key = -1;
      } else {
        anim.SetAnimation("ladder");
      }
      return true;

    default:
      // Stamina, sound, grabs, executions, warps and world commands come
      // with the rest of the interpreter.
      return true;
  }
}
