#pragma once
// The mouse layer: pointer, clicks, wheel, cursor.
class MouseMgr {
 public:
  static void Update();
  static void Draw();
};
