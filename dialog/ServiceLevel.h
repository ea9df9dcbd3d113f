#pragma once
// The common shape of the service levels of the dialog menus (shops,
// smithing, travel, creed work, level-up, hire, messages, the inventory's
// option and drop levels): each is opened by whoever offers the service and
// hands control back on Cancel: to the conversation that opened it
// (returnSpecial SPECIAL_RETURN_TO_DIALOG), else to its parent level, else
// by closing the menus. A service whose screen is not built yet shows its
// title and a single "back" option, which does the same as Cancel.
#include <string>

#include "dialog/DialogMenuLevel.h"

class ServiceLevel : public DialogMenuLevel {
 public:
  // showParent: the level drawn underneath; confirm: drawn as a
  // confirmation box instead of the list panel.
  ServiceLevel(int parent, bool confirm);

  // The special transition that Cancel runs, -1: back to the parent level
  // (or closing the menus when the level has none).
  int returnSpecial = -1;
  // Drawn as a confirmation box.
  bool confirmBox = false;

  // Sets what Cancel returns to and rebuilds the back option.
  void InitReturn(int special);
  void Select(Player* p) override { Cancel(p); }
  void Cancel(Player* p) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
};
