/*
 * Builds transform, projection and view matrices and does the general 4x4 arithmetic on them. The
 * builders start from a default Matrix, which is the identity, and write the cells that matter to
 * them. Multiply, Transpose and Invert instead treat a matrix as sixteen floats, with a cell at
 * row * 4 + column. Vectors are rows, so an offset sits in the fourth row and a product a * b
 * applies a first.
 */
#include "platform/math/Matrix.h"

#include <cmath>

Matrix Matrix::CreateTranslation(float x, float y, float z) {
  Matrix m;
  m.M41 = x;
  m.M42 = y;
  m.M43 = z;
  return m;
}

Matrix Matrix::CreateScale(float x, float y, float z) {
  Matrix m;
  m.M11 = x;
  m.M22 = y;
  m.M33 = z;
  return m;
}

Matrix Matrix::CreateRotationX(float r) {
  Matrix m;
  float c = std::cos(r), s = std::sin(r);
  // With row vectors a quarter turn (c = 0, s = 1) takes +Y to the second row, (0, 0, 1), so
  // positive angles turn Y towards Z.
  m.M22 = c;
  m.M23 = s;
  m.M32 = -s;
  m.M33 = c;
  return m;
}

Matrix Matrix::CreateRotationY(float r) {
  Matrix m;
  float c = std::cos(r), s = std::sin(r);
  m.M11 = c;
  // The minus sign is in the first row here, unlike X and Z: a positive quarter turn takes +X to
  // -Z, which keeps all three rotations of the same handedness.
  m.M13 = -s;
  m.M31 = s;
  m.M33 = c;
  return m;
}

Matrix Matrix::CreateRotationZ(float r) {
  Matrix m;
  float c = std::cos(r), s = std::sin(r);
  m.M11 = c;
  m.M12 = s;
  m.M21 = -s;
  m.M22 = c;
  return m;
}

Matrix Matrix::CreateOrthographic(float w, float h, float n, float f) {
  return CreateOrthographicOffCenter(-w / 2, w / 2, -h / 2, h / 2, n, f);
}

Matrix Matrix::CreateOrthographicOffCenter(float l, float r, float b, float t, float n, float f) {
  Matrix m;
  // Maps l..r to -1..1: with l = 0 and r = 800 the scale is 0.0025 and M41 is -1, so x = 800 gives
  // 2 - 1 = 1. Passing b greater than t flips Y, which puts y = 0 at the top. Equal bounds divide
  // by zero.
  m.M11 = 2.0f / (r - l);
  m.M22 = 2.0f / (t - b);
  // View space looks down -Z, so z = -n must give depth 0 and z = -f depth 1; the range is 0..1,
  // not -1..1.
  m.M33 = 1.0f / (n - f);
  m.M41 = (l + r) / (l - r);
  m.M42 = (t + b) / (b - t);
  m.M43 = n / (n - f);
  m.M44 = 1.0f;
  return m;
}

Matrix Matrix::CreatePerspectiveFieldOfView(float fov, float aspect, float n, float f) {
  Matrix m;
  float yScale = 1.0f / std::tan(fov * 0.5f);
  float xScale = yScale / aspect;
  m.M11 = xScale;
  m.M22 = yScale;
  m.M33 = f / (n - f);
  // Copies -z into w, so the later divide by w shrinks distant points. M44 must then be 0, or the
  // identity's 1 would be added to it.
  m.M34 = -1.0f;
  // At z = -n this cancels M33's share and depth is 0; at z = -f the sum is f, and divided by w =
  // f it is 1.
  m.M43 = n * f / (n - f);
  m.M44 = 0.0f;
  return m;
}

Matrix Matrix::CreateLookAt(Vector3 pos, Vector3 target, Vector3 up) {
  // Points from the target back to the camera, so the view looks down -Z. If pos equals target, or
  // up is parallel to this axis, a zero vector is normalised and the matrix fills with NaN.
  Vector3 z = Vector3::Normalize(pos - target);
  Vector3 x = Vector3::Normalize(Vector3::Cross(up, z));
  Vector3 y = Vector3::Cross(z, x);
  Matrix m;
  // The axes go into columns: a view matrix is the inverse of the camera's placement, and the
  // inverse of a pure rotation is its transpose.
  m.M11 = x.X; m.M12 = y.X; m.M13 = z.X; m.M14 = 0;
  m.M21 = x.Y; m.M22 = y.Y; m.M23 = z.Y; m.M24 = 0;
  m.M31 = x.Z; m.M32 = y.Z; m.M33 = z.Z; m.M34 = 0;
  // The offset is undone along the camera's own axes, so pos itself maps to the origin.
  m.M41 = -Vector3::Dot(x, pos);
  m.M42 = -Vector3::Dot(y, pos);
  m.M43 = -Vector3::Dot(z, pos);
  m.M44 = 1;
  return m;
}

Matrix Matrix::Multiply(const Matrix& a, const Matrix& b) {
  const float* A = a.Data();
  const float* B = b.Data();
  // The result is built apart from the inputs, so a and b may be the same matrix.
  Matrix r;
  float* R = &r.M11;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += A[i * 4 + k] * B[k * 4 + j];
      R[i * 4 + j] = s;
    }
  return r;
}

Matrix Matrix::Transpose(const Matrix& m) {
  Matrix r;
  const float* A = m.Data();
  float* R = &r.M11;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) R[j * 4 + i] = A[i * 4 + j];
  return r;
}

Matrix Matrix::Invert(const Matrix& mat) {
  // Cofactor expansion; a singular matrix yields non-finite values, as the
  // framework does.
  const float* m = mat.Data();
  float inv[16];
  // inv holds the cofactors already transposed: inv[4] belongs to row 0, column 1 of the input.
  // Check any edit of a sign or index against that layout.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first row, reusing the cofactors. For a uniform scale of 2, inv[0] is 4 and
  // det is 8, so the first cell becomes 0.5.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  Matrix r;
  float* R = &r.M11;
  for (int i = 0; i < 16; ++i) R[i] = inv[i] / det;
  return r;
}
