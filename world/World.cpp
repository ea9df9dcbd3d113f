#include "world/World.h"

#include <memory>
#include <utility>

void World::Reset() {
  World& w = Current();
  // The pools are made once: the character slots go to the fresh world.
  CharMgr::KeepPool(std::move(w.characters.pool.character));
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

// base/ (the play's part of the game state, which only the world and above read)
GameStateWorld& GameState::State() { return World::Current().game; }

// audio/

SoundSlots& Sound::State() { return World::Current().audio.sound; }

// character/
CharMgrState& CharMgr::State() { return World::Current().characters.pool; }
CharEffectsState& CharEffects::State() { return World::Current().characters.effects; }
CharGibState& CharGib::State() { return World::Current().characters.gibs; }

// dialog/

// hud/

HUDState& HUD::State() { return World::Current().hud.hud; }

// map/
MapMgrState& MapMgr::State() { return World::Current().map.mapMgr; }
IvrenholdMgr& MapMgr::Shrines() { return World::Current().map.shrines; }
BlinkPlatMgrState& BlinkPlatMgr::State() { return World::Current().map.blink; }
MapEntityMgrState& MapEntityMgr::State() { return World::Current().map.entities; }
TriggerMgrState& TriggerMgr::State() { return World::Current().map.triggers; }
PickupMgrState& PickupMgr::State() { return World::Current().map.pickups; }
SmashMgrState& SmashMgr::State() { return World::Current().map.props; }
NPCMgrState& NPCMgr::State() { return World::Current().map.npcs; }
VeskStatueMgrState& VeskStatueMgr::State() { return World::Current().map.statues; }
BossCardState& BossCard::State() { return World::Current().map.bossCard; }
BloodGridState& BloodGrid::State() { return World::Current().map.bloodGrid; }
WaterState& WaterLevel::State() { return World::Current().map.water; }

// menu/

CreditsState& Credits::State() { return World::Current().menu.credits; }

// online/

WorldValuesMgrState& WorldValuesMgr::State() { return World::Current().online.values; }

// particles/
ParticleManagerState& ParticleManager::State() { return World::Current().particles.particles; }
HitManagerState& HitManager::State() { return World::Current().particles.hits; }

// player/
PlayerMgrState& PlayerMgr::State() { return World::Current().players.players; }
EndGameMgrState& EndGameMgr::State() { return World::Current().players.endGame; }
