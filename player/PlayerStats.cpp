#include "player/PlayerStats.h"

#include <algorithm>
#include <cmath>

float PlayerStats::GetCappedStatVal(float v, float cap) { return std::min(v, cap) + 0.1f * std::max(0.0f, v - cap); }

float PlayerStats::GetLightlyCappedStatVal(float v, float cap) {
  return std::min(v, cap) + 0.5f * std::max(0.0f, v - cap);
}

float PlayerStats::GetCappedStat40(int s) const {
  const float v = s >= 0 && s < TOTAL_STATS ? static_cast<float>(stat[static_cast<size_t>(s)]) : 0.0f;
  return GetCappedStatVal(v, STAT_CAP);
}

float PlayerStats::GetLightlyCappedStat40(int s) const {
  const float v = s >= 0 && s < TOTAL_STATS ? static_cast<float>(stat[static_cast<size_t>(s)]) : 0.0f;
  return GetLightlyCappedStatVal(v, STAT_CAP);
}

float PlayerStats::GetHP() const {
  const float h = 100.0f + 2.0f * GetLightlyCappedStatVal(static_cast<float>(level), STAT_CAP);
  return std::floor(h / 5.0f) * 5.0f;
}

float PlayerStats::GetSP() const { return 30.0f + 10.0f * GetLightlyCappedStat40(STAT_WILL); }

float PlayerStats::GetMP() const {
  if (stat[STAT_MAG] <= 7 && stat[STAT_WIS] <= 7) return 0;
  const float mag = GetLightlyCappedStat40(STAT_MAG);
  const float wis = GetLightlyCappedStat40(STAT_WIS);
  return 5.0f * std::max(mag, wis) + std::min(mag, wis);
}

float PlayerStats::GetMaxEquipWeight() const { return 35.0f + 1.5f * static_cast<float>(stat[STAT_END]); }

float PlayerStats::GetDropRate() const { return 25.0f + 3.0f * GetLightlyCappedStat40(STAT_WILL); }

int PlayerStats::Equippable(const LootDef*, int) const { return EQUIPPABLE_TRUE; }
