#include "character/draw/CharDrawEffects.h"

#include "base/SpriteTools.h"
#include "character/Character.h"
#include "character/draw/CharEffects.h"
#include "content/MonsterDef.h"
#include "platform/graphics/SpriteBatch.h"

// Glows, lights, the rune, candles and bubbles come with the cosmetics code.
void CharDrawEffects::DrawGlowEffects(float, Vector2, float, float, int, float, const MonsterDef*, bool, bool) {}
void CharDrawEffects::DrawLight(const Part&, Vector2, float, const MonsterDef*) {}
void CharDrawEffects::DrawBubbleGlows(Vector2, float, int) {}
void CharDrawEffects::DrawPriestRune(Character*, Vector2, float) {}
void CharDrawEffects::DrawCandle(Vector2, float) {}

bool CharDrawEffects::StartEffect(float bossDyingFrame, float gore, const MonsterDef* mDef) {
  if (bossDyingFrame > -1) {
    CharEffects::StartTint(bossDyingFrame);
    return true;
  }
  if (gore > -1) {
    CharEffects::StartGore(gore, mDef ? mDef->creature : 0);
    return true;
  }
  if (c && c->update.hitP > 0) {
    CharEffects::StartHitTint(c->update.hitR, c->update.hitG, c->update.hitB, c->update.hitP);
    return true;
  }
  return false;
}

void CharDrawEffects::RestartEffect(float bossDyingFrame, float gore, const MonsterDef* mDef) {
  if (StartEffect(bossDyingFrame, gore, mDef)) return;
  if (SpriteTools::sprite && SpriteTools::sprite->InBegin()) SpriteTools::End();
  SpriteTools::BeginAlpha();
}

void CharDrawEffects::RestartEffectNoEnd(float bossDyingFrame, float gore, const MonsterDef* mDef) {
  StartEffect(bossDyingFrame, gore, mDef);
}
