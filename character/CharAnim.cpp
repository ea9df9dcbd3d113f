/*
 * Plays a character's keyframe animations. SetAnimation turns a requested name into the one the
 * character's kind or equipment uses, finds its slot in the definition and starts it at keyframe
 * 0. Update then asks GetRate for a speed, moves frame on, and at a keyframe's end runs its script
 * and triggers before stepping key. EndOfAnimation picks the follow-up once key reaches a keyframe
 * without a pose, and AirCombo may replace that with a swing. Scripts and triggers can switch the
 * animation, the key or even the character's kind in the middle of an update, so Update keeps what
 * it started with in locals.
 */
#include "character/CharAnim.h"

#include <cmath>

#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharAIShared.h"
#include "character/CharAnimNames.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharRope.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/Frame.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "content/ScriptCommandParser.h"
#include "map/Map.h"
#include "platform/math/Math.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"

namespace {

// The element whose particles a carrier of a player's lost Vesk gives off.
constexpr int kLostVeskElement = 9;

// Names that count as attacking for GetRate's charm and weapon bonuses. Neither this list nor
// kStrikeNames contains the other: "fatk" is only here, "sattack" only there.
constexpr std::string_view kAttackingNames[] = {
    "dattack",  "dstrong",   "dfstrong", "dfatk",    "attack",    "strong",    "fatk",      "fstrong",  "rdattack",
    "drstrong", "drfstrong", "rstrong",  "rattack",  "rfatk",     "frstrong",  "gdattack",  "gattack",  "gstrong",
    "gfatk",    "dwhip",     "dwstrong", "dfwhip",   "dfwstrong", "whip",      "fwhip",     "wstrong",  "fwstrong",
    "dmattack", "dfmatk",    "dmstrong", "dfmstrong", "mstrong",  "mattack",   "mfatk",     "fmstrong", "daattack",
    "dfaatk",   "dastrong",  "dfastrong", "astrong",  "aattack",  "afatk",     "fastrong",  "hdattack", "dhstrong",
    "dhfstrong", "fhdatk",   "hattack",  "hstrong",  "hfatk",     "fhstrong",  "edattack",  "destrong", "defstrong",
    "fedatk",   "eattack",   "estrong",  "festrong", "efatk",     "xdattack",  "dxstrong",  "dxfstrong", "fxdatk",
    "xattack",  "xstrong",   "fxstrong", "xfatk",    "pdattack",  "fdpatk",    "fdpstrong", "dpstrong", "pattack",
    "fpatk",    "fpstrong",  "pstrong",  "hpdstrong",
};
// The array takes its size from its entries, so a name dropped or added by accident stops the
// build here.
static_assert(std::size(kAttackingNames) == 76);

// Names of the strikes a foe sees coming (Character::IsAttacking).
constexpr std::string_view kStrikeNames[] = {
    "attack",  "dattack",  "strong",  "dstrong",  "mattack", "dmattack", "mstrong", "dmstrong", "eattack", "edattack",
    "estrong", "destrong", "xattack", "xdattack", "xstrong", "dxstrong", "gattack", "gdattack", "gstrong", "dgstrong",
    "battack", "fbatk",    "sfatk",   "sattack",  "pattack", "pdattack", "pstrong", "dpstrong", "hattack", "hdattack",
    "hstrong", "dhstrong", "rattack", "drattack", "rstrong", "drstrong", "aattack", "daattack", "astrong", "dastrong",
};

// Exact, case-sensitive linear search; the array is taken by reference so that N comes from its
// type.
template <size_t N>
bool OneOf(std::string_view s, const std::string_view (&list)[N]) {
  for (std::string_view n : list)
    if (s == n) return true;
  return false;
}

// SetAnimation turns "idle" into "fly" when one of these is playing in the air, and GetRate
// applies the roll ring and the exhaustion slowdown to them.
constexpr std::string_view kRolls[] = {"lroll", "roll", "froll", "mroll"};
constexpr std::string_view kLadderRates[] = {"ladderup", "ladderdown", "slided"};
constexpr std::string_view kBlockLedgeRates[] = {"blockadv", "blockret", "dblockadv", "dblockret", "nblockadv",
                                                 "nblockret", "hblockadv", "hblockret", "rblockadv", "rblockret",
                                                 "ledge", "ledgeup", "mledge", "lledge", "mledgeup"};
constexpr std::string_view kRapidSpellAnims[] = {"wand", "fwand", "sattack", "sfatk"};
// These give gore whatever the character's hp is; the names in kGoreDeadAnims need hp at 0 or
// below as well.
constexpr std::string_view kGoreAnims[] = {"gibbed", "die", "stomped", "hitlanddie", "die2", "gibcap"};
constexpr std::string_view kGoreDeadAnims[] = {"devouredend", "eatenend", "slimed"};

// Trigger ids that strike (GetTimeTilAttack).
bool IsAttackTrigger(int t) {
  // Takes the part index already reduced by 1000: part 1019 gives 19 and strikes, part 1006 gives
  // 6 and does not.
  return (t >= 0 && t <= 5) || (t >= 19 && t <= 34) || (t >= 40 && t <= 55) || (t >= 67 && t <= 76) || t == 90 ||
         t == 91 || (t >= 123 && t <= 142) || t == 146 || t == 147 || t == 153 || t == 155 || t == 180 || t == 184;
}

// True when the keyframe's script may leave the normal keyframe order, which makes a sum of the
// following durations meaningless. Null commands are skipped.
bool HasFlowJump(const KeyFrame& k) {
  for (const auto& cmd : k.GetScriptCommandArray())
    if (cmd && (cmd->command == ScriptCommandParser::COMMAND_SETANIM ||
                cmd->command == ScriptCommandParser::COMMAND_GOTOFRAME))
      return true;
  return false;
}

// The step at which cape and charm are redrawn: every whole frame in keyframes up to 8 long, every
// second one in longer ones. With duration 12, frames 4.0 up to 6.0 share phase 2, so Update asks
// for no redraw between them.
int ClothPhase(float frame, int duration) {
  const int f = static_cast<int>(std::floor(frame));
  return duration <= 8 ? f : f / 2;
}

// The main weapon of the current loadout when it counts for rates: inside
// the weapon catalogue, below 128, and not a consumable slot.
const LootDef* RateWeapon(const Character* c) {
  const EquippedLoot& main = c->equipment.Slot(CharEquipment::LOADOUT_WEAPON);
  if (main.catalogIdx < 0 || main.catalogIdx >= 128 || main.category == LootCatalog::CATEGORY_CONSUMABLE) return nullptr;
  const LootCatalog* loot = Loaded::State().lootCatalog;
  return loot ? loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, main.catalogIdx) : nullptr;
}

