/*
 * Holds the timed buffs and debuffs of one character in fixed slots and turns them into damage,
 * healing, particles and gauges. SetBuff fills a slot; Update collects frame time and, when a tick
 * is due, lets Tick drain the slots and apply their effects. Rate slots hold an amount spent at
 * dps, the others hold seconds, and a slot whose totalVal is used up is skipped. Magic balance is
 * a separate signed value that drifts back to zero and, pushed past either limit, spills into the
 * fire or lightning slot. Update returns early without a character, while Tick and its helpers
 * rely on one being set.
 */
#include "character/CharBuffs.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "hud/InterfaceRender.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/ScrollManager.h"

namespace {
// Spreading periods of the rate slots (seconds); 0 for timer slots.
float BuffPeriod(int stat) {
  // The period sets how fast a fresh dose is spent: 100 of poison over 20 seconds drains 5 a
  // second, 100 of lightning over 0.25 seconds drains 400. AddVal divides by it, so a slot left at
  // 0 must never be passed there.
  switch (stat) {
    case CharBuffs::CHAR_DEBUFF_SPARK: return 1;
    case CharBuffs::CHAR_DEBUFF_FIRE: return 1;
    case CharBuffs::CHAR_DEBUFF_LIGHTNING: return 0.25f;
    case CharBuffs::CHAR_DEBUFF_NATURAL: return 3;
    case CharBuffs::CHAR_DEBUFF_POISON: return 20;
    case CharBuffs::CHAR_BUFF_SLOW_HEAL: return 20;
    case CharBuffs::CHAR_BUFF_HEAL: return 10;
    case CharBuffs::CHAR_BUFF_FAST_HEAL: return 5;
    case CharBuffs::CHAR_DEBUFF_DRUNK: return 20;
    default: return 0;
  }
}

// Slots spent by their rate; the others count seconds. Upside-down is a
// rate slot whose rate is never set, so it never runs down.
bool IsRateSlot(int stat) {
  // The range test depends on the numbering of the slots: one inserted between SPARK and HEAL
  // would become a rate slot.
  return (stat >= CharBuffs::CHAR_DEBUFF_SPARK && stat <= CharBuffs::CHAR_BUFF_HEAL) ||
         stat == CharBuffs::CHAR_BUFF_FAST_HEAL || stat == CharBuffs::CHAR_BUFF_UPSIDE_DOWN ||
         stat == CharBuffs::CHAR_DEBUFF_DRUNK;
}

bool IsHealing(int stat) {
  return stat == CharBuffs::CHAR_BUFF_SLOW_HEAL || stat == CharBuffs::CHAR_BUFF_HEAL ||
         stat == CharBuffs::CHAR_BUFF_FAST_HEAL;
}

// Moves by at most step and stops exactly on the target, so it cannot overshoot and oscillate.
float Approach(float v, float target, float step) {
  return v < target ? std::min(target, v + step) : std::max(target, v - step);
}
}  // namespace

// The rate comes from the whole remaining amount and never drops while the slot runs. With a
// period of 20, a dose of 100 gives 5 a second; when 50 is left, adding 20 would give only 3.5, so
// 5 is kept and the 70 lasts 14 seconds.
void CharBuff::AddVal(float val, float buildAdd) {
  totalVal += val;
  dps = std::max(dps, totalVal / buffPeriod);
  buildup += buildAdd;
}

CharBuffs::CharBuffs() {
  for (int i = 0; i < TOTAL_BUFFS; ++i) charbuffs[static_cast<size_t>(i)].buffPeriod = BuffPeriod(i);
}

// buffPeriod must survive, since only the constructor sets it.
void CharBuffs::Reset() {
  for (CharBuff& b : charbuffs) {
    b.totalVal = 0;
    b.dps = 0;
    b.buildup = 0;
  }
  magBalance = 0;
}

