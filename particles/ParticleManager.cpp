#include "particles/ParticleManager.h"

// The pools are not built yet.
void ParticleManager::Init() {}
void ParticleManager::Update() {}

// Until the pools are built every spawn finds no room and is dropped.
int ParticleManager::AddBackSubtractiveParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
int ParticleManager::AddBackNormalParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
int ParticleManager::AddBackAdditiveParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
int ParticleManager::AddSubtractiveParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
int ParticleManager::AddNormalParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
int ParticleManager::AddAdditiveParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
int ParticleManager::AddBackRefractParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
int ParticleManager::AddRefractParticle(int, Vector2, Vector2, float, float, int, int) { return -1; }