// A shrine's priest, mage or alchemist sits at its furniture while no
// desecration runs.
bool WorkerSits(const Character& ch) {
  const Ivrenhold* s = aishared::ShrineOf(ch);
  const int slot = aishared::RegisteredSlot(ch);
  // The slot test must come before the cast below, since -1 would become a huge array index.
  if (!s || slot < 0 || s->desecrationFrame > 0) return false;
  const int type = s->merchant[static_cast<size_t>(slot)];
  return type == Ivrenhold::MERCHANT_PRIEST || type == Ivrenhold::MERCHANT_MAGE ||
         type == Ivrenhold::MERCHANT_ALCHEMIST;
}

}  // namespace

// --- queries --------------------------------------------------------------------

const Animation* CharAnim::GetAnimation() const { return GetAnimation(c ? c->GetCharDef() : nullptr); }

// Null for a missing definition, a slot out of range or an empty slot, so callers have to test the
// result. The definition is a parameter because Update must go on with the one it looked up
// itself.
const Animation* CharAnim::GetAnimation(const CharDef* def) const {
  if (!def || anim < 0 || anim >= CharDef::ANIM_MAX) return nullptr;
  return def->animation[static_cast<size_t>(anim)].get();
}

const KeyFrame* CharAnim::GetKey() const {
  const Animation* a = GetAnimation();
  return a ? &a->GetKeyFrame(key) : nullptr;
}

// Returns the first slot holding exactly this name, or -1. The name doesn't pass through
// ResolveName, so a generic name such as "attack" is found only if the definition has an animation
// called that.
int CharAnim::CheckAnim(std::string_view name) const {
  const CharDef* def = c ? c->GetCharDef() : nullptr;
  if (!def) return -1;
  for (int i = 0; i < CharDef::ANIM_MAX; ++i) {
    const Animation* a = def->animation[static_cast<size_t>(i)].get();
    if (a && a->name == name) return i;
  }
  return -1;
}

bool CharAnim::IsAttackingName(std::string_view name) { return OneOf(name, kAttackingNames); }

namespace {

// kTagsKnown is set in every result of NameTags, so a stored 0 can only mean "not worked out yet",
// even for names in neither list.
constexpr uint8_t kTagsKnown = 1, kTagAttacking = 2, kTagStrike = 4;

// "attack" is in both lists and gives 1 + 2 + 4 = 7, "fatk" gives 3 and "idle" gives 1.
uint8_t NameTags(std::string_view name) {
  return kTagsKnown | (OneOf(name, kAttackingNames) ? kTagAttacking : 0) | (OneOf(name, kStrikeNames) ? kTagStrike : 0);
}

// The tags of the playing animation's name, worked out once per animation.
// A name set without switching (tests pose characters that way) is looked
// up in the lists.
uint8_t PlayingTags(const CharAnim& anim) {
  const Animation* a = anim.GetAnimation();
  if (!a || a->name != anim.animName) return NameTags(anim.animName);
  // The result is cached in the definition's animation, so the two list searches run once per
  // animation and not on each query. It relies on the animation's name staying the same
  // afterwards.
  if (!a->nameTags) a->nameTags = NameTags(a->name);
  return a->nameTags;
}

}  // namespace

