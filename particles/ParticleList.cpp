#include "particles/ParticleList.h"

#include "character/CharMgr.h"
#include "character/Character.h"
#include "particles/BaseParticle.h"
#include "particles/ParticleCatalog.h"

namespace {

// Particles of an owner in hit-stop age at a quarter of the frame time.
float OwnerFrameTime(const CharMgrState& pool, int owner, float frameTime) {
  if (owner < 0 || owner >= CharMgr::MAX_CHARS) return frameTime;
  const Character& c = pool.character[owner];
  return c.exists ? c.update.HitStopTime(frameTime) : frameTime;
}

}  // namespace

FreeSlots::FreeSlots(int count) : words_(static_cast<size_t>((count + 63) / 64)) {
  for (int i = 0; i < count; ++i) Mark(i, true);
}

ParticleList::ParticleList(int type, int count) : type(type), particle(static_cast<size_t>(count)) {
  // A pool past the map's size searches its slots instead.
  if (count <= FreeSlots::MAX_SLOTS) free_ = std::make_unique<FreeSlots>(count);
  for (int i = 0; i < count; ++i) {
    particle[static_cast<size_t>(i)].ID = i;
    particle[static_cast<size_t>(i)].particleType = type;
    if (free_) particle[static_cast<size_t>(i)].exists.Link(free_.get(), i);
  }
}

int ParticleList::Spawn(int slot, int t, Vector2 loc, Vector2 traj, float size, float rotation, int flags,
                        int owner) {
  Particle& p = particle[static_cast<size_t>(slot)];
  // A record starts clean: a behaviour's Init sets only what it uses, and a
  // field left over from the slot's last particle (an aux link, a face, a
  // spin) would leak into the new one.
  p.Clean();
  p.type = t;
  if (++serial_ == 0) ++serial_;  // 0 means "no record" to a link
  p.serial = serial_;
  ParticleCatalog::Get(t).Init(p, loc, traj, size, rotation, flags, owner);
  // A behaviour may decline in its Init (a damage number merged into one
  // already shown): nothing was spawned then.
  if (!p.exists) return -1;
  if (slot + 1 > totalParticles) totalParticles = slot + 1;
  return slot;
}

int ParticleList::AddParticle(int t, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) {
  if (t < 0 || t >= ParticleCatalog::TOTAL_PARTICLES) return -1;
  if (free_) {
    const int slot = free_->Lowest();
    return slot < 0 ? -1 : Spawn(slot, t, loc, traj, size, rotation, flags, owner);
  }
  const int n = static_cast<int>(particle.size());
  for (int i = 0; i < n; ++i)
    if (!particle[static_cast<size_t>(i)].exists) return Spawn(i, t, loc, traj, size, rotation, flags, owner);
  return -1;
}

int ParticleList::AddAura(int t, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) {
  if (t < 0 || t >= ParticleCatalog::TOTAL_PARTICLES) return -1;
  const int n = static_cast<int>(particle.size());
  for (int i = 0; i < n; ++i) {
    const Particle& p = particle[static_cast<size_t>(i)];
    if (!p.exists || p.type == ParticleCatalog::FIRE || p.type == ParticleCatalog::SPELL_SMOKE)
      return Spawn(i, t, loc, traj, size, rotation, flags, owner);
  }
  return -1;
}

void ParticleList::UpdateParticles(float frameTime) {
  const int m = totalParticles;
  markBeforeUpdate_ = m;
  updating_ = true;
  totalParticles = 0;
  const ParticleCatalog::Table& behaviours = ParticleCatalog::State().particle;
  const CharMgrState& pool = CharMgr::State();
  for (int i = 0; i < m; ++i) {
    Particle& p = particle[static_cast<size_t>(i)];
    if (!p.exists) continue;
    ParticleCatalog::Get(behaviours, p.type)
        .Update(p, OwnerFrameTime(pool, ParticleCatalog::GetOwnerChar(p.type, p.owner), frameTime));
    // The slot counts even when the particle freed itself this update.
    if (i + 1 > totalParticles) totalParticles = i + 1;
  }
  updating_ = false;
}

void ParticleList::Draw(const ParticleDraw& dc) {
  const ParticleCatalog::Table& behaviours = ParticleCatalog::State().particle;
  for (int i = 0; i < totalParticles; ++i) {
    Particle& p = particle[static_cast<size_t>(i)];
    if (p.exists) ParticleCatalog::Get(behaviours, p.type).Draw(p, 1.0f, dc);
  }
}

void ParticleList::Reset() {
  for (Particle& p : particle) p.exists = false;
  totalParticles = 0;
}
