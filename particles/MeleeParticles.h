#pragma once
// Behaviours that carry and show close combat.
#include "particles/BaseParticle.h"

// HIT: the carrier of one melee blow (frame triggers put it in FORE_NORMAL,
// keyframe scripts in FORE_ADD), `flags` = the attack id. It is resolved by
// its only update and never drawn.
class Hit : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override;
  // Resolves the blow once; an owner releasing a charged attack gets its
  // charge spent: the "bass" sound above 0.8, a quake of half the charge.
  // Then the record dies.
  void Update(Particle& p, float frameTime) override;
};
