/*
 * Steers a computer-controlled character by pressing its virtual keys each frame. Update first
 * makes sure the character is awake through AggroCheck, then lets UpdateAlertMode decay the alert
 * state and UpdateJob turn the current job into key presses, and at intervals calls FindNewTarg,
 * which raises the alert state and sets the target. The modes, jobs and timers are shared by these
 * steps, so their order matters: a foe found at the end of one frame is acted on in the next.
 * Characters tied to a shrine follow a routine of their own until a desecration makes them fight.
 */
#include "character/CharAI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharAIShared.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "particles/HitManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

namespace aishared {

bool Friends(const Character& a, const Character& b) { return HitManager::GetSameTeam(a, b); }
// Takes kinds already looked up, so the pool scans below fetch the searcher's own kind once
// instead of per candidate.
bool Friends(const Character& a, const Character& b, const MonsterDef* ak, const MonsterDef* bk) {
  return HitManager::GetSameTeam(a, b, ak, bk);
}

// A range test, so it depends on the numeric order of the types: one placed between these two ends
// would count as well.
bool IsChestSwitchOrTrap(const MonsterDef& k) {
  return k.type >= MonsterDef::TYPE_CHEST && k.type <= MonsterDef::TYPE_DESTRUCTIBLE_TRAP;
}

// Gives null for an index out of range or an empty slot, so a stored index such as targetIdx can
// be looked up afresh whenever it is used.
Character* CharAt(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character& o = CharMgr::State().character[idx];
  return o.exists ? &o : nullptr;
}

Ivrenhold* ShrineOf(const Character& ch) {
  if (ch.ivrenholdIdx < 0 || ch.ivrenholdIdx >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(ch.ivrenholdIdx)];
  return s ? &*s : nullptr;
}

// The scan stops before CHAR_PILGRIM_1, so -1 means either no shrine or a mere visitor;
// UpdateShrineJob relies on that to tell hired characters from visitors.
int RegisteredSlot(const Character& ch) {
  const Ivrenhold* s = ShrineOf(ch);
  if (!s) return -1;
  for (int i = Ivrenhold::CHAR_MERCH_1; i < Ivrenhold::CHAR_PILGRIM_1; ++i)
    if (s->ivrenholdChar[static_cast<size_t>(i)].charIdx == ch.ID) return i;
  return -1;
}

float RandRange(float lo, float hi) { return Rand::GetRandomFloat(lo, hi); }
int RandWhole(int lo, int hi) { return Rand::GetRandomInt(lo, hi + 1); }

}  // namespace aishared

using namespace aishared;

namespace {

bool OnLadder(std::string_view a) { return a == "ladder" || a == "ladderup" || a == "ladderdown"; }

// Area of a character: the cell 16 px above its feet.
int AreaOf(const Character& ch) { return CharCols::GetLayer(ch.loc - Vector2(0, 16)); }

// A character whose dying has begun no longer counts, even if it still has hit points.
bool Living(const Character& ch) { return ch.exists && ch.hp > 0 && ch.dyingFrame <= 0; }

// Where a shrine's characters look for foes: the shrine area, or, for a
// shrine that stands in the open (in an area of another kind), its own
// grounds.
bool OnShrineGrounds(const Character& ch, int shrineIdx) {
  return AreaOf(ch) == Map::LAYER_IVRENHOLD || MapMgr::Shrines().GetIvrenholdIn(&ch) == shrineIdx;
}

// The character of player slot p when it lives, else -1.
int LivingPlayerChar(int p) {
  if (p < 0 || p >= PlayerMgr::MAX_PLAYERS || !PlayerMgr::State().player[p]) return -1;
  const int idx = PlayerMgr::State().player[p]->charIdx;
  const Character* ch = CharAt(idx);
  return ch && Living(*ch) ? idx : -1;
}

}  // namespace

