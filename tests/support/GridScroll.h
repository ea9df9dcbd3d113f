#pragma once
// The scroll rule of the 4-column item grids that keep their selected row in
// the whole 280 px view (the offering grid and the inventory picker), as
// rows over a list of 32 entries (8 rows of 56 px): the scroll eases at 10 x
// frame time of the gap, up to one row above the selected row (none in the
// first row), down to the view ending at it, one row more unless it is the
// last row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gridscroll {

constexpr int kEntries = 32;

struct Row {
  float from;  // the scroll before
  int sel;
  float settled;
};
inline constexpr Row kRows[] = {
    {0, 0, 0},    {0, 19, 0},   {0, 20, 56},  // row 5: 5 x 56 - 280 + 56
    {0, 24, 112}, {0, 31, 112},               // the last row (7) gets no extra row
    {300, 8, 56}, {300, 0, 0},                // up: a row above the selection
};

// Checks every row on a grid whose scroll and selection are `scroll` and
// `sel`, `frame` running one update of 1/60 s.
template <class Frame>
void CheckRows(float& scroll, int& sel, Frame&& frame) {
  for (const Row& r : kRows) {
    SCOPED_TRACE("selected " + std::to_string(r.sel) + " from " + std::to_string(r.from));
    sel = r.sel;
    scroll = r.from;
    frame();
    EXPECT_NEAR(scroll, r.from + (r.settled - r.from) * 10 / 60, 0.01f) << "the first step eases";
    // Then it comes to rest (at most ten seconds).
    float before = scroll;
    for (int i = 0; i < 600; ++i) {
      frame();
      if (std::abs(scroll - before) < 1e-4f) break;
      before = scroll;
    }
    EXPECT_NEAR(scroll, r.settled, 0.5f);
  }
}

}  // namespace gridscroll
