/*
 * Declares the matrix type and supplies the Transform bodies that Vector.h can only declare, since
 * it knows Matrix by name alone. Code that transforms a vector therefore needs this header.
 */
#pragma once
// 4x4 matrix with the framework's conventions: row vectors (v * M),
// translation in M41..M43, right-handed view space looking down -Z.
#include "platform/math/Vector.h"

struct Matrix {
  // The defaults form the identity, which the builders rely on. Keep the declaration order: Data
  // and the index arithmetic in Matrix.cpp read the fields as one run of sixteen floats.
  float M11 = 1, M12 = 0, M13 = 0, M14 = 0;
  float M21 = 0, M22 = 1, M23 = 0, M24 = 0;
  float M31 = 0, M32 = 0, M33 = 1, M34 = 0;
  float M41 = 0, M42 = 0, M43 = 0, M44 = 1;

  static constexpr Matrix Identity() { return Matrix{}; }
  static Matrix CreateTranslation(float x, float y, float z);
  static Matrix CreateTranslation(Vector3 v) { return CreateTranslation(v.X, v.Y, v.Z); }
  static Matrix CreateScale(float x, float y, float z);
  static Matrix CreateScale(float s) { return CreateScale(s, s, s); }
  static Matrix CreateRotationX(float radians);
  static Matrix CreateRotationY(float radians);
  static Matrix CreateRotationZ(float radians);
  static Matrix CreateOrthographic(float width, float height, float zNear, float zFar);
  static Matrix CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                            float zFar);
  static Matrix CreatePerspectiveFieldOfView(float fieldOfView, float aspectRatio, float zNear, float zFar);
  static Matrix CreateLookAt(Vector3 cameraPosition, Vector3 cameraTarget, Vector3 cameraUp);
  static Matrix Multiply(const Matrix& a, const Matrix& b);
  static Matrix Invert(const Matrix& m);
  static Matrix Transpose(const Matrix& m);

  Vector3 Translation() const { return {M41, M42, M43}; }
  const float* Data() const { return &M11; }  // 16 floats, row-major

  // Applies this matrix first and o second: scale * translation scales about the origin and then
  // moves.
  Matrix operator*(const Matrix& o) const { return Multiply(*this, o); }
  // Compares cells exactly, so rounding makes matrices differ and a NaN cell equals nothing.
  bool operator==(const Matrix&) const = default;
};

// Treats v as (X, Y, 0, 1): the translation applies and the third row drops out.
inline Vector2 Vector2::Transform(Vector2 v, const Matrix& m) {
  return {v.X * m.M11 + v.Y * m.M21 + m.M41, v.X * m.M12 + v.Y * m.M22 + m.M42};
}
// Takes w as 1 and drops the resulting w without dividing by it, so for a perspective matrix use
// the Vector4 form and divide afterwards.
inline Vector3 Vector3::Transform(Vector3 v, const Matrix& m) {
  return {v.X * m.M11 + v.Y * m.M21 + v.Z * m.M31 + m.M41, v.X * m.M12 + v.Y * m.M22 + v.Z * m.M32 + m.M42,
          v.X * m.M13 + v.Y * m.M23 + v.Z * m.M33 + m.M43};
}
inline Vector4 Vector4::Transform(Vector4 v, const Matrix& m) {
  return {v.X * m.M11 + v.Y * m.M21 + v.Z * m.M31 + v.W * m.M41,
          v.X * m.M12 + v.Y * m.M22 + v.Z * m.M32 + v.W * m.M42,
          v.X * m.M13 + v.Y * m.M23 + v.Z * m.M33 + v.W * m.M43,
          v.X * m.M14 + v.Y * m.M24 + v.Z * m.M34 + v.W * m.M44};
}