// A timer at -1 has already run out, so the first alert update picks a job without waiting. Set c
// beforehand, or the hover target falls back to the origin. The search and guard clocks are not
// reset here.
void CharAI::Init() {
  alertMode = ALERT_MODE_INACTIVE;
  job = JOB_IDLE;
  attackType = ATTACK_IDLE;
  attackFrame = -1;
  hoverTarg = c ? c->loc : Vector2{};
  jobFrame = -1;
  alertFrame = 0;
  targetIdx = -1;
}

Character* CharAI::Target() const { return CharAt(targetIdx); }

void CharAI::Update(float dt) {
  if (!c) return;
  const MonsterDef* def = c->GetDef();
  if (!def) return;
  switch (def->type) {
    case MonsterDef::TYPE_CHEST:
    case MonsterDef::TYPE_SWITCH:
    case MonsterDef::TYPE_TRAP:
    case MonsterDef::TYPE_DESTRUCTIBLE_TRAP:
      return;
    case MonsterDef::TYPE_TRIPWIRE:
      c->aggrod = true;  // so that its own update runs
      return;
    default:
      break;
  }
  // Keys last one frame only: whatever should stay pressed must be pressed again by the job on
  // each update. A sleeping character therefore holds none.
  c->keys.Clear();

  if (!c->aggrod) {
    // Only a positive count is cleared, so a value set below 0 survives until the character wakes
    // and then delays the count.
    if (timeSinceAttack > 0) timeSinceAttack = 0;
    AggroCheck(*def, dt);
    // The flag is read again because the check may just have set it; the character then acts in
    // this same frame.
    if (!c->aggrod) return;
  }

  timeSinceAttack += dt;
  blockFrame -= dt;
  if (blockFrame <= 0) {
    blockFrame = RandRange(1, 5);
    blockMode = !blockMode;
    // Phases with blockMode on last 2 to 10 s, the others 1 to 5 s: a draw of 3 gives 6 s on or 3
    // s off.
    if (blockMode) blockFrame *= 2;
  }

  // An NPC whose target turned friendly or went away stands down. Shrine
  // characters keep their own job.
  if (def->type == MonsterDef::TYPE_NPC && c->ivrenholdIdx < 0 && job != JOB_IDLE) {
    const Character* t = Target();
    // The alert mode is left alone, so while it is still active the next foe FindNewTarg accepts
    // turns idle back into attack.
    if (!t || Friends(*c, *t)) job = JOB_IDLE;
  }

  // Must run before UpdateAlertMode, which chooses a new job once this timer is below 0.
  jobFrame -= dt;
  UpdateAlertMode(dt);
  UpdateJob(*def, dt);
  // A shrine visitor that walked off the grounds was removed during its job and must not go on to
  // search for a target.
  if (!c->exists) return;

  findFrame -= dt;
  if (findFrame <= 0) {
    findFrame = RandRange(0.5f, 1);
    FindNewTarg(*def);
  }

  if (def->ai == MonsterDef::AI_TORTURE_TREE) {
    // Done after the job so that run keys pressed there are dropped. The kind is ethereal while
    // its health is at or above phaseThresh percent: with 400 maximum and a threshold of 50, from
    // 200 up.
    c->keys.keyLeftRun = c->keys.keyRightRun = false;
    c->ethereal = c->hp >= c->stats.GetMaxHP() * def->phaseThresh / 100;
  }
}

