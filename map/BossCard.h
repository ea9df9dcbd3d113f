#pragma once
// The boss introduction card's state, beside the arenas whose bosses it
// introduces: the camera starts it when its player enters a boss arena and
// hands it the projection while it runs, the HUD and the music wait for its
// confirmation, the render passes take its snapshot. menu/BossToast draws it.
class CamMgr;
class RenderTarget2D;

struct BossCard {
  static bool IsActive();
  static void Update();
  // True while the card holds the world still.
  static bool HoldsWorld();
  // The card's clock, 5 down to 0.
  static inline float frame = 0;
  // The card may run: confirmed once the main or co-op character stands
  // ready (the music plays the boss track only then).
  static inline bool confirmedOkay = false;
  // Starts the card for the boss character bossIdx (the camera calls it when
  // its player enters a boss arena).
  static void Set(int bossIdx, CamMgr* cam);
  // While the card is active it drives the projection.
  static void UpdateScroll(CamMgr* cam);
  // A snapshot of the scene is wanted (the render pass renders it into
  // toastTarg, a screen-sized target the render passes create, and clears
  // the flag).
  static inline bool needsTarg = false;
  static inline RenderTarget2D* toastTarg = nullptr;
  // No card running: the clock, the confirmation and the snapshot request
  // back to their start (the target belongs to the render passes).
  static void Reset() {
    frame = 0;
    confirmedOkay = false;
    needsTarg = false;
  }
};
