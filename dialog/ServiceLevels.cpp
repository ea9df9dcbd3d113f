/*
 * Gives service levels a shared way back: InitReturn stores the target and makes the back option,
 * and Select and Cancel both follow it.
 */
#include "dialog/ServiceLevels.h"

#include "content/LocStrings.h"
#include "dialog/DialogMenuMgr.h"
#include "player/Player.h"

ServiceLevel::ServiceLevel(int parent, bool confirm) : confirmBox(confirm) {
  showParent = parent;
  InitReturn(-1);
}

// Clears item, so a level with its own options must add them after this call, as BuyYouSure::Init
// does.
void ServiceLevel::InitReturn(int special) {
  returnSpecial = special;
  item.clear();
  // The back option (UI string 99, "Back").
  item.emplace_back(0, LocStrings::GetLocString(99));
  selected = 0;
}

void ServiceLevel::Cancel(Player* p) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  // The special return wins even when a parent level is set.
  if (returnSpecial > -1)
    m.DoSpecialTrans(returnSpecial);
  else if (showParent > -1)
    m.DoLevelTrans(showParent);
  else
    m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
}

void ServiceLevel::SelectedUpdate(Player*, float) {
  // The back option's text, once the string table is there.
  if (item.size() == 1 && item[0].str.empty()) item[0] = DialogMenuItem(0, LocStrings::GetLocString(99));
}

void ServiceLevel::SelectedDraw(float scale, float a, float, Player* p) {
  hijackDraw = confirmBox;
  if (confirmBox) DrawConfirmBox(p, scale, a);
}