// Shrine characters wake at once, with no foe needed. Others scan the pool every 0.5 to 1 s, and
// the first fitting foe in slot order ends the scan; choosing the nearest is left to FindNewTarg.
void CharAI::AggroCheck(const MonsterDef& def, float dt) {
  if (c->ivrenholdIdx > -1) {
    c->aggrod = true;
    job = JOB_IVRENHOLD_SPOT;
    if (RegisteredSlot(*c) > -1) attackType = ATTACK_IVREN_SPOT;
    alertMode = ALERT_MODE_INACTIVE;
    return;
  }
  aggroCheckFrame -= dt;
  if (aggroCheckFrame > 0) return;
  aggroCheckFrame = RandRange(0.5f, 1);
  const bool blob = def.ai == MonsterDef::AI_BLOB;
  const auto& pool = CharMgr::State().character;
  const MonsterCatalog& kinds = *Loaded::State().monsterCatalog;  // def came from it
  const MonsterDef* mine = kinds.Kind(c->monsterIdx);
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& o = pool[i];
    if (i == c->ID || !o.exists) continue;
    const MonsterDef* ok = kinds.Kind(o.monsterIdx);
    if (!ok || IsChestSwitchOrTrap(*ok) || Friends(*c, o, mine, ok) || OnLadder(o.anim.animName)) continue;
    const Vector2 d = o.loc - c->loc;
    bool seen;
    if (blob) {
      // Y grows downward, so this kind looks for a foe 100 to 1000 px below it in a strip 100 px
      // wide, with no line-of-sight test.
      seen = std::fabs(d.X) < 50 && d.Y > 100 && d.Y < 1000;
    } else {
      // The cheap box test comes first, so the sampled sight line is walked only for foes within
      // 500 px on both axes.
      seen = std::fabs(d.X) < 500 && std::fabs(d.Y) < 500 &&
             CheckLineOfSight(c->loc - Vector2(0, 60), o.loc - Vector2(0, 60));
    }
    if (seen) {
      c->Aggro(false);
      return;
    }
  }
  // Replaces the longer interval drawn above, as the strip is narrow: a foe running 400 px/s
  // crosses it in a quarter of a second.
  if (blob) aggroCheckFrame = 0.1f;
}

// Handles the decay from active to suspicious to inactive, and the choice of job while inactive.
// The rise happens in FindNewTarg, at a dead end of a hunt, and in a desecrated shrine.
void CharAI::UpdateAlertMode(float dt) {
  const MonsterDef* def = c->GetDef();
  const bool npc = def && def->type == MonsterDef::TYPE_NPC;
  switch (alertMode) {
    case ALERT_MODE_INACTIVE:
      if (jobFrame >= 0) break;
      if (c->ivrenholdIdx > -1) {
        job = JOB_IVRENHOLD_SPOT;
        if (RegisteredSlot(*c) > -1) attackType = ATTACK_IVREN_SPOT;
        jobFrame = 1;
      } else if (npc) {
        job = JOB_IDLE;
        jobFrame = 1;
      } else if (Rand::CoinToss(0.5f)) {
        job = JOB_PACE;
        jobFrame = RandRange(5, 10);
        // Clears a leftover pause so that pacing starts with a step.
        auxFrame = 0;
      } else {
        job = JOB_IDLE;
        jobFrame = RandRange(3, 8);
      }
      break;
    case ALERT_MODE_SUSPICIOUS:
      alertFrame -= dt;
      if (alertFrame <= 0) {
        alertMode = ALERT_MODE_INACTIVE;
        job = JOB_IDLE;
        jobFrame = 1;
      }
      break;
    case ALERT_MODE_ACTIVE:
      // A boss never calms down from here: once active, it stays so.
      if (c->boss) break;
      alertFrame -= dt;
      if (alertFrame > 0) break;
      if (c->ivrenholdIdx > -1) {
        // Shrine characters skip the suspicious stage and go straight back to their spot or visit.
        alertMode = ALERT_MODE_INACTIVE;
        job = JOB_IVRENHOLD_SPOT;
      } else {
        alertMode = ALERT_MODE_SUSPICIOUS;
        job = JOB_PACE;
        jobFrame = 1;
      }
      break;
    default:
      break;
  }
}

