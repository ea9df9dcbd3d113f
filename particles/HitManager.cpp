/*
 * Decides whom a particle strikes and resolves each blow: defence, poise, stagger, damage, grabs,
 * death and gore. CheckHit tests breakables and statues, walks the character pool through the team
 * and eligibility tests, and hands each victim to Strike, which runs a fixed series of steps over
 * one Blow record. The damage vector hVal in the manager's state is shared: SetDamageVector fills
 * it, SetPoiseDamage may raise it, and MakeBloodSplash and Damage read it, so both depend on those
 * steps having run for the same blow. A parry or reflection ends the series early, while a block
 * skips Land but still reaches the threshold and death checks.
 */
#include "particles/HitManager.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharBuffs.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/gibs/CharGib.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/MonsterDef.h"
#include "content/Triggers.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "map/VeskStatueMgr.h"
#include "particles/BaseParticle.h"
#include "particles/HitShapes.h"
#include "particles/HitTables.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"

namespace {

using PC = ParticleCatalog;
using T = Triggers;
using MD = MonsterDef;
using CS = CharStats;

constexpr float kPi = 3.14159265358979f;

bool Is(std::string_view s, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (s == n) return true;
  return false;
}

// Answers null for an index outside the pool, so an owner of -1 simply means no owner. It doesn't
// look at whether the slot is in use.
Character* CharAt(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  return &CharMgr::State().character[idx];
}

// The particle's owner field goes through the catalog together with its type before it is used as
// a pool index. The result may be null, and callers have to test it.
Character* OwnerOf(const Particle& p) { return CharAt(PC::GetOwnerChar(p.type, p.owner)); }

// A character without a definition counts as an NPC.
int TypeOf(const Character& c) {
  const MD* k = c.GetDef();
  return k ? k->type : MD::TYPE_NPC;
}

bool IsPlayer(const Character& c) { return c.playerIdx > -1; }

bool IsAI(const Character& c) { return c.playerIdx < 0; }

// Null for an index out of range as well as for a slot that holds no shrine.
const Ivrenhold* Shrine(int idx) {
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  const auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
  return s ? &*s : nullptr;
}

// A missing shrine counts as not desecrated.
bool Desecrated(int shrineIdx) {
  const Ivrenhold* s = Shrine(shrineIdx);
  return s && s->desecrationFrame > 0;
}

bool RegisteredAt(const Ivrenhold* s, int charIdx) {
  if (!s) return false;
  for (const IvrenholdChar& ic : s->ivrenholdChar)
    if (ic.charIdx == charIdx) return true;
  return false;
}

// The kind's block, block-in, block-advance, block-return and block-absorb
// animations and the generic block stances.
bool InBlockAnim(const Character& c) {
  const std::string_view a = c.anim.animName;
  if (const MD* k = c.GetDef())
    if (Is(a, {k->blockAnim, k->blockInAnim, k->blockAdvAnim, k->blockRetAnim, k->blockAbsAnim})) return true;
  // "bblockabs" needs its own entry because "b" is not among the prefixes combined below.
  if (Is(a, {"flyblockin", "blockfly", "blockland", "blockjump", "bblockabs"})) return true;
  static constexpr std::string_view kFive[] = {"block", "blockin", "blockadv", "blockret", "blockabs"};
  // Tries each prefix with each base, so "d" and "blockin" match "dblockin". The length is
  // compared first: a name shorter than the prefix would otherwise make the second substr throw.
  for (std::string_view prefix : {"", "d", "n", "h", "r"})
    for (std::string_view base : kFive)
      if (a.size() == prefix.size() + base.size() && a.substr(0, prefix.size()) == prefix &&
          a.substr(prefix.size()) == base)
        return true;
  return false;
}

// Grabs can be neither blocked nor parried; ChooseDefence rules both out when this is true.
bool IsGrab(const Particle& p) {
  return p.type == PC::HIT &&
         (p.flags == T::TRIGGER_DEVOUR_GRAB || p.flags == T::TRIGGER_BITEGRAB || p.flags == T::TRIGGER_SLIME_GRAB);
}

bool IsShot(int type) { return type == PC::ARROW || type == PC::DAGGER || type == PC::BOLT; }

// Parried particles of these kinds are turned back by Reflect; other parried kinds go to Parry.
bool IsReflectType(int type) {
  return type == PC::MAGIC_SPELL || type == PC::BLOOD_SPELL || type == PC::SORCEROR_BOLT;
}

// Whether a parry window stops this particle for this victim.
bool CanParry(const Particle& p, const Character& victim) {
  // Melee hits share one particle type, so their data is looked up by the trigger in flags; other
  // kinds are looked up by type. A missing row means the blow can't be parried.
  if (p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    return row && row->parry;
  }
  const HitTables::TypeRow* row = HitTables::GetType(p.type);
  if (!row) return false;
  if (row->parry == HitTables::PARRY_YES) return true;
  return row->parry == HitTables::PARRY_REFLECT && victim.stats.GetRingFlag(Rings::RING_REFLECT);
}

bool Flesh(int creature) {
  return creature != MD::CREATURE_STONE && creature != MD::CREATURE_SKELETON && creature != MD::CREATURE_GHOST;
}

void Snd(std::string_view cue, Vector2 at) { Sound::Play3DSound(cue, at, 0); }

// Turns a hit direction into a sign: 1 gives 1, anything else -1.
float Sign(int d) { return d == 1 ? 1.0f : -1.0f; }

// The knockback that pushes a victim facing `face` k/2 px/s away.
float Knock(const Character& c, float k) { return (static_cast<float>(c.face) - 0.5f) * -k; }

void SetAnim(Character& c, std::string_view name) { c.anim.SetAnimation(name, true, true); }

// A juggle frame of 0 means no juggle; AirStagger continues one only while the attacker's value is
// above 0.
void EndJuggle(Character& c) { c.update.airJuggleFrame = 0; }

// The slash arc kind for a victim's creature.
int ArcKind(int creature, bool stopped) {
  // A blocked or parried slash gets the same arc whatever the victim is made of.
  if (stopped) return 1;
  switch (creature) {
    case MD::CREATURE_BLOB:
      return 6;
    case MD::CREATURE_STONE:
      return 9;
    case MD::CREATURE_SKELETON:
    case MD::CREATURE_GHOST:
      return 0;
    default:
      return 3;
  }
}

// The hit effect group of a blow (sounds, arcs, gore).
void HitEffects(Particle& p, Character& victim, Character* owner, bool blocked, bool parried) {
  // A victim without a definition bleeds as a human.
  const MD* kind = victim.GetDef();
  const int creature = kind ? kind->creature : MD::CREATURE_HUMAN;
  const bool flesh = Flesh(creature);
  const bool stopped = blocked || parried;
  const bool equipped = owner && owner->equipment.active;

  if (p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    if (!row) return;
    switch (row->effect) {
      case HitTables::EFFECT_SLASH_ARC:
        HitManager::AddArc(p.loc, p.traj, p.rotation, p.owner, ArcKind(creature, stopped),
                           row->Has(HitTables::N_REVERSED_ARC));
        // A blocked slash throws the attacker back against its facing. This comes before the
        // return below, which ends the effects of stopped blows; a parry doesn't push here, since
        // Parry staggers the attacker.
        if (blocked && owner) owner->traj.X = owner->face == Character::FACE_RIGHT ? -300.0f : 300.0f;
        if (stopped) return;
        HitManager::MakeBloodSplash(victim, p);
        if (row->Has(HitTables::N_HAMMER_SOUND)) {
          Snd("hammerhit", p.loc);
          if (flesh) Snd("crush", p.loc);
        } else if (row->blade == 0 && equipped) {
          Snd("hit", p.loc);
          if (flesh) Snd("crush", p.loc);
        } else {
          Snd("slash", p.loc);
        }
        return;
      case HitTables::EFFECT_THRUST:
        if (stopped) return;
        if (row->blade == 0 && equipped) {
          Snd("hammerhit", p.loc);
          Snd("crush", p.loc);
        } else {
          Snd("slash", p.loc);
        }
        HitManager::MakeBloodSplash(victim, p);
        return;
      case HitTables::EFFECT_BLUNT:
        if (stopped) return;
        Snd("hit", p.loc);
        HitManager::MakeBloodSplash(victim, p);
        return;
      case HitTables::EFFECT_WHIP:
        if (stopped) return;
        Snd("whiphit", p.loc);
        HitManager::MakeBloodSplash(victim, p);
        return;
      case HitTables::EFFECT_PUNCH:
        if (stopped) return;
        Snd("hit", p.loc);
        Snd("crush", p.loc);
        HitManager::MakeBloodSplash(victim, p);
        return;
      case HitTables::EFFECT_KICK:
        if (!stopped) Snd("hit", p.loc);
        return;
      case HitTables::EFFECT_SHIELD_SMASH:
        if (stopped) return;
        Snd("crunch", p.loc);
        Snd("bass", p.loc);
        return;
      default:
        return;
    }
  }

  const HitTables::TypeRow* row = HitTables::GetType(p.type);
  if (!row) return;
  // A row with effectFlags of 0 or more gives its effects only to particles carrying exactly that
  // flags value; -1 lets any value through.
  if (row->effectFlags > -1 && p.flags != row->effectFlags) return;
  // These two dagger variants make only a hit sound and return before the row's own sound and
  // blood.
  if (p.type == PC::DAGGER && (p.flags == 94 || p.flags == 95)) {
    if (!stopped) Snd("hit", p.loc);
    return;
  }
  // The sound of a spell word is placed at the victim, other sounds at the particle. soundAlways
  // keeps the sound even for a stopped blow, as bloodAlways does for the blood.
  if (row->sound && (!stopped || row->soundAlways)) Snd(row->sound, p.type == PC::SPELL_WORD ? victim.loc : p.loc);
  if (row->blood && (!stopped || row->bloodAlways)) HitManager::MakeBloodSplash(victim, p);
  if (p.type == PC::BLOOD_HIT && !stopped) victim.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_BLOODIED, 20);
}

