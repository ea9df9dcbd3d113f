#pragma once
// The brightness of a menu entry's text by its highlight (0..1): an
// unselected entry reads as well as the rest of the interface, over a busy
// scene or a grey panel; the selected one is white on its panel.
#include <algorithm>

#include "menu/MenuLevel.h"

inline float EntryBrightness(float sel) {
  return MenuLevel::UNSELECTED_BRIGHTNESS + (1 - MenuLevel::UNSELECTED_BRIGHTNESS) * std::clamp(sel, 0.0f, 1.0f);
}