// Turns the job into keys for this frame. Idle has no case and so presses nothing.
void CharAI::UpdateJob(const MonsterDef& def, float dt) {
  CharKeys& k = c->keys;
  switch (job) {
    case JOB_PACE:
      if (auxFrame > 0) {
        auxFrame -= dt;
        // The pause is over: one frame of the other run key turns around.
        if (auxFrame <= 0) {
          if (c->face == Character::FACE_RIGHT) k.keyLeftRun = true;
          else k.keyRightRun = true;
        }
        break;
      }
      if (CharCols::TestEnd(c)) {
        // No key is pressed while the pause lasts, so the character stands at the end for 1 to 2 s
        // before turning.
        auxFrame = RandRange(1, 2);
        break;
      }
      if (c->face == Character::FACE_RIGHT) k.keyRightRun = true;
      else k.keyLeftRun = true;
      break;
    case JOB_HUNT: {
      const float dx = spottedLoc.X - c->loc.X;
      // "Level" within one frame's step: a hunter that overshoots by less
      // than a step stops instead of turning back and forth.
      const float step = c->update.GetRunSpeed() * dt;
      // At a run speed of 300 px/s and a frame of 1/60 s the step is 5 px, so a hunter within 5 px
      // of the spot gives up and paces, after a pause of 1 s.
      if (std::fabs(dx) <= step) {
        job = JOB_PACE;
        jobFrame = RandRange(5, 10);
        auxFrame = 1;
        break;
      }
      const bool right = dx > 0;
      if (right) k.keyRightRun = true;
      else k.keyLeftRun = true;
      // The end test counts only when the character already faces the way it runs. A blocked
      // hunter turns to attack, keeping whatever targetIdx it had.
      if (right == (c->face == Character::FACE_RIGHT) && CharCols::TestEnd(c)) {
        alertMode = ALERT_MODE_ACTIVE;
        alertFrame = 10;
        job = JOB_ATTACK;
        attackType = ATTACK_IDLE;
      }
      break;
    }
    case JOB_ATTACK:
      UpdateAttack(def, dt);
      break;
    case JOB_IVRENHOLD_SPOT:
      if (c->ivrenholdIdx > -1) UpdateShrineJob(dt);
      break;
    default:
      break;
  }
}

