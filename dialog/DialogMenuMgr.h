#pragma once
// A player's dialog menus (NPC, shrine and inventory menus over the running
// game): which level is showing. The levels come with the NPC services.
#include "dialog/WriteMessage.h"

class DialogMenuMgr {
 public:
  static constexpr int LEVEL_VIEW_MESSAGE = 12;
  static constexpr int LEVEL_NPC_QUESTION = 14;
  static constexpr int LEVEL_HIRE = 19;

  // The menus are open.
  bool active = false;
  // Index of the current level.
  int curLev = 0;
  // Level 9, where the player writes a bottle message.
  WriteMessage writeMessage;
};
