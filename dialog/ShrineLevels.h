#pragma once
// The shrine's creed levels of the dialog menus: joining the shrine's creed
// at its altar, creed work at a creed's NPC (the task list, the choice of
// reward and the confirmation), cleansing corruption and forgiveness of
// sins against the creeds.
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"
#include "player/PlayerInv.h"

struct Ivrenhold;

// Joining the creed of the shrine the player stands in (from the altar's
// root menu, which it returns to).
class JoinCreedYouSure : public ServiceLevel {
 public:
  JoinCreedYouSure();
  void Init(Player* p);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  std::vector<std::u16string> lines;
};

// One task of creed work: hand in `count` of `loot` for `devotion` levels.
struct WorkItem {
  std::string loot;
  int count = 0;
  int devotion = 0;
  // The task's place among the script's task entries.
  int idx = 0;
  std::string title;
  float alpha = 0;
};

class WorkMenu : public ServiceLevel {
 public:
  WorkMenu();
  // The task entries of the store script ("item/count devotion").
  void Init(Player* p, const std::vector<std::string>& entries);
  // Hands in the selected task for the reward chosen in the reward list.
  // Refused (false) outside a shrine, or where the player is no member of
  // the shrine's creed.
  bool TurnInItem(Player* p);
  // How many of the selected task's item the task asks for, 0 none.
  int GetCost(Player* p) const;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  // The title of a task row.
  static std::string WorkTitle(const Ivrenhold* shrine, const WorkItem& item);
  // Forgets the work done for `creed`: its unlocks and its work flags.
  static void PurgeWork(Player* p, int creed);
  // The flag remembering a finished task of `creed`.
  static std::string WorkFlag(int creed, const WorkItem& item);
  // Reads a task entry; a task of count 0 when it cannot be read.
  static WorkItem ParseTask(const std::string& entry, int idx);

  std::vector<WorkItem> workItem;
  int selItem = 0;
  float scroll = 0;
  std::vector<std::string> reserveList;
};

// The reward list: the four consumables of the shrine's creed.
class WorkUpgrade : public ServiceLevel {
 public:
  static constexpr int PAGE_LIST = 0;
  static constexpr int PAGE_DETAILS = 1;
  WorkUpgrade();
  void Init(Player* p);
  // The chosen consumable with its count.
  InvLoot GetOutLoot(Player* p) const;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  int page = PAGE_LIST;
  std::vector<WorkItem> upgradeItem;
  int selItem = 0;
  float scroll = 0;
  std::vector<std::u16string> description;
  float descScroll = 0;
};

// "Turn in?": the task's item against the chosen reward.
class AcceptWork : public ServiceLevel {
 public:
  AcceptWork();
  void Init(Player* p);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  InvLoot costLoot, outLoot;
  std::vector<std::u16string> desc;
};

// Corruption cleansed for 10 Vesk a point.
class CleanseCorruption : public ServiceLevel {
 public:
  CleanseCorruption();
  void Init(Player* p, int returnSpecial);
  void Select(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  static int GetCost(const Player& p);
  int cost = 0;
  std::vector<std::u16string> lines;
};

// Sins forgiven: 10000 Vesk a creed sinned against, 1000 a creed left.
class ForgiveSin : public ServiceLevel {
 public:
  ForgiveSin();
  void Init(Player* p, int returnSpecial);
  void Select(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  static int GetCost(const Player& p);
  int cost = 0;
  std::vector<std::u16string> lines;
};

// Kept in the level table; nothing opens it.
class DesecrateYouSure : public ServiceLevel {
 public:
  DesecrateYouSure() : ServiceLevel(4, true) { horizontalButtons = true; }
};
