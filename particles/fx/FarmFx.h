#pragma once
// Spell emitters left by released incantations that go on casting by
// themselves: storms, orbiters, the satellite, the turret, the ghost wing,
// holy orbiters, stars, the hover blade, the star fall and the holy cone.
// An emitter whose caster is gone, or whose caster's slot now holds another
// character, ends at once.
#include "particles/ParticleCatalog.h"

namespace fx {
// The nearest live foe of the caster in slot `caster` (|dx| + |dy| between
// their locations) that is aggroed or a player's, and not a chest, switch,
// tripwire or trap; -1 when there is none nearer than `maxDist`.
int GetCloseTarg(float maxDist, int caster);

// Puts the behaviours of this family into the catalogue table.
void RegisterFarms(ParticleCatalog::Table& table);
}  // namespace fx
