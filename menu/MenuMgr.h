#pragma once
// A player's front-end menus.
class Player;
class GraphicsDevice;
class MenuMgr {
 public:
  // Will draw player p's menus (comes with the menu framework).
  static void Draw(Player*) {}
  // Will render the character-creation preview while p's menus show
  // creation (level 3 or one of its children; comes with the menus).
  static void PrepareCreateCharacter(Player*, GraphicsDevice*) {}
  // Will draw the version text of the front end (comes with the menus).
  static void DrawVersion() {}
  // Every player's menus return to level 0 with a cross-fade.
  static void ResetAllToLevel0();
};
