#pragma once
// The service levels of the dialog menus that other screens fill in: shops,
// smithing and transmutation, fast travel, creed work, level-up and the
// skill tree, messages, hire and the inventory's option and drop levels.
// Each is opened by its Init (called right after the transition that shows
// it) and, until its screen is built, shows its title and hands control
// back on Cancel (see ServiceLevel).
#include <string>
#include <vector>

#include "dialog/HireLevels.h"
#include "dialog/InvLevels.h"
#include "dialog/LevelLevels.h"
#include "dialog/MessageLevels.h"
#include "dialog/ServiceLevel.h"
#include "dialog/ShrineLevels.h"
#include "dialog/TravelLevels.h"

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
class Upgrades : public ServiceLevel {
 public:
  static constexpr int MODE_TRANSMUTE = 0;
  static constexpr int MODE_UPGRADE = 1;
  Upgrades() : ServiceLevel(-1, false) {}
  void Init(Player* p, int returnSpecial, int mode);
  int mode = MODE_TRANSMUTE;
};
class AcceptUpgrade : public ConfirmLevel {
 public:
  AcceptUpgrade() : ConfirmLevel(8) {}
};
