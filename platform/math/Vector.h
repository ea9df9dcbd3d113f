/*
 * Small value types for two, three and four float components, passed and returned by copy. Binary
 * operators build new values, while the compound ones and the member Normalize change the object
 * in place. The static helpers are written in terms of these. Transform alone reaches outside: its
 * bodies are in Matrix.h.
 */
#pragma once
// Vector types with the framework's conventions: public X/Y/Z/W fields,
// component-wise operators, Length/Normalize, static helpers.
#include <cmath>

// A forward declaration is enough for the Transform signatures, and including Matrix.h here would
// make the two headers include each other.
struct Matrix;

struct Vector2 {
  float X = 0, Y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : X(x), Y(y) {}
  // Explicit, so a bare float does not silently turn into a vector with equal components.
  constexpr explicit Vector2(float v) : X(v), Y(v) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 UnitX() { return {1, 0}; }
  static constexpr Vector2 UnitY() { return {0, 1}; }

  float Length() const { return std::sqrt(X * X + Y * Y); }
  // Needs no square root, so it suits comparing lengths; compare it with a squared limit, 25 for a
  // length of 5.
  constexpr float LengthSquared() const { return X * X + Y * Y; }
  // Normalising a zero vector gives NaN components, as in the framework.
  void Normalize() { float l = Length(); X /= l; Y /= l; }
  // v is a copy, so the caller's vector keeps its length, unlike with the member function.
  static Vector2 Normalize(Vector2 v) { v.Normalize(); return v; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
  static constexpr float DistanceSquared(Vector2 a, Vector2 b) { return (a - b).LengthSquared(); }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.X * b.X + a.Y * b.Y; }
  // t is not limited to 0..1: from 10 to 20, t = 1.5 gives 25.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; }
  // Include Matrix.h to call this.
  static Vector2 Transform(Vector2 v, const Matrix& m);

  constexpr Vector2 operator-() const { return {-X, -Y}; }
  constexpr Vector2 operator+(Vector2 o) const { return {X + o.X, Y + o.Y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {X - o.X, Y - o.Y}; }
  // Multiplies component by component; the scalar product is Dot.
  constexpr Vector2 operator*(Vector2 o) const { return {X * o.X, Y * o.Y}; }
  // A zero component in o gives an infinity or NaN in that component and leaves the other alone.
  constexpr Vector2 operator/(Vector2 o) const { return {X / o.X, Y / o.Y}; }
  constexpr Vector2 operator*(float s) const { return {X * s, Y * s}; }
  constexpr Vector2 operator/(float s) const { return {X / s, Y / s}; }
  Vector2& operator+=(Vector2 o) { X += o.X; Y += o.Y; return *this; }
  Vector2& operator-=(Vector2 o) { X -= o.X; Y -= o.Y; return *this; }
  Vector2& operator*=(Vector2 o) { X *= o.X; Y *= o.Y; return *this; }
  Vector2& operator*=(float s) { X *= s; Y *= s; return *this; }
  Vector2& operator/=(float s) { X /= s; Y /= s; return *this; }
  // Exact comparison: 0 equals -0, a NaN component makes a vector unequal even to itself, and
  // computed values may differ by rounding.
  constexpr bool operator==(const Vector2&) const = default;
};
// Lets the factor stand on the left, which a member operator cannot do.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float X = 0, Y = 0, Z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : X(x), Y(y), Z(z) {}
  constexpr Vector3(Vector2 xy, float z) : X(xy.X), Y(xy.Y), Z(z) {}
  constexpr explicit Vector3(float v) : X(v), Y(v), Z(v) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  // -Z, matching the right-handed view space in which cameras look down -Z.
  static constexpr Vector3 Forward() { return {0, 0, -1}; }

  float Length() const { return std::sqrt(X * X + Y * Y + Z * Z); }
  constexpr float LengthSquared() const { return X * X + Y * Y + Z * Z; }
  // The length is taken once before any component changes; dividing X first and measuring again
  // would give wrong Y and Z. A zero vector becomes NaN, as in Vector2.
  void Normalize() { float l = Length(); X /= l; Y /= l; Z /= l; }
  static Vector3 Normalize(Vector3 v) { v.Normalize(); return v; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
  // The order of arguments sets the sign: X cross Y is +Z, and Y cross X is -Z. Parallel inputs
  // give the zero vector, which must not then be normalised.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
  // Like the Vector2 form, extrapolates when t is outside 0..1.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Transform(Vector3 v, const Matrix& m);

  constexpr Vector3 operator-() const { return {-X, -Y, -Z}; }
  constexpr Vector3 operator+(Vector3 o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
  constexpr Vector3 operator*(Vector3 o) const { return {X * o.X, Y * o.Y, Z * o.Z}; }
  constexpr Vector3 operator*(float s) const { return {X * s, Y * s, Z * s}; }
  constexpr Vector3 operator/(float s) const { return {X / s, Y / s, Z / s}; }
  Vector3& operator+=(Vector3 o) { X += o.X; Y += o.Y; Z += o.Z; return *this; }
  Vector3& operator-=(Vector3 o) { X -= o.X; Y -= o.Y; Z -= o.Z; return *this; }
  Vector3& operator*=(float s) { X *= s; Y *= s; Z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float X = 0, Y = 0, Z = 0, W = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
  // Use w = 1 for a point, which a matrix's translation moves, and w = 0 for a direction, which it
  // does not.
  constexpr Vector4(Vector3 xyz, float w) : X(xyz.X), Y(xyz.Y), Z(xyz.Z), W(w) {}
  constexpr explicit Vector4(float v) : X(v), Y(v), Z(v), W(v) {}

  static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 One() { return {1, 1, 1, 1}; }
  // Keeps the full w and does not divide by it; after a projection that is left to the caller.
  static Vector4 Transform(Vector4 v, const Matrix& m);
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }

  constexpr Vector4 operator-() const { return {-X, -Y, -Z, -W}; }
  constexpr Vector4 operator+(Vector4 o) const { return {X + o.X, Y + o.Y, Z + o.Z, W + o.W}; }
  constexpr Vector4 operator-(Vector4 o) const { return {X - o.X, Y - o.Y, Z - o.Z, W - o.W}; }
  constexpr Vector4 operator*(Vector4 o) const { return {X * o.X, Y * o.Y, Z * o.Z, W * o.W}; }
  constexpr Vector4 operator*(float s) const { return {X * s, Y * s, Z * s, W * s}; }
  constexpr Vector4 operator/(float s) const { return {X / s, Y / s, Z / s, W / s}; }
  Vector4& operator+=(Vector4 o) { X += o.X; Y += o.Y; Z += o.Z; W += o.W; return *this; }
  Vector4& operator*=(float s) { X *= s; Y *= s; Z *= s; W *= s; return *this; }
  constexpr bool operator==(const Vector4&) const = default;
};
constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
