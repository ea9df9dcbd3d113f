#pragma once
// A player's talk box: paged NPC speech and the player's dialog menus. The
// pages and their handling come with the player code.
#include "dialog/DialogMenuMgr.h"

class PlayerDialog {
 public:
  bool active = false;
  DialogMenuMgr menuMgr;
  // Current dialog tree node (-1 none; dialog -1 for a shrine menu).
  int dialogCatIdx = -1;
  int dialogCatNodeIdx = -1;
  // Speaker's pool index, -1 none.
  int npcIdx = -1;

  // Will advance the pages and the dialog menus once per frame; empty until
  // the talk box is built.
  void Update(class Player&) {}
  // Opens dialog menu level `menu` with no pages, speaker `speaker` (-1
  // none). What each level sets up when it opens (resting, the message
  // writer's icon ...) comes with the NPC services.
  void Activate(int menu, int speaker) {
    active = true;
    npcIdx = speaker;
    menuMgr.active = true;
    menuMgr.curLev = menu;
  }
};
