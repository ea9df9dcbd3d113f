#pragma once
// The sorcerer's effects: the homing sorcery bolt in its ten kinds and its
// trail, the rune strikes that rise under a foe, the flame-blade floor trap,
// the priest's ring trap and its emitter, the blue zap (a bolt that stands as
// a lightning column where it meets a wall), the blue nova that bursts into
// shock waves, and the cloak blades that shoot up from the ground.
#include "particles/ParticleCatalog.h"

class Character;
struct Particle;

namespace fx {
// The sorcery bolt's homing target (kept in `face`): the character it was
// aimed at while that slot still holds the same live character, else null.
// A bolt whose target is gone forgets it (`face` -1).
Character* SorceryBoltTarget(Particle& p);

// Puts the behaviours of this family into the catalogue table.
void RegisterSorcery(ParticleCatalog::Table& table);
}  // namespace fx
