#pragma once
// The one pseudo-random generator of the game. Every subsystem draws from it,
// so the same sequence of calls gives the same sequence of values: seed it
// with Seed() to replay a run. Not locked (see Rand.cpp); allocation-free.
#include <cstdint>

#include "platform/math/Vector.h"

class Rand {
 public:
  // Re-seeds from the clock (the state the program starts in).
  static void Init();
  // Re-seeds with a fixed value, for tests and replays (the side stream of
  // SideStream too).
  static void Seed(uint64_t seed);

  // Replays only (the game itself never opens one): while a SideStream
  // opened with `on` lives, this thread's draws come from a second
  // generator instead of the shared one. A replayed run draws its frames
  // inside one, so that the flicker and sparkle a picture draws cannot shift
  // the sequence play sees: a busy machine draws fewer frames per update.
  class SideStream {
   public:
    explicit SideStream(bool on);
    ~SideStream();
    SideStream(const SideStream&) = delete;
    SideStream& operator=(const SideStream&) = delete;

   private:
    bool outer_;
  };

  // Uniform in [0, 1).
  static double NextDouble();

  // min + truncate(u x (max - min)): an integer in [min, max); min when
  // max == min.
  static int GetRandomInt(int min, int max);
  // min + u x (max - min) in double precision, narrowed to float; never
  // returns max when max != min.
  static float GetRandomFloat(float min, float max);
  // Two GetRandomFloat draws, X first.
  static Vector2 GetRandomVec2(float xMin, float xMax, float yMin, float yMax);
  // True when GetRandomFloat(0, 1) < chanceToSucceed.
  static bool CoinToss(float chanceToSucceed);
};
