#pragma once
// One particle pool: a fixed array of records created once, and the
// high-water mark (one past the highest slot in use) where its loops stop.
#include <memory>
#include <vector>

#include "particles/Particle.h"
#include "platform/math/Vector.h"

struct ParticleDraw;

class ParticleList {
 public:
  // Pool sizes.
  static constexpr int TOTAL_PARTICLES = 512;
  static constexpr int TOTAL_SUBTRACTIVE_PARTICLES = 1024;
  static constexpr int TOTAL_ALPHA_PARTICLES = 512;
  static constexpr int TOTAL_ADDITIVE_PARTICLES = 1024;
  // Flag bases of gore body parts and pickup bags.
  static constexpr int BODY_PART_BASE = 2048;
  static constexpr int BAG_BASE = 4096;

  // The pool's number (0..7).
  int type = 0;
  // The records, each knowing its slot and pool; never resized after
  // construction.
  std::vector<Particle> particle;
  // One past the highest slot in use after the last update or spawn.
  int totalParticles = 0;

  ParticleList() = default;
  ParticleList(int type, int count);

  // Spawns into the lowest free slot: a clean record of `type`, then the
  // type's Init. The slot, or -1 when the pool is full or the type is not in
  // the catalogue (nothing changes then) or when the type's Init declined
  // (left the record free).
  int AddParticle(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);
  // The same, but a slot holding a FIRE or SPELL_SMOKE particle counts as
  // free and is overwritten (auras give way to nothing; fire and smoke do).
  int AddAura(int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);

  // Runs every live particle's Update once with `frameTime` (a quarter of
  // it for particles whose owner is in hit-stop) and rebuilds the mark.
  // Particles spawned into slots at or past the old mark during the pass
  // are first updated next frame.
  void UpdateParticles(float frameTime);
  // Every live particle's Draw, brightness 1, in slot order, with what the
  // pass draws with.
  void Draw(const ParticleDraw& dc);
  // Frees every slot.
  void Reset();

  // The count the crowding trim reads: during an update pass the mark as it
  // stood before the pass (the live mark is being rebuilt then), otherwise
  // the mark.
  int CrowdCount() const { return updating_ ? markBeforeUpdate_ : totalParticles; }

 private:
  int Spawn(int slot, int type, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner);

  // Which slots are free; the particles keep it up to date.
  std::unique_ptr<FreeSlots> free_;
  bool updating_ = false;
  int markBeforeUpdate_ = 0;
  // The serial of the last spawn (Particle::serial).
  unsigned serial_ = 0;
};