void CharBuffs::Update(float frameTime) {
  if (!c) return;
  // Half a unit a second: a balance of 3 takes six seconds to fade.
  magBalance = Approach(magBalance, 0, frameTime * 0.5f);

  const int elem = GetMagicBuff();
  c->draw.weaponElemType = elem;
  if (elem > 0) {
    const float t = GetMagicBuffFrame(elem);
    // Below 1 the buff's frame value is used directly; from then on the level climbs by 4 a second
    // up to 1. Without an element it fades by 1 a second.
    c->draw.weaponElem = t < 1 ? t : std::min(1.0f, c->draw.weaponElem + 4 * frameTime);
  } else {
    c->draw.weaponElem = std::max(0.0f, c->draw.weaponElem - frameTime);
  }

  // Taken before the tick so that the boss check at the end can tell whether this call carried
  // health across its mark.
  const float hpBefore = c->hp;
  light = Approach(light, Active(CHAR_BUFF_LIGHT) ? 1.0f : 0.0f, frameTime);
  torch = Approach(torch, Active(CHAR_BUFF_TORCH) ? 1.0f : 0.0f, frameTime);
  vision = Approach(vision, Active(CHAR_BUFF_VISION) ? 1.0f : 0.0f, frameTime);

  // One tick at most per frame. A tick pays the whole ticks of time the
  // clock holds, at most MAX_TICKS of them, so the slots keep real time at
  // any frame rate down to a few frames a second; only the part of a tick
  // not yet due is kept. Whatever a stall leaves beyond that is dropped:
  // missed time is never caught up by running later ticks faster.
  frame += frameTime;
  if (frame > TICK) {
    const int ticks = std::clamp(static_cast<int>(frame / TICK), 1, MAX_TICKS);
    const float step = TICK * static_cast<float>(ticks);
    frame -= step;
    // Half a tick left over is kept for the next frame, but a whole tick or more means the cap was
    // hit and the clock restarts at zero. The negative test catches rounding in the subtraction.
    if (frame >= TICK || frame < 0) frame = 0;
    Tick(step);
  }

  // A boss holding a player's lost Vesk lets it go when its health first
  // falls to three quarters.
  if (c->boss) {
    // Both sides of the mark are compared so that only the crossing counts: with 1000 maximum
    // health, going from 760 to 740 triggers it, going from 740 to 700 does not.
    const float mark = 0.75f * c->stats.GetMaxHP();
    if (hpBefore > mark && c->hp <= mark && PlayerMgr::IsVeskCharacter(*c)) {
      c->rects.MakeRealVeskBomb();
      PlayerMgr::RecoverVesk(*c);
    }
  }
}

void CharBuffs::Tick(float step) {
  for (int i = 0; i < TOTAL_BUFFS; ++i) {
    CharBuff& b = charbuffs[static_cast<size_t>(i)];
    if (b.totalVal <= 0) continue;
    // A rate slot pays no more than it holds, so the effects add up to the dose: at 5 a second, a
    // step of 0.5 pays 2.5, or 1 if only 1 is left. A timer slot loses the full step.
    const float l = IsRateSlot(i) ? std::min(b.dps * step, b.totalVal) : step;
    b.totalVal -= l;
    if (b.totalVal <= 0) {
      // Without clearing the rate, the next dose would be spent at the old, possibly faster one,
      // because AddVal keeps the maximum.
      b.dps = 0;
      b.buildup = 0;
    }
    switch (i) {
      case CHAR_DEBUFF_SPARK:
      case CHAR_DEBUFF_NATURAL:
        TickDamage(i, l);
        break;
      case CHAR_DEBUFF_FIRE:
        // A tenth of the burn also goes to hpCapDmg: 20 damage adds 2.
        c->hpCapDmg += 0.1f * l;
        TickDamage(i, l);
        break;
      case CHAR_DEBUFF_LIGHTNING:
        // Besides its damage, 20 points of lightning add 1 to spCapDmg and take 4 stamina. For a
        // player spCapDmg is then held to GetSP() minus GetCastMin().
        c->spCapDmg += 0.05f * l;
        c->stamina -= 0.2f * l;
        if (const Player* p = c->GetPlayer())
          c->spCapDmg = std::min(c->spCapDmg, p->stats.GetSP() - c->stats.GetCastMin());
        TickDamage(i, l);
        break;
      case CHAR_DEBUFF_POISON:
        // Poison only hurts once its build-up passes the defence; below it
        // the dose is spent for nothing. (The build-up read here is the one
        // left after this tick: a dose that just ran out has none.)
        if (b.buildup > c->stats.GetPoisonBuildupDefense()) TickDamage(i, l);
        break;
      case CHAR_BUFF_SLOW_HEAL:
      case CHAR_BUFF_HEAL:
      case CHAR_BUFF_FAST_HEAL:
        MakeGlows(ParticleCatalog::HEAL_GLOW, -1);
        // Healing beyond the maximum is lost, though the slot still spends it.
        c->hp = std::min(c->hp + l, c->stats.GetMaxHP());
        break;
      case CHAR_BUFF_PROTECT:
        MakeProtectGlows();
        break;
      case CHAR_BUFF_LIGHT:
        MakeGlows(ParticleCatalog::IVRENHOLD_GLOW, -1);
        break;
      case CHAR_BUFF_VISION:
      case CHAR_BUFF_WILL:
        MakeGlows(ParticleCatalog::IVRENHOLD_GLOW, 4);
        break;
      case CHAR_BUFF_ALL:
      case CHAR_BUFF_MAG_ATK:
      case CHAR_DEBUFF_BLOODIED:
      case CHAR_BUFF_FOCUS:
        c->rects.MakeElemental(i);
        break;
      // The poison dose equals the drink drained in this call, so it follows the length of the
      // step.
      case CHAR_DEBUFF_DRUNK:
        // Drink past the limit poisons; its build-up grows a little a tick.
        if (b.buildup > DRUNK_MAX) SetBuff(CHAR_DEBUFF_POISON, l, 0.1f);
        break;
      default:
        break;
    }
  }
}

