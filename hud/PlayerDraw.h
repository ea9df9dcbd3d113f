#pragma once
// A player's HUD drawer. The HUD comes with the HUD code.

class Player;

class PlayerDraw {
 public:
  // Flash clocks of the count picker's arrows (0 lower, 1 raise; 0.25 s).
  float quantityArrowFrame[2] = {0, 0};
  // Will draw the player's HUD (bars, portrait, counters, overlays); comes
  // with the player HUD code, until then nothing is drawn.
  void Draw(Player&) {}
  // Will advance the HUD's own clocks once per frame (the player's update
  // calls it); empty until the player HUD is built.
  void Update(Player&) {}
  // The upgrade reveal's clock (seconds, 6 down to 0).
  float upgradeFrame = 0;
};
