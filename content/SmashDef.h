#pragma once
// Breakable prop kinds: the prop's image and size and up to 32 spawn rules
// for what flies out when it breaks.
#include <array>
#include <string>

#include "platform/math/Vector.h"

// One spawn rule of a breakable prop (a plain value record).
struct SmashSpawn {
  static constexpr int TYPE_SMASHBIT = 0;
  static constexpr int TYPE_SMOKE = 1;
  static constexpr int TYPE_CANDLE = 2;
  static constexpr int TYPE_FIREPLACE = 3;
  static constexpr int TYPE_DUST = 4;
  static constexpr int TYPE_WOOD_SND = 5;
  static constexpr int TYPE_POTTERY_SND = 6;
  static constexpr int TYPE_STONE_SND = 7;
  static constexpr int TYPE_METAL_SND = 8;

  // Particle variants for `idx` of particle spawns.
  static constexpr int PARTICLE_IDX_NORMAL = 0;
  static constexpr int PARTICLE_IDX_10HP = 1;
  static constexpr int PARTICLE_IDX_20HP = 2;
  static constexpr int PARTICLE_IDX_90HP = 3;

  Vector2 loc;        // spawn point relative to the prop
  Vector2 locRange;   // random spread of the spawn point
  Vector2 traj;       // launch velocity
  Vector2 trajRange;  // random spread of the velocity
  int type = TYPE_SMASHBIT;
  int idx = 0;    // debris cell for bits, or a particle variant
  int count = 1;  // how many to spawn; at least 1
  float rotation = 0;

  bool operator==(const SmashSpawn&) const = default;
};

struct SmashDef {
  static constexpr int TOTAL_SPAWNS = 32;

  std::string name;
  int image = 0;  // the prop's cell in the breakable-prop sheet
  Vector2 size;
  int totalSpawns = 0;  // 0..32
  std::array<SmashSpawn, TOTAL_SPAWNS> spawn{};  // unused ones keep count 1

  bool operator==(const SmashDef&) const = default;
};
