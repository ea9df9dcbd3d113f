#include "map/VeskStatueMgr.h"

// Statues are placed by the player code, which is not built yet.
void VeskStatueMgr::Update() {}
