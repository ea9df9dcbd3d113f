#pragma once
// The brightness of a menu entry's text by its highlight (0..1): an
// unselected entry reads as well as the rest of the interface, over a busy
// scene or a grey panel; the selected one is white on its panel. The
// front-end menus and the NPC and shrine menus draw their entries by it.
#include <algorithm>

// An unselected entry's text brightness (the selected one is white); the
// front-end's MenuLevel::UNSELECTED_BRIGHTNESS is this one.
inline constexpr float UNSELECTED_ENTRY_BRIGHTNESS = 0.85f;

inline float EntryBrightness(float sel) {
  return UNSELECTED_ENTRY_BRIGHTNESS + (1 - UNSELECTED_ENTRY_BRIGHTNESS) * std::clamp(sel, 0.0f, 1.0f);
}
