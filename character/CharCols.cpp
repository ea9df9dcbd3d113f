#include "character/CharCols.h"

#include "map/Map.h"
#include "map/MapMgr.h"

int CharCols::GetLayer(Vector2 loc) {
  const Map* map = MapMgr::map;
  if (!map) return 0;
  // Cells are 64 x 32 world units.
  return map->GetLayer(static_cast<int>(loc.X / Map::FCELL), static_cast<int>(loc.Y / (Map::FCELL / 2)));
}
