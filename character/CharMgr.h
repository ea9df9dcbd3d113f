#pragma once
// The 128-slot character pool. Slots are made once and reused by every
// spawn, and by every world after a reset (a new game, a load); cross
// references between characters are slot indices, -1 none.
#include <memory>
#include <string_view>

#include "character/CharPairIndex.h"
#include "character/Character.h"
#include "platform/math/Vector.h"

class Player;
struct Seg;
struct CharMgrState;
struct CharMgrProgram;

class CharMgr {
 public:
  static constexpr int MAX_CHARS = 128;
  // The current world's pool and what its characters share.
  static CharMgrState& State();
  // The pool of a world being made: MAX_CHARS fresh slots (IDs 0..127, none
  // existing, no player): those a reset world handed over (KeepPool), or,
  // the first time, new ones.
  static std::unique_ptr<Character[]> NewPool();
  // Makes each of a world's slots fresh where it stands
  // (Character::MakeFresh) and hands them to the next world made
  // (World::Reset), so that a new game or a load reuses them instead of
  // making them again.
  static void KeepPool(std::unique_ptr<Character[]> slots);
  // The running program's switches of the pool.
  static CharMgrProgram& Program();

  // Spawns kind `monster` into the lowest free slot that is not the main
  // player's character slot. -1 (and nothing changes) when the pool is full
  // or the kind is unknown.
  static int AddCharacter(std::string_view monster, Vector2 loc, int face, int playerIdx, int team);
  // Spawns a map spawn record: its kind at its point, facing from its flag,
  // as AI on the bad guys' team.
  static int AddCharacter(const Seg& seg, int mapIdx);

  // Every existing character, in slot order, for a frame of frameTime
  // scaled and realTime real seconds.
  static void Update(float frameTime, float realTime);
  // Asks ahead for the looks of the characters the pool holds (the players'
  // neighbourhood), so that each streams in before it comes into view: the
  // players' own first, then the nearest to a player, one look at a time
  // while no sheet is streaming. Update calls it.
  static void AskForLooks();
  // Lets go of every held character whose pose shows no holder, as its
  // drawing does: at the end of each update, so that a hold lasts as long
  // on a machine that draws a frame after several updates.
  static void ReleaseUnshownHolds();
  static void Draw();
  static void DrawIvrenholdChars();
  static void DrawDyingBosses();

  // The player's character, or null when the player has none.
  static Character* GetPlayerCharacter(const Player* player);
  // The slot of the main player's character, -1 none.
  static int GetMainCharSlot();
  // Who killed `c`: its last attacker while that still exists and is not
  // `c` itself; null when nobody did (a fall, poison from the ground, a
  // trap). A player's death names it; a monster's pays the players
  // whoever killed it.
  static Character* GetKiller(const Character& c);
};

// The character pool of a world: its slots are made once and reused by every
// spawn; a reset world hands them to the next (CharMgr::KeepPool).
struct CharMgrState {
  std::unique_ptr<Character[]> character = CharMgr::NewPool();
  // One past the highest slot that existed at the end of the last pool
  // update.
  int maxChars = 0;
  // Raised by character drawing when a hostile is on screen; cleared at the
  // start of every draw.
  bool areEnemies = false;
  // Who may touch whom during a pool update (the pair check's index).
  CharPairIndex pairs;
  // The last serial handed to a spawn (Character::spawnSerial).
  int serials = 0;
};

// The pool's switches as the running program holds them.
struct CharMgrProgram {
  // The pair check looks at every slot, as it did before the index: the
  // reference the index is checked against, and a benchmark's before.
  bool allSlotPairs = false;
  // The slots a reset world handed over, until the next world takes them.
  std::unique_ptr<Character[]> keptSlots;
  bool operator==(const CharMgrProgram&) const = default;
};
