#pragma once
// Player statistics and the boss win/loss statistics. The registry, the
// Steam statistics and their upload come with the online code.
#include <string_view>

class Stats {
 public:
  // Wins / (wins + losses) of the boss registered under the boss-candle
  // text; 0 when the text is not registered or both counts are 0.
  static float GetBossProg(std::string_view text);
};
