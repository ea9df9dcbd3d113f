#pragma once
// A player's inventory. The items and the screen come with the player code.

class PlayerInv {
 public:
  // The inventory screen is open.
  bool active = false;
};