bool CharAnim::GetAttackingAnim() const { return PlayingTags(*this) & kTagAttacking; }

bool CharAnim::IsStrikeAnim() const { return PlayingTags(*this) & kTagStrike; }

// Counts animation frames, not seconds, from now to the end of the first keyframe whose pose holds
// a strike trigger. With durations 4 and 6, frame at 1 in the first and the trigger in the second,
// the result is 3 + 6 = 9. Gives -1 when no strike lies ahead.
float CharAnim::GetTimeTilAttack() const {
  const Animation* a = GetAnimation();
  const CharDef* def = c ? c->GetCharDef() : nullptr;
  if (!a || !def) return -1;
  const int start = key < 0 ? 0 : key;
  float t = static_cast<float>(a->GetKeyFrame(start).duration) - frame;
  for (int i = start; i < Animation::MAX_KEYS; ++i) {
    const KeyFrame& k = a->GetKeyFrame(i);
    if (i > start) t += static_cast<float>(k.duration);
    // Tested before the pose, so a keyframe that both jumps and strikes still gives -1. A zero
    // duration marks the end of the used keyframes.
    if (k.duration == 0 || HasFlowJump(k)) return -1;
    const Frame* pose = def->GetFrame(k.frameRef);
    if (!pose) continue;
    for (int p = 0; p < pose->parts && p < Frame::MAX_PARTS; ++p) {
      const int idx = pose->part[static_cast<size_t>(p)].idx;
      // Part indices from 1000 up to ACTOR_IDX stand for triggers, not for drawn parts.
      if (idx >= 1000 && idx < Part::ACTOR_IDX && IsAttackTrigger(idx - 1000)) return t;
    }
  }
  return -1;
}

// Turns the played share of a death animation into a gore amount, or -1 for none. With durations
// 10 and 30, key 1 and frame 10, 20 of 40 frames are played: g is 5 and the result 4.5.
float CharAnim::GetGore() const {
  const bool dying = OneOf(animName, kGoreAnims) || (OneOf(animName, kGoreDeadAnims) && c->hp <= 0);
  if (!dying) return -1;
  const int layer = CharCols::GetLayer(c->loc - Vector2(0, 10));
  if (layer == Map::LAYER_SHIP_IN || layer == Map::LAYER_SHIP_OUT) return -1;
  const Animation* a = GetAnimation();
  if (!a) return -1;
  float total = 0, played = 0;
  for (int i = 0; i < Animation::MAX_KEYS; ++i) {
    const float d = static_cast<float>(a->GetKeyFrame(i).duration);
    total += d;
    if (i < key) played += d;
  }
  if (total <= 0) return -1;
  played += frame;
  float g = 10 * played / total;
  const MonsterDef* kind = c->GetDef();
  // Delays the start and doubles the growth: a horsehead gives nothing until g passes 6.25, which
  // is 62.5% of the animation. "gibcap" below works the same way and starts past 2.25.
  if (kind && kind->flags == MonsterDef::FLAGS_HORSEHEAD) g = (g - 6) * 2;
  if (animName == "gibcap") g = (g - 2) * 2;
  return g > 0.5f ? g - 0.5f : -1;
}

void CharAnim::SetNPCIdle() {
  // npcStyle is an index into this list, so the order of the names matters. A style outside it
  // leaves the current animation playing.
  static constexpr std::string_view kIdles[] = {"sit",     "nobles",  "jest",     "sadledge",     "oldman", "hunchledge",
                                                "captain", "boatman", "princess", "princessmaid", "hidle"};
  if (c->npcStyle >= 0 && c->npcStyle < static_cast<int>(std::size(kIdles)))
    SetAnimation(kIdles[static_cast<size_t>(c->npcStyle)]);
}

// --- name resolution ------------------------------------------------------------

std::string_view CharAnim::ResolveName(std::string_view newAnim, bool* talkMouth) const {
  // Cleared first so that every early return below reports no talking. The returned view can be
  // newAnim itself, so it must not outlive the caller's string.
  if (talkMouth) *talkMouth = false;
  const MonsterDef* kind = c->GetDef();
  if (!kind) return newAnim;
  // Kinds other than NPCs name their own animations for the generic requests; names not listed
  // here pass through unchanged. NPCs are resolved by equipment further down, and only while it is
  // active.
  if (kind->type != MonsterDef::TYPE_NPC) {
    if (newAnim == "attack") return kind->attackAnim;
    if (newAnim == "strong") return kind->strongAnim;
    if (newAnim == "special") return kind->specialAnim;
    if (newAnim == "idle") return kind->idleAnim;
    if (newAnim == "runstart") return kind->runStartAnim;
    if (newAnim == "run") return kind->runAnim;
    if (newAnim == "runend") return kind->runEndAnim;
    if (newAnim == "block") return kind->blockAnim;
    if (newAnim == "blockin") return kind->blockInAnim;
    if (newAnim == "blockout") return kind->blockOutAnim;
    if (newAnim == "blockadv") return kind->blockAdvAnim;
    if (newAnim == "blockret") return kind->blockRetAnim;
    if (newAnim == "blockabs") return kind->blockAbsAnim;
    return newAnim;
  }
  const CharEquipment& eq = c->equipment;
  if (!eq.active) return newAnim;
  CharAnimNames::EquippedState s;
  s.weaponType = eq.GetMainWeaponType();
  s.twoHanded = eq.twoHanded[static_cast<size_t>(eq.loadoutIdx & 1)];
  s.offHandUsed = eq.OffHandUsed();
  s.weightClass = c->stats.GetWeightClass();
  s.shrineWorker = c->ivrenholdIdx > -1 && c->charAI.job == CharAI::JOB_IVRENHOLD_SPOT &&
                   c->charAI.attackType == CharAI::ATTACK_IVREN_SPOT;
  // WorkerSits looks up the shrine and the hired slot, so it runs only for characters already
  // known to work at a shrine.
  s.shrineSits = s.shrineWorker && WorkerSits(*c);
  return CharAnimNames::ResolveEquipped(newAnim, s, talkMouth);
}

