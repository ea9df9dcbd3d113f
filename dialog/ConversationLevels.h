#pragma once
// The three dialog levels that belong to conversations and shrines: the
// option list of a conversation node (NPCQuestion), the shrine root menu
// (IconMain) and the offering grid (IconOffer).
#include <string>
#include <vector>

#include "dialog/DialogMenuLevel.h"
#include "player/PlayerInv.h"

class LootDef;
struct NodeOption;

// Level 14: a node's options as a list panel; an option must be chosen
// (Cancel does nothing).
class NPCQuestion : public DialogMenuLevel {
 public:
  // Option i of the node becomes item i; the English texts are kept to match
  // the choice by.
  void Init(const std::string& title, const std::vector<NodeOption>& options, Player* p);
  void Select(Player* p) override;
  // Each option's English text, with any "|" and item id.
  std::vector<std::string> itemEnglish;
};

// Level 4: the shrine root menu, laid out by the player's standing in the
// shrine's creed.
class IconMain : public DialogMenuLevel {
 public:
  static constexpr int APOS_LEVEL_UP = 0, APOS_SKILL_TREE = 1, APOS_DONE = 2;
  static constexpr int LONG_TAKE_OATH = 0, LONG_LEVEL_UP = 1, LONG_SKILL_TREE = 2, LONG_DONE = 3;
  static constexpr int LEVEL_UP = 0, SKILL_TREE = 1, STATUE_STUFF = 2, DONE = 3;
  // The level at which no more levels are bought.
  static constexpr int MAX_LEVEL = 549;

  static constexpr int LAYOUT_MEMBER = 0, LAYOUT_APOSTATE = 1, LAYOUT_LONG = 2;
  int layout = LAYOUT_MEMBER;

  void Init(Player* p);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
};

// Level 0: the grid of offering items the player may give a shrine.
class IconOffer : public DialogMenuLevel {
 public:
  IconOffer() {
    hijackDraw = true;
    hijackUpdate = true;
  }
  // The merchant type an offering item of these flags hires, 0 none.
  static int GetMerchantType(int flags);

  // Collects the player's offering items in inventory order.
  void Init(int returnLevel, Player* p);
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  // The listed offerings: their definitions and instances with the held
  // counts.
  std::vector<const LootDef*> lootDef;
  std::vector<InvLoot> invLoot;
  std::vector<float> itemAlpha;
  float scroll = 0;
  int selItem = 0;
  int returnLevel = 4;

 private:
  void Offer(Player* p);
};
