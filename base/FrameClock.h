#pragma once
// The frame clock: the shell sets it at the start of every update (main
// thread only); every update below the shell reads it.

struct FrameClock {
  // Scaled duration of this frame in seconds; every simulation step reads it.
  static inline float frameTime = 1.0f / 60.0f;
  // Unscaled duration of this frame (the loop's elapsed game time).
  static inline float realTime = 1.0f / 60.0f;
  static inline bool fastForwardMode = false;

  // One frame at 60 Hz, no fast forward, as at start-up.
  static void Reset() {
    frameTime = realTime = 1.0f / 60.0f;
    fastForwardMode = false;
  }
};