// Whether a kill by this particle gibs (before the conditions on the
// victim).
bool GibsByKind(const Particle& p, const Character* owner) {
  if (p.type == PC::GRENADO_HIT || p.type == PC::FLINT_SHOT) return true;
  if (p.type == PC::MAGIC_SPELL || p.type == PC::BLOOD_SPELL) return p.flags == 0 || p.flags == 1;
  if (p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    if (!row) return false;
    // Rows with this mark gib only when the owner wears the bloody ring; other melee rows pass
    // here and leave the decision to the conditions in Die.
    if (row->Has(HitTables::N_GIB_RING_ONLY)) return owner && owner->stats.GetRingFlag(Rings::RING_BLOODY);
    return true;
  }
  return false;
}

void PlayerZoom(Character& c, float p) {
  if (Player* pl = c.GetPlayer()) pl->camMgr.ZoomBump(p);
}

// Awards the bestiary kill of an AI character to the players, whoever
// struck the blow.
void BestiaryKill(const Character& c) {
  const MD* kind = c.GetDef();
  if (kind && IsAI(c)) PlayerMgr::AddBeastKill(*kind, c);
}

// A boss can be hit only from inside its arena: the main player's (or the
// co-op player's) camera must be in an active arena that lists it.
bool BossHittable(const Character& c) {
  // An arena index of -1 means the camera has been in no arena, so that player can't make the boss
  // hittable.
  auto ok = [&c](Player* pl) {
    return pl && pl->camMgr.latestArenaIdx > -1 && TriggerMgr::GetArenaBossOk(pl->camMgr.latestArenaIdx, c.ID);
  };
  if (ok(PlayerMgr::GetMainPlayer())) return true;
  return PlayerMgr::HasCoopPlayer() && ok(PlayerMgr::GetCoopPlayer());
}

// Records the victim in the owner's swing list.
void RecordSwing(const Particle& p, Character* owner, const Character& victim) {
  if (!owner) return;
  CharUpdate& u = owner->update;
  // These two spell variants empty the owner's swing list instead of adding the victim to it.
  if (p.type == PC::MAGIC_SPELL && (p.flags == 28 || p.flags == 29)) {
    u.hitSwipeCount = 0;
    return;
  }
  // A negative count is raised to 0 first, because it is cast to an unsigned index below. Once the
  // list is full, further victims are not recorded.
  if (u.hitSwipeCount < 0) u.hitSwipeCount = 0;
  if (u.hitSwipeCount < HitPoint::SWING_LIST_SIZE) u.hitSwipeIdx[static_cast<size_t>(u.hitSwipeCount++)] = victim.ID;
}

// Parry: sparks, sounds, the camera, the attacker's stagger.
void Parry(Particle& p, Character& victim, Character* owner, int d) {
  // Marks the shot as spent in the same way as Block does; the particle is the caller's own, so
  // the change outlives this call.
  if (IsShot(p.type)) p.aux = 0;
  if (Player* pl = victim.GetPlayer()) {
    const float s = Sign(d);
    // The draws are named so that their order is fixed: C++ leaves the evaluation order of
    // function arguments open, and drawing inside the call could swap the values between
    // compilers.
    const auto draw0 = Rand::GetRandomFloat(0.5f, 1);
    const auto draw1 = Rand::GetRandomFloat(0.8f, 1.3f);
    // Shoves the camera 16 to 26 units along the blow and 5 to 10 units in Y.
    pl->camMgr.scroll += Vector2(s * draw1, 0.5f * draw0) * 20.0f;
    pl->camMgr.ZoomBump(1);
    const float fwd = victim.face == Character::FACE_RIGHT ? 1.0f : -1.0f;
    const Vector2 at(victim.loc.X + 30 * fwd, p.loc.Y);
    for (int i = 0; i < 10; ++i) {
      const auto draw0 = Rand::GetRandomFloat(-800, 400);
      const auto draw1 = Rand::GetRandomFloat(100, 1200);
      ParticleManager::AddAdditiveParticle(PC::SPARK, at, Vector2(fwd * draw1, draw0), 1, 0, 0, victim.ID);
    }
  }
  Snd("shield", p.loc);
  Snd("throw", p.loc);
  Snd("bass", p.loc);
  // Only a melee attacker staggers; the owner of a parried projectile keeps its animation.
  if (p.type == PC::HIT && owner) SetAnim(*owner, "stagger");
}

