// Other players' traces in the demo world: the "deadprop" kind, a hero body
// that only lies where it fell (its bodies wear the outfit of a player whose
// death replay was read from the boards), two body spots on the rampart by
// the new-game start, west of it (columns 47 and 49), clear of the chest,
// the lever and the NPCs east of the start, and one at the shrine terrace's
// entrance (column 84), seen by whoever steps onto it.
#include <string>
#include <vector>

#include "content/MonsterDef.h"
#include "content/SmashDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

void AddMessageKinds(std::vector<MonsterDef>& kinds) {
  MonsterDef body;
  body.name = "deadprop";
  body.def = "skin";
  body.texture = "skin";
  body.title.fill("Fallen");
  body.desc.fill("One who fell here, somewhere else.");
  body.type = MonsterDef::TYPE_NPC;
  body.flags = MonsterDef::FLAGS_FRIENDLY;
  body.hp = 1;
  body.boxWidth = 60;
  body.boxHeight = 130;
  kinds.push_back(body);
}

void PlaceMessageSpots(Map& map, float rampartY) {
  struct Spot {
    float col;
    int face;
    const char* anim;
  };
  for (const Spot& s : {Spot{47, 0, "hitlanddie"}, Spot{49, 1, "die"}, Spot{84, 0, "die"}}) {
    Seg seg;
    seg.idx = 0;
    seg.loc = Vector2(s.col * Map::FCELL + 32, rampartY - 1);
    seg.texture = "deadprop";
    seg.intFlag = s.face;
    seg.strFlag = std::string(s.anim);
    map.layer[Layer::LAYER_ENTITIES].seg.push_back(std::move(seg));
  }
}

void AddReplayMarkers(std::vector<SmashDef>& smash) {
  constexpr size_t kUrn = 3, kLastMarker = 22;
  if (smash.size() <= kUrn) return;
  const SmashDef urn = smash[kUrn];
  while (smash.size() <= kLastMarker) {
    SmashDef d = urn;
    const size_t i = smash.size();
    d.name = (i >= 8 && i <= 13) || i == kLastMarker ? "replay_marker_" + std::to_string(i) : "spare_urn";
    smash.push_back(d);
  }
}

}  // namespace demo
