#include "shell/WorldReset.h"

#include <utility>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "character/draw/CharEffects.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "map/VeskStatueMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/AppearanceCatalog.h"
#include "menu/BossToast.h"
#include "menu/ClassCatalog.h"
#include "menu/Credits.h"
#include "online/CharSequenceMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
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
  PlayerStats::Unload();
  SuppliesCatalog::Reset();
  EyeCatalog::Reset();
  SkinCatalog::Reset();
  ClassCatalog::Reset();
  BeardCatalog::Reset();
  HairCatalog::Reset();
  Credits::Reset();
  SmashMgr::Shutdown();
  ParticleCatalog::Init();
  ParticleManager::spritesTexIdx = ParticleManager::swooshesTexIdx = -1;
  MapMgr::Shutdown();
  CharCapeVertexBufferDraw::Shutdown();
  CharRobeVertexBufferDraw::Shutdown();
  // The world floor's targets and effects that the render passes' release
  // and load reach (the passes' own go with the program and the content).
  BossToast::toastTarg = nullptr;
  VeskStatueMgr::Shutdown();
  CharSequenceMgr::ReleaseTargs();
  LayerTintCatalog::Init(nullptr, nullptr);
  CharEffects::Init(nullptr);
  // The current world's slots let go of their instances before the waves
  // they play go with the content (the world was just made fresh and filled
  // them again); with them the music and the engine go, in their order.
  Sound::Reset();
  Text::Reset();
  InterfaceRender::Reset();
  MakeFresh<Content>();
  MakeFresh<Program>();
}

}  // namespace WorldReset