// A spell turned back: it now flies the other way and belongs to the victim.
void Reflect(Particle& p, Character& victim) {
  // Turns the angle by half a turn and wraps it into 0 to 2 pi. fmod keeps the sign of its input,
  // hence the correction: -4 becomes about -0.86 and then about 5.42.
  float r = p.rotation + kPi;
  r = std::fmod(r, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  // Saved across the Init call below, which sets the record up again, and put back afterwards.
  const int aux = p.aux;
  // The record carries the new course even where the behaviour's own Init
  // copies only part of it.
  p.traj = p.traj * -1.0f;
  p.rotation = r;
  p.owner = victim.ID;
  PC::Get(p.type).Init(p, p.loc, p.traj, p.size, r, p.flags, victim.ID);
  p.aux = aux;
  // A turned sorcery bolt flies straight back: it homes on no one.
  if (p.type == PC::SORCEROR_BOLT) p.face = -1;
  // ChooseDefence reads this buff. While its total is above 0.1, InvincibleBlocks treats further
  // blows as stopped.
  victim.buffs.SetBuff(CharBuffs::CHAR_BUFF_INVINCIBLE, 1);
}

// Air juggles of a staggered airborne victim.
bool AirStagger(Particle& p, Character& c, Character* owner) {
  // The answer tells Stagger whether this function has chosen the victim's velocity. Only a shot
  // does so; in every other case false lets Stagger apply its usual knockback.
  c.traj.Y -= 100;
  SetAnim(c, c.anim.CheckAnim("fhit") > -1 ? "fhit" : "jlift");
  // Juggling needs the "jlift" animation. A victim that has "fhit", or one whose animation didn't
  // change, stops here.
  if (c.anim.animName != "jlift") return false;
  if (p.type == PC::HIT) {
    // An attacker out of stamina can't carry a juggle on, so it ends for both.
    if (owner && owner->stamina <= 0) {
      EndJuggle(*owner);
      EndJuggle(c);
      return false;
    }
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    if (owner && row && row->Has(HitTables::N_AIR_COMBO)) {
      // An attacker already juggling holds both at points 40 units either side of their midpoint.
      // Facing right with the attacker at x 100 and the victim at 200, the midpoint is 150, the
      // victim goes to 190 and the attacker to 110.
      if (owner->update.airJuggleFrame > 0) {
        const Vector2 m = (owner->loc + c.loc) * 0.5f;
        const float s = owner->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
        c.update.airJuggleVec = m + Vector2(40 * s, 0);
        owner->update.airJuggleVec = m - Vector2(40 * s, 0);
        c.update.airJuggleFrame = owner->update.airJuggleFrame = 1;
      }
      return false;
    }
    if (owner && row && row->Has(HitTables::N_SPIN_JUGGLE)) {
      const Vector2 m = (owner->loc + c.loc) * 0.5f;
      const float s = owner->face == Character::FACE_RIGHT ? 1.0f : -1.0f;
      // Places the victim 40 units ahead of the midpoint but at the attacker's height. Only the
      // victim's juggle starts; the attacker's ends.
      c.update.airJuggleVec = Vector2(m.X + 40 * s, owner->loc.Y);
      c.update.airJuggleFrame = 1;
      EndJuggle(*owner);
      return false;
    }
    // Any other melee blow breaks a running juggle on both sides.
    EndJuggle(c);
    if (owner) EndJuggle(*owner);
    return false;
  }
  if (p.type == PC::ARROW || p.type == PC::BOLT || p.type == PC::FLINT_SHOT) {
    const float len = std::sqrt(p.traj.LengthSquared());
    // Guards the division for a shot without velocity. Otherwise the victim takes the shot's
    // direction at a speed of 800: (300, 400) has length 500 and becomes (480, 640).
    if (len > 0) {
      c.traj = p.traj * (800.0f / len);
      return true;
    }
  }
  return false;
}

// Runs last in Stagger, so the velocities set here replace the ordinary knockback. Negative Y is
// upward. BIG_HIT_NONE falls to the default and changes nothing.
void Launch(Character& c, const Character* owner, int big) {
  const bool ownerEquipped = owner && owner->equipment.active;
  // Reads the animation back after setting it, since the victim may have neither one. The state
  // becomes airborne only if the change took, and a victim that can't be lifted isn't thrown.
  auto lift = [&c]() {
    SetAnim(c, c.anim.CheckAnim("jhit") > -1 ? "jhit" : "jlift");
    const bool took = c.anim.animName == "jhit" || c.anim.animName == "jlift";
    if (took) c.state = Character::STATE_AIR;
    return took;
  };
  switch (big) {
    case HitManager::BIG_HIT_UPPER:
    case HitManager::BIG_HIT_KICK:
    case HitManager::BIG_HIT_BLAST:
    case HitManager::BIG_HIT_LIFTER:
    case HitManager::BIG_HIT_MEGALIFTER:
    case HitManager::BIG_HIT_SLAM:
    case HitManager::BIG_HIT_SPINBLAST:
      if (!lift()) return;
      switch (big) {
        case HitManager::BIG_HIT_SLAM:
          SetAnim(c, "jfall");
          // The slam replaces the lift animation with a fall straight down; the victim still had
          // to pass lift first.
          c.traj = Vector2(0, 2000);
          break;
        case HitManager::BIG_HIT_BLAST:
          // Knock halves its argument, so 2400 means 1200 sideways, here with 800 upward.
          c.traj = Vector2(Knock(c, 2400), -800);
          break;
        case HitManager::BIG_HIT_SPINBLAST:
          c.traj = Vector2(Knock(c, 2400), -450);
          SetAnim(c, "jspin");
          break;
        case HitManager::BIG_HIT_KICK:
          c.traj = Vector2(Knock(c, 3200), -800);
          break;
        case HitManager::BIG_HIT_UPPER:
          c.traj = Vector2(Knock(c, 1200), -1400);
          break;
        case HitManager::BIG_HIT_LIFTER:
          c.traj = Vector2(Knock(c, 100), -950);
          break;
        default:  // megalifter
          c.traj = Vector2(Knock(c, 100), -1550);
          break;
      }
      return;
    case HitManager::BIG_HIT_GREATSWORD:
      c.traj.X = Knock(c, 1200);
      // An armed greatsword blow only pushes the victim along at 600. Without active equipment, or
      // without an owner at all, it throws the victim into the air.
      if (!ownerEquipped) {
        SetAnim(c, "jhit");
        c.state = Character::STATE_AIR;
        c.traj = Vector2(Knock(c, 2000), -700);
      }
      return;
    case HitManager::BIG_HIT_TRAMPLE:
    case HitManager::BIG_HIT_TORTURETREE: {
      // Noted before lift, which may itself set the airborne state; read afterwards, it couldn't
      // tell a victim already in the air from one just lifted.
      const bool wasAir = c.state == Character::STATE_AIR;
      c.traj.X = Knock(c, 1200);
      if (lift()) c.traj = Vector2(Knock(c, 4000), ownerEquipped ? -100.0f : -200.0f);
      if (big == HitManager::BIG_HIT_TORTURETREE) {
        // The torture tree keeps the throw level. A victim that was already airborne goes straight
        // up instead and loses its sideways speed.
        c.traj.Y = 0;
        if (wasAir) c.traj = Vector2(0, -500);
      }
      return;
    }
    default:
      return;
  }
}

void Grab(Particle& p, Character& c, Character& owner) {
  const MD* kind = c.GetDef();
  // Only a victim with definition index 0 can be grabbed; for others the blow has its normal
  // effects and no hold begins.
  if (!kind || kind->defIdx != 0) return;
  const bool grounded = c.state == Character::STATE_GROUND;
  const int id = p.flags;
  // The devour and slime grabs need a victim on the ground; the bite grab also takes one in the
  // air.
  if (id == T::TRIGGER_DEVOUR_GRAB && !grounded) return;
  if (id == T::TRIGGER_SLIME_GRAB && !grounded) return;
  // The two links are set as a pair, one on each character. CheckHit passes over a character with
  // either link above -1, so neither of the two can be struck while they stand.
  c.grabbing = owner.ID;
  owner.grabbedBy = c.ID;
  PlayerZoom(c, 1);
  if (id == T::TRIGGER_DEVOUR_GRAB) {
    // In the devour and bite grabs the victim is moved to the grabber; in the slime grab below the
    // grabber is moved to the victim.
    c.loc = owner.loc;
    SetAnim(owner, "devour");
  } else if (id == T::TRIGGER_BITEGRAB) {
    Snd("hit", p.loc);
    Snd("chunk", p.loc);
    c.loc = owner.loc;
    // A grabber still rising faster than 100 is turned to fall at 100, so the hold doesn't carry
    // on upward.
    if (owner.state == Character::STATE_AIR && owner.traj.Y < -100) owner.traj.Y = 100;
    SetAnim(owner, "eat");
  } else {
    owner.loc = c.loc;
    owner.state = Character::STATE_GROUND;
    // Keeps a quarter of the grabber's sideways speed after it is set down on the victim.
    owner.traj.X *= 0.25f;
    Snd("hit", p.loc);
    Snd("chunk", p.loc);
    SetAnim(owner, "slime");
  }
}

// Leech, hit-stop and the interrupting shot of a player's blow.
void PlayerAttacker(Particle& p, Character& victim, Character& owner, float f) {
  // Hit-stop shrinks as the blade share grows: a blunt blow with f of 0 gives 0.1, one with f of
  // 0.75 gives 0.025. Execution animations are left at their own pace.
  if (p.type == PC::HIT && !Is(owner.anim.animName, {"iexecute", "bexecute", "bgexecute"}))
    victim.update.slowTime = owner.update.slowTime = (1 - f) / 10;
  const float maxHP = owner.stats.GetMaxHP();
  // Healing stops at the maximum, and focus below lowers spCapDmg no further than 0. The sources
  // add up: the charm, the ring and a leeching weapon together heal 1.5 a blow.
  auto heal = [&owner, maxHP](float v) { owner.hp = std::min(maxHP, owner.hp + v); };
  auto focus = [&owner](float v) { owner.spCapDmg = std::max(0.0f, owner.spCapDmg - v); };
  if (owner.buffs.Active(CharBuffs::CHAR_BUFF_FOCUS)) focus(5);
  if (owner.stats.GetCharmFlag(Rings::CHARM_HP_LEECH)) heal(0.5f);
  if (owner.stats.GetRingFlag(Rings::RING_LEECH)) heal(0.5f);
  if (owner.stats.GetCharmFlag(Rings::CHARM_MP_LEECH)) focus(0.5f);
  if (owner.equipment.active) {
    if (const LootDef* w = owner.equipment.GetMainWeapon()) {
      if (w->flags == LootDef::WEAP_FLAG_HP_LEECH) heal(0.5f);
      if (w->flags == LootDef::WEAP_FLAG_MP_LEECH) focus(0.5f);
    }
  }
  if ((p.type == PC::BOLT || p.type == PC::FLINT_SHOT) && victim.state == Character::STATE_GROUND) {
    const MD* k = victim.GetDef();
    const std::string_view a = victim.anim.animName;
    // The shot interrupts only the victim's normal, strong or special attack, and only while the
    // attack is still 0 to just under 20 away. A negative time leaves the victim alone.
    if (k && Is(a, {k->attackAnim, k->strongAnim, k->specialAnim})) {
      const float left = victim.anim.GetTimeTilAttack();
      if (left >= 0 && left < 20) {
        // The victim is turned to the shooter before the knockback, because Knock pushes against
        // the facing.
        victim.face = owner.loc.X > victim.loc.X ? Character::FACE_RIGHT : Character::FACE_LEFT;
        SetAnim(victim, "stagger");
        victim.traj.X = Knock(victim, 1000);
      }
    }
  }
}

// What the steps of one strike share.
struct Blow {
  // References to the caller's particle and to the pool's character: a change made in any step is
  // seen by the later ones and stays after the strike.
  Particle& p;
  Character& c;
  // Not null, since Strike returns early for a victim without a definition.
  const MD* kind;
  // May be null; each step that uses it tests it.
  Character* owner;
  // The victim before the hit.
  bool wasDead = false;
  bool wasAir = false;
  float hpBefore = 0;
  // Push direction from GetHitDir: 1 to the right, 0 to the left.
  int d = 0;
  // The blade share of the damage and the poise damage.
  float f = 0;
  // Starts as the owner's poise damage. Block turns it into a stamina cost, and LosePoise takes it
  // from the victim's poise.
  float P = 0;
  bool invincible = false;
  bool grab = false;
  bool parried = false;
  // Set by ChooseDefence, may be cleared by Block when the guard breaks, and is forced on by
  // InvincibleBlocks. Its value after that decides whether Land runs.
  bool blocked = false;
  int big = HitManager::BIG_HIT_NONE;
  // Set by Stagger; GoreAndHold and the hurt voice at the end of Strike depend on it.
  bool staggered = false;
};

// 3. What the victim was before the hit.
void NoteVictimBefore(Blow& b) {
  Character& c = b.c;
  // Has to run before the other steps: Block and Land change health, state and velocity, while the
  // threshold and death checks compare with the values before the blow.
  b.wasDead = c.hp <= 0;
  b.wasAir = c.state == Character::STATE_AIR;
  b.hpBefore = c.hp;
  b.d = HitManager::GetHitDir(b.p, c);
}

// 4.
void MarkHit(const Blow& b, int ownerType) {
  Particle& p = b.p;
  Character& c = b.c;
  Character* owner = b.owner;
  // CheckHit skips victims while this is above 0, so one just struck can't be struck again until
  // it runs out. It is set for blocked and parried blows too.
  c.etherealFrame = 0.1f;
  const bool ownerIsProp = ownerType == MD::TYPE_CHEST || ownerType == MD::TYPE_SWITCH ||
                           ownerType == MD::TYPE_TRIPWIRE || ownerType == MD::TYPE_TRAP ||
                           ownerType == MD::TYPE_DESTRUCTIBLE_TRAP;
  // Chests, switches, tripwires and traps are not credited with the hit; -1 stands for nobody.
  c.lastHitBy = owner && !ownerIsProp ? owner->ID : -1;
  if (IsAI(c)) {
    if (p.type == PC::ARROW) ++c.arrowHitCount;
    if (p.type == PC::BOLT) ++c.boltHitCount;
    if (!c.aggrod) c.Aggro(false);
  }
}

// 5. The damage vector.
void SetDamageVector(Blow& b) {
  Particle& p = b.p;
  Character* owner = b.owner;
  // Shared state, overwritten for each victim. Without an owner all entries become 0, and Damage
  // then does nothing.
  auto& hVal = HitManager::State().hVal;
  for (int k = 0; k < CS::TOTAL_ATK_TYPES; ++k)
    hVal[static_cast<size_t>(k)] = owner ? owner->stats.GetAttackVal(p, k) : 0;
  float f = HitTables::GetBladeFac(p.type, p.flags);
  if (owner && owner->equipment.active) f = HitManager::ModifyBladeFac(*owner, f);
  // Splits the physical value by the blade share: 40 with f of 0.75 gives 10 physical and 30
  // bladed. The bladed entry is replaced, not added to; with f of 0 both entries stay as they
  // were.
  if (f > 0) {
    const float v = hVal[CS::ATK_PHYS];
    hVal[CS::ATK_PHYS] = v * (1 - f);
    hVal[CS::ATK_BLADED] = v * f;
  }
  b.f = f;
}

// 6. Poise damage; a blow on the owner's own execution victim.
void SetPoiseDamage(Blow& b) {
  Particle& p = b.p;
  Character& c = b.c;
  Character* owner = b.owner;
  b.P = owner ? owner->stats.GetAttackPoiseDamage(p) : 0;
  // Has to follow SetDamageVector, because it raises the entries that step fills. The match on
  // grabbingExe limits it to the character the owner is executing.
  if (p.type == PC::HIT && owner && owner->grabbingExe == c.ID) {
    float& phys = HitManager::State().hVal[CS::ATK_PHYS];
    float& bladed = HitManager::State().hVal[CS::ATK_BLADED];
    phys *= 2;
    bladed *= 2;
    if (!c.boss) {
      // Lifts a weak execution to a third of the victim's maximum health, before the victim's own
      // damage adjustment. With a maximum of 300, 20 physical and 10 bladed double to 60 in all;
      // the missing 40 is split evenly, giving 60 and 40.
      const float least = c.stats.GetMaxHP() / 3;
      const float shortfall = least - (phys + bladed);
      if (shortfall > 0) {
        phys += shortfall / 2;
        bladed += shortfall / 2;
      }
    }
  }
}

// 7. Block or parry.
void ChooseDefence(Blow& b) {
  Particle& p = b.p;
  Character& c = b.c;
  // The order gives a parry precedence over a block, and a grab rules out both.
  b.invincible = c.buffs.charbuffs[CharBuffs::CHAR_BUFF_INVINCIBLE].totalVal > 0.1f;
  b.grab = IsGrab(p);
  b.parried = !b.grab && c.parryFrame > 0 && CanParry(p, c);
  // Holding the key isn't enough; the character must also be in a block animation.
  b.blocked = !b.grab && !b.parried && c.keys.keyBlock && InBlockAnim(c);
  // An AI facing the way the blow pushes is being struck from behind and can't block. A player
  // can, and Block then turns the player round.
  if (IsAI(c) && c.face == b.d) b.blocked = false;
  // Cleared so that Block costs an invincible victim no stamina and plays no reaction;
  // InvincibleBlocks sets it again afterwards.
  if (b.invincible) b.blocked = false;
  if (Player* pl = c.GetPlayer()) pl->hitVibration = b.blocked ? 0.35f : 0.5f;

  // Read before Parry can stagger the owner, because GetBigHit looks at the owner's current
  // animation.
  b.big = HitManager::GetBigHit(p);
}

// 8. The block.
void Block(Blow& b) {
  if (!b.blocked) return;
  Particle& p = b.p;
  Character& c = b.c;
  Character* owner = b.owner;
  // Turns the victim towards the blow before Knock is used: d of 1 gives facing 0, and Knock with
  // 500 then pushes right at 250.
  c.face = 1 - b.d;
  const bool air = c.state == Character::STATE_AIR;
  SetAnim(c, air ? "blockflyabs" : "blockabs");
  c.traj.X = Knock(c, 500);
  if (air) {
    c.traj.Y -= 150;
    c.traj.X *= 1.25f;
  }
  if (IsShot(p.type)) p.aux = 0;
  // The stamina cost is poise damage times the attack's factor, plus 50 per unit of charge, times
  // twice the shield value. Poise damage 10, factor 1.5, charge 0.5 and shield value 0.5 give (15
  // + 25) * 1 = 40.
  float cost = b.P;
  if (p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    cost *= row ? row->poise : 1;
  }
  if (owner && owner->script.chargeVal > 0) cost += owner->script.chargeVal * 50;
  cost *= c.stats.GetShieldAdjustedPoise() * 2;
  c.update.BurnStamina(cost, 1);
  if (b.big != HitManager::BIG_HIT_NONE) {
    if (air) {
      c.traj.X = Knock(c, 1200);
    } else {
      SetAnim(c, "bblockabs");
      c.traj.X = Knock(c, 900);
    }
  }
  // Stamina below 0 breaks the victim's stance, but the blow itself is still held.
  if (c.stamina < 0) {
    SetAnim(c, air ? "jmid" : "stagger");
    c.traj.X = Knock(c, 500);
    // Only a deficit larger than the whole maximum lets the blow through to Land: with a maximum
    // of 100, -30 still blocks and -101 doesn't. A kick can stagger a blocker but does not get
    // through this way.
    if (c.stamina < -c.stats.GetMaxSP() && !(p.type == PC::HIT && p.flags == T::TRIGGER_KICK)) b.blocked = false;
  }
  if (b.blocked) {
    Snd("shield", p.loc);
    // Block is the one place that asks for reduced damage. When the guard has failed, Land applies
    // the full amount instead, so a blow isn't counted twice.
    HitManager::Damage(c, p, true);
  }
}

// 9. Invincibility stops everything a block would.
void InvincibleBlocks(Blow& b) {
  // Has to come after Block. From here on the blow counts as stopped: no landing, no damage and no
  // grab.
  if (b.invincible) b.blocked = true;
}

// 12. An idle AI victim turns on its attacker.
void TurnOnAttacker(const Blow& b) {
  Particle& p = b.p;
  Character& c = b.c;
  // Characters belonging to a shrine are left out, so a blow alone doesn't send them after the
  // attacker.
  if (IsAI(c) && c.charAI.alertMode != CharAI::ALERT_MODE_ACTIVE && c.ivrenholdIdx < 0) {
    c.charAI.alertMode = CharAI::ALERT_MODE_ACTIVE;
    c.charAI.alertFrame = 10;
    c.charAI.job = CharAI::JOB_ATTACK;
    c.charAI.jobFrame = 10;
    c.charAI.attackType = CharAI::ATTACK_IDLE;
    c.charAI.attackFrame = -1;
    c.charAI.targetIdx = PC::GetOwnerChar(p.type, p.owner);
  }
}

// 13. Parry or reflection: what Strike answers when the blow was parried,
// nothing otherwise.
std::optional<bool> ParryOrReflect(const Blow& b, bool& reflected) {
  // An empty answer tells Strike to carry on. A reflection answers false, so CheckHit doesn't
  // count it as a hit; a parry answers true.
  if (!b.parried) return std::nullopt;
  if (IsReflectType(b.p.type)) {
    Reflect(b.p, b.c);
    reflected = true;
    return false;
  }
  Parry(b.p, b.c, b.owner, b.d);
  return true;
}

// 14. Poise. True when the mark of a hidden mimic was struck.
bool LosePoise(Blow& b) {
  Particle& p = b.p;
  Character& c = b.c;
  const MD* kind = b.kind;
  // A shield smash does a tenth of its poise damage to a victim that didn't block; the cost of a
  // block uses the full value.
  if (p.type == PC::HIT && p.flags == T::TRIGGER_SHIELD_SMASH) b.P /= 10;
  c.poise -= b.P;
  const std::string_view a = c.anim.animName;
  // A sitting, flying or falling victim has no footing: poise of 0 makes any blow stagger it.
  if (Is(a, {"sit", "jlift", "jspin", "jhit", "jmid", "jfall"})) c.poise = 0;
  bool markedMimic = false;
  if (kind->type == MD::TYPE_MIMIC) {
    // A mimic still posing as a chest staggers at the first blow. While it plays "chesthit", its
    // poise is kept at 10 or more, so the reveal isn't interrupted.
    if (a == "chest") {
      c.poise = 0;
      markedMimic = true;
    } else if (a == "chesthit") {
      c.poise = std::max(c.poise, 10.0f);
    }
  }
  // These floors come after the subtraction and the zeroing above and therefore win: the torture
  // tree doesn't stagger, nor does a victim held in an execution.
  if (kind->ai == MD::AI_TORTURE_TREE) c.poise = std::max(c.poise, 10.0f);
  if (c.grabbedByExe > -1 && Is(a, {"impaled", "crushedin"})) c.poise = std::max(c.poise, 1.0f);
  return markedMimic;
}

// 15. Stagger.
void Stagger(Blow& b, bool markedMimic, bool hovering) {
  Particle& p = b.p;
  Character& c = b.c;
  Character* owner = b.owner;
  const MD* kind = b.kind;
  b.staggered = true;
  const bool kick = p.type == PC::HIT && p.flags == T::TRIGGER_KICK;
  // A kick alone doesn't play the hurt animation or turn the victim; it acts through the guard
  // break, the knockback and Launch.
  if (!kick) {
    if (hovering) {
      if (kind->hover) SetAnim(c, "hit");
    } else if (kind->type == MD::TYPE_DESTRUCTIBLE_TRAP) {
    } else if (markedMimic) {
      SetAnim(c, "chesthit");
    } else {
      // The facing is set before the knockback below, which depends on it.
      c.face = 1 - b.d;
      SetAnim(c, "hit");
    }
  }
  bool launched = false;
  if (c.state == Character::STATE_AIR) {
    launched = AirStagger(p, c, owner);
  } else if (p.type == PC::HIT && (p.flags == T::TRIGGER_KICK || p.flags == T::TRIGGER_SHIELD_SMASH) &&
             c.keys.keyBlock) {
    // A kick or shield smash staggers a grounded victim that still holds the block key, even
    // though the block didn't stop the blow.
    SetAnim(c, "stagger");
  }
  // Poise refills at once, so the next stagger has to be earned from the full amount.
  c.poise = c.stats.GetMaxPoise();
  // Skipped when AirStagger has already sent the victim along the shot's path.
  if (!launched) c.traj.X = Knock(c, 800);
  if (hovering) {
    if (kind->ai == MD::AI_TORTURED) {
      SetAnim(c, "hit");
      c.traj = Vector2();
    } else if (kind->ai == MD::AI_BAT || kind->ai == MD::AI_VESK_BAT) {
      // Light fliers are thrown furthest: the usual 400 becomes 1200 for bats and 600 for other
      // hoverers, while the tortured kind above is stopped dead.
      c.traj.X *= 3;
    } else {
      c.traj.X *= 1.5f;
    }
  }
  Launch(c, owner, b.big);
}

// 14 to 19: the blow lands.
void Land(Blow& b) {
  Particle& p = b.p;
  Character& c = b.c;
  Character* owner = b.owner;
  const bool markedMimic = LosePoise(b);  // 14.

  // Noted before Stagger, which may put the victim in the air, and passed on to it.
  const bool hovering = c.state == Character::STATE_HOVER;
  if (c.poise <= 0) {
    Stagger(b, markedMimic, hovering);  // 15.
  } else if (!hovering) {
    // 16. Poise held: a small push.
    c.traj.X = Sign(b.d) * 50;
  }

  // 17.
  HitManager::Damage(c, p, false);

  // 18. Grabs.
  if (b.grab && owner) Grab(p, c, *owner);

  // 19. A player's blow.
  if (owner && IsPlayer(*owner)) PlayerAttacker(p, c, *owner, b.f);
}

// 20. Thresholds of this blow.
void CrossThresholds(const Blow& b) {
  Character& c = b.c;
  const float maxHP = c.stats.GetMaxHP();
  // Fires only for the blow that crosses three quarters: with a maximum of 100, going from 80 to
  // 70 does, from 70 to 60 doesn't. Healing above the mark lets it fire again.
  if (b.hpBefore >= maxHP * 0.75f && c.hp < maxHP * 0.75f) {
    if (c.boss && PlayerMgr::IsVeskCharacter(c)) {
      c.rects.MakeRealVeskBomb();
      PlayerMgr::RecoverVesk(c);
    }
    if (IsAI(c) && c.charAI.attackType == CharAI::ATTACK_BE_A_HORSE) SetAnim(c, "die");
  }
}

// 21.
void GoreAndHold(const Blow& b) {
  Character& c = b.c;
  Character* owner = b.owner;
  const MD* kind = b.kind;
  if (b.staggered && b.p.type == PC::HIT && owner && owner->equipment.active &&
      (kind->creature == MD::CREATURE_HUMAN || kind->creature == MD::CREATURE_ZOMBIE ||
       kind->creature == MD::CREATURE_DEMON))
    owner->draw.weaponGore = 10;
  // Keeps a victim held in an execution alive at 1 health. It has to run before Strike's death
  // check, or the victim would die in the middle of the hold.
  if (c.grabbedByExe > -1 && Is(c.anim.animName, {"impaled", "crushedin"})) c.hp = std::max(c.hp, 1.0f);
}

// 22. Gibbing: the body bursts.
void Gib(const Blow& b) {
  Particle& p = b.p;
  Character& c = b.c;
  Character* owner = b.owner;
  // Bursting a body that was already dead releases nothing more.
  if (!b.wasDead) c.rects.MakeVeskBomb();
  const bool veskHolder = PlayerMgr::IsVeskCharacter(c);
  if (veskHolder) c.rects.MakeRealVeskBomb();
  QuakeManager::SetQuake(0.5f, c.loc);
  const bool grounded = c.state == Character::STATE_GROUND;
  int mode = CharGib::TYPE_GIBBED;
  if (grounded && p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    // Only a grounded melee blow whose row allows it can take the head off, and then only if the
    // toss succeeds; otherwise the whole body bursts.
    if (row && !row->Has(HitTables::N_NO_CAP) && Rand::CoinToss(0.8f)) mode = CharGib::TYPE_DECAPPED;
  }
  const bool cap = grounded && c.anim.CheckAnim("gibcap") > -1;
  // With a "gibcap" animation on the ground, both outcomes switch to their ground variants.
  if (cap) mode = mode == CharGib::TYPE_GIBBED ? CharGib::TYPE_GROUND_GIBBED : CharGib::TYPE_GROUND_DECAPPED;
  // The body plays its gib animation here, whatever the pieces do: the
  // dying timeline drops loot only for bodies not in it, and this blow
  // drops it now.
  SetAnim(c, cap ? "gibcap" : "gibbed");
  c.draw.charGib.Init(&c, mode, Vector2(Sign(b.d), 0), c.ID);
  if (owner) PlayerZoom(*owner, 1);
  // Drop and bestiary kill depend on StartDying answering true, so they are not given when it
  // refuses.
  if (c.update.StartDying(true)) {
    c.update.TryDrop(PC::GetOwnerChar(p.type, p.owner));
    BestiaryKill(c);
  }
  // The lost Vesk goes back only now: the reward above pays double for its
  // holder.
  if (veskHolder) PlayerMgr::RecoverVesk(c);
}

// 22. Death.
void Die(const Blow& b) {
  Particle& p = b.p;
  Character& c = b.c;
  Character* owner = b.owner;
  c.vox.Die();
  if (owner) {
    // An attacker in the middle of a juggle loses its velocity along with it when the victim dies.
    if (owner->update.airJuggleFrame >= 1) owner->traj = Vector2();
    EndJuggle(*owner);
  }
  EndJuggle(c);

  const int layer = CharCols::GetLayer(c.loc);
  const bool ship = layer == Map::LAYER_SHIP_IN || layer == Map::LAYER_SHIP_OUT;
  const bool ringBloody = owner && owner->stats.GetRingFlag(Rings::RING_BLOODY);
  // One reason is enough: the victim was already in "die", was a corpse, was airborne with health
  // below 0, lost more than half its kind's health to this blow, or the owner wears the bloody
  // ring. For a kind with 100 health, a loss of 60 qualifies and one of 50 doesn't.
  const bool strongEnough = c.anim.animName == "die" || b.wasDead || (b.wasAir && b.hpBefore < 0) ||
                            b.hpBefore - c.hp > b.kind->hp / 2 || ringBloody;
  const bool gib = !ship && GibsByKind(p, owner) && strongEnough;
  // CheckHit skips ethereal characters, so a body that stays whole in "die" takes no more blows.
  if (!gib && c.anim.animName == "die") c.ethereal = true;

  // A victim without a "gibbed" animation can't burst, even when the blow qualifies.
  if (gib && c.anim.CheckAnim("gibbed") > -1) {
    Gib(b);
  } else if (b.wasDead) {
    // A corpse struck without bursting is tossed or laid down again and then left out of further
    // hits.
    SetAnim(c, c.state == Character::STATE_AIR ? "jlift" : "die");
    c.ethereal = true;
  }
}

// The per-victim resolution; answers whether the victim took or parried
// the blow.
bool Strike(Particle& p, Character& c, bool& reflected) {
  const MD* kind = c.GetDef();
  if (!kind) return false;
  Blow b{p, c, kind, OwnerOf(p)};
  const int ownerType = b.owner ? TypeOf(*b.owner) : MD::TYPE_NPC;

  NoteVictimBefore(b);                                                                    // 3.
  MarkHit(b, ownerType);                                                                  // 4.
  SetDamageVector(b);                                                                     // 5.
  SetPoiseDamage(b);                                                                      // 6.
  ChooseDefence(b);                                                                       // 7.
  Block(b);                                                                               // 8.
  InvincibleBlocks(b);                                                                    // 9.
  // Needs the final block and parry results, and hVal for the holy sparks; it runs before Land
  // changes the victim.
  HitEffects(p, c, b.owner, b.blocked, b.parried);                                        // 10. Sounds and gore.
  RecordSwing(p, b.owner, c);                                                             // 11. The swing list.
  TurnOnAttacker(b);                                                                      // 12.
  if (const std::optional<bool> parried = ParryOrReflect(b, reflected)) return *parried;  // 13.
  if (!b.blocked) Land(b);                                                                // 14 to 19.
  CrossThresholds(b);                                                                     // 20.
  GoreAndHold(b);                                                                         // 21.
  // True for the blow that takes health to 0 or below and for any blow on a corpse, which lets
  // dead bodies burst later.
  if ((c.hp <= 0 && b.hpBefore > 0) || b.wasDead) {
    Die(b);  // 22.
  } else if (b.staggered) {
    c.vox.Hit();  // 23.
  }
  // 24. Destructible traps never move.
  if (kind->type == MD::TYPE_DESTRUCTIBLE_TRAP) c.traj.X = 0;
  // A blocked blow counts as a hit too; only a missing definition or a reflection answers false.
  return true;
}

// Breakables and statues struck by one call; each is tested once.
struct SmashTests {
  bool breakables = false;
  bool statues = false;
};

SmashTests TestSmashables(const Particle& p) {
  SmashTests done;
  const Character* owner = OwnerOf(p);
  // Nothing is tested without an owner. Both flags stay false, and CheckHit then makes its single
  // test at the particle itself.
  if (!owner) return done;
  const float facing = static_cast<float>(owner->face) - 0.5f;
  if (p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    if (!row || !row->Has(HitTables::N_BREAK_SWEPT)) return done;
    const float s = p.face == 1 ? 1.0f : -1.0f;
    // A stab ends at the particle; other swings reach up to 60 times the velocity further along
    // the rotation. Mirroring the angle for the other facing changes only the Y part.
    const Vector2 end = p.flags == T::TRIGGER_SWORD_STAB
                            ? p.loc
                            : p.loc + Vector2(std::cos(p.rotation * s) * p.traj.X, std::sin(p.rotation * s) * p.traj.Y) *
                                          60.0f;
    const Vector2 start(owner->loc.X, p.loc.Y);
    // The number of steps follows the horizontal distance alone, with at least one. A sweep of 130
    // gives 3 steps, so 4 points about 43 apart, both ends included.
    const int n = std::max(1, static_cast<int>(std::fabs(end.X - start.X) / 40));
    for (int i = 0; i <= n; ++i) {
      const Vector2 pt = start + (end - start) * (static_cast<float>(i) / static_cast<float>(n));
      HitManager::Program().strikeBreakable(pt, Vector2(facing * 1000, 0));
      HitManager::Program().strikeStatue(p, pt);
    }
    done.breakables = done.statues = true;
    return done;
  }
  const HitTables::TypeRow* row = HitTables::GetType(p.type);
  if (row && row->breakables) {
    HitManager::Program().strikeBreakable(p.loc, Vector2(facing * 100, 0));
    // Only breakables are marked, so CheckHit still tests statues for these kinds.
    done.breakables = true;
  }
  return done;
}

}  // namespace

