/*
 * Holds a colour as four bytes and converts it to and from floats. Integer channels pass through
 * ClampByte and float channels through F, so out-of-range results saturate instead of wrapping.
 * Scaling and Lerp work in floats and round once, on the way back to bytes.
 */
#pragma once
// 8-bit RGBA colour with the framework's conventions: float constructors
// clamp to [0, 1] and round; multiplying by a float scales all four
// channels (so Color::White * 0.5f is half-transparent premultiplied white).
#include <cstdint>

#include "platform/math/Vector.h"

struct Color {
  uint8_t R = 0, G = 0, B = 0, A = 0;
  constexpr Color() = default;
  // Integer channels 0..255 (clamped), as the framework's Color(int, int, int, int).
  constexpr Color(int r, int g, int b, int a = 255)
      : R(ClampByte(r)), G(ClampByte(g)), B(ClampByte(b)), A(ClampByte(a)) {}
  static constexpr Color FromInts(int r, int g, int b, int a = 255) { return Color(r, g, b, a); }
  // The argument types pick the scale: Color(1.0f, 1.0f, 1.0f) is white, while Color(1, 1, 1)
  // takes the integer constructor and is almost black.
  Color(float r, float g, float b, float a = 1.0f) : R(F(r)), G(F(g)), B(F(b)), A(F(a)) {}
  explicit Color(Vector3 v) : Color(v.X, v.Y, v.Z, 1.0f) {}
  explicit Color(Vector4 v) : Color(v.X, v.Y, v.Z, v.W) {}
  // The framework's Color(Color, float alpha): same RGB, new alpha.
  Color(Color c, float alpha) : R(c.R), G(c.G), B(c.B), A(F(alpha)) {}

  Vector3 ToVector3() const { return {R / 255.0f, G / 255.0f, B / 255.0f}; }
  Vector4 ToVector4() const { return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f}; }
  // Red is the lowest byte and alpha the highest, so Red() packs to 0xFF0000FF.
  uint32_t PackedValue() const { return uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16 | uint32_t(A) << 24; }

  static Color FromNonPremultiplied(int r, int g, int b, int a) {
    // Multiplying before dividing keeps the precision, and the division truncates: 100 at alpha
    // 128 gives 12800 / 255 = 50.
    return FromInts(r * a / 255, g * a / 255, b * a / 255, a);
  }
  static Color FromNonPremultiplied(Vector4 v) { return Color(v.X * v.W, v.Y * v.W, v.Z * v.W, v.W); }
  static Color Lerp(Color a, Color b, float t) { return Color(Vector4::Lerp(a.ToVector4(), b.ToVector4(), t)); }

  // White times 0.5f gives 0.5 per channel, stored as 128; a factor above 1 saturates at 255 and a
  // negative one gives 0.
  Color operator*(float s) const { return Color(R * s / 255.0f, G * s / 255.0f, B * s / 255.0f, A * s / 255.0f); }
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color Transparent() { return {0, 0, 0, 0}; }
  static constexpr Color White() { return {255, 255, 255, 255}; }
  static constexpr Color Black() { return {0, 0, 0, 255}; }
  static constexpr Color Red() { return {255, 0, 0, 255}; }
  // Half-strength green; the full 255 is Lime.
  static constexpr Color Green() { return {0, 128, 0, 255}; }
  static constexpr Color Lime() { return {0, 255, 0, 255}; }
  static constexpr Color Blue() { return {0, 0, 255, 255}; }
  static constexpr Color Yellow() { return {255, 255, 0, 255}; }
  static constexpr Color Gray() { return {128, 128, 128, 255}; }
  static constexpr Color CornflowerBlue() { return {100, 149, 237, 255}; }

 private:
  static constexpr uint8_t ClampByte(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
  static uint8_t F(float v) {
    float c = v > 0 ? (v < 1 ? v : 1) : 0;  // NaN -> 0
    // Adding 0.5 before the truncating cast rounds to nearest, and 1.0 gives 255.5, which still
    // fits as 255.
    return uint8_t(c * 255.0f + 0.5f);
  }
};
inline Color operator*(float s, Color c) { return c * s; }
