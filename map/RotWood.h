#pragma once
// A rot-wood floor piece: a one-way floor cell (collision code 100 + its
// slot) that shakes while stood on, breaks after a second of standing, takes
// its neighbours with it 0.1 s apart, and grows back after 10 s. Stepping
// off before that second is up saves it: it shakes a little longer and
// settles.
#include "platform/math/Vector.h"

class Map;

struct RotWood {
  static constexpr int PHASE_INTACT = 0;
  static constexpr int PHASE_SHAKY = 1;
  static constexpr int PHASE_DESTROYED = 2;
  // Seconds a piece keeps shaking after the last frame it was stood on.
  static constexpr float STANDING_TIME = 0.925f;
  // Seconds of standing before a piece breaks, and before a broken one is back.
  static constexpr float BREAK_TIME = 1.0f;
  static constexpr float REGROW_TIME = 10.0f;
  static constexpr int SLATS = 5;

  int ID = 0;
  Vector2 loc{};
  int x = 0, y = 0, layerIdx = 0;
  int phase = PHASE_INTACT;
  // Seconds it has been stood on (shaky), or broken (destroyed).
  float progFrame = 0;
  float standingFrame = 0;
  // Stood on this frame; cleared by each update.
  bool pressed = false;
  // Shaken by a breaking neighbour: it breaks whether stood on or not.
  bool collapsing = false;
  bool operator==(const RotWood&) const = default;

  // A grounded character stands on the piece this frame; false when it had
  // been left at rest (the creak of the first step).
  bool Press();
  // One frame of the piece; a breaking piece shakes its rot-wood
  // neighbours in the same row of `map`.
  void Update(Map& map, float frameTime);
  // The five slats at `alpha` (the caller has a batch open).
  void Draw(float alpha) const;

 private:
  void Break(Map& map);
};