// The breakable and statue tests in TestSmashables and CheckHit go through these two members
// instead of calling the managers directly.
HitManagerProgram::HitManagerProgram() : strikeBreakable(&SmashMgr::DoHit), strikeStatue(&VeskStatueMgr::DoHit) {}

// Unlike CheckHit, this makes no fallback test: an ownerless particle or an attack without a sweep
// touches nothing here.
void HitManager::CheckSmashableHit(const Particle& p) { TestSmashables(p); }

bool HitManager::CheckHit(Particle& p) {
  // Breakables first; each prop and statue is tested once per call.
  const SmashTests done = TestSmashables(p);

  bool result = false;
  const int ownerIdx = PC::GetOwnerChar(p.type, p.owner);
  {
    auto& pool = CharMgr::State();
    const int n = std::min(pool.maxChars, CharMgr::MAX_CHARS);
    for (int i = 0; i < n; ++i) {
      Character& c = pool.character[i];
      // The owner can't strike itself, and characters still ethereal from a recent blow are passed
      // over.
      if (!c.exists || i == ownerIdx || c.ethereal || c.etherealFrame > 0) continue;
      if (GetSameTeam(c, p)) continue;
      // Characters executing, spawning in or on either side of a grab can't be struck.
      if (c.grabbingExe > -1 || c.spawnin > 0 || c.grabbing > -1 || c.grabbedBy > -1) continue;
      const int type = TypeOf(c);
      // Destructible traps are not in this list and can be struck; plain traps can't.
      if (type == MD::TYPE_CHEST || type == MD::TYPE_SWITCH || type == MD::TYPE_TRAP || type == MD::TYPE_TRIPWIRE ||
          type == MD::TYPE_CRITTER)
        continue;
      if (!HitPoint::CheckHitPoint(p, c)) continue;
      if (c.boss && !BossHittable(c)) continue;
      bool reflected = false;
      // The loop goes on after a hit, so one particle can strike several characters in a single
      // call.
      if (Strike(p, c, reflected)) result = true;
    }
  }

  const HitManagerProgram& strikes = Program();
  // Covers what the sweep didn't: one test at the particle's own position.
  if (!done.breakables) strikes.strikeBreakable(p.loc, SmashMgr::HitPush(p));
  if (!done.statues) strikes.strikeStatue(p, p.loc);
  return result;
}

