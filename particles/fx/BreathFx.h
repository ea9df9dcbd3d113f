#pragma once
// Fire breath, burning ground and boulders: the chained breath flames
// (dragon fire, flame jets, poison fire), their licks, the storm's wild
// fire, the burning ground of fire pots, lava and fireballs, the bomb's
// burning debris, the golem's blue flames and the boulder that rolls down
// slopes.
#include "particles/ParticleCatalog.h"

struct Particle;

namespace fx {
// Chains a breath flame to the flame in `prevSlot` of `pool` (-1: starts a
// new stream). The link keeps that record's spawn serial, so a slot freed
// and taken by another flame of the same stream kind no longer anchors it.
void LinkFlame(Particle& flame, int pool, int prevSlot);
// The flame `flame` is chained to in `pool`: the record in its linked slot
// while that slot still holds the same spawn (also once it has burnt out:
// it anchors the stream at its last place), else null.
const Particle* LinkedFlame(const Particle& flame, int pool);

// Puts the behaviours of this family into the catalogue table.
void RegisterBreath(ParticleCatalog::Table& table);
}  // namespace fx
