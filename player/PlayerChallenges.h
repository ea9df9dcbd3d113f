#pragma once
// The optional handicaps chosen at character creation: five categories,
// each with at most one active option (-1 none). They are kept in the save
// as story flags "ch@n_<category>_<option>" and enforced by the character
// code.
#include <array>
#include <span>
#include <string>
#include <vector>

// One category: the string ids of its option labels (option i is labelled
// itemStr[i]) and the active option, -1 none.
struct ChallengeCategory {
  std::span<const int> itemStr;
  int activeChallenge = -1;

  int GetOptionCount() const { return static_cast<int>(itemStr.size()); }
};

// The five kinds. They add only their option numbers and labels.
struct ChallengeCatHardcoreMode : ChallengeCategory {
  static constexpr int HARDCORE = 0;
  ChallengeCatHardcoreMode();
};
struct ChallengeCatLoadout : ChallengeCategory {
  static constexpr int MAGIC_ONLY = 0;
  static constexpr int IRON_POT_ONLY = 1;
  static constexpr int OAR_ONLY = 2;
  ChallengeCatLoadout();
};
struct ChallengeCatArmor : ChallengeCategory {
  static constexpr int NAKED = 0;
  ChallengeCatArmor();
};
struct ChallengeCatShield : ChallengeCategory {
  static constexpr int NO_BLOCKING = 0;
  ChallengeCatShield();
};
struct ChallengeCatHealing : ChallengeCategory {
  static constexpr int NO_HEALING = 0;
  ChallengeCatHealing();
};

class PlayerChallenges {
 public:
  static constexpr int CATEGORY_HARDCORE = 0;
  static constexpr int CATEGORY_LOADOUT = 1;
  static constexpr int CATEGORY_ARMOR = 2;
  static constexpr int CATEGORY_SHIELDS = 3;
  static constexpr int CATEGORY_HEALING = 4;
  static constexpr int TOTAL_CATEGORIES = 5;
  static constexpr int HARDCORE = ChallengeCatHardcoreMode::HARDCORE;
  static constexpr const char* CHALLENGE_STR = "ch@n_";

  // The five kinds in category order.
  std::array<ChallengeCategory, TOTAL_CATEGORIES> category{ChallengeCatHardcoreMode(), ChallengeCatLoadout(),
                                                           ChallengeCatArmor(), ChallengeCatShield(),
                                                           ChallengeCatHealing()};

  bool IsHardcore() const { return category[CATEGORY_HARDCORE].activeChallenge == HARDCORE; }

  // Adds "ch@n_<category>_<option>" to `flags` for every active category,
  // unless the flag is already there.
  void WriteFlags(std::vector<std::string>& flags) const;
  // Rebuilds the active options from the "ch@n_" flags in `flags`: every
  // category goes to -1, then each flag "ch@n_<c>_<o>" (split at '_', at
  // least three parts) activates option o of category c. A flag with fewer
  // parts, a part that is not a number, a category outside 0..4 or an
  // option its category does not have is skipped and leaves the others as
  // they are.
  void ReadFlags(const std::vector<std::string>& flags);
  // No category is active: only such characters hire or are hired for
  // co-op play.
  bool CanCoop() const;
  // All categories to -1 (character creation).
  void Reset();
};
