#pragma once
// Casting auras and charge glows: the aura of an elemental or blood
// incantation (and of monsters' casts and the scripted special charge), the
// aura of a prayer or a bell, which release their effect once when their
// life reaches the release time while the caster still chants, and the
// glows and sparks of spells and heavy attacks charging up.
#include "particles/ParticleCatalog.h"

class Character;
class Player;

namespace fx {
// Removes every live spell emitter of spell id `flag` laid by `owner`.
void ClearFarm(int flag, int owner);
// A prayer's heal of `c` scaled by the caster's player: the buff `buff`
// (-1 none) at the scaled `hp`, and the wound cap lowered by the scaled
// `wound` (not below 0).
void DoHeal(Character& c, const Player& player, int buff, float hp, float wound);

// Puts the behaviours of this family into the catalogue table.
void RegisterAuras(ParticleCatalog::Table& table);
}  // namespace fx
