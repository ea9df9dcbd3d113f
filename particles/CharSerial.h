#pragma once
// Particles that keep a character's pool slot across frames (their owner, a
// victim) also keep that character's spawn serial: once the slot is reused
// by a newcomer, the particle no longer acts for or on it.
#include "character/Character.h"
#include "particles/Particle.h"
#include "particles/fx/FxKit.h"

namespace fx {

// The spawn serial of the live character in slot idx; -1 for none.
inline int SerialOf(int idx) {
  const Character* c = LiveChar(idx);
  return c ? c->spawnSerial : -1;
}

// The live character in slot idx while it is still the one spawned with
// `serial`; null once it is gone or its slot holds another.
inline Character* SameChar(int idx, int serial) {
  Character* c = LiveChar(idx);
  return c && c->spawnSerial == serial ? c : nullptr;
}

// The owner of `p` while it is still the character spawned with `serial`;
// otherwise the particle is left without an owner (-1) and null comes back.
inline Character* KeepOwner(Particle& p, int serial) {
  if (p.owner < 0) return nullptr;
  Character* o = SameChar(p.owner, serial);
  if (!o) p.owner = -1;
  return o;
}

}  // namespace fx
