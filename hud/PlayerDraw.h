#pragma once
// A player's HUD drawer. The HUD comes with the HUD code.

class PlayerDraw {
 public:
  // The upgrade reveal's clock (seconds, 6 down to 0).
  float upgradeFrame = 0;
};