bool HitManager::GetSameTeam(const Character& c, const Character& owner) {
  return GetSameTeam(c, owner, c.GetDef(), owner.GetDef());
}

bool HitManager::GetSameTeam(const Character& c, const Character& owner, const MD* ck, const MD* ok) {
  // Local copies, because membership of a shrine overrides the side for this comparison without
  // changing the character.
  int cTeam = c.team, oTeam = owner.team;
  const bool cPlayer = IsPlayer(c), oPlayer = IsPlayer(owner);

  if (c.ivrenholdIdx > -1) {
    cTeam = Character::TEAM_GOOD_GUYS;
    if (owner.team == Character::TEAM_GOOD_GUYS && owner.grabbing > -1) return true;
    // A player can hurt a shrine's characters only once that shrine is desecrated.
    if (oPlayer) return !Desecrated(c.ivrenholdIdx);
  }
  if (owner.ivrenholdIdx > -1) {
    oTeam = Character::TEAM_GOOD_GUYS;
    if (c.ivrenholdIdx == owner.ivrenholdIdx) return true;
    const Ivrenhold* s = Shrine(owner.ivrenholdIdx);
    const bool desecrated = Desecrated(owner.ivrenholdIdx);
    if (cPlayer) {
      // In a desecrated shrine, a character that isn't registered there attacks players. Otherwise
      // only a negative standing with the shrine's creed makes the player a target.
      if (desecrated && !RegisteredAt(s, owner.ID)) return false;
      const Player* pl = c.GetPlayer();
      if (s && pl && pl->GetCreedStanding(s->creed) < 0) return false;
      return true;
    }
    if (desecrated) return true;
  }
  // An NPC can be hurt only in fight mode and only by the bad side. The next line applies the same
  // rule when the NPC is the attacker.
  if (!cPlayer && ck && ck->type == MD::TYPE_NPC) return !(c.npcFightMode && oTeam == Character::TEAM_BAD_GUYS);
  if (!oPlayer && ok && ok->type == MD::TYPE_NPC) return !(owner.npcFightMode && cTeam == Character::TEAM_BAD_GUYS);
  // Traps hurt either side alike, but spare other traps, bosses and characters with a boss parent.
  if (ok && (ok->type == MD::TYPE_TRAP || ok->type == MD::TYPE_DESTRUCTIBLE_TRAP)) {
    const bool cTrap = ck && (ck->type == MD::TYPE_TRAP || ck->type == MD::TYPE_DESTRUCTIBLE_TRAP);
    return cTrap || c.bossParentIdx > -1 || c.boss;
  }
  // Checked before the plain team comparison, which would otherwise keep two players on one side
  // from hurting each other.
  if (cPlayer && oPlayer && GameState::State().pvpMode) return false;
  return cTeam == oTeam;
}

