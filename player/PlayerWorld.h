#pragma once
// The player/ part of the world (the players and their screens): a new game or a load
// puts every member back to its default. The world/ folder holds it.
#include "player/EndGameMgr.h"
#include "player/PlayerMgr.h"

struct PlayerWorld {
  PlayerMgrState players;
  EndGameMgrState endGame;
  bool operator==(const PlayerWorld&) const = default;
};
