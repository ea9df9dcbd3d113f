#pragma once
#include "platform/math/Vector.h"

class Player;

// The per-player HUD pass, the post-HUD overlays, the storage indicators and
// the modal message queue.
class HUD {
 public:
  static void UpdateModalDialog();
  static void DrawModalDialog();
  static void Draw(Player* player);
  static void DrawPostHUD();
  static void DrawSaving(float frame, Vector2 loc, float alpha);
  static void DrawStorage(float frame, Vector2 loc);
  // True while a modal box is open for the player (-1: for anyone).
  static bool IsDialogActive(int player);
};