// --- switching ------------------------------------------------------------------

void CharAnim::RaiseRedraw() {
  c->draw.updateCape = true;
  c->draw.updateCharm = true;
}

// The input, charge, goto and torso state is reset before the name is checked. A call that then
// returns early, for a name already playing without overRide or one the definition lacks, has
// therefore still cleared charge, gotos and the pending key, while anim, key and frame stay as
// they were.
void CharAnim::SetAnimation(std::string_view newAnim, bool overRide, bool doStartingScript, bool autoTurn) {
  if (c->state == Character::STATE_AIR && OneOf(animName, kRolls) && newAnim == "idle") newAnim = "fly";

  const MonsterDef* kind = c->GetDef();
  c->trigs.torsoAngle = 0;
  c->trigs.torsoGoalAngle = 0;
  c->script.magicAutoCount = 0;
  c->script.chargeMode = CharScript::CHARGE_NONE;
  c->script.chargeVal = 0;
  // Both kinds of trap keep their lastFlame values across a switch; all other characters start
  // afresh.
  if (!kind || (kind->type != MonsterDef::TYPE_TRAP && kind->type != MonsterDef::TYPE_DESTRUCTIBLE_TRAP)) {
    c->trigs.lastFlame = -1;
    c->trigs.lastFlameAux = -1;
  }
  friction = true;
  airCombo = false;
  canComboTurn = true;
  canRoll = false;
  c->keys.pendingKey = CharKeys::PENDING_KEY_NONE;
  c->script.rollGotoFrame = false;
  c->update.canStomp = false;
  c->script.ClearGotos();
  c->draw.specialCosmeticMode = 0;
  c->draw.consumableIdx = -1;
  c->update.canKeyItem = true;
  RaiseRedraw();

  bool talkMouth = false;
  const std::string_view name = ResolveName(newAnim, &talkMouth);
  // Repeated requests for the playing animation don't restart it; overRide forces a start from
  // keyframe 0.
  if (name == animName && !overRide) return;

  const CharDef* def = c->GetCharDef();
  if (!def) return;
  int slot = -1;
  for (int i = 0; i < CharDef::ANIM_MAX; ++i) {
    const Animation* a = def->animation[static_cast<size_t>(i)].get();
    if (a && a->name == name) {
      slot = i;
      break;
    }
  }
  // A name the definition lacks leaves the current animation playing.
  if (slot < 0) return;

  // From here on the switch is certain, so the state tied to the old animation can go. This clears
  // fastDrawAttack too, which is why AirCombo sets it only after its call.
  c->update.hitSwipeCount = 0;
  c->update.hitSwipeFrame = 0;
  fastAttack = fastDrawAttack = slowAttack = false;
  c->floating = c->aiming = c->ethereal = false;
  c->keys.keyRelX = c->keys.keyRelY = false;
  anim = slot;
  // Copied from the definition's own name, never from a view of animName.
  animName.assign(def->animation[static_cast<size_t>(slot)]->name);
  key = 0;
  frame = 0;
  if (talkMouth) {
    // Half a second of talking, counted down by UpdateEyesAndMouth.
    mouthFrame = 0.5f;
    mouthMode = Rand::GetRandomInt(MOUTHMODE_TALK1, MOUTHMODE_TALK5 + 1);
    mouthAngle = 0;
  }
  // Update doesn't run the script of keyframe 0 at that keyframe's end, except in run loops, so it
  // has to run here. Key and frame are already set because the script may change them.
  if (doStartingScript) {
    const Animation* a = def->animation[static_cast<size_t>(slot)].get();
    c->script.DoScript(a->GetKeyFrame(0), c);
    // A setanim in the starting script has already started the new
    // animation at keyframe 0 (and run its starting script); leaving the key
    // at -1 would play keyframe 0 twice.
    if (key < 0) key = 0;
  }
  // Left is tested last and so wins when both directions are held.
  if (autoTurn) {
    if (c->keys.keyRightWalk || c->keys.keyRightRun) c->face = Character::FACE_RIGHT;
    if (c->keys.keyLeftWalk || c->keys.keyLeftRun) c->face = Character::FACE_LEFT;
  }
}