// Hired characters hold their spot; visitors use attackType as their progress: perhaps a talk with
// a hired NPC, or else a prayer at the altar, and then leaving. Desecration overrides both.
void CharAI::UpdateShrineJob(float dt) {
  Ivrenhold* s = ShrineOf(*c);
  if (!s) return;
  const int slot = RegisteredSlot(*c);
  if (s->desecrationFrame > 0) {
    // Every shrine character defends a shrine under desecration.
    alertMode = ALERT_MODE_ACTIVE;
    // With the job now attack, this function is no longer called. Unless FindNewTarg renews the
    // timer, UpdateAlertMode returns a character that is no boss to the shrine job after 5 s.
    alertFrame = 5;
    job = JOB_ATTACK;
    return;
  }
  if (slot > -1) {
    attackType = ATTACK_IVREN_SPOT;
    const float x = s->GetPilgrimLoc(slot).X;
    // The 50 px of slack keeps it from running back and forth over the exact spot.
    if (std::fabs(x - c->loc.X) > 50) Toward(x);
    return;
  }
  const float altarX = s->loc.X;
  switch (attackType) {
    case ATTACK_IVREN_LEAVE: {
      // Walking away from the altar leads off the grounds on whichever side it stands. The bounds
      // are in cells, hence the conversion, and passing either one removes the character.
      Away(altarX);
      const int cx = CharCols::CellX(c->loc.X);
      if (cx < s->left || cx > s->right) c->exists = false;
      return;
    }
    case ATTACK_IVREN_MERCHANT_TALK: {
      const Character* t = Target();
      if (!t) {
        attackType = ATTACK_IVREN_LEAVE;
        return;
      }
      // The visitor stands 100 px in front of the other's face: for one at x 1000 facing right, at
      // 1100.
      const float spotX = t->loc.X + (t->face == Character::FACE_RIGHT ? 100.0f : -100.0f);
      if (std::fabs(spotX - c->loc.X) > 16) {
        Toward(spotX);
        return;
      }
      FaceTo(t->loc.X);
      if (c->anim.animName != "talkidle" && c->anim.animName != "talkidleout") c->anim.SetAnimation("talkidle");
      // Counts only once the visitor is in place, so the 3 to 10 s are talking time and exclude
      // the walk.
      attackFrame -= dt;
      if (attackFrame < 0) {
        c->anim.SetAnimation("talkidleout");
        attackType = ATTACK_IVREN_LEAVE;
      }
      return;
    }
    case ATTACK_IVREN_FIND_ALTAR:
      break;
    default:
      // A new visitor: most first call on one of the shrine's hired NPCs.
      attackType = ATTACK_IVREN_FIND_ALTAR;
      if (Rand::CoinToss(0.95f)) {
        // Draws may hit empty slots or repeat. With one of the four slots filled and even draws,
        // four tries find it with a chance of 1 - 0.75^4, about 68%. When all fail, the visitor
        // goes to the altar.
        for (int tries = 0; tries < 4; ++tries) {
          const int pick = RandWhole(0, 3);
          const int idx = s->ivrenholdChar[static_cast<size_t>(pick)].charIdx;
          if (!CharAt(idx)) continue;
          attackType = ATTACK_IVREN_MERCHANT_TALK;
          targetIdx = idx;
          attackFrame = RandRange(3, 10);
          return;
        }
      }
      break;
  }
  // Walk to the altar, pray, leave.
  if (std::fabs(altarX - c->loc.X) > 100) {
    Toward(altarX);
    return;
  }
  c->anim.SetAnimation("shrine");
  // Moving on in the same frame means the prayer animation is started once and not again on every
  // update.
  attackType = ATTACK_IVREN_LEAVE;
}

Vector2 CharAI::GetMonsterRange(const MonsterDef& def) {
  switch (def.ai) {
    case MonsterDef::AI_ARCHER:
    case MonsterDef::AI_RAIDER:
    case MonsterDef::AI_SORCEROR:
    case MonsterDef::AI_HAWK:
    case MonsterDef::AI_BANDAGES:
    case MonsterDef::AI_LEAP_MELEE:
    case MonsterDef::AI_LICH:
    case MonsterDef::AI_CULT:
      return Vector2(500, 500);
    case MonsterDef::AI_SHROUD:
      return Vector2(500, 200);
    case MonsterDef::AI_WRAITH:
    case MonsterDef::AI_INQUISITOR:
      return Vector2(400, 200);
    case MonsterDef::AI_BAT:
    case MonsterDef::AI_DRAGON:
    case MonsterDef::AI_IMP:
    case MonsterDef::AI_SKULL:
    case MonsterDef::AI_VESK_BAT:
    case MonsterDef::AI_CROW:
      return Vector2(1000, 500);
    case MonsterDef::AI_WITCH:
      return Vector2(400, 300);
    case MonsterDef::AI_GAS_BAG:
      return Vector2(500, 400);
    case MonsterDef::AI_HANGMAN:
      return Vector2(200, 200);
    case MonsterDef::AI_EYEBALL:
      return Vector2(600, 400);
    default:
      return Vector2(500, 100);
  }
}

