#include "core/CharEffects.h"

// The effect programs come with the render passes: until then each start
// leaves the open batch as it is.
void CharEffects::StartVeskTint(float, float, float, float, float) {}
void CharEffects::StartHitTint(float, float, float, float) {}
void CharEffects::StartGore(float, int) {}
void CharEffects::EndGore() {}
void CharEffects::StartWeaponGore(float, float, int, Vector2, int, int) {}
void CharEffects::StartGlowingDeath(int, Rectangle, float) {}
void CharEffects::StartTint(float) {}

void CharEffects::Reset() {
  dyingBossMode = false;
  dyingBossVal = 0;
  dyingBossCenter = Vector2();
}
