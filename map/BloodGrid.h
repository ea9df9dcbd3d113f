#pragma once
// Where this frame's map drawing put surfaces that can take blood: per blood
// layer, a 7 x 5 grid of screen cells. The map drawing sets it; the map blood
// pass (render/MapBlood.h) starts drops only where they can show, and keeps
// the drops here, with the world.
#include <array>

#include "platform/math/Math.h"

struct BloodDrop {
  // Seconds a new drop lasts.
  static constexpr float MAX = 60.0f;
  Vector2 loc{};
  float frame = 0;  // seconds left
  bool exists = false;
  int creature = 0;
  // Drawn on the wall layer with its floor cell (layers whose walls and
  // floors are one surface).
  bool allDrops = false;
  int wallIdx = -1;   // sprite cell on walls, -1 none
  int floorIdx = -1;  // sprite cell on floors, -1 none
  float r = 0;        // rotation
  float scale = 1;
  bool operator==(const BloodDrop&) const = default;
};

struct BloodGridState {
  static constexpr int TOTAL_BLOOD_DROPS = 512;
  static constexpr int TOTAL_BLOOD_LAYERS = 2;
  static constexpr int DRAW_GRID_WIDTH = 7;
  static constexpr int DRAW_GRID_HEIGHT = 5;
  bool drawGrid[TOTAL_BLOOD_LAYERS][DRAW_GRID_WIDTH][DRAW_GRID_HEIGHT] = {};
  // The map blood's drops, none at first.
  std::array<BloodDrop, TOTAL_BLOOD_DROPS> drop{};
  bool operator==(const BloodGridState&) const = default;
};

struct BloodGrid {
  static constexpr int BLOOD_LAYER_MID = 0;   // map layers 5 and 15
  static constexpr int BLOOD_LAYER_BACK = 1;  // map layers 4 and 14
  static constexpr int TOTAL_BLOOD_LAYERS = BloodGridState::TOTAL_BLOOD_LAYERS;
  static constexpr int DRAW_GRID_WIDTH = BloodGridState::DRAW_GRID_WIDTH;
  static constexpr int DRAW_GRID_HEIGHT = BloodGridState::DRAW_GRID_HEIGHT;

  // The current world's grid and drops.
  static BloodGridState& State();
};
