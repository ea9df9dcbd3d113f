#pragma once
// Light-like effects and dropped currency: pickup sparkles and smoke, the
// flames and smoke of casting auras, door and portal glows, the shrine halo
// and its beams, gold coins and their sparkles, the obelisk glow, the spell
// slash, the rune circle, jump glows, the desecration burst, eye glows, the
// nightmare scream, flying spell words, the fast-travel door and the upgrade
// aura.
#include "particles/ParticleCatalog.h"

namespace fx {
// A landed coin is collected by a player character whose location lies
// within these bounds of it (character minus coin, exclusive).
constexpr float GOLD_REACH_X = 50;
constexpr float GOLD_REACH_UP = 50;
constexpr float GOLD_REACH_DOWN = 150;
// How long the HUD keeps adding collected gold into one shown gain (s).
constexpr float GOLD_ADD_SHOW = 3;
// The item atlas column a rune kind shows in its circle; kinds without a
// column of their own show the common rune (column 1).
int RuneIconColumn(int kind);

// Puts the behaviours of this family into the catalogue table.
void RegisterGlows(ParticleCatalog::Table& table);
}  // namespace fx
