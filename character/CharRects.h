#pragma once
// The body-part rectangles of one character: the outline of the current
// pose as up to 32 squares, one per visible body part. Giants are hit and
// pushed by them; effects that cover the body (flames, ashes, the lost
// currency wisps, the death burst) emit from them; the rest pose gives the
// character's visual height.
#include <array>

#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class CharDef;
class Character;

class CharRects {
 public:
  static constexpr int MAX_RECTS = 32;

  Character* c = nullptr;
  // The squares of the last pose computed, world pixels; `total` are valid.
  std::array<Rectangle, MAX_RECTS> rect{};
  int total = 0;
  // The character's visual height above its feet (rest pose, positive).
  float height = 0;
  // Where the last elemental blow landed, relative to the feet.
  Vector2 elementalHitRelative{};

  // Measures `height` from pose 0 of the kind's definition (end of
  // Character::Init).
  void GetHeight();
  // Recomputes the squares of the current key (blending toward the next
  // key's pose when the key asks for it). Giants, every update.
  void Update();
  // The pose-to-squares computation: `face` 1 draws the pose as authored,
  // 0 mirrored; `nextIdx` -1 means no blending.
  void Update(const CharDef& cDef, int face, float scale, int frameIdx, int nextIdx);
  // Where `o` stands inside this character's outline: -1 at its left edge,
  // 0 in the middle, +1 at the right edge; 0 when outside.
  float CheckCol(const Character& o) const;
  // Debug view of the squares (giants with the collision view on).
  void Draw() const;
  // The wisps around a carrier of a player's lost currency.
  void DrawVeskWisps();
  // One puff of dissolving-corpse particles.
  void MakeAshes();
  // One puff of buff or debuff effect `elem` over the body.
  void MakeElemental(int elem);
  // The burst sound of a dying body.
  void MakeVeskBomb();
  // The visible burst of the body into wisps.
  void MakeRealVeskBomb();

 private:
  // Recomputes the current key's pose without blending.
  void UpdateUnblended();
};
