#include "shell/WorldReset.h"

#include <utility>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/ContentUnload.h"
#include "hud/MouseMgr.h"
#include "menu/LogoRender.h"
#include "player/PlayerMgr.h"
#include "render/GameRender.h"
#include "render/MapBlood.h"
#include "render/Water.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "shell/Content.h"
#include "shell/Loader.h"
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
  LogoRender::Shutdown();
  CharCapeVertexBufferDraw::Shutdown();
  CharRobeVertexBufferDraw::Shutdown();
  Textures::Reset();
  GameRender::Shutdown();
  GameRender::InitRenderEffects(nullptr, nullptr);  // the effects let go
  Sound::Reset();                                   // and the music
  Loader::Reset();
  StorageJobMgr::Reset();  // a job under way ends first; queued ones are dropped
  ConfigMgr::Reset();
  MouseMgr::Reset();
  InputMgr::Init();
  ScrollManager::Shutdown();
  MakeFresh<Content>();
  MakeFresh<Program>();
  BootUnload::ContentFloor();
}

}  // namespace WorldReset
