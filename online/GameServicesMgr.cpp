/*
 * Forwards to the world values and events: Start skips the build unless player, character slot and
 * map all exist; Update runs events before values, and does nothing without a player.
 */
#include "online/GameServicesMgr.h"

#include "base/FrameClock.h"
#include "character/CharMgr.h"
#include "map/MapMgr.h"
#include "online/WorldEventsMgr.h"
#include "online/WorldValuesMgr.h"
#include "player/PlayerMgr.h"

void GameServicesMgr::Start() {
  if (PlayerMgr::GetMainPlayer() && CharMgr::GetMainCharSlot() >= 0 && MapMgr::Content().map)
    WorldValuesMgr::InitFromMap(*MapMgr::Content().map);
}

void GameServicesMgr::Update() {
  Player* p = PlayerMgr::GetMainPlayer();
  if (!p) return;
  WorldEventsMgr::Update(FrameClock::State().realTime, *p);
  WorldValuesMgr::Update(*p);
}
