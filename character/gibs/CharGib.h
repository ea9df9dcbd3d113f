#pragma once
// The gib pieces of one character: a strong enough blow takes the pose
// apart into up to 32 flying pieces, one per part slot. Character drawing
// skips every part whose piece exists and draws the pieces after the body.
//
// The pieces' flight, bounce and drawing come with the gib code; until then
// Init takes nothing apart (no piece exists, the gib stays inactive).
#include <array>

#include "platform/math/Vector.h"

class Character;

struct CharGibPart {
  // This part slot flies as a piece.
  bool exists = false;
};

class CharGib {
 public:
  static constexpr int MAX_PARTS = 32;
  static constexpr int TYPE_GIBBED = 0;
  static constexpr int TYPE_DECAPPED = 1;
  static constexpr int TYPE_GROUND_GIBBED = 2;
  static constexpr int TYPE_GROUND_DECAPPED = 3;

  std::array<CharGibPart, MAX_PARTS> part{};
  bool active = false;

  // Will take the character's pose apart (hit resolution calls it with the
  // push direction (+-1, 0) and the character's own ID).
  void Init(Character* c, int type, Vector2 direction, int owner);
  // Will move the pieces (every character update while active).
  void Update();
  // Will draw the pieces (after the character's parts).
  void Draw();
  // Whether part slot i flies as a piece (its body sprite is not drawn).
  bool PartExists(int i) const { return active && i >= 0 && i < MAX_PARTS && part[static_cast<size_t>(i)].exists; }
};
