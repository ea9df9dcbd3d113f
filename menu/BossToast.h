#pragma once
// The boss introduction card on screen; its state and clock are the map's
// (map/BossCard), read through this class by the frame loop and the render
// passes. Drawn over the game picture once the snapshot is taken: the
// snapshot burnt to parchment with the boss's title, the logo's rings and
// the wisps while the world holds still, fading out as the camera returns.
#include "map/BossCard.h"
#include "platform/math/Vector.h"

class Effect;

class BossToast : public BossCard {
 public:
  // Particle sprite cells of the wisps: FIRST_WISP_CELL + (i mod 9).
  static constexpr int FIRST_WISP_CELL = 41;
  static constexpr float WISP_SCALE = 1.5f;

  // Draws the card over the current target. `sceneEffect` is the scene's
  // grading effect ("fx/main"), set here to the burnt parchment look for the
  // snapshot and left for the next frame's grading to set again; null draws
  // the snapshot plain.
  static void Draw(Effect* sceneEffect);

  // The parchment look of the scene effect (exposed for tests): tints,
  // brightness, burn, gamma, the parchment as second texture.
  static void SetParchmentLook(Effect* sceneEffect);
  // The glow of the card's middle stretch at clock f, without its flicker.
  static float Glow(float f);
  // Screen position and alpha of wisp i's copy in quadrant q (0..3: x and y
  // mirrored by its bits) on a screen of size `screen` at clock f; alpha 0
  // or less is not drawn.
  static Vector2 WispLoc(int i, int q, Vector2 screen, float f);
  static float WispAlpha(int i, Vector2 screen, float f);
};
