#pragma once
// A player's dialog menus (NPC, shrine and inventory menus over the running
// game): which level is showing. The levels come with the NPC services.
#include "dialog/WriteMessage.h"

class DialogMenuMgr {
 public:
  static constexpr int LEVEL_VIEW_MESSAGE = 12;
  static constexpr int LEVEL_NPC_QUESTION = 14;
  static constexpr int LEVEL_HIRE = 19;
  static constexpr int LEVEL_INV_PICKER_OPTIONS = 26;

  // The menus are open.
  bool active = false;
  // Index of the current level.
  int curLev = 0;
  // Level 9, where the player writes a bottle message.
  WriteMessage writeMessage;
  // Will draw the open levels in the player's HUD at its scale; empty until
  // the menu levels are built.
  void Draw(const class Player&, float) const {}
};
