// Loot in the yard: a chest west of the shrine holding a few items, which
// fall to the ground as pickups when it is opened.
#include <string>

#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

void PlaceYardLoot(Map& map, float groundY) {
  constexpr float kCol = 5;
  Seg s;
  s.idx = 0;
  s.loc = Vector2(kCol * Map::FCELL + 32, groundY - 1);
  s.texture = "chest";
  s.intFlag = 0;
  s.strFlag = std::string("flag yard_cache\ndrop dagger\ndrop health_shard/3\ndrop arrow/12");
  map.layer[Layer::LAYER_ENTITIES].seg.push_back(std::move(s));
}

}  // namespace demo
