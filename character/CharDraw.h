#pragma once
// The skeletal drawing of one character. The per-character draw state that
// animation and movement touch lives here; the skeleton pass itself comes
// with the drawing code, and until then Draw draws nothing.
#include "platform/math/Vector.h"

class Character;

class CharDraw {
 public:
  Character* c = nullptr;
  // Mean screen position of the body parts drawn last frame.
  Vector2 drawCenter{};
  // Body sheet of the kind (Textures index).
  int texIdx = 0;
  // Cape and charm meshes need a redraw.
  bool updateCape = false, updateCharm = false;
  int specialCosmeticMode = 0;
  // Consumable shown in the hand, -1 none.
  int consumableIdx = -1;
  // The body has fallen apart into gibs.
  bool gibsActive = false;

  void Draw(Vector2 screenLoc, bool dyingBossMode);
};
