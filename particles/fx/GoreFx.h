#pragma once
// Blood and its kin: the invisible blood arc that sweeps along a blade's
// path and sheds liquid, sparks, dust, glows or swing streaks by the
// victim's blood kind; the spurts, splashes and globs of red, demon, goo and
// metal blood; brain bits; the chained trails behind flying gibs; and the
// sprays. Red blood drawn in the subtractive pools uses cyan-ish colours
// (what is taken away leaves red). Drops leave marks on the map through
// fx::addMapBlood.
#include "particles/ParticleCatalog.h"

namespace fx {
// Blood kinds carried by a blood arc in `face`.
constexpr int BLOOD_DUST = 0;
constexpr int BLOOD_DUST_QUIET = 1;
constexpr int BLOOD_SPARKS = 2;
constexpr int BLOOD_RED = 3;
constexpr int BLOOD_HERO = 4;
constexpr int BLOOD_SWOOSH = 5;
constexpr int BLOOD_GOO = 6;
constexpr int BLOOD_METAL = 7;
constexpr int BLOOD_DEMON = 8;
constexpr int BLOOD_STONE = 9;
constexpr int BLOOD_GLOW = 10;

// Puts the behaviours of this family into the catalogue table.
void RegisterGore(ParticleCatalog::Table& table);
}  // namespace fx
