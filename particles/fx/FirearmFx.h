#pragma once
// Firearms, scythes and summoned blades: the blunderbuss and flintlock
// shots with their muzzle flashes, pellets and sparks, the shot rain, the gas
// blast, the four scythes that circle and then fly at the target, the name
// blade that plunges into the ground, and the void field with its homing
// zaps. A scythe's owner and a zap's target are kept by slot and checked
// again each time they are used.
#include "particles/ParticleCatalog.h"

namespace fx {
// Puts the behaviours of this family into the catalogue table.
void RegisterFirearms(ParticleCatalog::Table& table);
}  // namespace fx
