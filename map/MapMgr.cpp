#include "map/MapMgr.h"

// Entities, triggers, sequences, pickups and streaming come with the map
// code; the animation clock arrives with the map drawing.
void MapMgr::Update() {}
void MapMgr::UpdateDelta(float) {}
