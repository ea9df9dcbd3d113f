#pragma once
// The menu/ part of the world (the menus' run-time state): a new game or a load
// puts every member back to its default. The world/ folder holds it.
#include "menu/Credits.h"

struct MenuWorld {
  CreditsState credits;
  bool operator==(const MenuWorld&) const = default;
};
