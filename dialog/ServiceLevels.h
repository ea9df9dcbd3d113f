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
#include "dialog/ShopLevels.h"
#include "dialog/ShrineLevels.h"
#include "dialog/SmithLevels.h"
#include "dialog/TravelLevels.h"

// A level that asks "are you sure?" in a confirmation box over `parent`.
class ConfirmLevel : public ServiceLevel {
 public:
  explicit ConfirmLevel(int parent) : ServiceLevel(parent, true) { horizontalButtons = true; }
};
