#include "shell/WorldReset.h"

#include <utility>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "map/SmashMgr.h"
#include "player/PlayerMgr.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "world/World.h"

namespace WorldReset {

namespace {

void ResetWorld(bool keepPlayerRecords) {
  // The replays outlive the world too (they are the program's): one still
  // waiting on a marker prop goes off with the prop.
  SmashMgr::Reset();
  // The players outlive the world they played in: taken out before the
  // world is made fresh and given back after it, fresh or with their records.
  PlayerMgrState players = std::move(PlayerMgr::State());
  World::Reset();
  PlayerMgr::ResetPlayers(std::move(players), keepPlayerRecords);
}

}  // namespace

void Reset() { ResetWorld(false); }

void ResetKeepingPlayers() { ResetWorld(true); }

void Unload() {
  // The world made fresh, its players with it.
  World::Reset();
  // The sound slots the fresh world filled let go of their instances before
  // the engine that made them goes with the program; the music stops first.
  Sound::Reset();
  MakeFresh<Content>();
  MakeFresh<Program>();
}

}  // namespace WorldReset
