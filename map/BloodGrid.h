#pragma once
// Where this frame's map drawing put surfaces that can take blood: per blood
// layer, a 7 x 5 grid of screen cells. The map drawing sets it; the map blood
// pass (render/MapBlood.h) starts drops only where they can show.

struct BloodGridState {
  static constexpr int TOTAL_BLOOD_LAYERS = 2;
  static constexpr int DRAW_GRID_WIDTH = 7;
  static constexpr int DRAW_GRID_HEIGHT = 5;
  bool drawGrid[TOTAL_BLOOD_LAYERS][DRAW_GRID_WIDTH][DRAW_GRID_HEIGHT] = {};
  bool operator==(const BloodGridState&) const = default;
};

struct BloodGrid {
  static constexpr int BLOOD_LAYER_MID = 0;   // map layers 5 and 15
  static constexpr int BLOOD_LAYER_BACK = 1;  // map layers 4 and 14
  static constexpr int TOTAL_BLOOD_LAYERS = BloodGridState::TOTAL_BLOOD_LAYERS;
  static constexpr int DRAW_GRID_WIDTH = BloodGridState::DRAW_GRID_WIDTH;
  static constexpr int DRAW_GRID_HEIGHT = BloodGridState::DRAW_GRID_HEIGHT;

  // The current world's grid.
  static BloodGridState& State();
};