// Scans the pool for the nearest foe as perceived, applying the alert change at each improvement
// and not once at the end. With foes at 400 and then 250 px, an inactive character turns active on
// the first and is retargeted to the second. If nobody fits, nothing changes and the alert goes on
// decaying.
void CharAI::FindNewTarg(const MonsterDef& def) {
  // A ghost busy with this attack type keeps its target and is not distracted.
  if (def.ai == MonsterDef::AI_RUIN_GHOST && alertMode == ALERT_MODE_ACTIVE && attackType == ATTACK_PICKUP_AXE) return;
  const Vector2 range = GetMonsterRange(def);
  // Widens the search box upward only: a giant of a default kind looks 400 px up but still 100 px
  // down.
  const float extra = def.giant ? 300.0f : 0.0f;
  const bool eyeball = def.ai == MonsterDef::AI_EYEBALL;
  const bool crow = def.ai == MonsterDef::AI_CROW;
  const bool blind = def.flags == MonsterDef::FLAGS_BLIND;
  const int myArea = AreaOf(*c);

  // In co-op one living player is preferred (a coin toss when both live).
  int preferred = -1;
  if (GameState::Program().coopPlayerIdx > -1) {
    const int a = LivingPlayerChar(GameState::Program().mainPlayerIdx);
    const int b = LivingPlayerChar(GameState::Program().coopPlayerIdx);
    if (a > -1 && b > -1) preferred = Rand::CoinToss(0.5f) ? a : b;
    else preferred = a > -1 ? a : b;
  }
  const bool coop = GameState::Program().coopPlayerIdx > -1;
  const int arena = c->boss ? TriggerMgr::GetArenaIdx(c) : -1;

  float best = std::numeric_limits<float>::max();
  const auto& pool = CharMgr::State().character;
  const MonsterCatalog& kinds = *Loaded::State().monsterCatalog;  // def came from it
  const MonsterDef* mine = kinds.Kind(c->monsterIdx);
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& o = pool[i];
    if (i == c->ID || !Living(o)) continue;
    const MonsterDef* ok = kinds.Kind(o.monsterIdx);
    if (!ok || IsChestSwitchOrTrap(*ok)) continue;
    if (ok->type == MonsterDef::TYPE_NPC && o.playerIdx < 0 && !o.npcFightMode) continue;
    // The eyeball is the reverse of the rest: it picks friends, though none of its own kind.
    if (eyeball ? !(Friends(*c, o, mine, ok) && o.monsterIdx != c->monsterIdx) : Friends(*c, o, mine, ok)) continue;
    if (c->ivrenholdIdx > -1 && !OnShrineGrounds(o, c->ivrenholdIdx)) continue;

    // Offset as the searcher perceives it. A blind kind follows a fresh
    // sound; otherwise it has only its hearing, which reaches a third as
    // far sideways, so its horizontal offset counts three times. Sighted
    // kinds use the real offset: a foe 400 px away is in view.
    Vector2 d;
    if (blind && o.update.lastSndFrame > 0) {
      d = o.update.lastSnd - c->loc;
    } else {
      d = o.loc - c->loc;
      // With a range of 500, a silent foe 150 px to the side counts as 450 and is noticed; one at
      // 200 counts as 600 and is not.
      if (blind) d.X *= 3;
    }

    bool arenaPreferred = false;
    // Only bosses have an arena here. This branch skips the area, range and distance tests, so
    // among several occupants the last in slot order wins; in co-op only the preferred player
    // qualifies.
    if (arena > -1 && (!coop || i == preferred) && TriggerMgr::GetArenaIdx(&o) == arena) {
      arenaPreferred = true;
      // Nobody outside the arena displaces it, however close.
      best = -1;
    } else {
      if (!crow && AreaOf(o) != myArea) continue;
      // Written as a negated "inside" test so that a NaN offset, for which every comparison is
      // false, is rejected.
      if (!(d.X > -range.X && d.X < range.X && d.Y > -range.Y - extra && d.Y < range.Y)) continue;
      const float dist = std::fabs(d.X) + std::fabs(d.Y);
      if (!(dist < best)) continue;
      best = dist;
    }

    if (blind && std::fabs(o.loc.X - c->loc.X) < range.X / 3) {
      // Marks the foe's present place as a fresh sound, so that later searches use it without the
      // tripled offset. For a range of 500 this needs a real sideways gap under about 167 px.
      o.update.lastSnd = o.loc;
      o.update.lastSndFrame = 5;
    }

    switch (alertMode) {
      case ALERT_MODE_INACTIVE:
        alertMode = ALERT_MODE_ACTIVE;
        job = JOB_ATTACK;
        attackFrame = jobFrame = -1;
        attackType = ATTACK_IDLE;
        alertFrame = RandRange(5, 10);
        targetIdx = i;
        // The job has already run this frame, so the keys it pressed for pacing are dropped before
        // the attack starts.
        c->keys.Clear();
        break;
      case ALERT_MODE_SUSPICIOUS:
        job = JOB_HUNT;
        jobFrame = RandRange(10, 20);
        // Stores a place, not a character: the hunter runs to where the foe was seen, and only
        // another search updates it.
        spottedLoc = o.loc;
        alertFrame = RandRange(10, 20);
        if (std::fabs(o.loc.X - c->loc.X) < 300 || arenaPreferred) {
          alertMode = ALERT_MODE_ACTIVE;
          alertFrame = 10;
          job = JOB_ATTACK;
          attackType = ATTACK_IDLE;
          attackFrame = jobFrame = -1;
          targetIdx = i;
          if (def.ai == MonsterDef::AI_ARCHER || def.ai == MonsterDef::AI_RAIDER) {
            attackType = ATTACK_STRONG;
            // A timer above 0 holds the strong attack for 1 to 3 s before another can be picked,
            // unlike the -1 set just above.
            attackFrame = jobFrame = RandRange(1, 3);
          }
        }
        break;
      case ALERT_MODE_ACTIVE:
        targetIdx = i;
        if (job == JOB_IDLE) job = JOB_ATTACK;
        // Searches come at most about 1 s apart, so a foe that stays in the box keeps the alert
        // from running out.
        alertFrame = RandRange(5, 10);
        break;
      default:
        break;
    }
  }
}

