#pragma once
// The world values registry and the boss win/loss statistics. The registry
// and the statistics upload come with the online code; offline the boss
// results are not counted anywhere.
#include <string>

class WorldValuesMgr {
 public:
  // A boss bearing map flag `flag` was beaten by a player (flag + "_win").
  static void BossWin(const std::string&) {}
  // A boss bearing map flag `flag` killed a player (flag + "_loss").
  static void BossLoss(const std::string&) {}
};
