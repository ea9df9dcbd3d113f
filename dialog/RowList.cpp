/*
 * Turns a selected index and a frame time into scroll, highlight and row positions for a framed
 * list, and turns the pointer into a selection. It keeps no state: the caller owns scroll,
 * highlight, sel and chosenAt and passes them in each frame. Drawing and pointing both rest on
 * Place, so a row is hit where it is drawn.
 */
#include "dialog/RowList.h"

#include <algorithm>

#include "dialog/DialogMenuMgr.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "player/Player.h"

namespace rowlist {

namespace {
constexpr float kFade = 40;
}  // namespace

Rectangle Inside(const Rectangle& r) {
  return Rectangle(r.X + FRAME_OUT, r.Y + FRAME_OUT, std::max(0, r.Width - 2 * FRAME_OUT),
                   std::max(0, r.Height - 2 * FRAME_OUT));
}

void DrawFrame(const Rectangle& r, float alpha) { InterfaceRender::DrawRect(Inside(r), alpha, 1); }

void EaseScroll(float& scroll, int sel, int n, float frameTime) {
  // Row 3 of 10 gives top 160 and bottom 60; a scroll already between them stays put, so small
  // moves don't shift the list.
  const float top = static_cast<float>(sel) * ROW - (sel > 0 ? ROW : 0);
  const float bottom = static_cast<float>(sel) * ROW - VIEW + (sel < n - 1 ? ROW : 0);
  // Capped at 1 so that a frame longer than 0.1 s lands on the target instead of passing it.
  const float k = std::min(1.0f, 10 * frameTime);
  if (scroll > top)
    scroll += (top - scroll) * k;
  else if (scroll < bottom)
    scroll += (bottom - scroll) * k;
}

float EaseHighlight(float h, bool selected, float frameTime) {
  return std::clamp(h + (selected ? 10 : -10) * frameTime, 0.0f, 1.0f);
}

Row Place(const Rectangle& panel, int i, float scroll, float scale, float alpha) {
  Row row;
  const float top = static_cast<float>(panel.Y), bottom = static_cast<float>(panel.Bottom());
  const float y = top + (FIRST + ROW * static_cast<float>(i) - scroll) * scale;
  const float h = ROW_HEIGHT * scale;
  row.at = Vector2(static_cast<float>(panel.X) + 16 * scale, y);
  row.rect = Rectangle(static_cast<int>(row.at.X), static_cast<int>(y),
                       std::max(0, panel.Width - static_cast<int>(32 * scale)), static_cast<int>(h));
  // A row 20 px past an edge at scale 1 gets -20 / 40 + 1 = 0.5 of alpha.
  row.alpha = std::clamp(std::min(y - top, bottom - (y + h)) / (kFade * scale) + 1, 0.0f, 1.0f) * alpha;
  return row;
}

bool Point(Player* p, const DialogMenuLevel& level, const Rectangle& panel, int n, float scroll, float scale, int& sel,
           Vector2& chosenAt) {
  if (!p) return false;
  const DialogMenuMgr& m = p->dialog.menuMgr;
  if (&m.Level(m.curLev) != &level || m.transMode != DialogMenuMgr::TRANS_NONE || HUD::IsDialogActive(p->ID))
    return false;
  for (int i = 0; i < n; ++i) {
    const Row row = Place(panel, i, scroll, scale, 1);
    if (row.alpha <= 0) continue;
    // Only the part of a row inside the panel takes the pointer.
    const int y0 = std::max(row.rect.Y, panel.Y), y1 = std::min(row.rect.Bottom(), panel.Bottom());
    if (!MouseMgr::IsMouseInRect(p->ID, Rectangle(row.rect.X, y0, row.rect.Width, y1 - y0))) continue;
    const Vector2 at = MouseMgr::State().mLoc;
    const bool click = MouseMgr::IsClick(p->ID);
    // A click still counts at the resting place, otherwise the same row could not be clicked
    // twice.
    if (at == chosenAt && !click) return false;
    chosenAt = at;
    const bool moved = sel != i;
    sel = i;
    if (click) p->keyQueueAccept = true;
    return moved;
  }
  return false;
}

}  // namespace rowlist
