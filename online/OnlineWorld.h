#pragma once
// The online/ part of the world (the boards' findings: bottles, ghosts, bodies, visits): a new game or a load
// puts every member back to its default. The world/ folder holds it.
//
// The online service itself (its store, its request state, its refresh
// thread) is the running program's, not the world's: SteamServiceProgram.
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/PropCharMgr.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldEventsMgr.h"
#include "online/WorldValuesMgr.h"

struct OnlineWorld {
  BottleMessageMgrState bottles;
  CharSequenceMgrState replays;
  PropCharMgrState bodies;
  SteamServiceMgrState visits;
  WorldEventsMgrState events;
  WorldValuesMgrState values;
  bool operator==(const OnlineWorld&) const = default;
};
