#pragma once
// What the world benchmarks on a built-in world share: the character tests'
// kinds, items and definitions installed with a map of the given size,
// the player and character pools, play state, and player 0 active as the
// main player (no co-op); and the way back.
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "map/Map.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "shell/WorldReset.h"
#include "tests/character/CharWorld.h"

namespace benchworld {

inline void Start(chartest::TestWorld& world, int cols, int rows) {
  chartest::StartPlaying();
  FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60.0f;
  world.Install();
  world.map->AllocGrid(cols, rows);
  PlayerMgr::Init();
  GameState::Program().mainPlayerIdx = 0;
  GameState::Program().coopPlayerIdx = -1;
  PlayerMgr::State().player[0]->active = true;
}

inline void Stop() { WorldReset::Unload(); }

}  // namespace benchworld
