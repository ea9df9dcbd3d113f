#pragma once
#include "character/Character.h"

class Player;

// The 128-slot character pool.
class CharMgr {
 public:
  static constexpr int MAX_CHARS = 128;
  static inline Character* character = nullptr;  // MAX_CHARS slots once Init ran
  static inline int maxChars = 0;
  static inline bool areEnemies = false;

  // Allocates the pool once (IDs 0..127, none existing).
  static void Init();
  static void Reset();  // tests: frees the pool
  static void Update(float frameTime);
  // The existing character bound to the player, or null.
  static Character* GetPlayerCharacter(const Player* player);
};
