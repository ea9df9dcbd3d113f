#include "shell/WorldReset.h"

#include "audio/Sound.h"
#include "character/CharMgr.h"
#include "map/BlinkPlatMgr.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "map/PickupMgr.h"
#include "map/PlatMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "map/VeskStatueMgr.h"
#include "menu/BossToast.h"
#include "particles/ParticleManager.h"
#include "player/PlayerMgr.h"
#include "render/MapBlood.h"
#include "render/Water.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"

namespace WorldReset {

namespace {

void ResetWorld(bool freshPlayers) {
  ParticleManager::Reset();
  ParticleManager::indoors = false;
  // Init on an existing pool makes every slot fresh; the same for the
  // players (and with them their cameras and shake).
  if (CharMgr::character) CharMgr::Init();
  if (freshPlayers && PlayerMgr::player[0]) PlayerMgr::Init();
  for (Player* p : PlayerMgr::player)
    if (p) p->charIdx = -1;

  TriggerMgr::arena = {};
  TriggerMgr::arenaCount = 0;
  TriggerMgr::area = {};
  TriggerMgr::areaCount = 0;
  BlinkPlatMgr::Reset();
  MapEntityMgr::Reset();
  MapMgr::reserveEntities.Reset();
  MapMgr::lightningFrame = 0;
  MapMgr::lightningStrike = false;
  if (MapMgr::glowMgr) MapMgr::glowMgr->Clear();
  MapBlood::Reset();
  MapBlood::ResetGrids();
  Water::Reset();
  PickupMgr::Reset();
  VeskStatueMgr::needsVeskStatue = false;
  SmashMgr::Reset();
  NPCMgr::Init();
  BossToast::frame = 0;
  BossToast::confirmedOkay = false;
  BossToast::needsTarg = false;
  TriggerMgr::Reset();

  // The view: scroll point and zoom at their start, at the current screen
  // size (co-op players share the whole screen).
  ScrollManager::Init(nullptr, ScrollManager::totalScreenSize);

  Sound::ResetSlots();
  GameStateManager::ResetTimers();
}

}  // namespace

void Reset() { ResetWorld(true); }

void ResetKeepingPlayers() { ResetWorld(false); }

}  // namespace WorldReset
