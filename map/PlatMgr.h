#pragma once
// Moving platforms and rot wood as the characters meet them: the landing
// test, carrying a rider, and the rot-wood pieces a character stands on
// (a piece's cell holds collision code 100 + its slot). Building them from
// the map, moving the platforms and crumbling the wood come with the
// platform code; until then the map has neither platforms nor rot wood and
// every query answers "none".
#include <array>

#include "platform/math/Vector.h"

class Character;
class Map;

struct RotWood {
  static constexpr int PHASE_INTACT = 0;
  static constexpr int PHASE_SHAKY = 1;
  static constexpr int PHASE_DESTROYED = 2;
  // Seconds a grounded character keeps a piece counting after it stepped on it.
  static constexpr float STANDING_TIME = 0.925f;

  int ID = 0;
  Vector2 loc{};
  int x = 0, y = 0, layerIdx = 0;
  int phase = PHASE_INTACT;
  float progFrame = 0;
  float standingFrame = 0;
};

// One moving platform (elevator, spin arm, wheel plank or skiff).
class Platform {
 public:
  static constexpr int TYPE_VERTICAL = 0;
  static constexpr int TYPE_HORIZONTAL = 1;
  static constexpr int TYPE_SPIN = 2;
  static constexpr int TYPE_WHEEL = 3;
  static constexpr int TYPE_SKIFF_LEFT = 4;
  static constexpr int TYPE_SKIFF_RIGHT = 5;

  int ID = 0;
  int type = TYPE_VERTICAL;

  // Carries rider c (moving from pLoc) along with the platform; a rider
  // that leaves it gets `platform` -1. drawOnly places it without letting
  // it go (used before drawing).
  void UpdateCharacter(Character& c, Vector2 pLoc, const Map* map, bool drawOnly);
};

class MapEntityMgr {
 public:
  static constexpr int MAX_PLATFORMS = 32;
  static constexpr int MAX_ROT_WOOD = 320;

  static inline std::array<Platform, MAX_PLATFORMS> platform{};
  static inline int platformCount = 0;
  static inline std::array<RotWood, MAX_ROT_WOOD> rotWood{};
  static inline int rotWoodCount = 0;

  // The first platform (in slot order) on which c lands moving from pLoc
  // to v, also stored in c.platform; -1 when none.
  static int CheckPlatform(Character& c, Vector2 pLoc, Vector2 v);
  // Platform idx, or nullptr when there is no such platform.
  static Platform* GetPlatform(int idx);
  // The rot-wood piece that collision code `code` names, or nullptr when
  // the code is no rot wood or names no built piece.
  static RotWood* GetRotWood(int code);
  // No platforms and no rot wood (a fresh map, tests).
  static void Reset();
};
