/*
 * Routes spawns, updates and drawing to eight particle pools, told apart by layer and blend. The
 * Add functions named for one pool pass through AddParticle, except that two aura types go to
 * AddAura. UpdateParticles runs the pools in index order; DrawBack, DrawRefract and DrawFore draw
 * them, each pool in a batch of its own that DrawInBatch opens and closes. The pools are built by
 * the state's constructor, while Init only fills the content tables.
 */
#include "particles/ParticleManager.h"

#include <cmath>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/SheetHandle.h"
#include "base/SpriteTools.h"
#include "particles/BaseParticle.h"
#include "particles/ParticleCatalog.h"
#include "platform/graphics/SpriteBatch.h"
#include "services/Textures.h"

namespace {

// Indexed by pool number, so the order must match the pool constants and kPoolBlend. No size
// exceeds FreeSlots::MAX_SLOTS (4096), so each pool gets a free-slot map and AddParticle needs no
// search through the records.
constexpr int kPoolSize[ParticleManager::TOTAL_LISTS] = {
    ParticleList::TOTAL_SUBTRACTIVE_PARTICLES,  // BACK_SUB
    ParticleList::TOTAL_ALPHA_PARTICLES,        // BACK_NORMAL
    ParticleList::TOTAL_ADDITIVE_PARTICLES,     // BACK_ADD
    ParticleList::TOTAL_SUBTRACTIVE_PARTICLES,  // FORE_SUB
    ParticleList::TOTAL_ALPHA_PARTICLES,        // FORE_NORMAL
    ParticleList::TOTAL_ADDITIVE_PARTICLES,     // FORE_ADD
    ParticleList::TOTAL_PARTICLES,              // BACK_REFRACT
    ParticleList::TOTAL_PARTICLES,              // FORE_REFRACT
};

enum class PoolBlend { Alpha, Subtractive, Additive, None };

// Same pool order as kPoolSize. FORE_REFRACT is None, so BeginPoolBatch and DrawInBatch skip it; a
// direct Draw still works, in whatever batch the caller has open.
constexpr PoolBlend kPoolBlend[ParticleManager::TOTAL_LISTS] = {
    PoolBlend::Subtractive, PoolBlend::Alpha,       PoolBlend::Additive, PoolBlend::Subtractive,
    PoolBlend::Alpha,       PoolBlend::Additive,    PoolBlend::Additive, PoolBlend::None,
};

bool ValidPool(int pool) { return pool >= 0 && pool < ParticleManager::TOTAL_LISTS; }

void EndIfOpen() {
  if (SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
}

}  // namespace

ParticleManagerState::ParticleManagerState() {
  // The list is moved in, which keeps each record's link to the free-slot map valid: the map is on
  // the heap and only its pointer changes hands. A copied LiveFlag would belong to no pool.
  for (int i = 0; i < ParticleManager::TOTAL_LISTS; ++i)
    particleList[static_cast<size_t>(i)] = ParticleList(i, kPoolSize[i]);
}

void ParticleManager::Init() {
  ParticleManagerContent& c = Content();
  auto& swooshData = c.swooshData;
  // Plain assignment, so running Init again replaces the lists and doesn't add to them.
  swooshData[0] = {{-164, -1, 2.857799f},  {-158, -49, 1.695151f}, {-134, -96, 2.042919f},
                   {-105, -128, 2.307054f}, {-63, -154, 2.587285f}, {-7, -164, 2.964884f},
                   {51, -156, 3.278659f},   {97, -125, 3.734595f},  {131, -79, 4.075881f}};
  swooshData[1] = {{-109, -59, 4.71f},     {-61, -73, 2.857799f}, {-6, -80, 3.015001f},
                   {52, -78, 3.176062f},   {95, -66, 3.413739f},  {135, -48, 3.564447f},
                   {165, -12, 4.017651f},  {163, 21, 4.772921f}};
  swooshData[2] = {{1, -4, 3.14f}, {31, 4, 3.14f}, {60, 0, 3.14f}, {102, -2, 3.14f}, {131, 5, 3.14f}};
  swooshData[3] = {{-167, -87, 1.57f}, {-169, -120, 1.57f}, {-168, -140, 1.57f}, {-145, -65, 1.57f},
                   {-117, -52, 1.57f}};
  c.spritesTexIdx = FindSheet("sprites");
  c.swooshesTexIdx = FindSheet("swooshes");
}

int ParticleManager::AddParticle(int pool, int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                 int owner) {
  if (!ValidPool(pool)) return -1;
  return State().particleList[static_cast<size_t>(pool)].AddParticle(type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddBackSubtractiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation,
                                                int flags, int owner) {
  return AddParticle(BACK_SUB, type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddBackNormalParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                           int owner) {
  return AddParticle(BACK_NORMAL, type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddBackAdditiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation,
                                             int flags, int owner) {
  // An aura may take a live slot: with slot 0 held by another type, FIRE in slot 1 and slot 2
  // free, it lands in slot 1. AddParticle on this pool would choose slot 2.
  if (type == ParticleCatalog::MAGIC_AURA || type == ParticleCatalog::HEAL_AURA)
    return State().particleList[BACK_ADD].AddAura(type, loc, traj, size, rotation, flags, owner);
  return AddParticle(BACK_ADD, type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddSubtractiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation,
                                            int flags, int owner) {
  return AddParticle(FORE_SUB, type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddNormalParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                       int owner) {
  return AddParticle(FORE_NORMAL, type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddAdditiveParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                         int owner) {
  return AddParticle(FORE_ADD, type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddBackRefractParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation,
                                            int flags, int owner) {
  return AddParticle(BACK_REFRACT, type, loc, traj, size, rotation, flags, owner);
}

int ParticleManager::AddRefractParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                                        int owner) {
  return AddParticle(FORE_REFRACT, type, loc, traj, size, rotation, flags, owner);
}

void ParticleManager::UpdateParticles() {
  if (DebugMgr::State().disableParticleUpdates) return;
  const float frameTime = FrameClock::State().frameTime;
  // Index order matters for spawns across pools: a particle put into a later pool during this loop
  // gets its first update in the same call, while one put into an earlier pool waits for the next
  // call.
  for (ParticleList& l : State().particleList) l.UpdateParticles(frameTime);
}

void ParticleManager::Draw(int pool) {
  if (ValidPool(pool)) State().particleList[static_cast<size_t>(pool)].Draw(ParticleDraw::Read());
}

// On success the new batch stays open and the caller has to close it. On an early return, a batch
// that was already open stays open.
void ParticleManager::BeginPoolBatch(int pool) {
  if (!ValidPool(pool) || !SpriteTools::State().sprite) return;
  const PoolBlend blend = kPoolBlend[pool];
  if (blend == PoolBlend::None) return;
  EndIfOpen();
  switch (blend) {
    case PoolBlend::Alpha:
      SpriteTools::BeginAlpha();
      break;
    case PoolBlend::Subtractive:
      SpriteTools::BeginSubtractive();
      break;
    default:
      SpriteTools::BeginAdditive();
      break;
  }
}

void ParticleManager::DrawInBatch(int pool) {
  // BeginPoolBatch makes the same tests but can't report that it gave up; without them here, Draw
  // would go on without a batch of the pool's blend.
  if (!ValidPool(pool) || !SpriteTools::State().sprite) return;
  const PoolBlend blend = kPoolBlend[pool];
  if (blend == PoolBlend::None) return;
  BeginPoolBatch(pool);
  Draw(pool);
  // A behaviour may switch batches while drawing; whatever it left open
  // is closed here.
  EndIfOpen();
}

// Alpha first, then subtractive, then additive, each blended over what is already there; DrawFore
// keeps the same order.
void ParticleManager::DrawBack() {
  DrawInBatch(BACK_NORMAL);
  DrawInBatch(BACK_SUB);
  DrawInBatch(BACK_ADD);
}

void ParticleManager::DrawRefract() { DrawInBatch(BACK_REFRACT); }

void ParticleManager::DrawFore() {
  DrawInBatch(FORE_NORMAL);
  DrawInBatch(FORE_SUB);
  DrawInBatch(FORE_ADD);
}

// An owner of -1 would match ownerless particles and breakable debris alike, so pass a real
// character index. The refract pools are left alone.
void ParticleManager::RemoveCharacterParticles(int owner) {
  for (int pool = BACK_SUB; pool <= FORE_ADD; ++pool) {
    ParticleList& l = State().particleList[static_cast<size_t>(pool)];
    for (int i = 0; i < l.totalParticles; ++i) {
      Particle& p = l.particle[static_cast<size_t>(i)];
      // Writing the flag also returns the slot to the pool's free map. The pool's mark stays as it
      // is until the next update rebuilds it.
      if (p.exists && ParticleCatalog::GetOwnerChar(p.type, p.owner) == owner) p.exists = false;
    }
  }
}

// The result has length 32, and the two faces give opposite vectors: at rotation 0, face 1 gives
// (-32, 0) and any other value (32, 0).
Vector2 ParticleManager::GetTrajFromFaceRot(int face, float rotation) {
  const float c = std::cos(rotation) * 32, s = std::sin(rotation) * 32;
  return face == 1 ? Vector2(-c, s) : Vector2(c, -s);
}

// A high-water mark, not a number of live particles: a single live record in slot 99 can give 100.
// An invalid pool gives 0.
int ParticleManager::CrowdCount(int pool) {
  return ValidPool(pool) ? State().particleList[static_cast<size_t>(pool)].CrowdCount() : 0;
}