// The hit number depends on health before the reduction, so the blow that kills still shows one.
void CharBuffs::TickDamage(int i, float amount) {
  if (c->hp > 0) MakeHitNumber(amount);
  c->update.ReduceHealth(amount);
  // Damage is summed while showHP is still running and starts afresh once it has expired: three
  // ticks of 5 in quick succession read 15. The test has to come before showHP is set to 1 again.
  if (c->update.showHP <= 0) c->update.dmgVal = 0;
  c->update.dmgVal += amount;
  c->update.showHP = 1;
  c->rects.MakeElemental(i);
}

void CharBuffs::MakeHitNumber(float dmg) {
  const MonsterDef* kind = c->GetDef();
  // The height lifts the number above the character's position, as Y grows downwards; without a
  // definition it appears at the position itself.
  const float h = kind ? (kind->giant ? c->rects.height : kind->boxHeight) : 0;
  ParticleManager::AddNormalParticle(ParticleCatalog::HIT_NUMBER, c->loc - Vector2(0, h), Vector2(), dmg, 0, 0,
                                     c->ID);
}

namespace {
// Picks a point in a box 80 wide and 100 high, above the position normally and below it when
// upside down.
Vector2 GlowSpot(const Character& c, bool upsideDown) {
  const float x = Rand::GetRandomFloat(-40, 40);
  const float y = upsideDown ? Rand::GetRandomFloat(0, 100) : Rand::GetRandomFloat(-100, 0);
  return c.loc + Vector2(x, y);
}
}  // namespace

void CharBuffs::MakeGlows(int type, int aux) {
  const bool upsideDown = IsUpsideDown();
  for (int k = 0; k < 3; ++k) {
    const Vector2 at = GlowSpot(*c, upsideDown);
    const float size = Rand::GetRandomFloat(0.5f, 1);
    const float rot = Rand::GetRandomFloat(-30, 30);
    const int idx = ParticleManager::AddAdditiveParticle(type, at, c->traj, size, rot, 0, c->ID);
    // An aux of -1 leaves the particle's own value alone. The index is only meaningful in the
    // FORE_ADD list, the one written here.
    if (idx > -1 && aux != -1)
      ParticleManager::State().particleList[ParticleManager::FORE_ADD].particle[static_cast<size_t>(idx)].aux = aux;
  }
}

void CharBuffs::MakeProtectGlows() {
  const bool upsideDown = IsUpsideDown();
  for (int k = 0; k < 3; ++k) {
    // One particle in each pool on every pass, six in all, so the glow lies both in front and
    // behind.
    for (const int pool : {ParticleManager::FORE_ADD, ParticleManager::BACK_ADD}) {
      const Vector2 at = GlowSpot(*c, upsideDown);
      const float size = Rand::GetRandomFloat(0.5f, 1) * 0.5f;
      const Vector2 vel(c->traj.X * 0.25f, Rand::GetRandomFloat(-100, 0));
      ParticleManager::AddParticle(pool, ParticleCatalog::ELEMENTAL_DECAY, at, vel, size, 0, 5, c->ID);
    }
  }
}

