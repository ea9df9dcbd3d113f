/*
 * Interprets the script commands attached to animation keys and turns button presses into jumps
 * between keys. DoScript passes a key's commands to Run, which offers them to a chain of family
 * handlers: nullopt means the command belongs to another family, true lets the key's script go on,
 * false ends it because the character has moved to another key, animation or kind. Arming commands
 * write target keys into gotos, where -1 means unarmed; UpdateGotos reads the buttons, remembers
 * the latest press in lastKey and jumps once that press has a target. Characters refer to one
 * another by index into CharMgr, so range and existence are tested before such an index is used.
 */
#include "character/CharScript.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharCloth.h"
#include "content/CharDef.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "content/ScriptCommandParser.h"
#include "dialog/NPCDialogCatalog.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "online/BottleMessageMgr.h"
#include "particles/HitManager.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"

namespace {

using P = ScriptCommandParser;

bool IsLadderCell(int code) { return code == Map::COL_LADDER_RIGHT || code == Map::COL_LADDER_LEFT; }

// Whole names are compared, so a longer name that merely contains "roll" does not match. SLIDE
// uses this to slow the roll of an exhausted fighter.
bool InRoll(std::string_view a) { return a == "lroll" || a == "roll" || a == "mroll" || a == "froll"; }

// A key index set by a script: never below -1 nor past the last slot.
int ClampKey(int k) { return std::clamp(k, -1, 255); }

constexpr int kSoundRange = 0;
// Buff index that POISON_GRABBER passes to SetBuff.
constexpr int kPoisonDebuff = 4;
// These two values travel in the flags argument of the execution hit particle and tell an impaling
// blow from a crushing one.
constexpr int kExecutionAttackImpale = 127;
constexpr int kExecutionAttackCrush = 129;
// Spell kinds (item type of the magic category).
constexpr int kSpellElemental = 1;
constexpr int kSpellBlood = 2;
constexpr int kSpellElementalIncantation = 3;
constexpr int kSpellHoly = 5;

// The spell an equipment slot holds, null when it holds none.
const LootDef* SpellIn(const EquippedLoot& e) {
  // The result is also null while no loot catalogue is loaded, so callers test it before reading
  // the spell's type or flags.
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || e.category != LootCatalog::CATEGORY_MAGIC || e.catalogIdx < 0) return nullptr;
  return loot->GetLootDef(LootCatalog::CATEGORY_MAGIC, e.catalogIdx);
}

// The inventory slot holding armour item `name`, or a new one holding it;
// -1 when the item is not in the catalogue or the inventory is full.
int FindOrAddArmor(Player& p, const char* name) {
  // Works in three passes: the name becomes a catalogue index, an owned copy with that index is
  // reused, and failing that the first empty slot is filled.
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot) return -1;
  const auto& armor = loot->category[LootCatalog::CATEGORY_ARMOR].loot;
  int idx = -1;
  // The idx < 0 condition ends the loop at the first match, so with duplicate names the earlier
  // catalogue entry wins.
  for (size_t i = 0; i < armor.size() && idx < 0; ++i)
    if (armor[i].name == name) idx = static_cast<int>(i);
  if (idx < 0) return -1;
  auto& inv = p.playerInv.inventory;
  // Looking for an owned copy before an empty slot keeps repeated calls from filling the inventory
  // with duplicates.
  for (size_t i = 0; i < inv.size(); ++i)
    if (inv[i].category == LootCatalog::CATEGORY_ARMOR && inv[i].catalogIdx == idx) return static_cast<int>(i);
  for (size_t i = 0; i < inv.size(); ++i) {
    if (!inv[i].Empty()) continue;
    // Clearing comes before filling because just four fields are set below; the rest keep whatever
    // Clear leaves in them.
    inv[i].Clear();
    inv[i].name = name;
    inv[i].category = LootCatalog::CATEGORY_ARMOR;
    inv[i].catalogIdx = idx;
    inv[i].count = 1;
    return static_cast<int>(i);
  }
  return -1;
}

// The creeds a shrine can be claimed for, highest first (7 and 9 never claim).
constexpr int kClaimCreeds[] = {8, 6, 5, 4, 3, 2, 1};

}  // namespace

// Forgets the recorded press along with the targets. If lastKey survived, a press made earlier
// would fire as soon as the next target was armed. chargeMode and rollGotoFrame are left alone.
void CharScript::ClearGotos() {
  mashThreshGoto = -1;
  mashCount = 0;
  lastKey = GOTOKEY_NONE;
  std::fill(std::begin(gotos), std::end(gotos), -1);
}

// Both ends are included. Callers pass ranges of GOTOKEY constants, so this depends on the order
// of those constants, as do the range tests in RollAttack and UpdateGotos; reordering them changes
// which presses get armed.
void CharScript::Arm(int first, int last, int target) {
  for (int i = first; i <= last; ++i) gotos[i] = target;
}

// The result says whether the key held any command at all, not whether one took effect. Once Run
// returns false the remaining commands are dropped, since they belong to a key the character has
// already left.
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
  using Family = std::optional<bool> (CharScript::*)(const ScriptCommand&, Character*);
  // A new family must be listed here to be reached. The first handler that returns a value settles
  // the command, so a command claimed by two families would run in the earlier one alone.
  static constexpr Family kFamilies[] = {&CharScript::RunFlow,
                                         &CharScript::RunArming,
                                         &CharScript::RunFlags,
                                         &CharScript::RunMotion,
                                         &CharScript::RunLadder,
                                         &CharScript::RunStaminaAndItems,
                                         &CharScript::RunSoundAndEffects,
                                         &CharScript::RunGrabs,
                                         &CharScript::RunWarps,
                                         &CharScript::RunExecutions,
                                         &CharScript::RunLeaving,
                                         &CharScript::RunCloth,
                                         &CharScript::RunSpells,
                                         &CharScript::RunWorld};
  // The test asks whether the optional holds a value, not what the value is. A handler that
  // returns false has therefore claimed the command, and that false is passed on to stop the
  // script.
  for (const Family family : kFamilies)
    if (const std::optional<bool> more = (this->*family)(cmd, ch)) return *more;
  // A command that no family claims is skipped and the script goes on.
  return true;
}

