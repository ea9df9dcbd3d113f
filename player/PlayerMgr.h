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
};
