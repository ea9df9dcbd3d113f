// The knight's pack: a sack beside the new-game start on the rampart whose
// items go straight into the inventory when it is used, one or more of
// every sort the inventory screen lists: weapons for either hand, shields,
// armour, a ring and a charm, a spell and an incantation, flasks and
// ammunition, materials, a key and message bottles to write in.
#include <string>

#include "tools/demo-content/DemoInternal.h"

namespace demo {

std::string KnightPackScript() {
  static const char* const kItems[] = {
      "greatsword",  "bow",          "staff",     "crossbow",      "wand_wood", "shield_wood",  "shield_tower",
      "plate_armor", "paladin_helm", "ring_hp",   "charm_lantern", "fire",      "heal",         "potion_red/3",
      "arrow/30",    "bolt/20",      "firepot/2", "white_shard/2", "key_green", "msg_bottle/3",
  };
  std::string script = "flag knight_pack";
  for (const char* item : kItems) script += std::string("\ndrop ") + item;
  return script;
}

}  // namespace demo