// Flow within the animation: jumps to keyframes and the conditions on them.
std::optional<bool> CharScript::RunFlow(const ScriptCommand& cmd, Character* ch) {
  // Jumps come in two strengths here. Writing anim.key and returning true lets the rest of the
  // key's commands run, so a later one may change the key again; Gotoframe followed by false ends
  // the script at once.
  CharAnim& anim = ch->anim;
  CharKeys& keys = ch->keys;
  const MonsterDef* kind = ch->GetDef();
  const int n = cmd.iParam;
  switch (cmd.command) {
    case P::COMMAND_SETANIM:
      anim.SetAnimation(cmd.sParam);
      // Index -1 is one before the first key of the new animation.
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
      // Measures horizontal distance alone: a target 250 to either side passes at any height, one
      // 300 away does not. Without an existing target the command does nothing.
      const int t = ch->charAI.targetIdx;
      if (t > -1 && t < CharMgr::MAX_CHARS && CharMgr::State().character[t].exists &&
          std::fabs(CharMgr::State().character[t].loc.X - ch->loc.X) < 300)
        anim.key = ClampKey(n);
      return true;
    }
    case P::COMMAND_IF_R_25_GOTO:
    case P::COMMAND_IF_R_50_GOTO:
    case P::COMMAND_IF_R_75_GOTO: {
      // A failed toss lets the script go on, so chained tests share out what is left. A 25 test
      // followed by a 50 test takes the first jump 25% of the time, the second 37.5%, and falls
      // through for the remaining 37.5%.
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
      // The counter limits this to one jump until something resets downedCount. With a maximum of
      // 1000 HP, 499 jumps and 500 does not; a later pass at 300 goes straight on because the
      // count is already 1.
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
      // The thresholds are percentages of maximum HP: with a threshold of 40 and a maximum of 500,
      // the jump happens below 200. A character without a kind gets 0, which HP of zero or more
      // cannot fall below.
      const float thresh = !kind ? 0 : (cmd.command == P::COMMAND_IF_PHASE_GOTO ? kind->phaseThresh : kind->crazeThresh);
      if (ch->hp < thresh / 100 * ch->stats.GetMaxHP()) {
        anim.Gotoframe(n);
        return false;
      }
      return true;
    }
    case P::COMMAND_IF_NO_TUNNEL:
      // loc is at the feet and Y grows downwards, so this samples the collision cell 20 above the
      // feet and jumps when that cell is empty.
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
    default:
      return std::nullopt;
  }
}

// Arming the combo buffer.
std::optional<bool> CharScript::RunArming(const ScriptCommand& cmd, Character* ch) {
  // The parameter is the key to jump to when the matching press arrives. Commands overwrite one
  // another in script order: SETATKGOTO 5 followed by SETUPPERGOTO 9 sends a plain attack to key 5
  // and an upper attack to key 9. A parameter of -1 disarms the slot.
  const int n = cmd.iParam;
  switch (cmd.command) {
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
      // The number stored here merely arms the slot: when the button is let go, UpdateGotos moves
      // to the key after the current one instead of to n. chargeVal restarts at 0 so that charge
      // from an earlier attack does not carry over.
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
      // Kept outside gotos because it answers to the buttons of the character in grabbedBy rather
      // than to this character's own; see step 6 of UpdateGotos.
      mashThreshGoto = n;
      return true;
    default:
      return std::nullopt;
  }
}

// Combo and animation flags.
std::optional<bool> CharScript::RunFlags(const ScriptCommand& cmd, Character* ch) {
  CharAnim& anim = ch->anim;
  switch (cmd.command) {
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
      // The HP test keeps a dead character from rolling out of its animation.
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
      // Resetting the goal angle along with the flag keeps the torso from still being steered
      // towards the last aim.
      ch->trigs.torsoGoalAngle = 0;
      return true;
    case P::COMMAND_KILLME:
      ch->update.StartDying();
      return true;
    case P::COMMAND_ETHEREAL: {
      const CharDef* def = ch->GetCharDef();
      // The single exception is a body playing "die" whose definition also has "gibbed": its
      // ethereal flag stays as it was. A character without a definition does become ethereal.
      if (!(anim.animName == "die" && def && def->GetHasAnimation("gibbed"))) ch->ethereal = true;
      return true;
    }
    case P::COMMAND_SOLID:
      ch->ethereal = false;
      return true;
    default:
      return std::nullopt;
  }
}

