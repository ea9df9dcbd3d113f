#pragma once
// The counters (Vesk and gold, with their gains) and the items-received
// list of one player's HUD. Main thread only; drawn by PlayerDraw.
#include <array>

#include "hud/PlayerDrawText.h"
#include "platform/math/Rectangle.h"

class Player;

class PlayerDrawPickups {
 public:
  // The counter box `box` (screen px) with the Vesk line, the gold line
  // above it and the gains over them.
  void DrawGoldAndVesk(Player& p, float scale, const Rectangle& box, bool flip);
  // The first seven entries of the pickup list.
  void DrawPickups(Player& p, float scale, bool flip);

  // The list's alpha at clock `pickupFrame` (3 s down to 0).
  static float GetPickupAlpha(float pickupFrame);
  // How far the gold gain moves right: 100 plus 10 for each of 100, 1000,
  // 10000 and 100000 that the Vesk gain exceeds.
  static float GetGoldGainShift(int veskAdd);

 private:
  hudart::CachedText plusText;
  std::array<hudart::CachedText, 7> titles;
};