bool HitManager::GetSameTeam(const Character& c, const Particle& p) {
  const Character* owner = OwnerOf(p);
  // A particle without an owner is on nobody's side and can strike anyone.
  if (!owner) return false;
  return GetSameTeam(c, *owner);
}

int HitManager::GetBigHit(const Particle& p) {
  if (const Character* owner = OwnerOf(p)) {
    static constexpr std::string_view kFlyingStrong[] = {"fstrong",   "dfstrong",  "fastrong",  "dfastrong", "dfmstrong",
                                                         "fmstrong",  "dhfstrong", "fhstrong",  "defstrong", "festrong",
                                                         "dxfstrong", "fxstrong",  "fdpstrong", "fpstrong"};
    const std::string_view a = owner->anim.animName;
    for (std::string_view n : kFlyingStrong) {
      // A strong air attack becomes a slam once its owner falls at 2000 or more, whatever the
      // tables say.
      if (a == n && owner->traj.Y >= 2000) return BIG_HIT_SLAM;
      // Matches the landing form of each name, such as "fstrong" plus "land"; this needs active
      // equipment but no speed.
      if (owner->equipment.active && a.size() == n.size() + 4 && a.substr(0, n.size()) == n &&
          a.substr(n.size()) == "land")
        return BIG_HIT_SLAM;
    }
  }
  if (p.type == PC::HIT) {
    const HitTables::AttackRow* row = HitTables::GetAttack(p.flags);
    return row ? row->big : BIG_HIT_NONE;
  }
  const HitTables::TypeRow* row = HitTables::GetType(p.type);
  return row ? row->big : BIG_HIT_NONE;
}

