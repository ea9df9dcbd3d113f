#pragma once
class Map;
class IvrenholdMgr;

// The map hub: the one map and its managers.
class MapMgr {
 public:
  static inline Map* map = nullptr;  // null until the world map is read
  // The shrines of the map; null until built from it.
  static inline IvrenholdMgr* ivrenholdMgr = nullptr;
  static void Update();
  // Advances the map's animation clock (menus run it without the world).
  static void UpdateDelta(float frameTime);
};
