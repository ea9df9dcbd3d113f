#pragma once
// The flame trail of a torch held in the off hand: each draw while the torch
// burns sets the trail's head at the flame, the character update moves the
// trail's nodes and the drawing draws them. It belongs to the character's
// drawing, created on first use.
//
// The trail itself comes with the torch code; until then Set, Update and
// Draw leave nothing behind.
#include "platform/math/Vector.h"

class Character;

class CharTorch {
 public:
  explicit CharTorch(Character* owner) : c(owner) {}
  Character* c = nullptr;

  // Will put the trail's head at world point `loc` (each draw while lit).
  void Set(Vector2 loc);
  // Will move and age the trail (every character update).
  void Update();
  // Will draw the trail.
  void Draw();
};