void HitManager::Damage(Character& victim, const Particle& p, bool blocked) {
  Character* owner = OwnerOf(p);
  // Damage is shown at the victim's column and the height of the blow.
  const Vector2 at(victim.loc.X, p.loc.Y);
  for (int k = 0; k < CS::TOTAL_ATK_TYPES; ++k) {
    const float raw = State().hVal[static_cast<size_t>(k)];
    if (!(raw > 0)) continue;
    const float adjusted = victim.stats.GetAdjustedDamage(raw, k);
    // The victim's own adjustment always comes first; a block then reduces what is left.
    const float amount = blocked ? victim.stats.GetBlockAdjustedDamage(adjusted, k) : adjusted;
    if (amount > 0) {
      if (k == CS::ATK_POISON) {
        // The share that got through the block: 20 adjusted and 5 remaining give 0.25. The raised
        // factors below apply to AI attackers only. Poison does no direct damage here; it goes
        // entirely into the debuff.
        float b = blocked && adjusted > 0 ? amount / adjusted : 1;
        if (owner && IsAI(*owner)) {
          if (p.type == PC::HIT && (p.flags == T::TRIGGER_MEGAPOISONSTAB || p.flags == T::TRIGGER_GAS_BLAST)) b *= 5;
          if (IsShot(p.type)) b *= 3;
        }
        victim.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_POISON, amount * 2, b);
      } else if (k == CS::ATK_LIT) {
        // Lightning and fire put three quarters into their debuff and a quarter into direct
        // damage: 40 gives 30 and 10.
        victim.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_LIGHTNING, amount * 0.75f);
        victim.update.Damage(at, amount * 0.25f, k);
      } else if (k == CS::ATK_FIRE) {
        victim.buffs.SetBuff(CharBuffs::CHAR_DEBUFF_FIRE, amount * 0.75f);
        victim.update.Damage(at, amount * 0.25f, k);
        victim.rects.elementalHitRelative = p.loc - victim.loc;
      } else {
        victim.update.Damage(at, amount, k);
      }
    }
    // Shield and armour rings of a player struck by a melee blow.
    if (IsPlayer(victim) && owner && p.type == PC::HIT && (k == CS::ATK_PHYS || k == CS::ATK_BLADED)) {
      // The thorn rings return a tenth of the raw value, before the victim's adjustments. On a
      // blocked blow the shield and armour rings both answer, giving a fifth in all.
      if (blocked && victim.stats.GetRingFlag(Rings::RING_SHIELD_THORNS))
        owner->update.Damage(owner->loc, raw * 0.1f, k);
      if (blocked && victim.stats.GetRingFlag(Rings::RING_SHIELD_CORRUPTION_FED)) {
        const Player* pl = victim.GetPlayer();
        // Heals a tenth of the raw value, up to the maximum, and only for a player at 100
        // corruption or more.
        if (pl && pl->corruption >= 100) victim.hp = std::min(victim.stats.GetMaxHP(), victim.hp + raw * 0.1f);
      }
      if (victim.stats.GetRingFlag(Rings::RING_ARMOR_THORNS)) owner->update.Damage(owner->loc, raw * 0.1f, k);
    }
  }
}

void HitManager::AddArc(Vector2 loc, Vector2 traj, float rotation, int owner, int kind, bool reversed) {
  // The horizontal direction travels separately in the flags argument, so the velocity itself is
  // passed without its sign.
  const int i = ParticleManager::AddNormalParticle(PC::BLOOD_ARC, loc, Vector2(std::fabs(traj.X), traj.Y), 0, rotation,
                                                   traj.X > 0 ? 1 : 0, owner);
  // A negative index means there is no arc to finish; the size check below guards the list access
  // as well.
  if (i < 0) return;
  auto& list = ParticleManager::State().particleList[ParticleManager::FORE_NORMAL].particle;
  if (static_cast<size_t>(i) >= list.size()) return;
  Particle& arc = list[static_cast<size_t>(i)];
  // On an arc, face holds the arc kind from ArcKind rather than a direction, and aux holds the
  // reversed mark.
  arc.face = kind;
  arc.aux = reversed ? 1 : 0;
}

