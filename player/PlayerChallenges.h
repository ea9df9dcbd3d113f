#pragma once
// The optional handicaps chosen at character creation: five categories,
// each with at most one active option (-1 none). Reading and writing them
// as story flags comes with the player code.
#include <array>

struct ChallengeCategory {
  int activeChallenge = -1;
};

class PlayerChallenges {
 public:
  static constexpr int CATEGORY_HARDCORE = 0;
  static constexpr int CATEGORY_LOADOUT = 1;
  static constexpr int CATEGORY_ARMOR = 2;
  static constexpr int CATEGORY_SHIELDS = 3;
  static constexpr int CATEGORY_HEALING = 4;
  static constexpr int TOTAL_CATEGORIES = 5;
  static constexpr int HARDCORE = 0;

  std::array<ChallengeCategory, TOTAL_CATEGORIES> category{};

  bool IsHardcore() const { return category[CATEGORY_HARDCORE].activeChallenge == HARDCORE; }
};
