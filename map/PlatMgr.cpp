#include "map/PlatMgr.h"

#include "map/Map.h"

void Platform::UpdateCharacter(Character&, Vector2, const Map*, bool) {
  // Moves the rider with the elevator, arm, plank or skiff (the platform
  // code); no platform is ever built before that code exists.
}

int MapEntityMgr::CheckPlatform(Character&, Vector2, Vector2) {
  // The landing test against each built platform comes with the platform
  // code; with none built nothing is landed on.
  return -1;
}

Platform* MapEntityMgr::GetPlatform(int idx) {
  if (idx < 0 || idx >= platformCount || idx >= MAX_PLATFORMS) return nullptr;
  return &platform[static_cast<size_t>(idx)];
}

RotWood* MapEntityMgr::GetRotWood(int code) {
  if (code < Map::COL_ROT_WOOD_START_IDX || code >= Map::COL_ROT_WOOD_END_IDX) return nullptr;
  const int slot = code - Map::COL_ROT_WOOD_START_IDX;
  if (slot >= rotWoodCount || slot >= MAX_ROT_WOOD) return nullptr;
  return &rotWood[static_cast<size_t>(slot)];
}

void MapEntityMgr::Reset() {
  platform = {};
  platformCount = 0;
  rotWood = {};
  rotWoodCount = 0;
}