// Slots are filled in three ways: a fixed time that ignores val as a duration, an amount added to
// what is there, or a plain replacement. An unknown slot number is ignored.
void CharBuffs::SetBuff(int stat, float val, float buildAdd) {
  if (stat < 0 || stat >= TOTAL_BUFFS) return;
  if (IsHealing(stat) && c) {
    if (const Player* p = c->GetPlayer()) {
      if (p->challenge.category[PlayerChallenges::CATEGORY_HEALING].activeChallenge == ChallengeCatHealing::NO_HEALING)
        return;
    }
  }
  CharBuff& b = charbuffs[static_cast<size_t>(stat)];
  switch (stat) {
    case CHAR_BUFF_PROTECT:
      b.totalVal = 10;
      return;
    case CHAR_BUFF_FLAME: case CHAR_BUFF_LIT: case CHAR_BUFF_FROST:
    case CHAR_BUFF_POISON: case CHAR_BUFF_HOLY: case CHAR_BUFF_DARK:
      // Each application renews the full 30 seconds. val is kept in dps as a strength, and the
      // larger one wins, so a weaker application does not lower it.
      b.totalVal = 30;
      b.dps = std::max(b.dps, val);
      return;
    case CHAR_BUFF_INVINCIBLE:
      b.totalVal = 1;
      return;
    case CHAR_DEBUFF_SPARK: case CHAR_DEBUFF_FIRE: case CHAR_DEBUFF_LIGHTNING: case CHAR_DEBUFF_NATURAL:
    case CHAR_DEBUFF_POISON: case CHAR_BUFF_SLOW_HEAL: case CHAR_BUFF_HEAL: case CHAR_BUFF_FAST_HEAL:
    case CHAR_DEBUFF_DRUNK:
      if (c && stat == CHAR_DEBUFF_LIGHTNING) Sound::Play3DSound("zelem", c->loc, 0);
      // The fire sound plays only when the burning starts, so Active has to be asked before AddVal
      // fills the slot; lightning sounds on every application.
      if (c && stat == CHAR_DEBUFF_FIRE && !Active(CHAR_DEBUFF_FIRE)) Sound::Play3DSound("flametrap", c->loc, 0);
      b.AddVal(val, buildAdd);
      return;
    default:
      // Replaces instead of adding: setting 5 with 20 left gives 5. Upside-down also lands here,
      // so its rate stays 0.
      b.totalVal = val;
      return;
  }
}

void CharBuffs::AddMagBalance(float val, bool potent) {
  if (!c) return;
  const bool balance = c->stats.GetRingFlag(Rings::RING_MAG_BALANCE);
  const bool boost = c->stats.GetRingFlag(Rings::RING_MAG_BOOST);
  // With the balance ring only potent changes count, at half size. Both rings together cancel out:
  // a potent 4 becomes 2, then 4 again.
  if (balance) {
    if (!potent) return;
    val *= 0.5f;
  }
  if (boost) val *= 2;
  magBalance += val;
  if (magBalance > MAG_BALANCE_MAX) {
    // Pinned at the limit, so another push in the same direction spills again. At 1000 maximum
    // health the spill is 250 fire, spent within a second if none was burning before.
    magBalance = MAG_BALANCE_MAX;
    SetBuff(CHAR_DEBUFF_FIRE, 0.25f * c->stats.GetMaxHP());
  } else if (magBalance < -MAG_BALANCE_MAX) {
    magBalance = -MAG_BALANCE_MAX;
    SetBuff(CHAR_DEBUFF_LIGHTNING, 0.25f * c->stats.GetMaxHP());
  }
}

// One slot serves two effects, told apart by whether equipment is active; without a character it
// counts as this one.
bool CharBuffs::GetAllBuff() const { return Active(CHAR_BUFF_ALL) && !(c && c->equipment.active); }
bool CharBuffs::GetGoldenBuff() const { return Active(CHAR_BUFF_ALL) && c && c->equipment.active; }
bool CharBuffs::GetClarityBuff() const { return Active(CHAR_BUFF_FOCUS) && c && c->equipment.active; }

float CharBuffs::GetPhysDefBuff(int type) const {
  if (!c || !Active(type)) return 0;
  const Player* p = c->GetPlayer();
  if (!p) return 0;
  // The two bonus flags come from the main player, even when the buff belongs to another player.
  const Player* mainP = PlayerMgr::GetMainPlayer();
  return Magic::GetScaledValue(100, Magic::SCALE_WISDOM, p->stats.GetCappedStat40(PlayerStats::STAT_MAG),
                               p->stats.GetCappedStat40(PlayerStats::STAT_WIS),
                               mainP && mainP->ivrenholdBonus[1] != 0, mainP && mainP->ivrenholdBonus[4] != 0);
}