void HitManager::MakeBloodSplash(Character& victim, const Particle& p) {
  Snd("chunk", p.loc);
  Snd("splat", p.loc);
  using R = Rand;
  const auto draw0 = R::GetRandomFloat(-20, -10);
  const auto draw1 = R::GetRandomFloat(-5, 5);
  Vector2 v(p.traj.X * draw1, p.traj.Y * draw0);
  if (p.type == PC::HIT && p.face == 1) v.Y = -v.Y;
  static constexpr int kQuiet[] = {PC::ARROW,          PC::MAGIC_SPELL,    PC::BLOOD_SPELL,       PC::AXE_LOB,
                                   PC::FIREPOT,        PC::GRENADO_HIT,    PC::DAGGER,            PC::WATERPOT,
                                   PC::WATER_HIT,      PC::LIT_BALL_ZAP,   PC::SORCEROR_BOLT,     PC::SORCERY_RUNE_BOLT,
                                   PC::MEGA_SMASH_BIT, PC::HOLY_CONE_BIT,  PC::SCYTHE,            PC::POTS_FIRE_CHASERS,
                                   PC::HOOK,           PC::BUILD_GLOW_BLAST, PC::BLUNDER_SHOT,    PC::LAVA_BARF,
                                   PC::BOLT,           PC::FLINT_SHOT,     PC::BLUEZAP_ZAP,       PC::NAME_VOID_ZAP,
                                   PC::SPELL_WORD,     PC::FAST_MEGA_SMASH_BIT, PC::BLOOD_POT,    PC::BLOOD_HIT};
  // For these kinds the velocity is cut to a thousandth: 800 sideways times at most 5 leaves no
  // more than 4. The spray then spreads mainly by the random offsets in w.
  for (int q : kQuiet)
    if (p.type == q) v = v * 0.001f;
  // Sends the base velocity upward, whatever way the blow went.
  v.Y = -std::fabs(v.Y);

  const Vector2 s(victim.loc.X, p.loc.Y);
  // Depends on hVal still holding this blow's values, so the vector must be filled before a splash
  // is made.
  if (State().hVal[CS::ATK_HOLY] > 0) {
    for (int i = 0; i < 10; ++i) {
      const float a = R::GetRandomFloat(0, 2 * kPi);
      const auto draw0 = R::GetRandomFloat(0, 50);
      const auto draw1 = R::GetRandomFloat(0, 100);
      const int idx = ParticleManager::AddAdditiveParticle(
          PC::IVRENHOLD_BEAM, s, Vector2(std::cos(a), std::sin(a)) * draw1, draw0, a, 0, victim.ID);
      if (idx >= 0) {
        auto& list = ParticleManager::State().particleList[ParticleManager::FORE_ADD].particle;
        if (static_cast<size_t>(idx) < list.size()) list[static_cast<size_t>(idx)].frame = R::GetRandomFloat(1, 1.5f);
      }
    }
  }

  const MD* kind = victim.GetDef();
  const int creature = kind ? kind->creature : MD::CREATURE_HUMAN;
  const int owner = victim.ID;
  using PM = ParticleManager;
  // Each call draws anew: the base velocity times 1 to 50, plus up to 150 sideways and 50
  // vertically.
  auto w = [&v]() {
    const auto draw0 = R::GetRandomFloat(-50, 50);
    const auto draw1 = R::GetRandomFloat(-150, 150);
    const auto draw2 = R::GetRandomFloat(1, 50);
    return v * draw2 + Vector2(draw1, draw0);
  };
  auto rot = []() { return R::GetRandomFloat(0, 2 * kPi); };
  for (int pass = 0; pass < 5; ++pass) {
    // Bodies without flesh give only dust, at a tenth of the speed, and skip the fluids below.
    if (creature == MD::CREATURE_STONE || creature == MD::CREATURE_SKELETON || creature == MD::CREATURE_GHOST) {
      const auto draw0 = rot();
      const auto draw1 = R::GetRandomFloat(0.015f, 0.45f);
      const auto draw2 = w();
      PM::AddAdditiveParticle(PC::BONE_DUST, s, draw2 * 0.1f, draw1, draw0, 0, owner);
      continue;
    }
    const bool blob = creature == MD::CREATURE_BLOB;
    const int spurt = blob ? PC::GOO_SPURT : PC::SPURT_SUB;
    const int splash = blob ? PC::GOO_SPLASH : PC::SPLASH_NORM;
    const int glob = blob ? PC::GOO_GLOB : PC::GLOB_SUB;
    const int spray = blob ? PC::DEMON_BLOOD_SPRAY : PC::BLOOD_SPRAY;
    if (R::CoinToss(0.5f)) {
      const auto draw0 = rot();
      const auto draw1 = R::GetRandomFloat(0.5f, 1);
      const auto draw2 = w();
      PM::AddSubtractiveParticle(spurt, s, draw2, draw1, draw0, 0, owner);
    } else if (!blob) {
      const auto draw0 = rot();
      const auto draw1 = R::GetRandomFloat(0.1f, 0.5f);
      const auto draw2 = w();
      PM::AddBackRefractParticle(PC::REFRACT_SPRAY, s, draw2, draw1, draw0, 0, owner);
    } else {
      const auto draw0 = rot();
      const auto draw1 = R::GetRandomFloat(0.5f, 1);
      const auto draw2 = w();
      PM::AddNormalParticle(splash, s, draw2, draw1, draw0, 0, owner);
    }
    // Sets aux on the particle just added. An index that is negative or past the end of the pool
    // is ignored.
    auto setAux = [](int pool, int idx, int aux) {
      if (idx < 0) return;
      auto& list = PM::State().particleList[static_cast<size_t>(pool)].particle;
      if (static_cast<size_t>(idx) < list.size()) list[static_cast<size_t>(idx)].aux = aux;
    };
    const auto draw0 = rot();
    const auto draw1 = R::GetRandomFloat(0.5f, 1);
    const auto draw2 = w();
    setAux(PM::FORE_SUB, PM::AddSubtractiveParticle(glob, s, draw2, draw1, draw0, 0, owner), 1);
    // The same spray goes to the normal pool with aux 0 or to the subtractive pool with aux 1, so
    // aux has to match the pool chosen.
    if (R::CoinToss(0.5f)) {
      const auto draw0 = rot();
      const auto draw1 = R::GetRandomFloat(0.4f, 0.5f);
      const auto draw2 = w();
      setAux(PM::FORE_NORMAL, PM::AddNormalParticle(spray, s, draw2, draw1, draw0, 0, owner), 0);
    } else {
      const auto draw0 = rot();
      const auto draw1 = R::GetRandomFloat(0.4f, 0.5f);
      const auto draw2 = w();
      setAux(PM::FORE_SUB, PM::AddSubtractiveParticle(spray, s, draw2, draw1, draw0, 0, owner), 1);
    }
    if (!blob) {
      const auto draw0 = rot();
      const auto draw1 = R::GetRandomFloat(0.5f, 0.6f);
      const auto draw2 = w();
      PM::AddBackRefractParticle(PC::REFRACT_SPRAY, s, draw2, draw1, draw0, 0, owner);
    }
  }
}

void HitManager::MakeBloodsplosion(Vector2 loc, Character* c, Character*) {
  using R = Rand;
  using PM = ParticleManager;
  // Velocities fill a square of 800 either way on both axes, so pieces flying to the corners are
  // the fastest.
  auto vel = []() {
    const auto draw0 = R::GetRandomFloat(-1, 1);
    const auto draw1 = R::GetRandomFloat(-1, 1);
    return Vector2(draw1, draw0) * 800.0f;
  };
  for (int i = 0; i < 12; ++i) {
    const auto draw0 = R::GetRandomFloat(0, 2 * kPi);
    const auto draw1 = R::GetRandomFloat(0.5f, 1);
    const auto draw2 = vel();
    PM::AddSubtractiveParticle(PC::BRAIN_BIT, loc, draw2, draw1, draw0, 0, -1);
    const auto draw3 = R::GetRandomFloat(0, 2 * kPi);
    const auto draw4 = R::GetRandomFloat(0.5f, 1);
    const auto draw5 = vel();
    PM::AddNormalParticle(PC::BRAIN_BIT, loc, draw5, draw4, draw3, 1, -1);
    const auto draw6 = R::GetRandomFloat(0, 2 * kPi);
    const auto draw7 = R::GetRandomFloat(0.5f, 1);
    const auto draw8 = vel();
    PM::AddBackRefractParticle(PC::BRAIN_BIT, loc, draw8, draw7, draw6, 1, -1);
  }
  Snd("bass", loc);
  Snd("crush", loc);
  Snd("crunch", loc);
  // Only a player's character moves a camera; for anyone else, or for null, the pieces, sounds and
  // quake remain.
  if (c) {
    if (Player* pl = c->GetPlayer()) {
      pl->camMgr.ZoomBump(3);
      pl->camMgr.scroll += Vector2(c->face == Character::FACE_RIGHT ? -40.0f : 40.0f, 60);
    }
  }
  QuakeManager::SetQuake(0.5f, loc);
}

float HitManager::ModifyBladeFac(const Character& attacker, float f) {
  const LootDef* w = attacker.equipment.GetMainWeapon();
  if (!w) return f;
  // With f of 0.6, extra blunt gives 0.3, extra blades closes half the gap to 1 and gives 0.8, and
  // a wooden staff gives 0. A share between 0 and 1 stays in that range.
  switch (w->special) {
    case LootDef::WEAP_SPECIAL_EXTRA_BLUNT:
      return f * 0.5f;
    case LootDef::WEAP_SPECIAL_EXTRA_BLADES:
      return f + (1 - f) * 0.5f;
    case LootDef::WEAP_SPECIAL_WOOD_STAFF:
      return 0;
    default:
      return f;
  }
}

int HitManager::GetHitDir(const Particle& p, const Character& victim) {
  // These two kinds push away from their own position instead of along their velocity.
  if (p.type == PC::GAS_BLAST_FARM || p.type == PC::NIGHTMARESCREAM_FARM) return victim.loc.X > p.loc.X ? 1 : 0;
  if (p.type == PC::HIT) {
    if (const HitTables::AttackRow* row = HitTables::GetAttack(p.flags)) {
      const Character* owner = OwnerOf(p);
      if (row->Has(HitTables::N_SIDE_OF_OWNER)) {
        // Pushes away from the owner, with a victim at the same x going right. Without an owner,
        // the horizontal velocity at the end decides.
        if (owner) return victim.loc.X >= owner->loc.X ? 1 : 0;
      } else {
        // Other melee blows take their side from the sign of the vertical velocity, 0 counting as
        // right. The great hammer trigger is turned round when a trap swings it.
        int d = p.traj.Y <= 0 ? 1 : 0;
        if (p.flags == T::TRIGGER_SLASHBIT_GREATHAMMER && owner && TypeOf(*owner) == MD::TYPE_TRAP) d = 1 - d;
        return d;
      }
    }
  }
  return p.traj.X > 0 ? 1 : 0;
}
