// The challenges as story flags: every option survives a write and a read,
// writing twice adds nothing, and a flag the reader cannot use is skipped
// without touching the other categories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/PlayerChallenges.h"

namespace {

// Flattens the categories into their activeChallenge values in index order, so two whole states
// compare in one assertion and a change in an unrelated category shows up as well.
std::vector<int> Active(const PlayerChallenges& c) {
  std::vector<int> out;
  for (const ChallengeCategory& cat : c.category) out.push_back(cat.activeChallenge);
  return out;
}

TEST(PlayerChallenges, EveryOptionSurvivesWritingAndReadingTheFlags) {
  // One option count per category, in index order. The loop runs to TOTAL_CATEGORIES and indexes
  // this list, so a new category needs an entry here too.
  const std::vector<int> optionCounts = {1, 3, 1, 1, 1};
  for (int c = 0; c < PlayerChallenges::TOTAL_CATEGORIES; c++) {
    ASSERT_EQ(PlayerChallenges().category[static_cast<size_t>(c)].GetOptionCount(),
              optionCounts[static_cast<size_t>(c)]);
    for (int o = 0; o < optionCounts[static_cast<size_t>(c)]; o++) {
      PlayerChallenges written;
      written.category[static_cast<size_t>(c)].activeChallenge = o;
      // Starts from an unrelated flag to show that WriteFlags appends and leaves existing entries
      // where they are.
      std::vector<std::string> flags{"___empty___"};
      written.WriteFlags(flags);
      // A flag is the prefix, the category and the option: category 1 with option 2 gives
      // "ch@n_1_2".
      const std::string expected = "ch@n_" + std::to_string(c) + "_" + std::to_string(o);
      EXPECT_EQ(flags, (std::vector<std::string>{"___empty___", expected}));

      PlayerChallenges read;
      read.ReadFlags(flags);
      EXPECT_EQ(Active(read), Active(written)) << expected;
    }
  }
  PlayerChallenges oar;
  oar.ReadFlags({"ch@n_1_2"});
  EXPECT_EQ(oar.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge, ChallengeCatLoadout::OAR_ONLY);
  EXPECT_FALSE(oar.IsHardcore());
  // The same object is read into again on purpose: category 1 held option 2, and the new list does
  // not mention it, so it must fall back to -1.
  oar.ReadFlags({"ch@n_0_0"});
  EXPECT_TRUE(oar.IsHardcore());
  EXPECT_EQ(oar.category[PlayerChallenges::CATEGORY_LOADOUT].activeChallenge, -1) << "reading starts from none";
}

TEST(PlayerChallenges, WritingTwiceAddsNothing) {
  PlayerChallenges c;
  std::vector<std::string> flags{"___empty___", "met_priest"};
  c.WriteFlags(flags);
  EXPECT_EQ(flags.size(), 2u) << "no active category, no flag";
  c.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = ChallengeCatArmor::NAKED;
  c.category[PlayerChallenges::CATEGORY_HEALING].activeChallenge = ChallengeCatHealing::NO_HEALING;
  c.WriteFlags(flags);
  // The second call has to find both flags already present; appending blindly would leave six
  // entries instead of four.
  c.WriteFlags(flags);
  EXPECT_EQ(flags, (std::vector<std::string>{"___empty___", "met_priest", "ch@n_2_0", "ch@n_4_0"}));
}

TEST(PlayerChallenges, FlagsTheReaderCannotUseAreSkippedAlone) {
  // Each bad flag comes after valid flags for categories 1 and 3 (a bad
  // flag naming either must not undo them) and before one for category 2.
  const char* bad[] = {
      "ch@n_",     "ch@n_1",   "ch@n_1_",  "ch@n_7_0",  "ch@n_5_0",  "ch@n_-1_0", "ch@n_1_3",
      "ch@n_1_-1", "ch@n_3_1", "ch@n_x_0", "ch@n_1_2x", "ch@n_ 1_0", "ch@n__1_0", "ch@n_99999999999_0",
  };
  // Category 4 is set beforehand and must end at -1, because a read clears old choices. The valid
  // flags give 1, 0 and 0 for categories 1, 2 and 3. "ch@n_1_3" is out of range since category 1
  // has options 0 to 2, and "ch@n_5_0" lies past the last category, 4.
  for (const char* flag : bad) {
    PlayerChallenges c;
    c.category[PlayerChallenges::CATEGORY_HEALING].activeChallenge = ChallengeCatHealing::NO_HEALING;  // cleared
    c.ReadFlags({"___empty___", "ch@n_1_1", "ch@n_3_0", flag, "ch@n_2_0"});
    EXPECT_EQ(Active(c), (std::vector<int>{-1, 1, 0, 0, -1})) << flag;
  }
  PlayerChallenges extra;
  // The prefix has to match from the first character and in lower case, so categories 2 and 3 stay
  // at -1 here.
  extra.ReadFlags({"ch@n_1_0_extra", "xch@n_2_0", "CH@N_3_0"});
  EXPECT_EQ(Active(extra), (std::vector<int>{-1, 0, -1, -1, -1})) << "parts after the third are ignored";
}

TEST(PlayerChallenges, OnlyACharacterWithoutChallengesPlaysCoop) {
  EXPECT_TRUE(PlayerChallenges().CanCoop());
  for (int cat = 0; cat < PlayerChallenges::TOTAL_CATEGORIES; cat++) {
    PlayerChallenges c;
    // Option 0 is a chosen challenge and -1 means none, so a test for non-zero would get this case
    // wrong.
    c.category[static_cast<size_t>(cat)].activeChallenge = 0;
    EXPECT_FALSE(c.CanCoop()) << cat;
    c.Reset();
    EXPECT_TRUE(c.CanCoop()) << cat;
  }
}

}  // namespace
