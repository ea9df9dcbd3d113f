#pragma once
// Panels, bars, icons and item images from the interface atlas.
//
// The atlas drawing comes with the HUD code; until then the bars draw
// nothing.
#include <atomic>

#include "platform/math/Vector.h"

class ContentManager;

class InterfaceRender {
 public:
  // Set (release) once the interface atlas and its sheets are loaded.
  static inline std::atomic<bool> loaded{false};
  // Loads the atlas, item, fast-travel and controller sheets, then sets
  // `loaded` (loader thread).
  static void Init(ContentManager* content);
  // Will draw the small light status bar: `point` px of value in (r, g, b,
  // a x alpha) from `location`, a pending loss up to `goalPoint` px.
  static void DrawTinyBar(Vector2 location, Vector2 size, float point, float goalPoint, float r, float g, float b,
                          float a, float alpha, bool showIncreasing);
};
