#pragma once
// Close-combat effects: the weapon slash, swing streaks and arrow trails,
// the elemental sparks of enchanted swings, the sword runes, the ground
// shock waves of heavy smashes and their striking columns, the floating
// damage numbers, the noose grab and the torture smash (HIT itself lives in
// MeleeParticles.h).
#include "particles/ParticleCatalog.h"

namespace fx {
// Puts the behaviours of this family into the catalogue table.
void RegisterMelee(ParticleCatalog::Table& table);
}  // namespace fx
