#pragma once
// The character shader effects that character drawing switches to (tint,
// gore, hit flash, weapon gore, glowing death, the currency silhouette) and
// the dying-boss state the drawing sets for the render passes.
//
// The effect programs come with the render-pass code; until then every
// Start... leaves the open batch as it is (the sprites draw plainly) and
// EndGore does nothing. The dying-boss state is real: drawing sets it.
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class CharEffects {
 public:
  // Bosses draw their glowing death while the dying frame is below this.
  static constexpr float DYING_BOSS_CAP_FRAME = 1.6f;

  static inline bool dyingBossMode = false;
  static inline float dyingBossVal = 0;
  // A point of the dying boss, as a fraction of the screen size.
  static inline Vector2 dyingBossCenter{};

  // Will switch the batch to "fx/veskchar" with the colour and value.
  static void StartVeskTint(float r, float g, float b, float a, float v);
  // Will switch the batch to "fx/hittint".
  static void StartHitTint(float r, float g, float b, float p);
  // Will switch the batch to "fx/gorify" (or "fx/metalgorify").
  static void StartGore(float p, int creature);
  // Will end the gore batch and begin a plain alpha batch.
  static void EndGore();
  // Will switch the batch to "fx/weapongore" for one weapon cell.
  static void StartWeaponGore(float gore, float elemGore, int elemType, Vector2 origin, int weaponType, int cell);
  // Will switch the batch to "fx/glowingdeath" for one part of a dying boss.
  static void StartGlowingDeath(int idx, Rectangle texRect, float val);
  // Will switch the batch to "fx/tint" for a dying boss's frame f.
  static void StartTint(float f);
  // Clears the dying-boss state (tests, new game).
  static void Reset();
};
