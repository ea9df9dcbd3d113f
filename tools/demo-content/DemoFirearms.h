#pragma once
// The dark cave's gunners and beasts (DemoFirearms.cpp): which kinds fight
// with firearms, scythes and breath, what their casts set off, and where
// they and the boulder trap stand.
#include <string>

#include "content/MonsterDef.h"

class Map;

namespace demo {

// A kind that fights from range with three casts: its attack, its strong
// attack and its special move ("storm"); the attack's trigger fires on
// `attackKeys` keys in a row (a held breath chains its flames).
struct CasterTrigs {
  const char* def;
  int attack, strong, storm;
  int attackKeys;
};
// The caster row of a definition name, or null.
const CasterTrigs* FirearmCaster(const std::string& def);
// The trigger a trap of this definition fires when set off, or -1.
int FirearmTrapTrigger(const std::string& def);
// Gives the casters their AI and reach (after the shared defaults).
void SetFirearmKind(MonsterDef& kind);
// The cave's foes, the boulder trap with its tripwire and the chest with a
// flintlock and shot, standing on the ground at groundY.
void PlaceCaveGunners(Map& map, float groundY);

}  // namespace demo