void CharBuffs::EnhanceBuff(int stat) {
  // Doubles the remaining time in both kinds of slot: a timer holds twice the seconds, and a rate
  // slot holds twice the amount at an unchanged rate. An empty slot stays empty.
  if (stat >= 0 && stat < TOTAL_BUFFS) charbuffs[static_cast<size_t>(stat)].totalVal *= 2;
}

void CharBuffs::CleanseDebuff(int i) {
  if (i < 0 || i >= TOTAL_BUFFS) return;
  CharBuff& b = charbuffs[static_cast<size_t>(i)];
  b.totalVal = b.buildup = b.dps = 0;
}

void CharBuffs::Cleanse(bool ivrenholdCleanse) {
  magBalance = 0;
  // These slots are given by number, so renumbering the slots means updating this list.
  for (int i : {0, 1, 2, 3, 4, 22, CHAR_DEBUFF_BLOODIED}) CleanseDebuff(i);
  if (ivrenholdCleanse) CleanseDebuff(CHAR_BUFF_UPSIDE_DOWN);
}

namespace {
// Atlas cells of the gauges.
constexpr int ICON_POISON_BUILDUP = 1;
constexpr int ICON_POISON = 2;
constexpr int ICON_DRUNK_BUILDUP = 12;
constexpr int ICON_DRUNK = 13;
constexpr int ICON_BALANCE_FORE = 16;
constexpr int ICON_BALANCE_BACK = 17;
constexpr Rectangle BALANCE_DISC_CELL{960, 64, 64, 64};

// Drives the blinking: the answer flips each time the value passes a whole number, so a larger
// multiplier blinks faster.
bool Even(float v) { return static_cast<int>(v) % 2 == 0; }
}  // namespace

