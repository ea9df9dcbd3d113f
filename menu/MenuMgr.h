#pragma once
// A player's front-end menus: which level is current. The levels, their
// transitions and drawing come with the menu framework.
#include "menu/CreateCharacter.h"

class Player;
class GraphicsDevice;
class MenuMgr {
 public:
  static constexpr int LEVEL_PRESSSTART = 0;
  static constexpr int LEVEL_NAME_CHARACTER = 16;
  static constexpr int LEVEL_REMAP_KEY = 36;

  explicit MenuMgr(Player* owner = nullptr) : p(owner) {}
  Player* p;
  // Index of the current level.
  int curLev = LEVEL_PRESSSTART;
  // The name typed on the name screen was accepted (the name screen sets
  // and clears it).
  bool nameConfirmed = false;
  // The character-creation choices (the creation level's record).
  CreateCharacter createCharacter;
  // The name screen is current and still takes typed keys.
  bool IsEnteringName() const { return curLev == LEVEL_NAME_CHARACTER && !nameConfirmed; }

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
