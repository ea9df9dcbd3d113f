#pragma once
// Bitmap-font text drawing.
//
// The font renderer comes with the HUD code; until then numbers draw
// nothing.
#include <atomic>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class ContentManager;

class Text {
 public:
  static constexpr int ALIGN_LEFT = 0;
  static constexpr int ALIGN_CENTER = 1;
  static constexpr int ALIGN_RIGHT = 2;
  // Set (release) once the font sheets and the glyph table are loaded; the
  // boot screens draw text only after that.
  static inline std::atomic<bool> loaded{false};
  // Loads the font sheets and the glyph table, then sets `loaded` (loader
  // thread).
  static void Init(ContentManager* content);
  // Will draw one line of text at `location` (align: ALIGN_*).
  static void DrawText(std::string_view text, Vector2 location, Color color, float size, int align);
  // Will draw a number with one decimal (truncated), right-aligned so that
  // it ends at `location`.
  static void DrawScore(float value, Vector2 location, Color color, float size);
};
