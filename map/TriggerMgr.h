#pragma once
// The boss arenas of the map and their queries. Building them from the map
// (and the triggers and areas beside them) comes with the map code.
#include <array>
#include <string>

#include "platform/math/Vector.h"

class Character;
class Map;

struct Arena {
  static constexpr int MAX_BOSSES = 3;
  int ID = 0;
  // The rectangle is loc +- srcScale x scale.
  Vector2 loc{}, scale{1, 1}, srcScale{};
  int bossCount = 0;
  // Live character of each boss, -1 none.
  std::array<int, MAX_BOSSES> bossCharIdx{-1, -1, -1};
  // The fight is on.
  bool active = false;
  // The end-of-fight flash is still to come.
  bool canFlashingEnd = false;
};

// A named area of the map (an area marker): which zone a player is in.
struct Area {
  // The rectangle is loc +- srcScale x scale.
  Vector2 loc{}, scale{1, 1}, srcScale{};
  // The marker's sprite flag (it names the zone).
  int type = 0;
};

class TriggerMgr {
 public:
  static constexpr int MAX_ARENAS = 32;
  static constexpr int MAX_AREAS = 128;
  // Rebuilds the triggers, areas and arenas from the map's mid layers
  // (after every map read and on a map reset).
  static void Init(Map& map);
  static inline std::array<Arena, MAX_ARENAS> arena{};
  static inline int arenaCount = 0;
  static inline std::array<Area, MAX_AREAS> area{};
  static inline int areaCount = 0;

  // The marker flag of the first area holding the character's feet / the
  // point, -1 none.
  static int GetAreaIdx(const Character* c);
  static int GetAreaIdx(Vector2 p);

  // The first active arena whose rectangle holds the character, -1 none.
  static int GetActiveArenaIdx(const Character* c);
  // The first arena whose rectangle holds the character, active or not.
  static int GetArenaIdx(const Character* c);
  static Vector2 GetArenaLoc(int i);
  // Half the arena's size: srcScale x scale.
  static Vector2 GetArenaScale(int i);
  static int GetArenaBossCount(int i);
  // The live character of boss slot b, -1 when none or the arena is not
  // active.
  static int GetArenaBossIdx(int i, int b);
  // Arena i is active and character charIdx is one of its bosses.
  static bool GetArenaBossOk(int i, int charIdx) {
    if (i < 0 || i >= arenaCount || charIdx < 0) return false;
    for (int b = 0; b < GetArenaBossCount(i); ++b)
      if (GetArenaBossIdx(i, b) == charIdx) return true;
    return false;
  }
  // Each frame, from the camera of a player inside active arena i: ends the
  // fight with the flash once its bosses are down.
  static void CheckArenaFlashingEnd(int i);
  // Marks arena i's boss vanquished (its flags, the fight's end and the
  // boss records; comes with the arena code).
  static void VanquishBoss(int) {}
  // Will bind the boss arenas to the live boss characters after a spawn
  // pass (empty until the arena code is built).
  static void InitArenas() {}
  // Will enter a boss-candle text, unbound, into the map from boss flags to
  // arenas (empty until the arena code is built).
  static void AddBossFlag(const std::string&) {}
  // Will give the type (0..6) of trigger idx, -1 none (door triggers come
  // with the trigger code).
  static int GetTriggerType(int) { return -1; }
  // Will fire the touch switches under p's character and update the
  // arenas, once per frame for each player; empty until the trigger code is
  // built.
  static void Update(class Player*) {}
  // Will fire trigger idx for player p.
  static void FireTrigger(int, class Player*) {}
};
