/*
 * Runs the boss card from start to finish. Set checks the boss, then stores the goal in the shared
 * state and the starting scroll and zoom in the camera itself. Update moves the clock, and
 * UpdateScroll turns it into a blend between those two ends, so UpdateScroll needs the camera that
 * was given to Set.
 */
#include "map/BossCard.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/Locale.h"
#include "base/Rand.h"
#include "base/Trig.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/CharDefMgr.h"
#include "content/MonsterDef.h"
#include "map/TriggerMgr.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

// The dragon's and the torture tree's goal heights: their boxes do not show
// how tall they stand.
constexpr float kDragonHeight = 400;
constexpr float kTortureTreeHeight = 1200;
// The boss waits this long before its first attack.
constexpr float kBossAttackWait = 30;

// A player character standing ready: on the ground and alive.
bool StandsReady(const Character* c) { return c && c->state == Character::STATE_GROUND && c->hp > 0; }

}  // namespace

float BossCard::GoalHeight(int defIdx, bool giant, float boxHeight, float rectHeight) {
  if (defIdx == CharDefMgr::DEF_DRAGON) return kDragonHeight;
  if (defIdx == CharDefMgr::DEF_TORTURE_TREE) return kTortureTreeHeight;
  return giant ? rectHeight : boxHeight;
}

void BossCard::Set(int idx, CamMgr* cam) {
  // Everything is checked before the card changes: a bad boss leaves it as
  // it was rather than running with the last boss's title.
  const Character* boss = idx >= 0 && idx < CharMgr::MAX_CHARS ? &CharMgr::State().character[idx] : nullptr;
  const MonsterDef* def = boss && boss->exists ? boss->GetDef() : nullptr;
  if (!def) {
    GameConsole::WriteLine("The boss card cannot start: character " + std::to_string(idx) +
                           (boss && boss->exists ? " has no monster kind." : " is not in the world."));
    return;
  }
  Character& c = CharMgr::State().character[idx];
  BossCardState& st = State();
  for (Vector2& w : st.wisp) w = Rand::GetRandomVec2(0, WISP_W, 0, WISP_H);
  st.needsTarg = true;
  st.frame = START;
  st.active = true;
  st.confirmedOkay = false;
  st.bossIdx = idx;
  if (cam) {
    cam->originVec = cam->scroll;
    cam->origZoom = cam->zoom;
  }
  const float h = GoalHeight(def->defIdx, def->giant, def->boxHeight, c.rects.height);
  st.destVec = c.loc - Vector2(0, h / 2);
  // A dragon, 400 high, puts the goal 200 above its position with a zoom of -4 - 4 = -8.
  st.destZoom = -4 - 0.01f * h;
  c.charAI.timeSinceAttack = -kBossAttackWait;
  c.anim.SetAnimation("activate");
  st.title = def->title[0];
  // A language index outside the title list falls back to entry 0, so a kind needs at least one
  // title.
  const int lang = Locale::State().language >= 0 && Locale::State().language < static_cast<int>(def->title.size())
                       ? Locale::State().language
                       : 0;
  st.locTitle = "(" + def->title[static_cast<size_t>(lang)] + ")";
  if (Player* p = PlayerMgr::GetMainPlayer()) p->latestBossStr = def->name;
  if (PlayerMgr::HasCoopPlayer()) PlayerMgr::GetCoopPlayer()->latestBossStr = def->name;
}

void BossCard::Update() {
  BossCardState& st = State();
  if (!st.active) return;
  if (!st.confirmedOkay) {
    const Character* main = PlayerMgr::GetMainCharacter();
    const Character* coop =
        PlayerMgr::HasCoopPlayer() ? CharMgr::GetPlayerCharacter(PlayerMgr::GetCoopPlayer()) : nullptr;
    if (StandsReady(main) || StandsReady(coop)) {
      st.confirmedOkay = true;
    } else if (!main || TriggerMgr::GetActiveArenaIdx(main) < 0) {
      st.active = false;
      st.needsTarg = false;
      return;
    }
  }
  if (!st.confirmedOkay) return;
  const float ft = FrameClock::State().frameTime;
  const float before = st.frame;
  // The stretch is chosen from the clock before this step. The pan takes about 1.1 s (1 / 0.9),
  // the hold about 4.9 s (3 / 0.615) and the return 1 s.
  const float rate = st.frame > HOLD_START ? PAN_RATE : st.frame > HOLD_END ? HOLD_RATE : RETURN_RATE;
  st.frame -= rate * ft;
  // Comparing the clock before and after the step plays the sound once, on the frame that crosses
  // the mark.
  if (before > HOLD_START && st.frame <= HOLD_START) Sound::PlaySnd("jail");
  if (st.frame <= 0) {
    st.frame = 0;
    st.active = false;
    st.needsTarg = false;
  }
}

float BossCard::PanProgress(float f) {
  if (f > HOLD_START) {
    // At clock 4.75, t is 0.25 and the cosine progress is halved; from 4.5 down it counts in full.
    const float t = std::clamp(START - f, 0.0f, 1.0f);
    // Blended in over the first half second of the pan.
    return Trig::GetCosProg(t) * std::min(1.0f, t * 2);
  }
  if (f >= HOLD_END) return 1;
  // Here the falling clock is itself the parameter, so the curve runs backwards to the origin.
  return Trig::GetCosProg(std::clamp(f, 0.0f, 1.0f));
}

void BossCard::UpdateScroll(CamMgr* cam) {
  if (!cam) return;
  cam->quake.quake = 0;
  const BossCardState& st = State();
  const float p = PanProgress(st.frame);
  // Both ends stay fixed during the card, so each frame is computed afresh and no error builds up.
  ScrollManager::State().scroll = cam->originVec + (st.destVec - cam->originVec) * p;
  ScrollManager::State().zoom = cam->origZoom + (st.destZoom - cam->origZoom) * p;
}