void CharBuffs::DrawPlayer(const Player& player, float scale) const {
  const float screenW = ScrollManager::State().screenSize.X;
  const float delta = MapMgr::Content().map ? MapMgr::Content().map->delta : 0;
  const bool coop = GameState::Program().coopPlayerIdx > -1;
  const bool coopPlayer = coop && player.ID == GameState::Program().coopPlayerIdx;
  float y0 = 60 * scale;
  float shiftX = 0;
  float shiftY = 0;
  if (coop) {
    // Moves the gauges to the player's side of the screen: at a width of 1280 by 320 pixels, the
    // middle of each half, and at 1920 by 240.
    const float side = coopPlayer ? 1.0f : -1.0f;
    if (screenW < 1920) {
      y0 = 164;
      shiftY = 80;
      shiftX = side * screenW / 4;
    } else {
      shiftX = side * screenW / 8;
    }
  }
  int row = 0;
  // Reads row by reference, so it gives the place of the next gauge only after row has been
  // raised. Inactive gauges do not raise it and leave no gap.
  auto origin = [&]() {
    return Vector2(screenW / 2 - 100 * scale + shiftX, y0 + 50.0f * static_cast<float>(row) * scale + shiftY);
  };
  const float w = 200 * scale;
  const Vector2 barSize(200 * scale, 10 * scale);

  for (const int slot : {CHAR_DEBUFF_POISON, CHAR_DEBUFF_DRUNK}) {
    const CharBuff& b = charbuffs[static_cast<size_t>(slot)];
    if (b.totalVal <= 0) continue;
    const bool poison = slot == CHAR_DEBUFF_POISON;
    const float limit = poison ? (c ? c->stats.GetPoisonBuildupDefense() : 3.0f) : DRUNK_MAX;
    // A limit of zero or less counts as exactly full, not as over.
    float r = limit > 0 ? b.buildup / limit : 1;
    const bool over = r > 1;
    r = std::min(r, 1.0f);
    const float period = b.buffPeriod;
    // Seconds left as a share of the period: 50 poison at 5 a second is 10 of 20 seconds, half the
    // bar.
    float t = (b.dps > 0 && period > 0) ? b.totalVal / b.dps / period * w : 0;
    const Vector2 o = origin();
    if (!over) {
      // Below the limit the time bar is shrunk to fit inside the build-up bar drawn beneath it.
      t *= r;
      InterfaceRender::DrawStatusBar(o, barSize, r * w, r * w, 0, 0.5f, 0, 1, 1, false);
    }
    if (over)
      InterfaceRender::DrawStatusBar(o, barSize, t, t, 1, 0, 0, 1, 1, false);
    else
      InterfaceRender::DrawStatusBar(o, barSize, t, t, 0, 1, 0, 1, 1, false);

    // The icon warns in stages: pale blinking above half, faster red blinking above three
    // quarters, and red pulsing once over the limit.
    float mr = 1, mg = 1, mb = 1;
    if (over) {
      mr = Even(delta * 5) ? 1.0f : 0.5f;
      mg = mb = 0;
    } else if (r > 0.75f) {
      if (Even(delta * 10)) mg = mb = 0;
    } else if (r > 0.5f) {
      if (Even(delta * 5)) mg = mb = 0.5f;
    }
    const Vector2 iconAt = o + Vector2(-24, -16) * scale;
    InterfaceRender::DrawStatusIcon(iconAt, 0, poison ? ICON_POISON : ICON_DRUNK, mr, mg, mb, 1.5f * scale, false);
    // Shifts from green to red as build-up rises: 0.25 gives red 0.5 and green 1.5, and 0.5 gives
    // equal parts. Over the limit both are zero.
    const float br = over ? 0 : 2 * r, bg = over ? 0 : 2 * (1 - r);
    InterfaceRender::DrawStatusIcon(iconAt, 0, poison ? ICON_POISON_BUILDUP : ICON_DRUNK_BUILDUP, br, bg, 0,
                                    1.5f * scale, false);
    ++row;
  }

  if (magBalance < -1 || magBalance > 1) {
    const Vector2 o = origin();
    const float f = magBalance / MAG_BALANCE_MAX;
    Color bar = f < 0 ? Color(0.5f, 0.9f, 1.0f, 1.0f) : Color(1.0f, 0.9f, 0.5f, 1.0f);
    // The blink follows the balance itself, not the clock: drifting by 0.5 a second moves the
    // product by 15 a second.
    if ((magBalance > 7 || magBalance < -7) && Even((magBalance + 10) * 30)) bar = Color(1.0f, 0.0f, 0.0f, 1.0f);
    // The bar grows from the middle. A negative share needs its left edge moved to keep the width
    // positive: -0.5 starts at 50 and is 50 wide, before scaling.
    if (f < 0)
      InterfaceRender::DrawBar(Vector2(o.X + 100 * scale + f * 100 * scale, o.Y), Vector2(-f * 100, 10) * scale, bar);
    else
      InterfaceRender::DrawBar(Vector2(o.X + 100 * scale, o.Y), Vector2(f * 100, 10) * scale, bar);
    InterfaceRender::DrawStatusBar(o, barSize, 0, 0, 0, 0, 0, 1, 1, false);

    float back[3], fore[3];
    if (magBalance > 0) {
      back[0] = 0.5f; back[1] = 0; back[2] = 0;
      fore[0] = 1; fore[1] = 0.9f; fore[2] = 0.5f;
    } else {
      back[0] = 0; back[1] = 0; back[2] = 0.5f;
      fore[0] = 0.5f; fore[1] = 0.9f; fore[2] = 1;
    }
    const float a = std::fabs(magBalance) / MAG_BALANCE_MAX;
    // The later tests override the earlier ones, so the strongest imbalance decides the blink.
    bool odd = !Even(delta * 4);
    if (a > 0.5f) odd = !Even(delta * 7);
    if (a > 0.7f) odd = !Even((magBalance + 10) * 30);
    if (!odd) {
      for (float& v : back) v *= 0.5f;
      for (float& v : fore) v *= 0.5f;
      // Has to follow the halving, or the full red of the dim phase would be halved too.
      if (a > 0.7f) back[0] = 1;
    }
    if (SpriteTools::State().sprite && InterfaceRender::State().interfaceTex) {
      const Rectangle src = BALANCE_DISC_CELL;
      SpriteTools::State().sprite->Draw(InterfaceRender::State().interfaceTex, o + Vector2(100, 6) * scale, &src,
                                        Color::Black(), 0, Vector2(32, 32), 0.5f * scale, SpriteEffects_None, 0);
    }
    const Vector2 iconAt = o + Vector2(100, -20) * scale;
    InterfaceRender::DrawStatusIcon(iconAt, 0, ICON_BALANCE_BACK, back[0], back[1], back[2], 1.5f * scale, false);
    InterfaceRender::DrawStatusIcon(iconAt, 0, ICON_BALANCE_FORE, fore[0], fore[1], fore[2], 1.5f * scale, false);
  }
}
