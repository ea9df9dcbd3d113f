#pragma once
// Death statues.
#include "platform/math/Vector.h"

struct Particle;

// A dead player's statue in the world (drawing and rising come with the
// statue code).
struct VeskStatue {
  bool exists = false;
};

class VeskStatueMgr {
 public:
  static void Update();
  // An attack particle strikes at loc: the attacking player's own statue
  // breaks and gives its currency back (comes with the statue code; until
  // then nothing is struck).
  static void DoHit(const Particle&, Vector2) {}
};
