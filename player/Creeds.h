#pragma once
// The creeds a character can join at shrines: which shrines serve the
// player, the suffix of the shrine NPCs' kinds, and the four consumables a
// shrine's loadout refill issues. The table is fixed and built once at
// start-up (Init, called by the loader before the map manager); the
// player's standing with each creed lives on the player.
#include <array>
#include <string>

class Player;

// One creed. Entry 0 (no creed) is empty: code that looks up a shrine's
// creed tests for CREED_NONE first.
struct CreedDef {
  static constexpr int CONSUMABLE_HP = 0;
  static constexpr int CONSUMABLE_MP = 1;
  static constexpr int CONSUMABLE_SLOT_1 = 2;
  static constexpr int CONSUMABLE_SLOT_2 = 3;
  static constexpr int TOTAL_CONSUMABLES = 4;

  int ID = 0;
  // Appended to the monster names of the shrine's NPCs.
  std::string altMonsterStr;
  // Item ids; "name/n" issues n times the count.
  std::array<std::string, TOTAL_CONSUMABLES> consumable;
  bool operator==(const CreedDef&) const = default;
};

struct CreedsState;

class Creeds {
 public:
  static constexpr int CREED_NONE = 0;
  static constexpr int CREED_IRON = 1;
  static constexpr int CREED_CLERIC = 2;
  static constexpr int CREED_THREE = 3;
  static constexpr int CREED_WOODS = 4;
  static constexpr int CREED_DARK = 5;
  static constexpr int CREED_SPLENDOR = 6;
  static constexpr int CREED_UNUSED_1 = 7;
  static constexpr int CREED_FIRE = 8;
  static constexpr int CREED_UNUSED_2 = 9;
  static constexpr int TOTAL_CREEDS = 10;
  // Outside the table: it has no entry.
  static constexpr int CREED_CANDLE = 10;

  // A player's level in a creed; any value above 0 is joined.
  static constexpr int CREED_LEVEL_APOSTATE = -1;
  static constexpr int CREED_LEVEL_UNAFFILIATED = 0;
  static constexpr int CREED_LEVEL_BUFF = 1;
  // Unlock counters per creed, one per loadout consumable.
  static constexpr int TOTAL_UNLOCKS = 4;

  // The table Init builds.
  static CreedsState& State();

  // Builds the table; calling it again rebuilds the same table.
  static void Init();

  // Awards the achievement of joining `creed` (none for the fool and the
  // bones, nor outside the table).
  static void SetCreedAchievement(int creed, Player* p);
};

struct CreedsState {
  std::array<CreedDef, Creeds::TOTAL_CREEDS> creedDef;
  bool operator==(const CreedsState&) const = default;
};