// Clamps to -1..255: 300 becomes 255 and -5 becomes -1. The value -1 is allowed because Update
// adds one to key after a keyframe's script, which lands it on keyframe 0. Zeroing frame drops any
// remainder carried over from the last keyframe.
void CharAnim::Gotoframe(int i) {
  c->ethereal = false;
  c->keys.keyRelX = c->keys.keyRelY = false;
  c->script.ClearGotos();
  key = i < -1 ? -1 : (i >= 256 ? 255 : i);
  frame = 0;
}

// --- playback ----------------------------------------------------------------------

void CharAnim::UpdateEyesAndMouth(float frameTime) {
  // The eyes alternate between position 0, held for 1 to 5 seconds, and a random glance of half a
  // second to a second.
  eyeFrame -= frameTime;
  if (eyeFrame <= 0) {
    if (eyePos == 0) {
      eyePos = Rand::GetRandomInt(1, 3);
      eyeFrame = Rand::GetRandomFloat(0.5f, 1.0f);
    } else {
      eyePos = 0;
      eyeFrame = Rand::GetRandomFloat(1.0f, 5.0f);
    }
  }
  blinkFrame -= frameTime;
  if (blinkFrame <= 0) blinkFrame = Rand::GetRandomFloat(1.0f, 5.0f);

  if (mouthFrame <= 0) {
    mouth = MOUTH_FLAT;
    mouthShape = MOUTHSHAPE_NORMAL;
    return;
  }
  mouthFrame -= frameTime;
  // Only the mouth is reset here; its shape goes back to normal on the next update, through the
  // branch above.
  if (mouthFrame < 0) {
    mouth = MOUTH_FLAT;
    return;
  }
  const float t = mouthFrame;
  // The time counts down, so the cases play from top to bottom: normal until 0.3, small until 0.2,
  // normal until 0.1, then wide until the end.
  auto talkShape = [t] {
    if (t > 0.3f) return MOUTHSHAPE_NORMAL;
    if (t > 0.2f) return MOUTHSHAPE_SMALL;
    if (t > 0.1f) return MOUTHSHAPE_NORMAL;
    return MOUTHSHAPE_WIDE;
  };
  switch (mouthMode) {
    case MOUTHMODE_FLAT:
    case MOUTHMODE_SAY:
    case MOUTHMODE_SMILE:
    case MOUTHMODE_OVAL:
      // The mode is stored directly as the mouth, so these four MOUTHMODE values have to match the
      // MOUTH values they stand for.
      mouth = t > 0.1f ? mouthMode : MOUTH_FLAT;
      break;
    case MOUTHMODE_YELL:
      mouth = (t > 0.1f && t < 0.4f) ? MOUTH_YELL : MOUTH_OVAL;
      break;
    case MOUTHMODE_TALK1:
    case MOUTHMODE_TALK2:
      mouth = t > 0.2f ? MOUTH_SAY : MOUTH_OVAL;
      mouthShape = talkShape();
      break;
    case MOUTHMODE_TALK3:
      mouth = MOUTH_YELL;
      mouthShape = t > 0.3f ? MOUTHSHAPE_MEDIUM : t > 0.2f ? MOUTHSHAPE_SMALL : t > 0.1f ? MOUTHSHAPE_MEDIUM : MOUTHSHAPE_WIDE;
      break;
    case MOUTHMODE_TALK4:
      mouth = t > 0.2f ? MOUTH_OVAL : MOUTH_SAY;
      mouthShape = talkShape();
      break;
    case MOUTHMODE_TALK5:
      mouth = MOUTH_SAY;
      mouthShape = talkShape();
      break;
    case MOUTHMODE_ATTACK:
      mouth = MOUTH_YELL;
      mouthShape = t > 0.3f ? MOUTHSHAPE_SMALL : t > 0.06f ? MOUTHSHAPE_NORMAL : MOUTHSHAPE_SMALL;
      break;
    default:
      break;
  }
}

