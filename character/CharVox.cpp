/*
 * Turns a voice cue into a 3D sound at the character. Each public cue looks up the character's
 * kind, hands that kind's sound to Play and returns whether it sounded; without a character or
 * kind it returns false. Play and Update share one throttle timer, so one cue holds back all the
 * others.
 */
#include "character/CharVox.h"

#include "audio/Sound.h"
#include "character/Character.h"
#include "content/MonsterDef.h"

void CharVox::Update(float frameTime) {
  if (frame > 0) frame -= frameTime;
}

bool CharVox::Play(std::string_view cue) {
  if (frame > 0 || cue.empty()) return false;
  Sound::Play3DVox(cue, c->loc, 0);
  frame = THROTTLE;
  return true;
}

namespace {
const MonsterDef* KindOf(const Character* c) { return c ? c->GetDef() : nullptr; }
}  // namespace

bool CharVox::Jab() { const MonsterDef* d = KindOf(c); return d && Play(d->jabSnd); }
bool CharVox::Fierce() { const MonsterDef* d = KindOf(c); return d && Play(d->fierceSnd); }
bool CharVox::Hit() { const MonsterDef* d = KindOf(c); return d && Play(d->hitSnd); }
bool CharVox::Growl() { const MonsterDef* d = KindOf(c); return d && Play(d->growlSnd); }
bool CharVox::Die() { const MonsterDef* d = KindOf(c); return d && Play(d->dieSnd); }
bool CharVox::Scream() { const MonsterDef* d = KindOf(c); return d && Play(d->screamSnd); }
bool CharVox::Laugh() { const MonsterDef* d = KindOf(c); return d && Play(d->laughSnd); }
