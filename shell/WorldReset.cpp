#include "shell/WorldReset.h"

#include <utility>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/ContentUnload.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "map/BlinkPlatMgr.h"
#include "map/BossCard.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "map/PickupMgr.h"
#include "map/PlatMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "map/VeskStatueMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/Credits.h"
#include "menu/LogoRender.h"
#include "online/PropCharMgr.h"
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
#include "services/Textures.h"
#include "shell/Loader.h"
#include "world/World.h"

namespace WorldReset {

namespace {

void ResetWorld(bool keepPlayerRecords) {
  // The players outlive the world they played in: taken out before the
  // world is made fresh and given back after it, fresh or with their records.
  PlayerMgrState players = std::move(PlayerMgr::State());
  World::Reset();
  PlayerMgr::ResetPlayers(std::move(players), keepPlayerRecords);
  // The managers the world does not hold yet put their own run-time state
  // back, in the order they lean on one another, clearing nothing twice.
  TriggerMgr::Reset();
  BlinkPlatMgr::Reset();
  MapEntityMgr::Reset();
  MapMgr::Reset();
  MapBlood::Reset();
  MapBlood::ResetGrids();
  Water::Reset();
  PickupMgr::Reset();
  VeskStatueMgr::Reset();
  SmashMgr::Reset();
  NPCMgr::Reset();
  BossCard::Reset();
  ScrollManager::Reset();
  Sound::ResetSlots();
  GameState::ResetTimers();
}

}  // namespace

void Reset() { ResetWorld(false); }

void ResetKeepingPlayers() { ResetWorld(true); }

void Unload() {
  ResetWorld(true);
  PropCharMgr::Reset();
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
  Textures::Reset();
  GameRender::Shutdown();
  GameRender::InitRenderEffects(nullptr, nullptr);  // the effects let go
  Sound::Reset();                                   // and the music
  Text::Reset();
  InterfaceRender::Reset();
  Loader::Reset();
  StorageJobMgr::Reset();  // a job under way ends first; queued ones are dropped
  ConfigMgr::Reset();
  HUD::Reset();
  MouseMgr::Reset();
  InputMgr::Init();
  ScrollManager::Shutdown();
  BootUnload::ContentFloor();
}

}  // namespace WorldReset
