#pragma once
// The drawing companion of a character for what is not a plain body
// sprite: glows of special body cells, the character's own light, the
// priest rune, candles, the bubble of protective buffs, and the restart of
// the character shader state after a drawing step changed the batch.
//
// A drawing step that switches to another blend hands the batch back
// through the restart.
#include "platform/math/Vector.h"

class Character;
class MonsterDef;
struct Part;

class CharDrawEffects {
 public:
  Character* c = nullptr;

  // The glows a body cell with a flag above 0 carries (additive or
  // subtractive batches, then the shader state restarted).
  void DrawGlowEffects(float alpha, Vector2 location, float scale, float rotation, int partIdx, float gore,
                       const MonsterDef* mDef, bool flip, bool dyingBossMode);
  // The light a player's body part gives (after its overlays).
  void DrawLight(const Part& part, Vector2 location, float scale, const MonsterDef* mDef);
  // The bubble of protective buffs over part number i.
  void DrawBubbleGlows(Vector2 location, float scale, int i);
  // A rune priest's rune.
  static void DrawPriestRune(Character* c, Vector2 loc, float scale);
  // A candle flame into the caller's batch, with its glows.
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
