#pragma once
// The online/ part of the world (the world values, which each game's start
// builds from the map): a new game or a load puts every member back to its
// default. The world/ folder holds it.
//
// What the boards bring and play leaves of it (the bottles, the replays and
// the points seen, the fallen bodies and their queue, the shrine visitors
// used, the world events) is kept for the whole run, and so is the online
// service itself: both are the running program's (world/WorldProgram.h).
#include "online/WorldValuesMgr.h"

struct OnlineWorld {
  WorldValuesMgrState values;
  bool operator==(const OnlineWorld&) const = default;
};
