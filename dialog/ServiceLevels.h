#pragma once
// The service levels of the dialog menus that other screens fill in: shops,
// smithing and transmutation, fast travel, creed work, level-up and the
// skill tree, messages, hire and the inventory's option and drop levels.
// Each is opened by its Init (called right after the transition that shows
// it) and, until its screen is built, shows its title and hands control
// back on Cancel (see ServiceLevel).
#include <string>
#include <vector>

#include "dialog/InvLevels.h"
#include "dialog/MenuSkillTree.h"
#include "dialog/ServiceLevel.h"

// A level that asks "are you sure?" in a confirmation box over `parent`.
class ConfirmLevel : public ServiceLevel {
 public:
  explicit ConfirmLevel(int parent) : ServiceLevel(parent, true) { horizontalButtons = true; }
};

class BuyYouSure : public ConfirmLevel {
 public:
  BuyYouSure() : ConfirmLevel(5) {}
};
class AcceptTransmutation : public ConfirmLevel {
 public:
  AcceptTransmutation() : ConfirmLevel(8) {}
};
class FastTravel : public ServiceLevel {
 public:
  FastTravel() : ServiceLevel(-1, false) {}
  // bell: opened by a travel bell rather than at a shrine.
  void Init(Player* p, bool bell);
  bool bell = false;
};
class Storefront : public ServiceLevel {
 public:
  Storefront() : ServiceLevel(-1, false) {}
  // Selling the player's items; returns by `returnSpecial`.
  void InitSell(Player* p, int returnSpecial);
  // Buying from the stock list (item ids).
  void InitBuy(const std::vector<std::string>& stock, int returnSpecial, Player* p);
  bool sellMode = false;
  std::vector<std::string> stock;
};
class AcceptLevel : public ConfirmLevel {
 public:
  AcceptLevel() : ConfirmLevel(6) {}
};
class Upgrades : public ServiceLevel {
 public:
  static constexpr int MODE_TRANSMUTE = 0;
  static constexpr int MODE_UPGRADE = 1;
  Upgrades() : ServiceLevel(-1, false) {}
  void Init(Player* p, int returnSpecial, int mode);
  int mode = MODE_TRANSMUTE;
};
class AcceptMessage : public ConfirmLevel {
 public:
  AcceptMessage() : ConfirmLevel(9) {}
};
class CancelMessage : public ConfirmLevel {
 public:
  CancelMessage() : ConfirmLevel(9) {}
};
class ViewMessage : public ServiceLevel {
 public:
  ViewMessage() : ServiceLevel(-1, false) {}
};
class JoinCreedYouSure : public ConfirmLevel {
 public:
  JoinCreedYouSure() : ConfirmLevel(4) {}
  void Init(Player* p);
};
class AcceptUpgrade : public ConfirmLevel {
 public:
  AcceptUpgrade() : ConfirmLevel(8) {}
};
class LevelUpYouSure : public ConfirmLevel {
 public:
  LevelUpYouSure() : ConfirmLevel(-1) {}
  void Init(Player* p);
};
class WorkMenu : public ServiceLevel {
 public:
  WorkMenu() : ServiceLevel(-1, false) {}
  // The work entries of the store script (those holding "/").
  void Init(Player* p, const std::vector<std::string>& entries);
  std::vector<std::string> entries;
};
class AcceptWork : public ConfirmLevel {
 public:
  AcceptWork() : ConfirmLevel(-1) {}
};
class HireMenu : public ServiceLevel {
 public:
  HireMenu() : ServiceLevel(-1, false) {}
  void Init(Player* p);
};
class DesecrateYouSure : public ConfirmLevel {
 public:
  DesecrateYouSure() : ConfirmLevel(4) {}
};
class AcceptGrammaticallyIncorrectMessage : public ConfirmLevel {
 public:
  AcceptGrammaticallyIncorrectMessage() : ConfirmLevel(9) {}
};
class BellTravelYouSure : public ConfirmLevel {
 public:
  BellTravelYouSure() : ConfirmLevel(-1) {}
};
class WorkUpgrade : public ServiceLevel {
 public:
  WorkUpgrade() : ServiceLevel(17, false) {}
};
class CleanseCorruption : public ConfirmLevel {
 public:
  CleanseCorruption() : ConfirmLevel(-1) {}
  void Init(Player* p, int returnSpecial);
};
class ForgiveSin : public ConfirmLevel {
 public:
  ForgiveSin() : ConfirmLevel(-1) {}
  void Init(Player* p, int returnSpecial);
};
class AcceptHireGamepad : public ConfirmLevel {
 public:
  AcceptHireGamepad() : ConfirmLevel(19) {}
};
