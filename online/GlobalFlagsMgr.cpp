/*
 * Turns the player's bestiary into win and loss flags. Each name is matched whole to the even
 * index of its pair; kills mark that index at once, while deaths are summed apart and written to
 * the odd index after it.
 */
#include "online/GlobalFlagsMgr.h"

#include <algorithm>
#include <utility>

#include "player/Player.h"

int GlobalFlagsMgr::GetBossPair(std::string_view monster) {
  static constexpr std::pair<std::string_view, int> kPairs[] = {
      {"dread", 0},      {"cutqueen", 2},     {"bull", 4},      {"alchemist", 6},  {"fauxjester", 8},
      {"dragon", 10},    {"torturetree", 12}, {"pirate", 14},   {"gasbag", 16},    {"inquisitor", 18},
      {"griffin", 20},   {"hippogriff", 20},  {"mummy", 22},    {"clay", 24},      {"ruinaxe", 26},
      {"ruinghost", 26}, {"ruinknight", 26},  {"cloak", 28},    {"lakewitch", 30}, {"monsterwitch", 32},
      {"monster", 32},   {"squiddragon", 34}, {"nameless", 36}, {"butterfly", 40}, {"leviathon", 42},
  };
  for (const auto& [name, pair] : kPairs)
    if (name == monster) return pair;
  return -1;
}

void GlobalFlagsMgr::SetBossFlagsFromPlayer(const Player& p, std::array<uint8_t, TOTAL_BOSS_FLAGS>& buffer) {
  buffer.fill(0);
  // Several kinds can share a pair, so deaths are summed wide and capped last: 200 by griffin and
  // 100 by hippogriff make 300, stored as 250 at index 21.
  std::array<int64_t, TOTAL_BOSS_FLAGS> losses{};
  for (const auto& [name, beast] : p.playerBeasts.playerBeast) {
    const int pair = GetBossPair(name);
    if (pair < 0) continue;
    if (beast.kills > 0) buffer[static_cast<size_t>(pair)] = 1;
    losses[static_cast<size_t>(pair) + 1] += std::max(beast.killedBy, 0);
  }
  for (size_t f = 1; f < buffer.size(); f += 2)
    buffer[f] = static_cast<uint8_t>(std::min<int64_t>(losses[f], MAX_LOSSES));
}
