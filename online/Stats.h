#pragma once
// Player statistics and the boss win/loss statistics. The registry, the
// Steam statistics and their upload come with the online code.
#include <string_view>

class Stats {
 public:
  // Boss registration from the map's boss candles: Init opens it (the
  // plain stats, first map build only), AddBoss registers the boss named by
  // a candle text, Finalize closes it. Empty until the online code is built.
  static void Init() {}
  static void AddBoss(std::string_view) {}
  static void Finalize() {}
  // Wins / (wins + losses) of the boss registered under the boss-candle
  // text; 0 when the text is not registered or both counts are 0.
  static float GetBossProg(std::string_view text);
};
