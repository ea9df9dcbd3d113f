#pragma once
// The mouse layer: pointer position, press edges, wheel notches, whether the
// mouse is the input in use, and the cursor. The mouse serves the main
// player only. Main thread only; timers run on real time.
#include "platform/input/Input.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

struct MouseMgrState;

class MouseMgr {
 public:
  // Seconds a wheel notch stays reported, and seconds of activity after the
  // pointer moved or a key was held.
  static constexpr float SCROLL_TIME = 0.3f;
  static constexpr float ACTIVE_TIME = 10.0f;

  // The running program's mouse (the current program's).
  static MouseMgrState& State();

  // At the end of each frame's update.
  static void Update();
  // At the end of every draw: the edges drawn with may go at the next update.
  static void FrameDrawn();
  // The cursor, in its own alpha batch, while the mouse is active.
  static void Draw();
  // The main player's click this frame while the mouse is active.
  static bool IsClick(int player);
  // The same for the right button.
  static bool IsRightClick(int player);
  // The pointer lies strictly inside the rectangle (main player, mouse
  // active).
  static bool IsMouseInRect(int player, const Rectangle& rect);
};

// The mouse as the running program holds it: nothing pressed, inactive.
struct MouseMgrState {
  // Pointer position in screen pixels.
  Vector2 mLoc{};
  // Last frame's mouse state.
  MouseState preState{};
  // Press edges. Menus test them while drawing, so an edge stays set until
  // a draw has run after it: a frame that runs two updates before it draws
  // keeps the first update's click. Until then `mLoc` stays where the button
  // went down, so the draw tests what was clicked even when the pointer has
  // left it meanwhile (a slow frame runs up to half a second of updates).
  bool isClick = false;
  bool isRightClick = false;
  // Where the waiting click was pressed.
  Vector2 clickLoc{};
  // A draw ran since the last update.
  bool drawSeen = false;
  // Seconds left of a wheel notch.
  float isScrollUp = 0;
  float isScrollDown = 0;
  // Seconds left of mouse activity; the cursor fades over its last second.
  float activeFrame = 0;
  bool isActive = false;
};
