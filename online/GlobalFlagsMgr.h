#pragma once
// The boss flags the online service reports for the player: which bosses the
// player has beaten and how often each has killed the player, 23 win/loss
// pairs uploaded to the "BOSS_ALL" board.
#include <array>
#include <cstdint>
#include <string_view>

#include "online/SteamServiceMgr.h"

class Player;

class GlobalFlagsMgr {
 public:
  static constexpr int TOTAL_BOSS_FLAGS = SteamServiceMgr::TOTAL_BOSS_FLAGS;
  // A loss flag holds at most this many deaths.
  static constexpr int MAX_LOSSES = 250;
  // The win flag of each pair (the loss flag is the next one).
  static constexpr int FLAGS_SODDEN_KNIGHT_WIN = 0, FLAGS_QUEEN_OF_SMILES_WIN = 2, FLAGS_KRAEKAN_CYCLOPS_WIN = 4,
                       FLAGS_MAD_ALCHEMIST_WIN = 6, FLAGS_FALSE_JESTER_WIN = 8, FLAGS_KRAEKAN_WYRM_WIN = 10,
                       FLAGS_TREE_OF_MEN_WIN = 12, FLAGS_DISEMBOWELED_HUSK_WIN = 14,
                       FLAGS_THAT_STENCH_MOST_FOUL_WIN = 16, FLAGS_UNTOUCHED_INQUISITOR_WIN = 18,
                       FLAGS_THIRD_LAMB_WIN = 20, FLAGS_DRIED_KING_WIN = 22, FLAGS_BLOODLESS_PRINCE_WIN = 24,
                       FLAGS_THE_COVETED_WIN = 26, FLAGS_SLIMJAW_THE_CRUEL_WIN = 28, FLAGS_WITCH_OF_THE_LAKE_WIN = 30,
                       FLAGS_ARCHITECT_WIN = 32, FLAGS_KRAEKAN_DRAGON_WIN = 34, FLAGS_THE_NAMELESS_GOD_WIN = 36,
                       FLAGS_FORGOTTEN_GODS_WIN = 38, FLAGS_MURDIELLA_MAL_WIN = 40, FLAGS_UNSPEAKABLE_DEEP_WIN = 42,
                       FLAGS_RONIN_CRAN_WIN = 44;

  // The win flag of the boss pair a bestiary kind belongs to, -1 for none.
  static int GetBossPair(std::string_view monster);
  // Fills `buffer` from p's bestiary (the caller holds the buffer's lock):
  // every flag cleared, then per boss pair the win flag 1 when the player
  // killed it at least once and the loss flag the times it killed the
  // player, at most 250.
  static void SetBossFlagsFromPlayer(const Player& p, std::array<uint8_t, TOTAL_BOSS_FLAGS>& buffer);
};