// Returns animation frames per second. The order of the rules matters: later ones overwrite or
// scale earlier ones, so a run discards the attack and landing changes made before it. It also has
// side effects, setting the torso goal angle and, during a held charge, chargeVal. runLoop tells
// Update that a player is in a run animation.
float CharAnim::GetRate(const MonsterDef& kind, const KeyFrame& k, bool sequenceChar, bool& runLoop) {
  float rate = TICKS_PER_SECOND;
  runLoop = false;
  const bool lerping = k.lerp;
  if (c->playerIdx > -1) {
    if (c->aiming) {
      c->trigs.GetSteeredSTraj(c);
      // The angle is wrapped before it is halved, so that a throw leans half way along the short
      // side: 1.5 pi wraps to -0.5 pi and gives -0.25 pi, not 0.75 pi.
      if (animName == "throw" || animName == "dthrow")
        c->trigs.torsoGoalAngle = MathHelper::WrapAngle(c->trigs.torsoGoalAngle) / 2;
    } else {
      c->trigs.torsoGoalAngle = 0;
    }
    const bool attacking = GetAttackingAnim();
    if (attacking && c->stats.GetCharmFlag(Rings::CHARM_SPEED)) rate += 3;
    const LootDef* weapon = RateWeapon(c);
    if (weapon && attacking) {
      if (weapon->special == LootDef::WEAP_SPECIAL_SLOW_HITTER) rate -= 3;
      if (weapon->special == LootDef::WEAP_SPECIAL_FAST_HITTER) rate += 3;
    }
    const bool poison = CharCols::GetCol(c->loc - Vector2(0, 10)) == Map::COL_POISON;
    if (poison && animName == "land") rate = 10;
    const float w = c->stats.GetWeightPerc();
    if (kind.GetRun(animName)) {
      // Weight slows a run only up to a share of 1. At 0.5 the rate is 40 - 10 = 30, with stamina
      // below zero 18, and poison caps it at 10.
      const float wc = std::min(w, 1.0f);
      rate = 40 - 20 * wc;
      if (c->stamina < 0) rate *= 0.6f;
      if (poison) rate = std::min(rate, 10.0f);
      runLoop = true;
    } else if (OneOf(animName, kLadderRates)) {
      // The rate falls smoothly to 30 at full weight, then drops to 15 as soon as the share passes
      // 1. The block and ledge rates below go from 30 to 10 in the same way.
      rate = w <= 1 ? 50 - 20 * w : 15;
    } else if (OneOf(animName, kBlockLedgeRates)) {
      rate = w <= 1 ? 40 - 10 * w : 10;
    }
    if (c->equipment.active && OneOf(animName, kRolls) && !c->ethereal && c->stats.GetRingFlag(Rings::RING_ROLLING))
      rate = 40;
    if (c->script.chargeMode != CharScript::CHARGE_NONE) {
      const bool held = (c->script.chargeMode == CharScript::CHARGE_ATK && c->keys.keyHoldX) ||
                        (c->script.chargeMode == CharScript::CHARGE_STRONG && c->keys.keyHoldY);
      if (held) {
        // Twice the duration per second makes a held charge keyframe last half a second whatever
        // its length: 12 frames at 24 per second. The weapon factors below then stretch or shorten
        // that. chargeVal is the share of the keyframe played so far.
        rate = 2.0f * static_cast<float>(k.duration);
        c->script.chargeVal = k.duration > 0 ? frame / static_cast<float>(k.duration) : 0;
      }
      if (weapon) {
        if (weapon->special == LootDef::WEAP_SPECIAL_SLOW_HITTER) rate *= 0.6f;
        if (weapon->special == LootDef::WEAP_SPECIAL_FAST_HITTER) rate *= 1.5f;
        if (weapon->special == LootDef::WEAP_SPECIAL_SLIDE) rate *= 1.1f;
      }
    }
  }
  if (sequenceChar && kind.GetIdleOrRunning(animName)) rate = 20;
  // The exhaustion slowdown touches only the interpolated keyframes of a roll, and not ethereal
  // ones.
  if (c->playerIdx > -1 && OneOf(animName, kRolls) && c->stamina < 0 && !c->ethereal && lerping) rate *= 0.75f;
  if (c->playerIdx > -1 && animName == "land" && c->stamina < 0) rate /= 4;
  if (lerping && fastAttack) rate *= 2;
  if (lerping && slowAttack) rate *= 0.5f;
  if (kind.ai == MonsterDef::AI_CROW && c->charAI.attackType == CharAI::ATTACK_BE_A_CROW) {
    // The speed-up begins when attackFrame passes 27: at 29, x is 1 and the rate gains 40.
    const float x = 30 - c->charAI.attackFrame;
    if (x < 3) rate += (3 - x) * 20;
  }
  return rate;
}

