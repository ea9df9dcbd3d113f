/*
 * Builds the table of Vesk costs per level and answers what a climb costs and how far an amount
 * reaches. Init has to run first: an unfilled table prices every level at 0.
 */
#include "player/LevelMgr.h"

#include <algorithm>
#include <cstdint>

void LevelMgr::Init() {
  LevelMgrState& s = State();
  std::array<int64_t, MAX_LEVEL> raw{};
  raw[0] = 0;
  raw[1] = START_VESK_TO_LEVEL;
  for (int n = 2; n < MAX_LEVEL; ++n) raw[static_cast<size_t>(n)] = raw[static_cast<size_t>(n - 1)] + 5 * n + 21;
  s.veskToLevel[0] = 0;
  // Rounding reads the raw values, so its losses do not add up: 531 becomes 520 and the next, 567,
  // becomes 560.
  for (size_t n = 1; n < raw.size(); ++n) s.veskToLevel[n] = raw[n] / 20 * 20;
}

int LevelMgr::GetLevelVeskDifference(int level, int nextLevel) {
  if (nextLevel <= level) return 0;
  // Levels from a save can be anything; more steps than the table holds
  // cost more than any amount of Vesk.
  const int64_t steps = int64_t{nextLevel} - level;
  if (steps > MAX_LEVEL) return INT32_MAX;
  int64_t sum = 0;
  for (int64_t i = 0; i < steps; ++i) sum += GetVeskToLevel(static_cast<int>(std::max<int64_t>(level + i, 0)));
  return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

int LevelMgr::GetReachableLevel(int level, int target, int64_t vesk) {
  const int last = std::min(target, MAX_LEVEL - 1);
  int reached = level;
  int64_t paid = 0;
  while (reached < last) {
    const int64_t step = GetVeskToLevel(std::max(reached, 0));
    // Stops at the first step not covered: from level 1, 1500 Vesk pays 500 + 520 and reaches 3,
    // as 560 more would exceed it.
    if (paid + step > vesk) break;
    paid += step;
    ++reached;
  }
  return reached;
}

int64_t LevelMgr::GetVeskToLevel(int level) {
  return State().veskToLevel[static_cast<size_t>(std::clamp(level, 0, MAX_LEVEL - 1))];
}
