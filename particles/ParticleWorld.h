#pragma once
// The particles/ part of the world (the particle lists and the hit numbers): a new game or a load
// puts every member back to its default. The world/ folder holds it.
#include "particles/HitManager.h"
#include "particles/ParticleManager.h"

struct ParticleWorld {
  ParticleManagerState particles;
  HitManagerState hits;
};