bool CharAI::CheckLineOfSight(Vector2 from, Vector2 to) {
  const Vector2 d = to - from;
  if (d.LengthSquared() < 60.0f * 60.0f) return true;
  if (CharCols::GetLayer(from) != CharCols::GetLayer(to)) return false;
  const float span = std::max(std::fabs(d.X), std::fabs(d.Y));
  // Also stops NaN, and keeps the conversion to int below within range, as an oversized float
  // would make it undefined.
  if (!(span < 1.0e7f)) return false;
  const int n = static_cast<int>(span / 30.0f);
  // The end points are not tested. A span of 300 gives n = 10 and nine samples 30 px apart; a span
  // under 60 gives none.
  for (int i = 1; i < n; ++i) {
    const Vector2 p = from + d * (static_cast<float>(i) / static_cast<float>(n));
    if (CharCols::TestCol(p, false, 0)) return false;
  }
  return true;
}

// --- key helpers ----------------------------------------------------------------

void CharAI::Toward(float x) {
  // An exact tie presses left, so callers should check for a tolerance first, as the shrine job
  // does.
  if (x > c->loc.X) c->keys.keyRightRun = true;
  else c->keys.keyLeftRun = true;
}

void CharAI::Away(float x) {
  if (x > c->loc.X) c->keys.keyLeftRun = true;
  else c->keys.keyRightRun = true;
}

void CharAI::FaceTo(float x) {
  // Sets the facing directly, without a run key, and keeps it when x is level.
  if (x > c->loc.X) c->face = Character::FACE_RIGHT;
  else if (x < c->loc.X) c->face = Character::FACE_LEFT;
}

void CharAI::Approach() {
  if (hoverTarg.X > c->loc.X) c->keys.keyRightRun = true;
  else if (hoverTarg.X < c->loc.X) c->keys.keyLeftRun = true;
}

// r is compared with a squared length, so pass the square of the radius: 2500 for 50 px.
bool CharAI::WithinHover(float r) const { return (hoverTarg - c->loc).LengthSquared() < r; }
