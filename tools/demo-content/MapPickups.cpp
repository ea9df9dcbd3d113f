// Loot in the yard: a chest on the pond's east shore, clear of the places
// of the shrine's hires, holding a few items, which fall to the ground as
// pickups when it is opened.
#include <string>

#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

void PlaceYardLoot(Map& map, float groundY) {
  constexpr float kCol = 26;
  PlaceSpawn(map, "chest", kCol * Map::FCELL + 32, groundY, 0,
             "flag yard_cache\ndrop dagger\ndrop health_shard/3\ndrop arrow/12");
}

}  // namespace demo
