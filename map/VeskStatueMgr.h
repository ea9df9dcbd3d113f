#pragma once
// Death statues.
#include "platform/math/Vector.h"

struct Particle;
class GraphicsDevice;
class ContentManager;

// A dead player's statue in the world (drawing and rising come with the
// statue code).
struct VeskStatue {
  bool exists = false;
  // The currency the statue holds.
  int vesk = 0;
};

class VeskStatueMgr {
 public:
  static void Update();
  // A statue image waits to be rendered (set by the statue code).
  static inline bool needsVeskStatue = false;
  // Will render the pending statue images (comes with the statue code).
  static void ProcessVeskStatues(GraphicsDevice*) {}
  // Will load the statue effect and targets (start-up loader; comes with
  // the statue code).
  static void Init(ContentManager*, GraphicsDevice*) {}
  // Will draw the statues, in batches of its own, just before the scene's
  // alpha pass of the characters (comes with the statue code).
  static void Draw() {}
  // An attack particle strikes at loc: the attacking player's own statue
  // breaks and gives its currency back (comes with the statue code; until
  // then nothing is struck).
  static void DoHit(const Particle&, Vector2) {}
};
