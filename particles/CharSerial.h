#pragma once
// Particles that keep a character's pool slot across frames (their owner, a
// victim) also keep that character's spawn serial: once the slot is reused
// by a newcomer, the particle no longer acts for or on it.
#include "character/Character.h"
#include "particles/Particle.h"
#include "particles/fx/FxKit.h"

namespace fx {

// SerialOf and SameChar (FxKit.h) tell whether a slot still holds the
// character a particle meant.

// The owner of `p` while it is still the character spawned with `serial`;
// otherwise the particle is left without an owner (-1) and null comes back.
inline Character* KeepOwner(Particle& p, int serial) {
  if (p.owner < 0) return nullptr;
  Character* o = SameChar(p.owner, serial);
  if (!o) p.owner = -1;
  return o;
}

}  // namespace fx
