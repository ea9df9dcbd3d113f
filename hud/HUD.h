#pragma once
// The per-player HUD pass (fades, the player HUD hand-off, debug overlays),
// the boss health bars, the saving and storage indicators, and the queue of
// modal message boxes. Main thread only.
#include <vector>

#include "hud/ModalDialog.h"
#include "hud/Text.h"
#include "platform/math/Vector.h"

class Player;

class HUD {
 public:
  // The queued boxes, front first (empty when none).
  static inline std::vector<ModalDialog> modalDialog;

  // Clears the queue (start-up and tests).
  static void Reset();
  // Queues a box unless a queued box has the same title and the same
  // wrapped lines. Owner: a player index, -1 any player.
  static void AddModalDialog(int owner, const TextBuilder& title, const TextBuilder& text);
  // True while the front box belongs to this player or to any player.
  static bool IsDialogActive(int player);
  // Each frame from the frame loop: the front box fades and waits.
  static void UpdateModalDialog();
  // After everything else: the front box.
  static void DrawModalDialog();

  // Once per player view.
  static void Draw(Player* player);
  // The global state's overlays and the boss bars (in a begun alpha batch).
  static void DrawPostHUD();
  static void DrawBossHUD();
  // The death, victory and story screens of GameState, drawn over the HUD.
  // They are drawn with the interface atlas and the text renderer, which
  // are not built yet.
  static void DrawStateScreens() {}
  // Will draw the death screen's words at `clock` (the respawn fade shows
  // them; called outside any sprite batch); comes with the death screens,
  // until then nothing is drawn.
  static void DrawDeathWords(float) {}
  // The pulsing saving icon and the turning storage wheel, each in its own
  // alpha batch.
  static void DrawSaving(float frame, Vector2 loc, float alpha);
  static void DrawStorage(float frame, Vector2 loc);

  // The black screen's alpha of the respawn fade at clock `frame`.
  static float GetRespawnFade(float frame);
  // The black screen's alpha of the fast-travel fade (0 outside 1..3).
  static float GetFastTravelFade(float frame);
  // The saving icon's pulse at clock `frame`.
  static float GetSavingAlpha(float frame, float alpha);
};
