#pragma once
// The hud/ part of the world (what the HUD shows and eases): a new game or a load
// puts every member back to its default. The world/ folder holds it.
#include "hud/HUD.h"

struct HudWorld {
  HUDState hud;
  bool operator==(const HudWorld&) const = default;
};
