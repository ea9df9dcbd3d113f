#pragma once
// The boss introduction card on screen; its state and clock are the map's
// (map/BossCard), read through this class by the frame loop and the render
// passes.
#include "map/BossCard.h"

class BossToast : public BossCard {
 public:
  // Will draw the card over the screen (comes with the card).
  static void Draw() {}
};