void CharAnim::Update(float frameTime, bool sequenceChar) {
  if (c->grabbing > -1) return;
  const MonsterDef* kind = c->GetDef();
  const CharDef* def = Character::CharDefOf(kind);
  if (!kind || !def) return;
  // The script or a trigger can change monsterIdx. Comparing with this value shows whether kind,
  // def and k still describe the character.
  const int kindAtStart = c->monsterIdx;
  const Animation* a = GetAnimation(def);
  // An empty slot plays nothing in this update and falls back to slot 0 for the next.
  if (!a) {
    anim = 0;
    return;
  }
  const int startKey = key;
  const KeyFrame& k = a->GetKeyFrame(startKey);
  const float oldFrame = frame;
  const int oldPhase = ClothPhase(oldFrame, k.duration);

  if (kind->type == MonsterDef::TYPE_NPC) UpdateEyesAndMouth(frameTime);
  // The attached rope follows the character; the weapon charm's rope
  // follows its last anchor.
  if (rope) rope->Update(c->loc, frameTime);
  c->draw.charDrawCosmetics.UpdateRope(frameTime);

  bool runLoop = false;
  const float rate = GetRate(*kind, k, sequenceChar, runLoop);

  frame += frameTime * rate;
  const float pDelta = c->trigs.trigDelta;
  c->trigs.trigDelta += frameTime;
  // Takes off ten whole turns, so a sine of trigDelta shows no jump.
  if (c->trigs.trigDelta > 20 * MathHelper::Pi) c->trigs.trigDelta -= 20 * MathHelper::Pi;

  const bool chargeHeld = c->script.chargeMode != CharScript::CHARGE_NONE &&
                          ((c->script.chargeMode == CharScript::CHARGE_ATK && c->keys.keyHoldX) ||
                           (c->script.chargeMode == CharScript::CHARGE_STRONG && c->keys.keyHoldY));
  if (chargeHeld) RaiseRedraw();
  if (c->grabbedByExe > -1 && animName == "downed") frame = 0;
  // The keyframe-end test is strictly greater, so the extra 0.1 ends the keyframe at once. While
  // the flag is set, each update passes one keyframe.
  if (fastDrawAttack) frame = static_cast<float>(k.duration) + 0.1f;

  // Rapid spells skip keyframes while the release goto is armed.
  if (c->aiming && c->script.gotos[CharScript::GOTOKEY_RELEASE] > -1 && OneOf(animName, kRapidSpellAnims) &&
      c->script.magicAutoCount < 11) {
    const int slot = c->update.lastAttackIdx + 1;
    const LootCatalog* loot = Loaded::State().lootCatalog;
    if (slot >= 1 && slot < CharEquipment::LOADOUT_ITEMS && loot) {
      const EquippedLoot& e = c->equipment.Slot(slot);
      const LootDef* spell =
          e.category == LootCatalog::CATEGORY_MAGIC ? loot->GetLootDef(LootCatalog::CATEGORY_MAGIC, e.catalogIdx) : nullptr;
      if (spell && (spell->flags == Magic::FLAGS_RAPID || spell->flags == Magic::FLAGS_GREAT_RAPID ||
                    spell->flags == Magic::FLAGS_DRAGONFIRE)) {
        frame = static_cast<float>(k.duration) + 0.1f;
        c->script.magicAutoCount++;
      }
    }
  }

  if (frame > static_cast<float>(k.duration)) {
    // Keyframe end: at most one per update, the remainder carries over.
    RaiseRedraw();
    // Update returns at once for a character that is grabbing, so the grabber's cape and charm are
    // marked for redraw from here.
    if (c->grabbedBy > -1 && c->grabbedBy < CharMgr::MAX_CHARS) {
      CharMgr::State().character[c->grabbedBy].draw.updateCape = true;
      CharMgr::State().character[c->grabbedBy].draw.updateCharm = true;
    }
    frame -= static_cast<float>(k.duration);
    c->hoverSlide = false;
    c->script.chargeMode = CharScript::CHARGE_NONE;
    const int kindBefore = c->monsterIdx;
    // The script of keyframe 0 already ran in SetAnimation. A run loop comes back to keyframe 0
    // without a new SetAnimation, so there it has to run again.
    if (!sequenceChar && (startKey > 0 || runLoop)) c->script.DoScript(k, c);
    // After a change of kind, the keyframe and scale held here belong to the old one, so nothing
    // more may be done with them.
    if (c->monsterIdx != kindBefore) return;
    if (!sequenceChar)
      c->trigs.UpdateTrigs(c->loc, kind->scale, c->face, k.frameRef, c, c->ID, pDelta, frameTime);
    // A carrier of a player's lost Vesk glows with it.
    if (PlayerMgr::IsVeskCharacter(*c)) c->rects.MakeElemental(kLostVeskElement);
    key++;
    if (key >= Animation::MAX_KEYS) key = 0;
    if (const Animation* now = GetAnimation()) {
      if (now->GetKeyFrame(key).duration == 0 && c->dyingFrame > 0) {
        // A dying character holds its last pose.
        key = key > 0 ? key - 1 : 0;
        frame = static_cast<float>(now->GetKeyFrame(key).duration);
      }
    }
  } else {
    const int d = k.duration;
    if (ClothPhase(frame, d) != oldPhase) RaiseRedraw();
    // Triggers inside a keyframe run once per update that crosses a whole frame, however many it
    // crosses.
    if (std::floor(oldFrame) != std::floor(frame)) {
      if (!sequenceChar) {
        int next = -1;
        if (k.lerp) {
          // The pose to blend towards. When the following keyframe is unused the animation loops,
          // so the blend goes to keyframe 0.
          const KeyFrame& n = a->GetKeyFrame(startKey + 1);
          next = n.duration > 0 ? n.frameRef : a->GetKeyFrame(0).frameRef;
        }
        // Uses the position before this step: oldFrame 3.4 of 8 gives 0.425.
        const float prog = d > 0 ? oldFrame / static_cast<float>(d) : 0;
        c->trigs.UpdateTrigs(c->loc, kind->scale, c->face, k.frameRef, c, c->ID, true, next, prog, pDelta, frameTime);
      }
      if (GetGore() > 0 && (!c->boss || c->dyingFrame >= 1.6f)) c->rects.MakeAshes();
    }
  }

  // A trigger may have turned the character into another kind.
  EndOfAnimation(c->monsterIdx == kindAtStart ? def : c->GetCharDef(), *kind);
  // Comes after EndOfAnimation so that a queued air attack overrides the follow-up chosen there.
  AirCombo();
}

