#pragma once
#include "platform/math/Vector.h"

// Integer rectangle: X, Y top left, Width and Height; Right and Bottom are
// exclusive. Their sums wrap around, as the framework's unchecked int
// arithmetic does, so a rectangle read from bad data never overflows.
struct Rectangle {
  int X = 0, Y = 0, Width = 0, Height = 0;
  constexpr Rectangle() = default;
  constexpr Rectangle(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}

  static constexpr Rectangle Empty() { return {}; }
  constexpr int Left() const { return X; }
  constexpr int Right() const { return int(unsigned(X) + unsigned(Width)); }
  constexpr int Top() const { return Y; }
  constexpr int Bottom() const { return int(unsigned(Y) + unsigned(Height)); }
  constexpr bool IsEmpty() const { return X == 0 && Y == 0 && Width == 0 && Height == 0; }
  Vector2 Center() const { return {X + Width / 2.0f, Y + Height / 2.0f}; }
  constexpr bool Contains(int x, int y) const { return x >= X && x < Right() && y >= Y && y < Bottom(); }
  bool Contains(Vector2 p) const { return p.X >= X && p.X < Right() && p.Y >= Y && p.Y < Bottom(); }
  constexpr bool Contains(const Rectangle& r) const {
    return r.X >= X && r.Y >= Y && r.Right() <= Right() && r.Bottom() <= Bottom();
  }
  constexpr bool Intersects(const Rectangle& r) const {
    return r.X < Right() && X < r.Right() && r.Y < Bottom() && Y < r.Bottom();
  }
  void Offset(int dx, int dy) { X += dx; Y += dy; }
  void Inflate(int h, int v) { X -= h; Y -= v; Width += 2 * h; Height += 2 * v; }
  constexpr bool operator==(const Rectangle&) const = default;
};
