// The cosmetic emitters of the trigger pass. They are paced by the owner's
// trigger clock: an emitter fires only on a pass whose clock advance
// crossed a 1/60 s step, so the effect does not depend on the frame rate.
#include <cmath>

#include "character/CharTrigs.h"
#include "character/Character.h"
#include "particles/ParticleManager.h"

namespace {

bool CrossedStep(float pDelta, float trigDelta) {
  return std::floor(pDelta * 60) != std::floor(trigDelta * 60);
}

}  // namespace

// The dust and step sound of a landing come with the trigger effect
// catalogue.
void CharTrigEffects::MakeStep(Character*) {}

int CharTrigEffects::AddTrigParticle(Character* c, float pDelta, int pool, int type, Vector2 loc, Vector2 traj,
                                     float size) {
  if (!c || !CrossedStep(pDelta, c->trigs.trigDelta)) return -1;
  return ParticleManager::AddParticle(pool, type, loc, traj, size, 0, 0, c->ID);
}

// The smoke, glow and weapon-element emitters come with the trigger effect
// catalogue; until then they emit nothing.
void CharTrigEffects::UpdateDreadHelm(Character*, float, const TrigPoint&) {}
void CharTrigEffects::UpdateGlow(Character*, float, const TrigPoint&) {}
void CharTrigEffects::UpdateWraithSmoke(Character*, float, const TrigPoint&) {}
void CharTrigEffects::UpdateMagicBuff(Character*, float, const TrigPoint&, int) {}

// The handlers of the trigger ids that are not attacks of the wielder come
// with the trigger effect catalogue; until then those ids do nothing.
void CharTrigEffects::FireTrigger(Character*, const TrigPoint&, bool) {}
