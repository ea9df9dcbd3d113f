#pragma once
// The drawing companion of a character for what is not a plain body
// sprite: glows of special body cells, the character's own light, the
// priest rune, candles, the bubble of protective buffs, and the restart of
// the character shader state after a drawing step changed the batch.
//
// The glows, lights, rune, candle and bubbles come with the cosmetics code;
// until then those calls draw nothing. The restart is built: a drawing step
// that switched to another blend hands the batch back through it.
#include "platform/math/Vector.h"

class Character;
class MonsterDef;
struct Part;

class CharDrawEffects {
 public:
  Character* c = nullptr;

  // Will draw the glows a body cell with a flag above 0 carries.
  void DrawGlowEffects(float alpha, Vector2 location, float scale, float rotation, int partIdx, float gore,
                       const MonsterDef* mDef, bool flip, bool dyingBossMode);
  // Will add the light a body part gives (after its overlays).
  void DrawLight(const Part& part, Vector2 location, float scale, const MonsterDef* mDef);
  // Will draw the bubble of protective buffs over part number i.
  void DrawBubbleGlows(Vector2 location, float scale, int i);
  // Will draw a rune priest's rune.
  static void DrawPriestRune(Character* c, Vector2 loc, float scale);
  // Will draw a candle flame (additive batch, handed back to the caller).
  static void DrawCandle(Vector2 location, float scale);

  // Restarts the character shader state in the open batch: a dying boss's
  // tint (bossDyingFrame above -1), else the gore effect (gore above -1),
  // else the hit flash while the owner shows one; otherwise the batch is
  // ended and a plain alpha batch begun.
  void RestartEffect(float bossDyingFrame, float gore, const MonsterDef* mDef);
  // The same without the plain-batch case.
  void RestartEffectNoEnd(float bossDyingFrame, float gore, const MonsterDef* mDef);

 private:
  bool StartEffect(float bossDyingFrame, float gore, const MonsterDef* mDef);
};
