#pragma once
// The lists of 80 px rows that the travel, creed-work and hire levels draw
// in a panel placed like the shop's: the scroll that keeps the selected row
// in a 260 px view, where each row stands and how it fades toward the
// panel's edges, its frame kept inside it, and the pointer over it.
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class DialogMenuLevel;
class Player;

namespace rowlist {

// The rows' pitch, their drawn height, the view the scroll keeps the
// selected row in, and the first row's place below the panel's top.
constexpr float ROW = 80;
constexpr float ROW_HEIGHT = 72;
constexpr float VIEW = 260;
constexpr float FIRST = 20;
// How far a framed panel's corners reach past its rectangle (16 px corners
// outside a 6 px inset).
constexpr int FRAME_OUT = 10;

// The rectangle whose frame fills `r`: drawn there, a row's frame keeps the
// gap to the next row instead of covering it.
Rectangle Inside(const Rectangle& r);
// A frame (panel style 1) that keeps within `r`.
void DrawFrame(const Rectangle& r, float alpha);

// Eases the scroll toward keeping row `sel` of `n` in view, by 10 x frame
// time of the gap: the top target is the row's top (one row less past the
// first), the bottom target the row's top less the view (one row more
// unless it is the last).
void EaseScroll(float& scroll, int sel, int n, float frameTime);
// Highlight h of a row eases by 10 per second toward 1 (selected) or 0.
float EaseHighlight(float h, bool selected, float frameTime);

// Row i as drawn in `panel` (screen pixels) at `scroll`: its rectangle, 16
// in from the panel's sides, and its alpha, which fades out over 40 px past
// the panel's top and bottom edges (0: not drawn).
struct Row {
  Rectangle rect;
  // The rectangle's top left corner, unrounded.
  Vector2 at;
  float alpha = 0;
};
Row Place(const Rectangle& panel, int i, float scroll, float scale, float alpha);

// The pointer over the `n` rows of `panel`, while `level` is p's current
// level with no transition or message box up: moving onto a shown row, or
// clicking it, selects it, and a click queues an Accept. `chosenAt` keeps
// where the pointer last chose, so that a list scrolling under a resting
// pointer keeps its selection. True when the selection changed.
bool Point(Player* p, const DialogMenuLevel& level, const Rectangle& panel, int n, float scroll, float scale, int& sel,
           Vector2& chosenAt);

}  // namespace rowlist
