#include "shell/WorldReset.h"

#include <utility>

#include "audio/Sound.h"
#include "base/BootUnload.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/Credits.h"
#include "menu/LogoRender.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "render/GameRender.h"
#include "render/MapBlood.h"
#include "render/Water.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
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
  PlayerStats::Unload();
  SuppliesCatalog::Reset();
  EyeCatalog::Reset();
  SkinCatalog::Reset();
  ClassCatalog::Reset();
  BeardCatalog::Reset();
  HairCatalog::Reset();
  LogoRender::Shutdown();
  Credits::Reset();
  SmashMgr::Shutdown();
  ParticleCatalog::Init();
  ParticleManager::spritesTexIdx = ParticleManager::swooshesTexIdx = -1;
  MapMgr::Shutdown();
  CharCapeVertexBufferDraw::Shutdown();
  CharRobeVertexBufferDraw::Shutdown();
  GameRender::Shutdown();
  GameRender::InitRenderEffects(nullptr, nullptr);  // the effects let go
  Sound::Reset();                                   // and the music
  Text::Reset();
  InterfaceRender::Reset();
  Loader::Reset();
  StorageJobMgr::Reset();  // a job under way ends first; queued ones are dropped
  ConfigMgr::Reset();
  MouseMgr::Reset();
  InputMgr::Init();
  ScrollManager::Shutdown();
  MakeFresh<Content>();
  MakeFresh<Program>();
  BootUnload::BaseFloor();
}

}  // namespace WorldReset
