#pragma once
// Invisible rectangles with rules, built from the marker segments of the two
// mid layers: triggers (touch switches, doors, ladder kicks, secret doors,
// candle trees) that start a map sequence, named areas that say where a
// player is, and boss arenas that bind up to three bosses, decide when a
// fight is on, end it with a flash and hand out the victory.
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

class Character;
class Map;
class Player;
struct Seg;

// A trigger: fires its sequence for a player.
struct Trigger {
  static constexpr int TYPE_TRIG = 0;  // touch switch: fires when stood in
  static constexpr int TYPE_DOOR = 1;
  static constexpr int TYPE_LADDER_KICK = 2;
  static constexpr int TYPE_SECRET_DOOR = 3;
  // Built, but nothing fires them, not even a hit: secret walls open with
  // the use button as secret doors, and a stray slash in a fight must not
  // open one.
  static constexpr int TYPE_SECRET_SLASH = 4;
  static constexpr int TYPE_AREA = 5;  // not used
  static constexpr int TYPE_CANDLE_TREE = 6;

  // The rectangle is loc +- srcScale x scale.
  Vector2 loc{}, scale{1, 1}, srcScale{};
  int type = TYPE_TRIG;
  // The sequence it starts, -1 none (candle trees, or a segment naming no
  // sequence of the map).
  int seq = -1;
  // Item id the player must hold to fire it; empty: none.
  std::string key;
  bool firable = true;
  bool operator==(const Trigger&) const = default;

  bool Contains(Vector2 p) const;
  // Fires for player p: a missing key only shows the locked message;
  // otherwise the trigger is spent, its sequence activated and the main
  // player gains the sequence's name as a story flag. False when it did not
  // fire (spent, or locked).
  bool Fire(Player* p);
};

struct Arena {
  static constexpr int MAX_BOSSES = 3;
  // Seconds between rescans for the bound bosses.
  static constexpr float RESCAN = 0.5f;
  int ID = 0;
  // The rectangle is loc +- srcScale x scale.
  Vector2 loc{}, scale{1, 1}, srcScale{};
  int bossCount = 0;
  // Spawn record of each boss, -1 none.
  std::array<int, MAX_BOSSES> bossMapIdx{-1, -1, -1};
  // Live character of each boss, -1 none.
  std::array<int, MAX_BOSSES> bossCharIdx{-1, -1, -1};
  std::array<std::string, MAX_BOSSES> bossFlag{};
  std::array<std::vector<std::string>, MAX_BOSSES> bossDrops{};
  std::array<int, MAX_BOSSES> bossMonsterIdx{-1, -1, -1};
  // The fight is on.
  bool active = false;
  // Rescan timer.
  float frame = 0;
  // The end-of-fight flash is still to come.
  bool canFlashingEnd = false;
  // The boss-candle text bound to this arena.
  std::optional<std::string> segStrFlag;
  // Global win and loss counts (online services).
  int wins = 0, losses = 0;
  std::string leaderboardName;
  bool operator==(const Arena&) const = default;

  bool Contains(Vector2 p) const;
  // Whether any boss record is bound.
  bool HasRecord() const;
};

// A named area of the map (an area marker): which zone a player is in.
struct Area {
  // The rectangle is loc +- srcScale x scale.
  Vector2 loc{}, scale{1, 1}, srcScale{};
  // The marker's sprite flag (it names the zone).
  int type = 0;
  bool operator==(const Area&) const = default;
};

struct TriggerMgrState {
  static constexpr int MAX_TRIGGERS = 64;
  static constexpr int MAX_ARENAS = 32;
  static constexpr int MAX_AREAS = 128;
  std::array<Trigger, MAX_TRIGGERS> trigger{};
  int triggerCount = 0;
  std::array<Arena, MAX_ARENAS> arena{};
  int arenaCount = 0;
  std::array<Area, MAX_AREAS> area{};
  int areaCount = 0;
  // Boss-candle texts ("boss " + a boss's story flag) to the arena they are
  // bound to, -1 until bound.
  std::map<std::string, int> bossFlagToArenaIdx;
  bool operator==(const TriggerMgrState&) const = default;
};

class TriggerMgr {
 public:
  static constexpr int MAX_TRIGGERS = TriggerMgrState::MAX_TRIGGERS;
  static constexpr int MAX_ARENAS = TriggerMgrState::MAX_ARENAS;
  static constexpr int MAX_AREAS = TriggerMgrState::MAX_AREAS;
  // The boss-flag buffer's lock is waited for at most this long.
  static constexpr std::chrono::seconds FLAGS_LOCK_WAIT{1};
  // The board state of the boss board request.
  static constexpr int BOSS_BOARD_STATE = 9;

  // The current world's triggers, arenas and areas.
  static TriggerMgrState& State();

  // Rebuilds the triggers from layers 5 and then 15 (after every map read
  // and on a map reset); every trigger starts firable.
  static void Init(Map& map);
  // Rebuilds the arenas and areas from layers 5 and then 15 and binds the
  // arenas' bosses (at the end of every spawn pass).
  static void InitArenas();

  // Once per frame for each player: fires the touch switches under p's
  // character, then updates every arena.
  static void Update(Player* p, float frameTime);
  // Fires trigger i for player p.
  static void Fire(int i, Player* p);
  // The type (0..6) of trigger i, -1 none.
  static int GetTriggerType(int i);
  // The first firable door, ladder kick or secret door holding p's
  // character, or candle tree while the world is not in candle mode; -1
  // none.
  static int GetDoorIntersect(const Player* p);
  // On loading a game: every trigger (but candle trees) whose sequence's
  // name is among p's flags is spent.
  static void SetFromPlayer(const Player& p);

  // The marker flag of the first area holding the character / the point,
  // -1 none.
  static int GetAreaIdx(const Character* c);
  static int GetAreaIdx(Vector2 p);

  // The first active arena whose rectangle holds the character, -1 none.
  static int GetActiveArenaIdx(const Character* c);
  // The first arena whose rectangle holds the character, active or not.
  static int GetArenaIdx(const Character* c);
  // The arena a player character's camera holds now, -1 for others.
  static int GetCannedArenaIdx(const Character* c);
  static Vector2 GetArenaLoc(int i);
  // Half the arena's size: srcScale x scale.
  static Vector2 GetArenaScale(int i);
  static int GetArenaBossCount(int i);
  // The live character of boss slot b, -1 when none or the arena is not
  // active.
  static int GetArenaBossIdx(int i, int b);
  // The first live boss of active arena i, -1 none.
  static int GetAnyArenaBossIdx(int i);
  // Arena i is active and character charIdx is one of its bosses.
  static bool GetArenaBossOk(int i, int charIdx);
  // Each frame, from the camera of a player inside active arena i: ends the
  // fight with the flash once its bosses are down.
  static void CheckArenaFlashingEnd(int i);
  // The victory over the boss of spawn record mapIdx: for every arena
  // holding that record, every boss slot's achievement, flag and drops, the
  // boss flags for the online board and the board request.
  static void VanquishBoss(int mapIdx);
  // The achievement of a boss's story flag, -1 none.
  static int GetBossAchievement(const std::string& flag);
  // Enters a boss-candle text, unbound, into bossFlagToArenaIdx (the
  // platform pass, for every boss-candle segment; a text already there
  // keeps its binding).
  static void AddBossFlag(const std::string& text) { State().bossFlagToArenaIdx.emplace(text, -1); }

 private:
  static void UpdateArena(Arena& a, float frameTime);
  static void BindArena(Arena& a);
};
