#pragma once
// Achievements awarded by gameplay, by numeric id; the online service
// records them (an award already held stays held once). Offline an award is
// dropped.
#include <array>
#include <string_view>

class Player;

class Achievements {
 public:
  static constexpr int TOTAL_ACHIEVEMENTS = 37;
  static constexpr std::array<std::string_view, TOTAL_ACHIEVEMENTS> achievementName = {"SODDEN_KNIGHT",
                                                                                       "QUEEN_OF_SMILES",
                                                                                       "KRAEKAN_CYCLOPS",
                                                                                       "MAD_ALCHEMIST",
                                                                                       "FALSE_JESTER",
                                                                                       "KRAEKAN_WYRM",
                                                                                       "TREE_OF_MEN",
                                                                                       "DISEMBOWELED_HUSK",
                                                                                       "THAT_STENCH_MOST_FOUL",
                                                                                       "UNTOUCHED_INQUISITOR",
                                                                                       "THIRD_LAMB",
                                                                                       "DRIED_KING",
                                                                                       "BLOODLESS_PRINCE",
                                                                                       "THE_COVETED",
                                                                                       "SLIMJAW_THE_CRUEL",
                                                                                       "WITCH_OF_THE_LAKE",
                                                                                       "ARCHITECT",
                                                                                       "KRAEKAN_DRAGON",
                                                                                       "THE_NAMELESS_GOD",
                                                                                       "IVRENHOLD",
                                                                                       "SALVATION",
                                                                                       "UNSPEAKABLE_DEEP",
                                                                                       "DESPONDENT",
                                                                                       "MASTERLESS",
                                                                                       "CHOPPY",
                                                                                       "ONE_BRAND",
                                                                                       "ALL_BRANDS",
                                                                                       "CREED_THREE",
                                                                                       "CREED_CLERIC",
                                                                                       "CREED_IRON",
                                                                                       "CREED_WOODS",
                                                                                       "CREED_FIRE_SKY",
                                                                                       "CREED_FOOL",
                                                                                       "CREED_DARK",
                                                                                       "DEVOTION_MAX",
                                                                                       "MAXED_WEAPON",
                                                                                       "DOMINION"};

  // Awards achievement `id` (an id outside the table is ignored); the player
  // does not change the online user.
  static void AwardAchievement(int id, Player* p);
  // The co-op form: for the co-op player (when there is one), then the main
  // player, so twice in co-op.
  static void AwardAchievement(int id);
  // Debug menu: logs each name with ": " and whether it is held.
  static void CheckAchievements();
  // Debug menu: resets every stat and achievement of the user.
  static void ResetAchievements();
};
