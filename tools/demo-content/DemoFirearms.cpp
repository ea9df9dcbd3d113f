// The dark cave (columns 150..199) gets a pirate with a blunderbuss, a
// cultist who throws scythes and summons a name blade, a dragon that
// breathes fire, a boulder trap set off by a stone tripwire, and a chest with
// a flintlock and lead shot for the knight. Columns used: 154 (chest), 165
// (pirate), 175 (cultist), 185 (dragon), 193 (tripwire), 198 (boulder trap);
// the cave's older spawns stand at 160, 170, 180 and 190.
#include "tools/demo-content/DemoFirearms.h"

#include <iterator>
#include <string>

#include "content/Triggers.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

using TR = Triggers;

constexpr CasterTrigs kCasters[] = {
    // Blunderbuss volleys, a rain of shot, a gas grenade.
    {"pirate", TR::TRIGGER_BLUNDER_SHOOT, TR::TRIGGER_BLUNDER_RAIN, TR::TRIGGER_GAS_BLAST, 1},
    // Four scythes, a name blade plunged at the target, void zaps.
    {"cult", TR::TRIGGER_SCYTHE_RING, TR::TRIGGER_NAMEBLADE, TR::TRIGGER_NAMEVOIDZAP, 1},
    // A long breath of fire, a short one, a burst of poison fire.
    {"dragon", TR::TRIGGER_DRAGON_FLAME, TR::TRIGGER_BLUEDRAGON_FIRE, TR::TRIGGER_POISON_FIRE, 12},
};

void Place(Map& map, const std::string& kind, float col, float groundY, int face, const std::string& script = "") {
  PlaceSpawn(map, kind, col * Map::FCELL + 32, groundY, face, script);
}

}  // namespace

const CasterTrigs* FirearmCaster(const std::string& def) {
  for (const CasterTrigs& c : kCasters)
    if (def == c.def) return &c;
  return nullptr;
}

int FirearmTrapTrigger(const std::string& def) { return def == "bouldertrap" ? TR::TRIGGER_BOULDER : -1; }

void SetFirearmKind(MonsterDef& kind) {
  if (!FirearmCaster(kind.def)) return;
  kind.ai = MonsterDef::AI_SORCEROR;
  kind.attackReach = MonsterDef::REACH_THROWN;
  kind.strongReach = MonsterDef::REACH_LUNGE;
  kind.specialAnim = "storm";
}

void PlaceCaveGunners(Map& map, float groundY) {
  Place(map, "chest", 154, groundY, 1, "flag cave_guns\ndrop flintlock\ndrop flint_shot/20");
  Place(map, "pirate", 165, groundY, 1);
  Place(map, "cult", 175, groundY, 1);
  Place(map, "dragon", 185, groundY, 1);
  // Stepping on the stone sets the boulder rolling west at whoever comes.
  Place(map, "stonetrip", 193, groundY, 1, "flag cave_boulder");
  Place(map, "bouldertrap", 198, groundY, 1, "flag cave_boulder");
}

}  // namespace demo
