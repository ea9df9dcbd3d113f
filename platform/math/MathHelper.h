/*
 * Float constants and small static helpers for limiting and interpolating values and converting
 * angles; they share no state.
 */
#pragma once
#include <algorithm>
#include <cmath>

struct MathHelper {
  static constexpr float Pi = 3.14159265358979323846f;
  static constexpr float TwoPi = 6.28318530717958647692f;
  static constexpr float PiOver2 = 1.57079632679489661923f;
  static constexpr float PiOver4 = 0.78539816339744830962f;
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  static float ToRadians(float deg) { return deg * (Pi / 180.0f); }
  static float ToDegrees(float rad) { return rad * (180.0f / Pi); }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  // Reduces an angle to (-pi, pi].
  static float WrapAngle(float a) {
    // remainder takes off the nearest whole number of turns, leaving [-pi, pi]: 3pi/2 becomes
    // -pi/2.
    a = std::remainder(a, TwoPi);
    // -pi is the same direction as pi, so the lower end moves up to keep one value for it.
    if (a <= -Pi) a += TwoPi;
    return a;
  }
};
