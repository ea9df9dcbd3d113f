#pragma once
// The body-part rectangles of one character: the outline of the current
// pose as squares (giants, body effects) and the visual height. Computing
// the squares and the body effects comes with the rectangle code; until
// then the calls below leave the rectangles empty and the height as set.
class Character;

class CharRects {
 public:
  static constexpr int MAX_RECTS = 32;

  Character* c = nullptr;
  int total = 0;
  // The character's visual height above its feet.
  float height = 0;

  // Measures `height` from the rest pose (end of Character::Init).
  void GetHeight();
  // Recomputes the squares of the current pose (giants, every update).
  void Update();
  // One puff of dissolving-corpse particles.
  void MakeAshes();
  // One puff of buff or debuff effect `elem` over the body.
  void MakeElemental(int elem);
};
