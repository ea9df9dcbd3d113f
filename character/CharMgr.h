#pragma once
// The 128-slot character pool. Slots are created once (Init) and reused by
// every spawn; cross references between characters are slot indices, -1
// none.
#include <string_view>

#include "character/CharPairIndex.h"
#include "character/Character.h"
#include "platform/math/Vector.h"

class Player;
struct Seg;

class CharMgr {
 public:
  static constexpr int MAX_CHARS = 128;
  static inline Character* character = nullptr;  // MAX_CHARS slots once Init ran
  // One past the highest slot that existed at the end of the last pool
  // update.
  static inline int maxChars = 0;
  // Raised by character drawing when a hostile is on screen; cleared at the
  // start of every draw.
  static inline bool areEnemies = false;
  // Who may touch whom during a pool update (the pair check's index).
  static inline CharPairIndex pairs;
  // The pair check looks at every slot, as it did before the index: the
  // reference the index is checked against, and a benchmark's before.
  static inline bool allSlotPairs = false;

  // Allocates the pool once (IDs 0..127, none existing, no player); a
  // second call makes every slot fresh again.
  static void Init();
  // Every slot fresh again, the high-water mark and the enemies flag
  // cleared (world reset); nothing when the pool was never allocated.
  static void Reset();
  // Tests: frees the pool.
  static void Shutdown();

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
  static void Draw();
  static void DrawIvrenholdChars();
  static void DrawDyingBosses();

  // The player's character, or null when the player has none.
  static Character* GetPlayerCharacter(const Player* player);
  // The slot of the main player's character, -1 none.
  static int GetMainCharSlot();
  // Who killed `c`: its last attacker while that still exists and is not
  // `c` itself; null when nobody did (a fall, poison from the ground, a
  // trap). Only a death with a killer pays a kill.
  static Character* GetKiller(const Character& c);
};
