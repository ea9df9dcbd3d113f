#pragma once
#include "player/Player.h"

// The four players.
class PlayerMgr {
 public:
  static constexpr int MAX_PLAYERS = 4;
  // Null until Init created the players.
  static inline Player* player[MAX_PLAYERS] = {};
  static void Init();
  static void Reset();  // tests: removes the players
  // Each active player in slot order.
  static void Update();
  static void Draw();
  // The player at GameStateManager's main / co-op index; player 0 when that
  // index is negative (callers test the index first).
  static Player* GetMainPlayer();
  static Player* GetCoopPlayer();
  // Moves the co-op character x to the main character (regrouping).
  static void MoveCoopCharToMainChar(Character* x, Character* target);
};
