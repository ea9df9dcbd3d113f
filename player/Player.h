#pragma once
// One of the four player slots. The full record (inventory, stats, menus,
// camera, shrines ...) is added by the player code.
#include <string>

class Player {
 public:
  explicit Player(int id) : ID(id) {}
  int ID;
  int gamepadIdx = -1;
  int dataIdx = 0;
  bool active = false;
  int vesk = 0;
  int gold = 0;
  int zoneEnter = -1;  // area of the last entered zone, -1 none
};
