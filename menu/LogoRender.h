#pragma once
// The animated title logo.
class LogoRender {
 public:
  static inline float frame = 0;
  static inline float drawFrame = 0;
  static inline float alpha = 1;
  static void Update();
  static void Draw();
  // Restarts the logo (frame 0, draw frame 0, alpha 1).
  static void Restart() {
    frame = 0;
    drawFrame = 0;
    alpha = 1;
  }
};
