#pragma once
// The common visual particles every other effect and the world use: smoke
// puffs and their kin (dust, bone dust, wisps, breath, refraction smoke),
// fire tongues, ash, the chunks of broken props and rot wood, the invisible
// dust emitters of landings and slides, shrine and holy water, cave
// trickles, candle licks, water splashes, air whooshes, the block flash and
// the small spark families. None of them strikes anything.
//
// Codes that are not characters never ride in `owner` (which names the
// character whose hit-stop slows a particle and whose particles a boss fight
// sweeps away): a chunk's material is kept in `aux`, a dust puff's emitter
// slot in `aux`, a cave trickle's layer in `face`; their owner is -1.
#include "particles/ParticleCatalog.h"
#include "platform/math/Vector.h"

namespace fx {
// Materials of a chunk (`aux`), each with its impact sound; -1 silent.
constexpr int MATERIAL_WOOD = 0;
constexpr int MATERIAL_JUNK = 1;
constexpr int MATERIAL_POT = 2;
constexpr int MATERIAL_ROCK = 3;
// The impact sound of a material, null for none.
const char* MaterialSound(int material);
// Where impact sounds go; null plays them as positional cues (tests may
// install a recorder).
inline void (*impactSound)(const char* cue, Vector2 at) = nullptr;

// Puts the behaviours of this family into the catalogue table.
void RegisterDebris(ParticleCatalog::Table& table);
}  // namespace fx
