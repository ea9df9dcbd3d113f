#pragma once
// The map's moving parts, built from the segments of layers 15 and 5 after
// every map read: moving platforms, rot-wood pieces, blink and rune blocks
// (which write their collision codes into the grid) and the boss candles'
// registration with the statistics.
#include <array>

#include "map/Platform.h"
#include "map/RotWood.h"
#include "platform/math/Vector.h"

class Character;
class Map;

struct MapEntityMgrState {
  static constexpr int MAX_PLATFORMS = 32;
  static constexpr int MAX_ROT_WOOD = 320;
  std::array<Platform, MAX_PLATFORMS> platform{};
  int platformCount = 0;
  std::array<RotWood, MAX_ROT_WOOD> rotWood{};
  int rotWoodCount = 0;
  bool operator==(const MapEntityMgrState&) const = default;
};

class MapEntityMgr {
 public:
  static constexpr int MAX_PLATFORMS = MapEntityMgrState::MAX_PLATFORMS;
  static constexpr int MAX_ROT_WOOD = MapEntityMgrState::MAX_ROT_WOOD;

  // The current world's platforms and rot wood.
  static MapEntityMgrState& State();

  // Clears everything and builds the platforms, rot wood, blink and rune
  // blocks and boss-candle registrations of `map` (layer 15, then 5).
  static void Init(Map& map);
  // One frame: every platform, every rot-wood piece, then the blink clock.
  static void Update(Map& map, float frameTime);
  // Draws the platforms and rot wood of layer layerIdx at `alpha` (the
  // caller has an alpha batch open).
  static void Draw(const Map& map, int layerIdx, float alpha);
  // The first platform (in slot order) on which c lands moving from pLoc
  // to v, also stored in c.platform; -1 when none.
  static int CheckPlatform(Character& c, Vector2 pLoc, Vector2 v);
  // Platform idx, or nullptr when there is no such platform.
  static Platform* GetPlatform(int idx);
  // The rot-wood piece that collision code `code` names, or nullptr when
  // the code is no rot wood or names no built piece.
  static RotWood* GetRotWood(int code);
  // The skiff c rides (only a sailing one with activeOnly), or nullptr.
  static const Platform* GetSkiff(const Character& c, bool activeOnly);
  // Starts every platform named `name`.
  static void ActivateNamed(const std::string& name);
  // No platforms and no rot wood (a fresh map).
  static void Reset();
};
