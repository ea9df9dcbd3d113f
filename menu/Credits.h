#pragma once
// The credits roll (game state 4).
class Credits {
 public:
  static void Update();
  static void Draw();
};
