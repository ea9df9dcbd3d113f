#include "world/World.h"

#include <memory>

void World::Reset() {
  World& w = Current();
  std::destroy_at(&w);
  std::construct_at(&w);
}

World& World::Own() {
  static const std::unique_ptr<World> own = std::make_unique<World>();
  return *own;
}

// Each manager's accessor: its member of the current world. Kept here, one
// section per folder, so the folders never include the world they are part
// of.

// audio/

// character/
CharMgrState& CharMgr::State() { return World::Current().characters.pool; }
CharEffectsState& CharEffects::State() { return World::Current().characters.effects; }
CharGibState& CharGib::State() { return World::Current().characters.gibs; }

// dialog/

// hud/

// map/

// menu/

// online/

// particles/
ParticleManagerState& ParticleManager::State() { return World::Current().particles.particles; }
HitManagerState& HitManager::State() { return World::Current().particles.hits; }

// player/
PlayerMgrState& PlayerMgr::State() { return World::Current().players.players; }
EndGameMgrState& EndGameMgr::State() { return World::Current().players.endGame; }
