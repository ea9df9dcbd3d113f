#pragma once
// Things that fly and strike: arrows and crossbow bolts that stick or
// deflect, thrown daggers and stones, thrown pots (fire, water, blood,
// poison, gas, the monsters' fire pots) and eggs, the bouncing bomb and its
// ring of blast rays, lobbed axes and shells, the burning hook, lava globs,
// the fire chasers of fire pots, poison clouds and burning body flames.
#include "particles/ParticleCatalog.h"

namespace fx {
// At most this many "blob" (poison pot) or "betus" (egg) characters hatch
// while that many are alive; the character pool must keep room for co-op
// partners and shrine visitors.
constexpr int HATCH_CAP = 10;

// Puts the behaviours of this family into the catalogue table.
void RegisterProjectiles(ParticleCatalog::Table& table);
}  // namespace fx