// Motion.
std::optional<bool> CharScript::RunMotion(const ScriptCommand& cmd, Character* ch) {
  CharAnim& anim = ch->anim;
  // Scripts give horizontal speeds as forward amounts and this sign turns them into world
  // direction: SLIDE 300 gives traj.X 300 when facing right and -300 when facing left. BACKUP
  // negates it again.
  const float toward = ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  const MonsterDef* kind = ch->GetDef();
  const int n = cmd.iParam;
  switch (cmd.command) {
    case P::COMMAND_SETJUMP:
      // A character that has already fallen too far cannot break its fall with a scripted jump;
      // FLOAT is refused on the same test.
      if (!ch->FallingTooFar()) ch->SetJump(static_cast<float>(n));
      return true;
    case P::COMMAND_SETFALL:
      // A fall is a jump with the sign reversed. Floating has to end here too, or the character
      // would be pushed down while still flagged as floating.
      ch->SetJump(static_cast<float>(-n));
      ch->floating = false;
      ch->update.airJuggleFrame = 0;
      return true;
    case P::COMMAND_RUNJUMP:
      ch->RunJump();
      return true;
    case P::COMMAND_SLIDE: {
      float v = static_cast<float>(n) * toward;
      // Charge multiplies the slide up to sixteenfold: with n at 100, a chargeVal of 0.2 gives 400
      // and a full charge of 1 gives 1600. Uncharged attacks leave the speed alone.
      if (ch->update.chargeVal > 0) v *= 1 + 15 * ch->update.chargeVal;
      // Rolling with stamina below zero covers half the speed, so a roll of 300 becomes 150. Other
      // animations are not slowed.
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
      // In the air the command is claimed but changes nothing, so the character keeps its
      // momentum. Unlike SLIDE it has no roll penalty and does not set hoverSlide.
      if (ch->state == Character::STATE_GROUND) {
        float v = static_cast<float>(n) * toward;
        if (ch->update.chargeVal > 0) v *= 1 + 15 * ch->update.chargeVal;
        ch->traj.X = v;
      }
      return true;
    case P::COMMAND_WEAP_SLIDE:
      if (ch->equipment.active) {
        // The lunge depends on the weapon: without active equipment, or with a main weapon lacking
        // the slide special, the script goes on with the speed unchanged.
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
      // The launch velocity was worked out beforehand and left in charAI.leapVec; this command
      // just applies it, so leapVec must be filled in before the key is reached.
      ch->traj = ch->charAI.leapVec;
      ch->charAI.attackFrame = -1;
      // Y grows downwards, so a positive value is a downward leap, and it starts one unit below
      // the height the character stood at.
      if (ch->traj.Y > 0) ch->loc.Y += 1;
      return true;
    case P::COMMAND_FACE_TARG: {
      const int t = ch->charAI.targetIdx;
      if (t > -1 && t < CharMgr::MAX_CHARS && CharMgr::State().character[t].exists)
        ch->face = CharMgr::State().character[t].loc.X > ch->loc.X ? Character::FACE_RIGHT : Character::FACE_LEFT;
      return true;
    }
    default:
      return std::nullopt;
  }
}

// Ladders. o is 16 px behind the facing.
std::optional<bool> CharScript::RunLadder(const ScriptCommand& cmd, Character* ch) {
  CharAnim& anim = ch->anim;
  CharKeys& keys = ch->keys;
  const float toward = ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  switch (cmd.command) {
    case P::COMMAND_LADDERUP: {
      // Sideways offset of the cell to probe, on the side away from the facing: a face of 1 gives
      // (1 - 0.5) * -16 = -8 and a face of 0 gives +8.
      const float o = (static_cast<float>(ch->face) - 0.5f) * -16.0f;
      // The climb of one step is applied before the buttons are read. Releasing up then returns to
      // the resting "ladder" pose. With up held, the cell 100 above the new position is probed; if
      // the ladder has ended there, another 96 is added, making 160 in all.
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
      // Sliding and climbing treat the buttons in opposite ways: a slide goes on by itself until
      // up is pressed or the ladder ends, while climbing down goes on only as long as down is
      // held.
      if (anim.animName == "slidedstart" || anim.animName == "slided") {
        if (ladderBelow) {
          if (keys.keyUp) {
            anim.SetAnimation("ladder");
          } else {
            // The slide repeats itself: the same animation is requested again, rewound to before
            // its first key, and the body drops another 64.
            anim.SetAnimation("slided", true, true);
            anim.key = -1;
            ch->loc.Y += 64;
          }
        } else {
          anim.SetAnimation("slidedoff");
          // Where the ladder ends below, the character must be put back in the ground state, since
          // the ladder animations do not do it on their own.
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
      // Leaving at the top steps 22 forwards onto the ledge, while leaving at the bottom steps 50
      // back from the ladder. Both clear traj.X so that no earlier speed carries the character on.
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
      // Climbing on from the ledge goes down 96, the same distance that "ladderupoff" adds at the
      // top. If down is held, the first 64 step follows at once, for 160 in all.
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
      return std::nullopt;
  }
}

// Stamina and items.
std::optional<bool> CharScript::RunStaminaAndItems(const ScriptCommand& cmd, Character* ch) {
  CharAnim& anim = ch->anim;
  switch (cmd.command) {
    case P::COMMAND_ROLLBURN:
      // A roll costs 40 stamina, or 35 with the rolling ring. The cost can take stamina below
      // zero, a state that halves roll speed and blocks attack jumps.
      ch->update.BurnStamina(ch->stats.GetRingFlag(Rings::RING_ROLLING) ? 35.0f : 40.0f, 1);
      return true;
    case P::COMMAND_DODGEBURN:
      ch->update.BurnStamina(8, 1);
      return true;
    case P::COMMAND_JUMPBURN:
      // Jumping out of a block costs three times as much as an ordinary jump.
      ch->update.BurnStamina(anim.animName == "blockjump" ? 15.0f : 5.0f, 1);
      return true;
    case P::COMMAND_USEITEM:
    case P::COMMAND_SET_BUFF:
      ch->UseItem();
      return true;
    default:
      return std::nullopt;
  }
}

// Sound, voice, camera and effects.
std::optional<bool> CharScript::RunSoundAndEffects(const ScriptCommand& cmd, Character* ch) {
  const int n = cmd.iParam;
  switch (cmd.command) {
    case P::COMMAND_PLAY:
      PlayCue(cmd, ch);
      return true;
    case P::COMMAND_SNDMOVE:
      ch->stats.PlayStep();
      return true;
    case P::COMMAND_VOX_JAB:
      ch->vox.Jab();
      return true;
    case P::COMMAND_VOX_FIERCE:
      ch->vox.Fierce();
      return true;
    case P::COMMAND_VOX_HIT:
      ch->vox.Hit();
      return true;
    case P::COMMAND_VOX_DIE:
      ch->vox.Die();
      return true;
    case P::COMMAND_VOX_LAUGH:
      ch->vox.Laugh();
      return true;
    case P::COMMAND_VOX_GROWL:
      ch->vox.Growl();
      return true;
    case P::COMMAND_VOX_SCREAM:
      ch->vox.Scream();
      return true;
    case P::COMMAND_QUAKE:
      // The script gives the strength in tenths: a parameter of 5 is a quake of 0.5.
      QuakeManager::SetQuake(static_cast<float>(n) / 10, ch->loc);
      return true;
    case P::COMMAND_ZOOM_BUMP:
      if (Player* p = ch->GetPlayer()) p->camMgr.ZoomBump(static_cast<float>(n));
      return true;
    case P::COMMAND_SORCER:
      ParticleManager::AddBackAdditiveParticle(ParticleCatalog::SORCERORY, ch->loc, Vector2(), 1, 0, -1, ch->ID);
      return true;
    case P::COMMAND_SELF_BUFF:
      ParticleManager::AddBackAdditiveParticle(ParticleCatalog::MAGIC_AURA, ch->loc, Vector2(), 1, 0, 7, ch->ID);
      return true;
    case P::COMMAND_HIDE_HELM:
      // The cosmetic modes share one field, so a later command replaces the earlier mode.
      // ForceNameless uses the same field with the value 4.
      ch->draw.specialCosmeticMode = 1;
      return true;
    case P::COMMAND_FORCE_HELM_HAIR:
      ch->draw.specialCosmeticMode = 2;
      return true;
    case P::COMMAND_FORCE_HELM_BEARD:
      ch->draw.specialCosmeticMode = 3;
      return true;
    default:
      return std::nullopt;
  }
}

// Grabs.
std::optional<bool> CharScript::RunGrabs(const ScriptCommand& cmd, Character* ch) {
  const float toward = ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  const MonsterDef* kind = ch->GetDef();
  const int n = cmd.iParam;
  switch (cmd.command) {
    case P::COMMAND_SHOWGRABBER:
      // Grabber also breaks the hold on both sides, so a second command of this kind finds nobody.
      // Damage and poison commands for the same grab must therefore come earlier in the script.
      if (Character* g = Grabber(ch)) {
        g->traj.X = 0;
        g->anim.SetAnimation(cmd.sParam);
        g->state = Character::STATE_GROUND;
        // The grabber may have been carried away from the floor, so it goes back to its last
        // grounded spot, which suits the ground state set just above.
        g->loc = g->update.lastGroundedLoc;
        g->ethereal = true;
      }
      return true;
    case P::COMMAND_BLAST_GRABBER:
    case P::COMMAND_DROP_GRABBER:
      if (Character* g = Grabber(ch)) {
        g->anim.SetAnimation(cmd.sParam);
        // A blast throws the grabber 1500 along this character's facing and 500 upwards; a drop
        // clears its speed and leaves it in the air.
        g->traj = cmd.command == P::COMMAND_BLAST_GRABBER ? Vector2(1500 * toward, -500) : Vector2();
        g->state = Character::STATE_AIR;
        g->ethereal = true;
        if (Player* p = g->GetPlayer()) p->camMgr.ZoomBump(2);
      }
      return true;
    case P::COMMAND_DMG_GRABBER:
      // The index is read directly, not through Grabber, so the hold stays and the command can be
      // repeated. The parameter is a percentage of the kind's attack: with an attack of 200, a
      // parameter of 50 deals 100.
      if (ch->grabbedBy > -1 && ch->grabbedBy < CharMgr::MAX_CHARS && kind) {
        Character& g = CharMgr::State().character[ch->grabbedBy];
        if (g.exists) g.update.Damage(g.loc - Vector2(0, 50), kind->attack / 100 * static_cast<float>(n), 0);
      }
      return true;
    case P::COMMAND_POISON_GRABBER:
      if (ch->grabbedBy > -1 && ch->grabbedBy < CharMgr::MAX_CHARS && kind) {
        Character& g = CharMgr::State().character[ch->grabbedBy];
        if (g.exists) g.buffs.SetBuff(kPoisonDebuff, kind->attack / 100 * static_cast<float>(n), 1);
      }
      return true;
    default:
      return std::nullopt;
  }
}

// Warps.
std::optional<bool> CharScript::RunWarps(const ScriptCommand& cmd, Character* ch) {
  switch (cmd.command) {
    case P::COMMAND_WARP:
      // Here the move happens at once and the reappearance starts; STARTWARP and START_CLOAK_WARP
      // just start the disappearance, so a script uses them on an earlier key. SKELEWARP moves
      // without either phase.
      ch->update.Warp();
      ch->update.warpInFrame = 1;
      return true;
    case P::COMMAND_STARTWARP:
      ch->update.warpType = CharUpdate::WARP_SORCEROR;
      ch->update.warpOutFrame = 1;
      return true;
    case P::COMMAND_START_CLOAK_WARP:
      ch->update.warpType = CharUpdate::WARP_CLOAK;
      ch->update.warpOutFrame = 1;
      return true;
    case P::COMMAND_SKELEWARP:
      ch->update.Warp();
      ch->charAI.attackFrame = -1;
      return true;
    case P::COMMAND_CLOAK_WARP:
      CloakWarp(ch);
      return true;
    case P::COMMAND_SWORD_WARP:
      SwordWarp(ch);
      return true;
    default:
      return std::nullopt;
  }
}

// Executions.
std::optional<bool> CharScript::RunExecutions(const ScriptCommand& cmd, Character* ch) {
  const float toward = ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  switch (cmd.command) {
    case P::COMMAND_IMPALE:
    case P::COMMAND_CRUSHIN:
      // Victim keeps the hold, so later commands of the same execution can still find the victim.
      if (Character* v = Victim(ch)) {
        if (Player* p = ch->GetPlayer()) {
          p->camMgr.ZoomBump(0.5f, ch->ID, v->ID);
          p->hitVibration = 1;
        }
        QuakeManager::SetQuake(0.5f, ch->ID, v->ID, ch->loc);
        const bool impale = cmd.command == P::COMMAND_IMPALE;
        v->anim.SetAnimation(impale ? "impaled" : "crushedin");
        Sound::Play3DSound(impale ? "slash" : "crush", ch->loc, kSoundRange);
        // The blow is one execution hit, resolved at once.
        const int slot = ParticleManager::AddAdditiveParticle(
            ParticleCatalog::HIT, v->loc - Vector2(0, 40), Vector2(100 * toward, 0), 1, 0,
            impale ? kExecutionAttackImpale : kExecutionAttackCrush, ch->ID);
        // If no particle could be added, the animation, sound and quake still happen but no damage
        // is dealt.
        if (slot > -1) {
          Particle& hit =
              ParticleManager::State().particleList[ParticleManager::FORE_ADD].particle[static_cast<size_t>(slot)];
          // Checking the hit here and then removing the particle makes the blow land exactly once,
          // on this key; left alive, it could be tested again on later updates.
          HitManager::CheckHit(hit);
          hit.exists = false;
        }
        if (ch->equipment.active) ch->draw.weaponGore = 10;
      }
      return true;
    case P::COMMAND_EXE_BARGE:
      ExeBarge(ch);
      return true;
    case P::COMMAND_KICK_RIPOSTE:
      if (Character* v = Victim(ch)) {
        v->anim.SetAnimation("riposted");
        // The push goes backwards relative to the victim's own facing and is added to its present
        // speed: a victim facing right and moving at 100 ends up at -300.
        v->traj.X += v->face == Character::FACE_RIGHT ? -400.0f : 400.0f;
        QuakeManager::SetQuake(0.5f, ch->loc);
        if (Player* p = ch->GetPlayer()) {
          p->camMgr.ZoomBump(2);
          p->hitVibration = 0.1f;
        }
      }
      return true;
    case P::COMMAND_UPSIDE_DOWN: {
      // Acts on whoever last hit this character, and only when that is a player character. In
      // other cases the command is spent without effect and the script goes on.
      const int a = ch->lastHitBy;
      if (a < 0 || a >= CharMgr::MAX_CHARS) return true;
      Character& att = CharMgr::State().character[a];
      if (!att.exists || att.playerIdx < 0) return true;
      Sound::Play3DSound("vertigo2", ch->loc, kSoundRange);
      ParticleManager::AddBackAdditiveParticle(ParticleCatalog::RUNE_GLOW, ch->loc - Vector2(0, 50), Vector2(), 1, 0, 0,
                                               att.ID);
      CharBuff& b = att.buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN];
      b.totalVal = 30;
      // The attacker is lifted, put in the air state and stopped dead, so that it starts upside
      // down from rest and not with the speed of its own attack.
      att.loc.Y -= 110;
      att.state = Character::STATE_AIR;
      att.anim.SetAnimation("fly");
      att.traj = Vector2();
      QuakeManager::SetQuake(0.5f, ch->loc);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// Flow that leaves the animation.
std::optional<bool> CharScript::RunLeaving(const ScriptCommand& cmd, Character* ch) {
  CharAnim& anim = ch->anim;
  switch (cmd.command) {
    case P::COMMAND_GOTO_OFF:
      // GotoOff returns true when it has switched animation, and the negation turns that into an
      // order to stop the rest of this key's script.
      return !GotoOff(ch);
    case P::COMMAND_SWITCH_TO_GHOST: {
      const MonsterCatalog* cat = Loaded::State().monsterCatalog;
      const int ghost = cat ? cat->GetIdxFromString("ruinghost") : -1;
      // Without the catalogue or the entry the character keeps its present kind and the script
      // simply goes on. After a successful change the rest is dropped, as it was written for the
      // former kind.
      if (ghost < 0) return true;
      ch->monsterIdx = ghost;
      anim.SetAnimation("idle");
      return false;
    }
    case P::COMMAND_ROLL_ATK:
      RollAttack(ch);
      return true;
    default:
      return std::nullopt;
  }
}

// Cloth.
std::optional<bool> CharScript::RunCloth(const ScriptCommand& cmd, Character* ch) {
  switch (cmd.command) {
    case P::COMMAND_CAPE_STEP:
      CharCloth::CapeStep(*ch);
      return true;
    case P::COMMAND_MINI_CAPE_STEP:
      CharCloth::MiniCapeStep(*ch);
      return true;
    default:
      return std::nullopt;
  }
}

// Sound and effects of spells, and the noose.
std::optional<bool> CharScript::RunSpells(const ScriptCommand& cmd, Character* ch) {
  switch (cmd.command) {
    case P::COMMAND_PLAY_SPELL_CHARGE: {
      // Attack index 0 corresponds to loadout slot 1 and index 1 to slot 2. The range test below
      // covers attack indices that have no slot.
      const int slot = ch->update.lastAttackIdx + 1;
      if (slot < 1 || slot >= CharEquipment::LOADOUT_ITEMS) return true;
      if (const LootDef* spell = SpellIn(ch->equipment.Slot(slot)))
        Sound::Play3DSound(spell->type == kSpellBlood ? "darkbuild" : "spellcharge", ch->loc, kSoundRange);
      return true;
    }
    case P::COMMAND_START_CHANT: {
      const CharEquipment& eq = ch->equipment;
      // A chant needs the second use row and an incantation index inside the array; otherwise
      // nothing is shown.
      if (eq.useUseRow != 1 || eq.useIncantation < 0 || eq.useIncantation >= CharEquipment::INCANTATION_TOTAL)
        return true;
      const LootDef* spell = SpellIn(eq.incantation[static_cast<size_t>(eq.useIncantation)]);
      if (!spell) return true;
      // Stays -1 for spell types without an aura, blood spells among them, and then no particle is
      // added.
      int aura = -1;
      if (spell->type == kSpellElemental || spell->type == kSpellElementalIncantation)
        aura = ParticleCatalog::MAGIC_AURA;
      else if (spell->type == kSpellHoly) aura = ParticleCatalog::HEAL_AURA;
      if (aura > -1) ParticleManager::AddBackAdditiveParticle(aura, ch->loc, Vector2(), 1, 0, spell->flags, ch->ID);
      return true;
    }
    case P::COMMAND_FORCE_NAMELESS:
      ForceNameless(ch);
      return true;
    case P::COMMAND_START_HANG:
      if (const Character* t = Target(ch)) {
        // The noose carries its target's ID in flags, passed in the call below, and that is how
        // the search recognises a target that already has one. The search must look in the same
        // list the call adds to.
        const ParticleList& pool = ParticleManager::State().particleList[ParticleManager::FORE_ADD];
        for (int i = 0; i < pool.totalParticles && i < static_cast<int>(pool.particle.size()); ++i) {
          const Particle& q = pool.particle[static_cast<size_t>(i)];
          if (q.exists && q.type == ParticleCatalog::HANG_IDEA && q.flags == t->ID) return true;  // one noose each
        }
        ParticleManager::AddAdditiveParticle(ParticleCatalog::HANG_IDEA, t->loc, Vector2(), 1, 0, t->ID, ch->ID);
      }
      return true;
    default:
      return std::nullopt;
  }
}

// World.
std::optional<bool> CharScript::RunWorld(const ScriptCommand& cmd, Character* ch) {
  switch (cmd.command) {
    case P::COMMAND_OPENCHEST: {
      if (!ch->flag.empty()) PlayerMgr::SetMainPlayerFlag(ch->flag);
      const int pickup = PickupMgr::Drop(ch->drops, ch->loc - Vector2(0, 50), ch->flag);
      // The co-op player's flag is set only when something really dropped and that drop is shared;
      // the main player's flag was set above whatever the drop.
      if (pickup > -1 && !ch->flag.empty() && PickupMgr::IsSharedDrop(pickup)) PlayerMgr::SetCoopPlayerFlag(ch->flag);
      return true;
    }
    case P::COMMAND_ACTIVATE_SWITCH:
      if (!ch->flag.empty()) PlayerMgr::SetMainPlayerFlag(ch->flag);
      // For a switch, the first entry of drops is not loot but the name of the map sequence to
      // fire.
      if (!ch->drops.empty()) MapMgr::FireSequence(ch->drops.front());
      return true;
    case P::COMMAND_HIDE_BOTTLE:
      if (ch->update.bottleReadIdx > -1) BottleMessageMgr::HideBottle(ch->update.bottleReadIdx);
      return true;
    case P::COMMAND_LIGHT_CANDLE:
      LightCandle(ch);
      return true;
    case P::COMMAND_KILL_DIALOG: {
      Player* mainP = PlayerMgr::GetMainPlayer();
      // A conversation is closed only if it is with this very character, so a script run by one
      // NPC cannot cut off another's.
      if (mainP && mainP->dialog.active && mainP->dialog.npcIdx == ch->ID) NPCDialogCatalog::KillDialog(mainP);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// Null covers no victim, an index out of range and a character that no longer exists. Unlike
// Grabber, this leaves the hold untouched.
Character* CharScript::Victim(Character* ch) const {
  const int v = ch->grabbingExe;
  if (v < 0 || v >= CharMgr::MAX_CHARS || !CharMgr::State().character[v].exists) return nullptr;
  return &CharMgr::State().character[v];
}

// A target index can outlive the character it pointed to, hence the existence test; callers treat
// null as having no target.
Character* CharScript::Target(Character* ch) const {
  const int t = ch->charAI.targetIdx;
  if (t < 0 || t >= CharMgr::MAX_CHARS || !CharMgr::State().character[t].exists) return nullptr;
  return &CharMgr::State().character[t];
}

void CharScript::CloakWarp(Character* ch) {
  if (const Character* t = Target(ch)) {
    const Vector2 before = ch->loc;
    Vector2 to = t->loc;
    // The side and the facing are chosen together so that the character ends up looking at the
    // target: 100 to the right it faces left, 100 to the left it faces right.
    if (Rand::CoinToss(0.5f)) {
      to.X += 100;
      ch->face = Character::FACE_LEFT;
    } else {
      to.X -= 100;
      ch->face = Character::FACE_RIGHT;
    }
    // The ground search starts 4 above the target's feet so that it begins over the floor and not
    // inside it.
    to.Y = CharCols::GetGround(to - Vector2(0, 4));
    // Guards against landing at the bottom of a drop beside the target. With the target at Y 1000,
    // side ground at 1250 is accepted, but at 1300 it is more than 280 lower and the target's own
    // spot is used.
    if (to.Y > t->loc.Y + 280) to = Vector2(t->loc.X, CharCols::GetGround(t->loc - Vector2(0, 4)));
    ch->loc = to;
    // If the landing place is blocked the character returns to where it was, though it keeps the
    // new facing.
    if (CharCols::TestCol(ch->loc - Vector2(0, 4), false, 0)) ch->loc = before;
  }
  // Runs even without a target or after a blocked landing, so the reappearance still starts and
  // the character does not stay vanished.
  ch->update.warpType = CharUpdate::WARP_CLOAK;
  ch->update.warpInFrame = 1;
}

void CharScript::SwordWarp(Character* ch) {
  const Character* t = Target(ch);
  if (!t) return;
  // Both random values are drawn into locals first. As arguments of one call their order would be
  // unspecified in C++, and the same random sequence could then give different warps.
  const auto draw0 = Rand::GetRandomFloat(-200, -100);
  const auto draw1 = Rand::CoinToss(0.5f);
  const Vector2 p = t->loc + Vector2(draw1 ? 100.0f : -100.0f, draw0);
  // Tests four corners of a box 60 wide and 80 high above the new spot. One blocked corner cancels
  // the warp before anything has changed.
  for (Vector2 o : {Vector2(-30, 0), Vector2(30, 0), Vector2(-30, -80), Vector2(30, -80)})
    if (CharCols::TestCol(p + o, false, 0)) return;
  ch->loc = p;
  ch->state = Character::STATE_AIR;
  ch->traj = Vector2();
  ch->face = t->loc.X > ch->loc.X ? Character::FACE_RIGHT : Character::FACE_LEFT;
}

void CharScript::ExeBarge(Character* ch) {
  Character* v = Victim(ch);
  if (!v) return;
  const float toward = ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  if (Player* p = ch->GetPlayer()) {
    p->camMgr.ZoomBump(0.1f, ch->ID, v->ID);
    p->hitVibration = 1;
  }
  QuakeManager::SetQuake(0.5f, ch->ID, v->ID, ch->loc);
  bool launched = false;
  // Tries an animation and reports whether it took, by comparing the name afterwards. This depends
  // on animName staying as it was when the victim has no such animation.
  auto takes = [v](const char* name) {
    v->anim.SetAnimation(name);
    return v->anim.animName == name;
  };
  // The order is one of preference: "bighit" keeps the victim on its present footing, the three
  // air reactions launch it, and "hit" is the last resort. The short-circuit stops at the first
  // that takes, so later ones do not replace it.
  if (!takes("bighit")) {
    if (takes("jspin") || takes("jlift") || takes("jmid")) launched = true;
    else v->anim.SetAnimation("hit");
  }
  if (launched) {
    v->state = Character::STATE_AIR;
    v->traj = Vector2(1000 * toward, -100);
  } else {
    v->traj.X = 1200 * toward;
  }
  ch->traj.X = 800 * toward;
  // Both ends of the execution hold are released, here and on ch below. After that Victim returns
  // null, so commands that need the victim must come before the barge.
  v->grabbedByExe = -1;
  v->update.Damage(v->loc, 5, 0);
  ch->grabbingExe = -1;
}

// Switches to the off-hand weapon's shot and returns true only if it did. Shields, torches and a
// missing catalogue return false and leave the character unchanged.
bool CharScript::GotoOff(Character* ch) {
  const LootCatalog* loot = Loaded::State().lootCatalog;
  const int idx = ch->equipment.loadout[static_cast<size_t>(ch->equipment.loadoutIdx & 1)][CharEquipment::LOADOUT_SHIELD]
                      .catalogIdx;
  // The shield slot also stores off-hand weapons, as their weapon index plus
  // LOADOUT_OFFHAND_WEAP_IDX. Lower values are not weapons; subtracting the offset gives the
  // catalogue index, so offset + 12 means weapon 12.
  if (!loot || idx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) return false;
  const LootDef* w = loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, idx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
  if (!w || w->type == LootDef::WEAP_TYPE_TORCH) return false;
  const char* name = w->type == LootDef::WEAP_TYPE_FLINTLOCK ? "xflintlock"
                     : w->type == LootDef::WEAP_TYPE_WAND    ? "xwand"
                                                              : "xcrossbow";
  ch->anim.SetAnimation(name);
  ch->anim.key = -1;
  ch->anim.frame = 0;
  ch->update.lastAttackIdx = 1;
  // The held direction is applied as the shot starts, so the player can turn into it. With both
  // directions held, right wins.
  if (ch->keys.keyRightRun) ch->face = Character::FACE_RIGHT;
  else if (ch->keys.keyLeftRun) ch->face = Character::FACE_LEFT;
  return true;
}

void CharScript::RollAttack(Character* ch) {
  if (ch->state != Character::STATE_GROUND) return;
  // Set even if no attack follows below; step 7 of UpdateGotos reads it to let a jump press break
  // out of the roll.
  rollGotoFrame = true;
  CharAnim& anim = ch->anim;
  // Uses the press that UpdateGotos recorded during the roll; it is not cleared here.
  const int k = lastKey;
  if (k >= GOTOKEY_ATTACK && k <= GOTOKEY_STRONGLOWER) {
    const EquippedLoot& main = ch->equipment.Slot(CharEquipment::LOADOUT_WEAPON);
    const char* name = nullptr;
    if (main.catalogIdx < 0) {
      name = "strongpunch";
    } else {
      const LootDef* w = ch->equipment.GetMainWeapon();
      if (!w) return;
      if (w->type == LootDef::WEAP_TYPE_BOW || w->type == LootDef::WEAP_TYPE_STAFF) {
        // Bows and staffs use the same animation for both presses, so the attack index alone tells
        // the light shot (0) from the strong one (1).
        ch->update.lastAttackIdx = k <= GOTOKEY_LOWER ? 0 : 1;
        name = "attack";
      } else if (w->type == LootDef::WEAP_TYPE_GUNBLADE) {
        if (k <= GOTOKEY_LOWER) {
          name = "attack";
        } else {
          ch->update.lastAttackIdx = 1;
          name = "attack";
          // The strong shot is chosen only when CanAttack(1) allows it; otherwise the "attack"
          // animation set above stands.
          if (ch->equipment.CanAttack(1)) {
            ch->update.lastAttackIdx = 0;
            name = "strong";
          }
        }
      } else {
        name = "strong";
      }
    }
    if (name) {
      anim.SetAnimation(name, true);
      anim.fastAttack = true;
    }
  } else if (k == GOTOKEY_JUMP) {
    anim.SetAnimation("jump", true);
  } else if (k == GOTOKEY_OFF) {
    const LootCatalog* loot = Loaded::State().lootCatalog;
    const int idx = ch->equipment.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx;
    // The same offset scheme as in GotoOff, but with the ordinary animation names instead of those
    // starting with x.
    if (!loot || idx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) return;
    const LootDef* w = loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, idx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
    if (!w || w->type == LootDef::WEAP_TYPE_TORCH) return;
    ch->update.lastAttackIdx = 1;
    anim.SetAnimation(w->type == LootDef::WEAP_TYPE_FLINTLOCK ? "flintlock"
                      : w->type == LootDef::WEAP_TYPE_WAND    ? "wand"
                                                               : "crossbow",
                      true);
    anim.fastAttack = true;
  }
}

// Finds the character holding ch and ends the hold in the same step. The caller has to keep the
// returned pointer, because a second call returns null.
Character* CharScript::Grabber(Character* ch) const {
  const int g = ch->grabbedBy;
  if (g < 0 || g >= CharMgr::MAX_CHARS) return nullptr;
  Character& grabber = CharMgr::State().character[g];
  // Cleared before the existence test, so an index to a character that is gone does not linger.
  ch->grabbedBy = -1;
  if (!grabber.exists) return nullptr;
  grabber.grabbing = -1;
  return &grabber;
}

void CharScript::PlayCue(const ScriptCommand& cmd, Character* ch) {
  const MonsterDef* kind = ch->GetDef();
  // The sound comes from the middle of the body, half the box height above the feet, or from the
  // feet when there is no kind.
  const Vector2 centre = ch->loc - Vector2(0, kind ? kind->boxHeight / 2 : 0);
  if (kind && kind->flags == MonsterDef::FLAGS_SHIP_BATTLE) {
    // Ship battle kinds are heard only near the scroll position: with scroll.Y at 700, a character
    // at 850 plays its cue and one at 900 is silent. Returning here also skips the lastSnd record
    // below.
    const float y = ch->loc.Y - ScrollManager::State().scroll.Y;
    if (y <= -200 || y >= 200) return;
  }
  std::string_view cue = cmd.sParam;
  // Weapon specials replace the cue written in the script, so one animation can serve several
  // weapons. A cue without a replacement plays as written.
  if (const LootDef* w = ch->equipment.active ? ch->equipment.GetMainWeapon() : nullptr) {
    if (w->special == LootDef::WEAP_SPECIAL_WOOD_STAFF && (cue == "sword" || cue == "dagger" || cue == "gsword"))
      cue = "throw";
    if (w->special == LootDef::WEAP_SPECIAL_CHAIN_WHIP || w->type == LootDef::WEAP_TYPE_WHIPSWORD) {
      if (cue == "whipswing") cue = "chainwhipswing";
      else if (cue == "whipcrack") cue = "chainwhipcrack";
    }
  }
  Sound::Play3DSound(cue, centre, kSoundRange);
  // Only player characters leave a record of where they last made a sound.
  if (ch->playerIdx > -1) {
    ch->update.lastSnd = centre;
    ch->update.lastSndFrame = 10;
  }
}

// A lone STRONGLIGHT target does not count as armed, so it does not open the cancels of step 9.
// The mash threshold is not counted either, since it lies outside gotos.
bool CharScript::AnyArmed() const {
  for (int i = 0; i < TOTAL_GOTOS; ++i)
    if (i != GOTOKEY_STRONGLIGHT && gotos[i] > -1) return true;
  return false;
}

// Runs once per update, in the numbered order. A successful jump returns at once, so no cancel can
// override it in the same update. Cancels do not start the new action themselves: they switch to
// "idle" and leave a pendingKey for it, which is why keys is passed as modifiable.
void CharScript::UpdateGotos(Character* ch, CharKeys& keys, float dt) {
  CharAnim& anim = ch->anim;
  CharEquipment& eq = ch->equipment;
  const bool grounded = ch->state == Character::STATE_GROUND;

  // 1. The latest press; later tests override earlier ones.
  if (keys.keyAttack) lastKey = GOTOKEY_ATTACK;
  // The item press counts only while the item in use is still the selected one, and a player must
  // have at least one left. Characters without a player have no inventory to check.
  if (keys.keyItem && ch->update.canKeyItem && eq.useConsumable >= 0 &&
      eq.useConsumable < CharEquipment::CONSUMABLE_TOTAL && eq.useConsumable == eq.selConsumable) {
    const EquippedLoot& item = eq.consumable[static_cast<size_t>(eq.useConsumable)];
    const Player* p = ch->GetPlayer();
    const InvLoot* entry = p ? p->playerInv.GetLoot(item.invIdx) : nullptr;
    if (item.catalogIdx >= 0 && item.invIdx >= 0 && (!p || (entry && entry->count > 0))) lastKey = GOTOKEY_ITEM;
  }
  // Down is tested first, so attack with both directions held records the upper attack.
  if (keys.keyAttack && keys.keyDown) lastKey = GOTOKEY_UPPER;
  else if (keys.keyAttack && keys.keyUp) lastKey = GOTOKEY_LOWER;
  // Fighters up to the middle weight class record the light form of the strong attack; if the
  // script did not arm that, step 5 falls back to the ordinary strong one.
  if (keys.keyStrong) lastKey = ch->stats.GetWeightClass() <= CharStats::WEIGHT_MID ? GOTOKEY_STRONGLIGHT : GOTOKEY_STRONG;
  if (keys.keyOff) lastKey = GOTOKEY_OFF;
  if (keys.keyJump) lastKey = GOTOKEY_JUMP;
  if (keys.keySpecial && !eq.HasSwordShieldLoadout()) lastKey = GOTOKEY_STRONG;
  // Charge and release are triggered by buttons not being held. They are tested after the presses
  // and so replace them; with both armed and all buttons up, release wins because it comes last.
  if (gotos[GOTOKEY_CHARGE] > -1 && !keys.keyHoldX) lastKey = GOTOKEY_CHARGE;
  if (gotos[GOTOKEY_RELEASE] > -1 && !keys.keyHoldX && !keys.keyHoldB && !keys.keyBlock) lastKey = GOTOKEY_RELEASE;

  // 2. Charging.
  if (gotos[GOTOKEY_CHARGE] > -1) ch->update.chargeVal = std::min(1.0f, ch->update.chargeVal + dt);
  // 3.
  const bool armed = AnyArmed();

  // 4. Rapid spells pour out faster while the button is held.
  if (gotos[GOTOKEY_RELEASE] > -1 && ch->playerIdx > -1) {
    const std::string_view a = anim.animName;
    const int slot = ch->update.lastAttackIdx + 1;
    if ((a == "wand" || a == "fwand" || a == "sattack" || a == "sfatk") && slot >= 1 &&
        slot < CharEquipment::LOADOUT_ITEMS) {
      const LootDef* spell = SpellIn(eq.Slot(slot));
      // Adds 50 * dt on top of the normal advance: one extra frame when dt is 0.02.
      if (spell && spell->flags >= 28 && spell->flags <= 30) anim.frame += 50 * dt;
    }
  }

  // 5. The jump for the recorded key.
  if (lastKey != GOTOKEY_NONE) {
    // lastKey itself is rewritten, so later readers such as RollAttack also see the ordinary
    // strong press.
    if (lastKey == GOTOKEY_STRONGLIGHT && gotos[GOTOKEY_STRONGLIGHT] < 0 && gotos[GOTOKEY_STRONG] > -1)
      lastKey = GOTOKEY_STRONG;
    // A press without a target stays in lastKey, which makes this an input buffer: an attack
    // pressed at key 2 fires once the script arms it at key 4, unless a newer press replaces it or
    // ClearGotos drops it.
    if (gotos[lastKey] > -1) {
      const int k = lastKey;
      // refused blocks the jump; endsFrame decides whether the refusal also ends this update or
      // lets the cancels further down have their turn.
      bool refused = false;
      bool endsFrame = true;
      const bool attackKey = k == GOTOKEY_ATTACK || k == GOTOKEY_UPPER || k == GOTOKEY_LOWER || k == GOTOKEY_STRONG ||
                             k == GOTOKEY_STRONGLIGHT || k == GOTOKEY_OFF;
      if (attackKey && ch->stamina < 0) refused = true;
      // A two-handed gunblade's strong shot needs shot in the off hand;
      // without it the shot only follows the "dlattack" swing.
      const bool strongKey = k == GOTOKEY_STRONG || k == GOTOKEY_STRONGUPPER || k == GOTOKEY_STRONGLOWER ||
                             k == GOTOKEY_STRONGLIGHT;
      if (strongKey && eq.GetMainWeaponType() == LootDef::WEAP_TYPE_GUNBLADE &&
          eq.twoHanded[static_cast<size_t>(eq.loadoutIdx & 1)]) {
        const EquippedLoot& off = eq.Slot(CharEquipment::LOADOUT_SHIELD);
        const bool shot = off.category == LootCatalog::CATEGORY_CONSUMABLE && off.invIdx >= 0;
        if (shot ? !eq.CanAttack(1) : anim.animName != "dlattack") refused = true;
      }
      // The attack this jump starts must have its ammunition or spell.
      if (k == GOTOKEY_ATTACK || k == GOTOKEY_UPPER || k == GOTOKEY_LOWER || k == GOTOKEY_STRONG ||
          k == GOTOKEY_STRONGLIGHT) {
        // Light attacks ask for index 0 and the strong one for 1. The light form of the strong
        // attack repeats the index of the last attack, so it needs the same ammunition or spell as
        // that one.
        const int attackIdx = k <= GOTOKEY_LOWER ? 0 : k == GOTOKEY_STRONG ? 1 : ch->update.lastAttackIdx;
        if (!eq.CanAttack(attackIdx)) refused = true;
      }
      // A player's off-hand press without a usable crossbow is dropped without ending the update,
      // so a roll or jump pressed along with it still works.
      if (k == GOTOKEY_OFF && ch->playerIdx > -1 && !(eq.Crossbow() && eq.CanOffhandAttack())) {
        refused = true;
        endsFrame = false;
      }
      if (!refused) {
        // Set before the jump so that commands on the new key, such as PLAY_SPELL_CHARGE, look at
        // the right slot.
        if (k >= GOTOKEY_ATTACK && k <= GOTOKEY_LOWER) ch->update.lastAttackIdx = 0;
        else if (k >= GOTOKEY_STRONG && k <= GOTOKEY_STRONGLOWER) ch->update.lastAttackIdx = 1;
        if (anim.canComboTurn) {
          if (keys.keyRightRun) ch->face = Character::FACE_RIGHT;
          else if (keys.keyLeftRun) ch->face = Character::FACE_LEFT;
        }
        // A released charge moves to the next key and ignores the stored target: from key 4 it
        // goes to 5, and from -1 it goes to 1 because the current key is raised to 0 first.
        if (k == GOTOKEY_CHARGE) anim.Gotoframe(std::max(anim.key, 0) + 1);
        else anim.Gotoframe(gotos[k]);
        ch->update.hitSwipeCount = 0;
        return;
      }
      // A refused attack at negative stamina still lets the cancels below
      // run: a tired fighter can always roll, jump or block away.
      if (endsFrame && !(attackKey && ch->stamina < 0)) return;
    }
  }

  // 6. Mashing free of a grab.
  if (mashThreshGoto > -1 && ch->grabbedBy > -1 && ch->grabbedBy < CharMgr::MAX_CHARS) {
    // The presses counted belong to the character in grabbedBy. An update in which it has attack
    // or strong set adds one; four do nothing and the fifth jumps. The count restarts in
    // ClearGotos.
    const Character& g = CharMgr::State().character[ch->grabbedBy];
    if (g.exists && (g.keys.keyAttack || g.keys.keyStrong)) {
      if (++mashCount >= 5) {
        const int target = mashThreshGoto;
        anim.Gotoframe(target);  // disarms the threshold with the rest
        return;
      }
    }
  }

  // 7. A pending roll attack: a jump press cancels it.
  if (rollGotoFrame && grounded && keys.keyJump) {
    anim.SetAnimation("idle");
    keys.pendingKey = CharKeys::PENDING_KEY_JUMP;
  }
  // 8.
  if (anim.canRoll && keys.keyRoll && grounded) {
    // This cancel needs CAN_ROLL from the script but no armed target; the roll in step 9 is the
    // reverse.
    anim.SetAnimation("idle");
    keys.pendingKey = CharKeys::PENDING_KEY_ROLL;
  }
  // 9. Cancels out of an armed animation.
  if (!armed) return;
  // Read before the cancels below, so an animation change made by one of them cannot alter the
  // answer.
  const bool releaseArmed = gotos[GOTOKEY_RELEASE] > -1;
  // The cancels are not exclusive. When several apply the last one written wins, so roll and jump
  // pressed together leave a pending jump.
  if (keys.keyRoll && grounded) {
    anim.SetAnimation("idle");
    keys.pendingKey = CharKeys::PENDING_KEY_ROLL;
  }
  if (keys.keyBlock && grounded && eq.active && eq.CanBlock()) {
    anim.SetAnimation("idle");
    keys.pendingKey = CharKeys::PENDING_KEY_BLOCK;
  }
  if (keys.keyOff && eq.Crossbow() && eq.CanOffhandAttack()) {
    anim.SetAnimation("idle");
    keys.pendingKey = CharKeys::PENDING_KEY_OFF;
  }
  if (keys.keyJump && grounded) {
    anim.SetAnimation("idle");
    keys.pendingKey = CharKeys::PENDING_KEY_JUMP;
  }
  // While a release is armed the character is still holding its attack, so moving must not hurry
  // the animation as it does below.
  if (releaseArmed) {
    keys.recentKeyMove = keys.keyMove;
    return;
  }
  // A player who moves or blocks during an armed animation gets through it faster, by 100 * dt
  // extra frames: two when dt is 0.02. Other characters play it at normal speed.
  if (ch->playerIdx > -1 && grounded &&
      (keys.keyLeftRun || keys.keyRightRun || keys.keyLeftWalk || keys.keyRightWalk || keys.keyBlock))
    anim.frame += 100 * dt;
}

// Does nothing for characters without a player, since both the ending and the armour need one.
void CharScript::ForceNameless(Character* ch) {
  Player* p = ch->GetPlayer();
  if (!p) return;
  p->InitNamelessEndGame();
  ch->draw.specialCosmeticMode = 4;
  Sound::Play3DSound("bossdie", ch->loc, kSoundRange);
  QuakeManager::SetQuake(1.0f, ch->loc);
  // The body's drawn centre, back in world units.
  const Vector2 centre = ScrollManager::GetRealLoc(ch->draw.drawCenter, 0);
  for (int i = 0; i < 24; ++i) {
    const Vector2 at = centre + Rand::GetRandomVec2(-70, 70, -200, 100);
    ParticleManager::AddAdditiveParticle(ParticleCatalog::WISP, at, Vector2(), Rand::GetRandomFloat(0.5f, 2), 0, -1, -1);
  }
  CharEquipment& eq = ch->equipment;
  struct Piece {
    const char* name;
    // Null marks a piece that goes into the inventory without being worn, here the helm.
    EquippedLoot* slot;
  } pieces[] = {{"nameless_armor", &eq.armor}, {"nameless_gloves", &eq.gloves}, {"nameless_boots", &eq.boots},
                {"nameless_helm", nullptr}};
  for (const Piece& piece : pieces) {
    const int inv = FindOrAddArmor(*p, piece.name);
    // A piece that found no room stays off: the slot keeps what it wore
    // rather than pointing at an empty inventory entry.
    if (inv < 0 || !piece.slot) continue;
    const InvLoot& item = p->playerInv.inventory[static_cast<size_t>(inv)];
    // The worn slot refers to its item twice, by catalogue index and by inventory position, and
    // both must describe the same entry.
    piece.slot->catalogIdx = item.catalogIdx;
    piece.slot->category = LootCatalog::CATEGORY_ARMOR;
    piece.slot->invIdx = inv;
  }
}

void CharScript::LightCandle(Character* ch) {
  Player* p = ch->GetPlayer();
  if (!p) return;
  IvrenholdMgr& shrines = MapMgr::Shrines();
  // The shrine is found from where the character stands. A negative index or an empty entry ends
  // the command without any change.
  const int idx = shrines.GetIvrenholdIn(ch);
  if (idx < 0 || !shrines.ivrenholds[static_cast<size_t>(idx)]) return;
  int creed = -1;
  // The first creed in the list with a level above 0 is taken: a player with levels in creeds 3
  // and 6 claims for 6. Without any of them nothing is claimed or saved.
  for (int k : kClaimCreeds)
    if (p->creedLevel[static_cast<size_t>(k)] > 0) {
      creed = k;
      break;
    }
  if (creed < 0) return;
  Ivrenhold& shrine = *shrines.ivrenholds[static_cast<size_t>(idx)];
  shrine.Claim(creed, *p);
  // The record is copied from the shrine after Claim, not from the creed asked for, so the
  // player's copy matches what the shrine holds.
  p->ivrenholdCreed[static_cast<size_t>(idx)] = shrine.creed;
  shrine.RefreshChar(*p);
  // Saving comes last so that the new claim is already in the player's data when it is written.
  p->WriteCharSave(*ch);
}
