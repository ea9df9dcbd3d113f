#pragma once
// The map's moving parts as the rest of the game meets them: platforms,
// rot wood and their manager.
#include "map/MapEntityMgr.h"
