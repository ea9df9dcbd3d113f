// The demo world's conversations beyond the old man's: a pilgrim on the
// rampart who asks a question, a merchant whose shop returns to her greeting,
// who takes a Vesk pouch for a tip and who remembers a look at her wares and
// a farewell, and the masterless warrior of the forest who hands out a dagger
// once.
#include <vector>

#include "content/DialogMgr.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

void AddTalkDialogs(std::vector<NPCDialog>& dialogs) {
  NPCDialog pilgrim;
  pilgrim.name = "wisewoman";
  DialogNode ask = DialogLine("talk", {"Pilgrim, do you walk the path of the three?"});
  ask.option = {DialogOption("I do.", "yes"), DialogOption("Not yet.", "no")};
  pilgrim.nodeList.push_back(ask);
  DialogNode yes = DialogLine("yes", {"Then walk it lightly. The shrine remembers the kind."});
  yes.postSetFlagStr = "pilgrim_walks";
  pilgrim.nodeList.push_back(yes);
  pilgrim.nodeList.push_back(DialogLine("no", {"The path waits. It always waits."}));
  dialogs.push_back(pilgrim);

  NPCDialog merchant;
  merchant.name = "catmerch";
  DialogNode greet = DialogLine("talk", {"Wares for the weary. Care to look?"});
  greet.option = {DialogOption("Show me your wares.", "shop"), DialogOption("A tip, for a pouch?|vesk1", "tip"),
                  DialogOption("Farewell.", "bye")};
  merchant.nodeList.push_back(greet);
  DialogNode shop;
  shop.name = "shop";
  shop.storeScript = {"potion_red", "firepot", "1:dagger", "pilgrim_walks|torch", "returnlevel again"};
  shop.postSetFlagStr = "catmerch_browsed";
  merchant.nodeList.push_back(shop);
  DialogNode again;
  again.name = "again";
  again.option = greet.option;
  merchant.nodeList.push_back(again);
  DialogNode tip = DialogLine("tip", {"The soldiers below fear fire. Remember that."});
  tip.postGoto = "again";
  merchant.nodeList.push_back(tip);
  DialogNode bye = DialogLine("bye", {"Come again."});
  bye.postSetFlagStr = "catmerch_farewell";
  merchant.nodeList.push_back(bye);
  dialogs.push_back(merchant);

  NPCDialog warrior;
  warrior.name = "masterless";
  DialogNode gift = DialogLine("talk", {"You walk these lands unarmed? Take this."});
  gift.precheckFlagStr[0] = "masterless_gift";
  gift.precheckFlagGoto[0] = "after";
  gift.giveScript = {"dagger"};
  gift.postSetFlagStr = "masterless_gift";
  warrior.nodeList.push_back(gift);
  warrior.nodeList.push_back(DialogLine("after", {"Keep that blade sharp."}));
  dialogs.push_back(warrior);
}

}  // namespace demo
