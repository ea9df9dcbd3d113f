#include "player/LevelMgr.h"

#include <algorithm>

void LevelMgr::Init() {
  std::array<int64_t, MAX_LEVEL> raw{};
  raw[0] = 0;
  raw[1] = START_VESK_TO_LEVEL;
  for (int n = 2; n < MAX_LEVEL; ++n) raw[static_cast<size_t>(n)] = raw[static_cast<size_t>(n - 1)] + 5 * n + 21;
  veskToLevel[0] = 0;
  for (size_t n = 1; n < raw.size(); ++n) veskToLevel[n] = raw[n] / 20 * 20;
}

int64_t LevelMgr::GetVeskToLevel(int level) {
  return veskToLevel[static_cast<size_t>(std::clamp(level, 0, MAX_LEVEL - 1))];
}
