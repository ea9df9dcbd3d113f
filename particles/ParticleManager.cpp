#include "particles/ParticleManager.h"

// The pools are not built yet.
void ParticleManager::Init() {}
void ParticleManager::Update() {}
