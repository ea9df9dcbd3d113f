// A ledge in the sky over the cave (cells 150..170, rows 300..330, an
// outdoor area of its own) where character looks are shown: the hanged
// drifter sways over it with its rope swinging, and a pilgrim in the
// cleric's robe stands on it. Start the sandbox there with
// --at 10200 10300.
#include <string>

#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"

namespace demo {
namespace {

constexpr int kLeft = 150, kRight = 170, kTop = 300, kBottom = 330;
constexpr int kFloor = 326;  // top row of the ledge

float X(float col) { return col * Map::FCELL; }
float Yr(float row) { return row * Map::FCELL / 2; }

void Spawn(Map& m, const std::string& kind, float col, float y, int face) { PlaceSpawn(m, kind, X(col) + 32, y, face); }

}  // namespace

void PlaceLooksProps(Map& m) {
  MakeLedge(m, {kLeft, kRight, kTop, kBottom, kFloor}, Map::LAYER_OUTSIDE);
  const float floor = Yr(kFloor) - 1;
  // The drifter hovers well over the ledge, its rope hanging free.
  Spawn(m, "hanged_drifter", 157, floor - 260, 1);
  Spawn(m, "pilgrim", 163, floor, 1);
}

}  // namespace demo
