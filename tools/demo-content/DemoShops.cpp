// The demo world's trades, served at the yard's shrine (its merchant and
// smith are hired by the shrine's own line in Map.cpp) and, for a new
// game's first steps, by three traders on the rampart east of the pilgrim
// (between the merlons, the last by the east wall): the merchant buys and
// sells goods of several kinds, the smith raises weapons and armour with
// white materials and Vesk, the alchemist turns a few items into others by
// the recipes set here. No shrine's own line hires the alchemist, since a
// hire's coin toss at load would shift every scripted run after it; she
// stands on the rampart as the trader and the smith do, and hands over a
// statue that hires one at a shrine. The smiths and the alchemist each
// hand over what a first try takes.
#include <string>
#include <utility>
#include <vector>

#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

namespace {

// A greeting that offers `options` and gives `gifts` the first time
// (remembered by `flag`), and the same offer again without gifts.
void AddService(std::vector<NPCDialog>& dialogs, const std::string& name, const std::string& hello,
                const std::vector<NodeOption>& options, const std::vector<std::string>& gifts,
                const std::vector<DialogNode>& services) {
  NPCDialog d;
  d.name = name;
  const std::string flag = name + "_gifts";
  DialogNode greet = DialogLine("talk", {hello});
  greet.precheckFlagStr[0] = flag;
  greet.precheckFlagGoto[0] = "again";
  greet.option = options;
  greet.giveScript = gifts;
  greet.postSetFlagStr = flag;
  d.nodeList.push_back(greet);
  DialogNode again = DialogLine("again", {"Anything else?"});
  again.option = options;
  d.nodeList.push_back(again);
  for (const DialogNode& s : services) d.nodeList.push_back(s);
  d.nodeList.push_back(DialogLine("bye", {"Safe roads."}));
  dialogs.push_back(d);
}

DialogNode Store(const std::string& name, std::vector<std::string> script) {
  DialogNode n;
  n.name = name;
  script.push_back("returnlevel again");
  n.storeScript = std::move(script);
  return n;
}

}  // namespace

void AddShopDialogs(std::vector<NPCDialog>& dialogs) {
  // The yard's merchant and the rampart's trader ("shellshop") sell the same
  // goods; the yard's smith and the rampart's ("oldgreg") work alike.
  for (const char* merchant : {"merchant", "shellshop"})
    AddService(dialogs, merchant, "Coin for goods, goods for coin.",
               {DialogOption("Show me your wares.", "buy"), DialogOption("I have things to sell.", "sell"),
                DialogOption("Farewell.", "bye")},
               {},
               {Store("buy", {"potion_red", "firepot", "arrow", "shortsword", "shield_wood", "stag_gloves", "ring_vesk",
                              "missile", "buff_dark"}),
                Store("sell", {"sell"})});
  for (const char* smith : {"smith", "oldgreg"})
    AddService(dialogs, smith, "Steel grows keener with every shard. Here, a start.",
               {DialogOption("Improve my gear.", "upgrade"), DialogOption("Farewell.", "bye")},
               {"white_shard", "white_flame", "vesk2"}, {Store("upgrade", {"upgrade"})});
  // A shrine's alchemist and the rampart's ("treelady") work alike; the
  // rampart's also hands over an alchemist's statue, which hires one at the
  // altar of a shrine whose oath the hero has taken.
  const std::vector<NodeOption> transmute = {DialogOption("Transmute something.", "transmute"),
                                             DialogOption("Farewell.", "bye")};
  for (const char* alchemist : {"chemist", "treelady"}) {
    std::vector<std::string> gifts = {"red_shard", "amber_flame", "vesk2"};
    if (std::string(alchemist) == "treelady") gifts.push_back("statue_alchemist");
    AddService(dialogs, alchemist, "One thing may become another. Take these to begin.", transmute, gifts,
               {Store("transmute", {"transmute"})});
  }
}

void PlaceRampartTraders(Map& map, float rampartY) {
  for (const auto& [kind, col] :
       {std::pair<const char*, float>{"shellshop", 72.5f}, {"oldgreg", 76.5f}, {"treelady", 79.5f}})
    PlaceSpawn(map, kind, col * Map::FCELL + 32, rampartY, 0, "npcstyle 1");
}

void SetDemoRecipe(LootDef& d) {
  // What a result asks: a red shard or two, one amber idol, and Vesk (the
  // shortsword what the alchemist's bundle holds).
  struct Recipe {
    const char* result;
    int count;
    int cost;
  };
  static constexpr Recipe kRecipes[] = {{"shortsword", 1, 250}, {"mace_flanged", 2, 500}, {"stag_armor", 1, 400}};
  for (const Recipe& r : kRecipes)
    if (d.name == r.result && !d.upgradePath.empty())
      d.upgradePath[0] = UpgradePath{"red_shard", r.count, "amber_flame", r.cost};
}

}  // namespace demo
