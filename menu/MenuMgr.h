#pragma once
// A player's front-end menus.
class MenuMgr {
 public:
  // Every player's menus return to level 0 with a cross-fade.
  static void ResetAllToLevel0();
};
