#pragma once
// Spell projectiles and lightning: the spell missile whose behaviour is
// chosen by its spell id (bolts, fireballs, storms, balls, rapid fire, the
// flash-fire and the fire-star, the witch laser), the seeking blood missile,
// and the pieces spells are built from: zaps and arcs, ball rays, nova
// sources, blasts and bolts, sparks, poison puffs and sprays.
#include "particles/ParticleCatalog.h"

struct Particle;

namespace fx {
// The nearest foe of the particle's owner (by |dx| + |dy| from the particle
// to the foe's chest point, below 700): chests, switches, traps and the
// dying are never chosen. When one is found the particle's velocity becomes
// the unscaled vector towards that point. -1 without an owner or a foe.
int FindTarg(Particle& p);

// Puts the behaviours of this family into the catalogue table.
void RegisterSpells(ParticleCatalog::Table& table);
}  // namespace fx
