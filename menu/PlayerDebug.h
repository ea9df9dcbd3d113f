#pragma once
// A player's developer menu, floating around its character (only with the
// configuration's debug key on). The menu itself comes with the developer
// menu code; until then it is closed and draws nothing.
class Player;

class PlayerDebug {
 public:
  // Will draw the menu's categories around the player's character.
  void Draw(Player&) {}
  // Will run the menu's input once per frame; empty until the developer
  // menu is built.
  void Update(Player&) {}
};
