#pragma once
// The animated title logo.
class ContentManager;
class GraphicsDevice;
class Player;
class RenderTarget2D;
class LogoRender {
 public:
  static inline float frame = 0;
  static inline float drawFrame = 0;
  static inline float alpha = 1;
  // The title-logo sheet (Textures index); -1 until the logo's sheet is
  // loaded (empty until the logo art is built).
  static inline int logoTexIdx = -1;
  // Will load the logo's sheet (start-up loader).
  static void Init(ContentManager*) {}
  static void Update();
  static void Draw();
  // Will render the logo into `target` (comes with the logo sheet).
  static void Prepare(Player*, GraphicsDevice*, RenderTarget2D*) {}
  // Will show the logo rendered into `target` (comes with the logo sheet).
  static void Draw(RenderTarget2D*) {}
  // Restarts the logo (frame 0, draw frame 0, alpha 1).
  static void Restart() {
    frame = 0;
    drawFrame = 0;
    alpha = 1;
  }
};
