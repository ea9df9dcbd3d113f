#include "shell/WorldReset.h"

#include <utility>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "player/PlayerMgr.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "world/World.h"

namespace WorldReset {

namespace {

void ResetWorld(bool keepPlayerRecords) {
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
  ResetWorld(true);
  PlayerMgr::Reset();
  // The current world's slots let go of their instances before the waves
  // they play go with the content (the world was just made fresh and filled
  // them again); with them the music and the engine go, in their order.
  Sound::Reset();
  MakeFresh<Content>();
  MakeFresh<Program>();
}

}  // namespace WorldReset
