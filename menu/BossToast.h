#pragma once
// The boss introduction card.
class BossToast {
 public:
  static bool IsActive();
  static void Update();
  // True while the card holds the world still.
  static bool HoldsWorld();
};
