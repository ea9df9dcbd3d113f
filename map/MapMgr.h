#pragma once
class Map;

// The map hub: the one map and its managers.
class MapMgr {
 public:
  static inline Map* map = nullptr;  // null until the world map is read
  static void Update();
  // Advances the map's animation clock (menus run it without the world).
  static void UpdateDelta(float frameTime);
};