void CharAnim::EndOfAnimation(const CharDef* def, const MonsterDef& kind) {
  const Animation* a = GetAnimation(def);
  if (!a) return;
  // A negative frameRef marks the end of the animation; any other keyframe goes on playing.
  if (a->GetKeyFrame(key).frameRef >= 0) return;
  key = 0;
  if (kind.GetRunStart(animName)) {
    // Started without its starting script: the run loop rule in Update runs the script of keyframe
    // 0 when that keyframe ends.
    SetAnimation("run", true, false);
  } else if (animName == "walkstart") {
    SetAnimation("walk", true, false);
  } else if (animName == "walkend" || kind.GetRunEnd(animName) || animName == "backupend" || animName == "wake") {
    SetAnimation("idle");
  } else if (animName == "walkrun") {
    SetAnimation("run");
  } else if (animName == "runwalk") {
    SetAnimation("walk");
  } else if (animName == "backupstart") {
    SetAnimation("backup");
  } else if (animName == "jmid") {
    SetAnimation("jfall");
  } else if (animName == "slidedstart") {
    SetAnimation("slided");
  }
  // Anything else (and "ladderup") loops from keyframe 0 with the carried
  // remainder.
}

// Starts the queued follow-up once traj.Y has risen above -100. Until then airCombo stays set and
// the test is repeated on each update; any SetAnimation call clears it.
void CharAnim::AirCombo() {
  if (!airCombo || c->traj.Y <= -100 || c->stamina <= 0) return;
  const int k = c->script.lastKey;
  bool swing = false;
  if (k == CharScript::GOTOKEY_ATTACK || k == CharScript::GOTOKEY_UPPER || k == CharScript::GOTOKEY_LOWER) {
    SetAnimation("fatk");
    swing = true;
  } else if (k == CharScript::GOTOKEY_STRONG || k == CharScript::GOTOKEY_STRONGUPPER ||
             k == CharScript::GOTOKEY_STRONGLOWER || k == CharScript::GOTOKEY_STRONGLIGHT) {
    SetAnimation("fstrong");
    swing = true;
  } else if (k == CharScript::GOTOKEY_OFF) {
    const CharEquipment& eq = c->equipment;
    const LootCatalog* loot = Loaded::State().lootCatalog;
    if (eq.Crossbow() && eq.CanOffhandAttack() && loot) {
      // An off-hand weapon is stored in the shield slot with its catalogue index shifted by
      // LOADOUT_OFFHAND_WEAP_IDX.
      const int w = eq.Slot(CharEquipment::LOADOUT_SHIELD).catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX;
      if (const LootDef* weapon = loot->GetLootDef(LootCatalog::CATEGORY_WEAPON, w)) {
        c->update.lastAttackIdx = 1;
        if (weapon->type == LootDef::WEAP_TYPE_FLINTLOCK) SetAnimation("fflintlock");
        else if (weapon->type == LootDef::WEAP_TYPE_WAND) SetAnimation("fwand");
        else SetAnimation("fcrossbow");
        // Must follow SetAnimation, which clears the flag.
        fastDrawAttack = true;
      }
    }
  }
  // Off-hand shots end here; only the melee swings pull a launched target along.
  if (!swing) return;
  airCombo = false;
  const float s = c->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
  const Vector2 ahead = c->loc + Vector2(100 * s, 0);
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& v = pool[i];
    if (!v.exists || &v == c || v.anim.animName != "jlift") continue;
    // At X 500 facing right the centre is 600, so targets strictly between 540 and 660 qualify, if
    // they are less than 40 away in Y.
    if (std::fabs(v.loc.X - ahead.X) >= 60 || std::fabs(v.loc.Y - ahead.Y) >= 40) continue;
    // Both are given goals 40 either side of their midpoint: with 500 and 620 the midpoint is 560,
    // the attacker's goal 520 and the target's 600. With several targets, the last one in the pool
    // decides the attacker's goal.
    const Vector2 m = (v.loc + c->loc) * 0.5f;
    v.update.airJuggleVec = m + Vector2(40 * s, 0);
    c->update.airJuggleVec = m - Vector2(40 * s, 0);
    v.update.airJuggleFrame = 0.5f;
    c->update.airJuggleFrame = 0.5f;
  }
}
