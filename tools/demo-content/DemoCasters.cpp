// Casters and their traps on the stormy shore: a sorcerer (the "guardmage"
// kind: homing bolts, rune pillars under its foe, blades from the ground)
// and a flame-blade trap set off by a stone tripwire.
#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

namespace {

// A spawn record standing on the floor at `groundY` in cell column `col`;
// face 0 right, 1 left.
void Place(Map& map, const char* kind, int col, float groundY, int face, const char* script = "") {
  Seg s;
  s.idx = 0;
  s.loc = Vector2(static_cast<float>(col) * Map::FCELL + 32, groundY - 1);
  s.texture = kind;
  s.intFlag = face;
  s.strFlag = script;
  map.layer[Layer::LAYER_ENTITIES].seg.push_back(std::move(s));
}

}  // namespace

void PlaceShoreCasters(Map& map, float groundY) {
  // All west of the shore's soldiers (columns 230 and 240) and its
  // wisewoman (245). The trap's blades fall up to 13 columns either side of
  // a point 5 columns ahead of the jet: it faces west, away from them.
  Place(map, "stonetrip", 217, groundY, 1, "flag shore_firetrap");
  Place(map, "flamejet", 216, groundY, 1, "flag shore_firetrap");
  Place(map, "guardmage", 222, groundY, 1);
}

}  // namespace demo
