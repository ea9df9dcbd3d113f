/*
 * Carries one melee blow: Init fills the record, and its single Update tests the hit, spends the
 * owner's charge and frees the slot.
 */
#include "particles/MeleeParticles.h"

#include "audio/Sound.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "particles/HitManager.h"
#include "particles/Particle.h"
#include "player/QuakeManager.h"

void Hit::Init(Particle& p, Vector2 loc, Vector2 traj, float, float rotation, int flags, int owner) {
  p.loc = loc;
  p.traj = traj;
  p.rotation = rotation;
  p.flags = flags;
  p.owner = owner;
  p.face = traj.X > 0 ? 1 : 0;
  // No life: the record lives exactly one update.
  BaseParticle::Init(p, loc, traj, 0, rotation, flags, owner);
}

void Hit::Update(Particle& p, float) {
  HitManager::CheckHit(p);
  if (p.owner >= 0 && p.owner < CharMgr::MAX_CHARS) {
    Character& c = CharMgr::State().character[p.owner];
    float& charge = c.script.chargeVal;
    if (charge > 0) {
      // A charge of 0.9 plays the sound and shakes at 0.45.
      if (charge > 0.8f) Sound::Play3DSound("bass", p.loc, 0);
      QuakeManager::SetQuake(charge / 2, p.loc);
      // Cleared so the owner's next blow doesn't release the same charge again.
      charge = 0;
    }
  }
  p.exists = false;
}
