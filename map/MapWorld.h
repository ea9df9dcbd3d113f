#pragma once
// The map/ part of the world (the map's managers: arenas, areas, platforms, props, pickups, NPCs, shrines, weather): a
// new game or a load puts every member back to its default. The world/ folder holds it.
#include "map/BlinkPlatMgr.h"
#include "map/BloodGrid.h"
#include "map/BossCard.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "map/PickupMgr.h"
#include "map/SmashMgr.h"
#include "map/TriggerMgr.h"
#include "map/VeskStatueMgr.h"
#include "map/WaterLevel.h"
#include "player/IvrenholdMgr.h"

struct MapWorld {
  MapMgrState mapMgr;
  BlinkPlatMgrState blink;
  MapEntityMgrState entities;
  TriggerMgrState triggers;
  PickupMgrState pickups;
  SmashMgrState props;
  NPCMgrState npcs;
  VeskStatueMgrState statues;
  BossCardState bossCard;
  BloodGridState bloodGrid;
  WaterState water;
  // The map's shrines: empty until built from the map at a game's start.
  IvrenholdMgr shrines;
  bool operator==(const MapWorld&) const = default;
};
