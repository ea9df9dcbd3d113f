#include "character/CharBuffs.h"

#include <algorithm>

#include "audio/Sound.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"

void CharBuffs::Reset() {
  for (CharBuff& b : charbuffs) {
    b.totalVal = 0;
    b.dps = 0;
    b.buildup = 0;
  }
  frame = 0;
  light = torch = vision = 0;
  magBalance = 0;
}

void CharBuffs::Update(float) {}

namespace {
// Spreading periods of the rate slots (seconds); 0 for timer slots.
float BuffPeriod(int stat) {
  switch (stat) {
    case 0: return 1;
    case 1: return 1;
    case 2: return 0.25f;
    case 3: return 3;
    case 4: return 20;
    case 5: return 20;
    case 6: return 10;
    case 15: return 5;
    case 22: return 20;
    default: return 0;
  }
}
}  // namespace

void CharBuffs::SetBuff(int stat, float val, float buildAdd) {
  if (stat < 0 || stat >= TOTAL_BUFFS) return;
  // Refusing healing under the no-healing challenge comes with the
  // challenges code.
  CharBuff& b = charbuffs[static_cast<size_t>(stat)];
  switch (stat) {
    case CHAR_BUFF_PROTECT:
      b.totalVal = 10;
      return;
    case CHAR_BUFF_FLAME: case CHAR_BUFF_LIT: case CHAR_BUFF_FROST:
    case CHAR_BUFF_POISON: case CHAR_BUFF_HOLY: case CHAR_BUFF_DARK:
      b.totalVal = 30;
      b.dps = std::max(b.dps, val);
      return;
    case 20:
      b.totalVal = 1;
      return;
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 15: case 22: {
      if (c && stat == CHAR_DEBUFF_LIGHTNING) Sound::Play3DSound("zelem", c->loc, 0);
      if (c && stat == CHAR_DEBUFF_FIRE && !Active(CHAR_DEBUFF_FIRE)) Sound::Play3DSound("flametrap", c->loc, 0);
      b.totalVal += val;
      b.dps = std::max(b.dps, b.totalVal / BuffPeriod(stat));
      b.buildup += buildAdd;
      return;
    }
    default:
      b.totalVal = val;
      return;
  }
}

void CharBuffs::AddMagBalance(float val, bool potent) {
  if (!c) return;
  const bool balance = c->stats.GetRingFlag(Rings::RING_MAG_BALANCE);
  const bool boost = c->stats.GetRingFlag(Rings::RING_MAG_BOOST);
  if (balance) {
    if (!potent) return;
    val *= 0.5f;
  }
  if (boost) val *= 2;
  magBalance += val;
  if (magBalance > MAG_BALANCE_MAX) {
    magBalance = MAG_BALANCE_MAX;
    SetBuff(CHAR_DEBUFF_FIRE, 0.25f * c->stats.GetMaxHP());
  } else if (magBalance < -MAG_BALANCE_MAX) {
    magBalance = -MAG_BALANCE_MAX;
    SetBuff(CHAR_DEBUFF_LIGHTNING, 0.25f * c->stats.GetMaxHP());
  }
}

bool CharBuffs::GetAllBuff() const { return Active(CHAR_BUFF_ALL) && !(c && c->equipment.active); }
bool CharBuffs::GetGoldenBuff() const { return Active(CHAR_BUFF_ALL) && c && c->equipment.active; }

float CharBuffs::GetPhysDefBuff(int type) const {
  if (!c || !Active(type)) return 0;
  const Player* p = c->GetPlayer();
  if (!p) return 0;
  const Player* mainP = PlayerMgr::GetMainPlayer();
  return Magic::GetScaledValue(100, Magic::SCALE_WISDOM, p->stats.GetCappedStat40(PlayerStats::STAT_MAG),
                               p->stats.GetCappedStat40(PlayerStats::STAT_WIS),
                               mainP && mainP->ivrenholdBonus[1] != 0, mainP && mainP->ivrenholdBonus[4] != 0);
}

void CharBuffs::EnhanceBuff(int stat) {
  if (stat >= 0 && stat < TOTAL_BUFFS) charbuffs[static_cast<size_t>(stat)].totalVal *= 2;
}

void CharBuffs::CleanseDebuff(int i) {
  if (i < 0 || i >= TOTAL_BUFFS) return;
  CharBuff& b = charbuffs[static_cast<size_t>(i)];
  b.totalVal = b.buildup = b.dps = 0;
}

void CharBuffs::Cleanse(bool ivrenholdCleanse) {
  magBalance = 0;
  for (int i : {0, 1, 2, 3, 4, 22, CHAR_DEBUFF_BLOODIED}) CleanseDebuff(i);
  if (ivrenholdCleanse) CleanseDebuff(CHAR_BUFF_UPSIDE_DOWN);
}
