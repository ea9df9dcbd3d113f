#pragma once
// The frame clock: the shell sets it at the start of every update (main
// thread only); every update below the shell reads it. Part of the running
// program (base/BaseProgram.h).

struct FrameClockState {
  // Scaled duration of this frame in seconds; every simulation step reads it.
  float frameTime = 1.0f / 60.0f;
  // Unscaled duration of this frame (the loop's elapsed game time).
  float realTime = 1.0f / 60.0f;
  bool fastForwardMode = false;
  bool operator==(const FrameClockState&) const = default;
};

struct FrameClock {
  // The current program's clock (base/BaseProgram.cpp).
  static FrameClockState& State();
};
