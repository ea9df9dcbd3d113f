#pragma once
// The world: every piece of state that a new game or a load puts back, in
// one value made of one member per folder of the world floor. The managers
// keep their static functions; each reaches its state through an accessor
// (defined in World.cpp) that reads the current world's member.
//
// Three kinds of state live in the game, and only one is here:
//  - the world (this value): pools, players, arenas, messages, timers;
//    reset to its members' own defaults, with no list to keep;
//  - what was loaded and stays until the program unloads it: catalogues,
//    definitions, the map's geometry, sheets, sound banks: the loaded
//    content, each floor's part of it a value of its own (base/StateKinds.h;
//    this floor's is WorldContent, all of it shell/Content.h);
//  - what belongs to the running program: the device, the configuration,
//    the online service and its thread, the input devices.
#include <memory>

#include "audio/AudioWorld.h"
#include "base/GameState.h"
#include "character/CharacterWorld.h"
#include "dialog/DialogWorld.h"
#include "hud/HudWorld.h"
#include "map/MapWorld.h"
#include "menu/MenuWorld.h"
#include "online/OnlineWorld.h"
#include "particles/ParticleWorld.h"
#include "player/PlayerWorld.h"

struct World {
  GameStateWorld game;
  CharacterWorld characters;
  MapWorld map;
  ParticleWorld particles;
  PlayerWorld players;
  HudWorld hud;
  DialogWorld dialog;
  MenuWorld menu;
  AudioWorld audio;
  OnlineWorld online;

  // The world the managers use now: the one made current by Use, or the
  // program's own, made on first use.
  static World& Current() { return current_ ? *current_ : Own(); }
  // Makes `world` current (a game's own, a test's own); null makes the
  // program's own world current again. The caller keeps `world` alive while
  // it is current.
  static void Use(World* world) { current_ = world; }
  // The world made current by Use, or null while the program's own is.
  static World* InUse() { return current_; }
  // Every member of the current world back to its default, in place (the
  // value stays where it is, so a pool is never copied through the stack).
  static void Reset();

 private:
  static World& Own();
  static inline World* current_ = nullptr;
};

// A world of one's own while this lives: made fresh, made current, and on
// leaving the world that was current before is current again. Tests and
// benchmarks hold one; so does each game.
class OwnWorld {
 public:
  OwnWorld() : world_(std::make_unique<World>()), before_(World::InUse()) { World::Use(world_.get()); }
  ~OwnWorld() { World::Use(before_); }
  OwnWorld(const OwnWorld&) = delete;
  OwnWorld& operator=(const OwnWorld&) = delete;
  World& Get() { return *world_; }

 private:
  std::unique_ptr<World> world_;
  World* before_;
};
