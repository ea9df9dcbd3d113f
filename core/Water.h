#pragma once
// Water surfaces and map blood decals (render passes).
class Water {
 public:
  static void Update();
};
class MapBlood {
 public:
  static constexpr int BLOOD_LAYER_MID = 0;   // map layers 5 and 15
  static constexpr int BLOOD_LAYER_BACK = 1;  // map layers 4 and 14
  static constexpr int TOTAL_BLOOD_LAYERS = 2;
  static constexpr int DRAW_GRID_WIDTH = 7;
  static constexpr int DRAW_GRID_HEIGHT = 5;
  // Per blood layer, the screen cells (7 x 5) where this frame's map drawing
  // put a surface that can take blood; set by the map drawing.
  static inline bool drawGrid[TOTAL_BLOOD_LAYERS][DRAW_GRID_WIDTH][DRAW_GRID_HEIGHT] = {};
  static void Update();
};
