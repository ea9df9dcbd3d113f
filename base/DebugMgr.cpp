/*
 * Measures frames per second: Draw counts frames, Update publishes the count once a second,
 * DrawFPS prints it.
 */
#include "base/DebugMgr.h"

#include <charconv>

void DebugMgr::Update(float realFrameTime) {
  DebugMgrState& s = State();
  s.timeCount += realFrameTime;
  if (s.timeCount >= 1.0f) {
    // Subtracting keeps the overshoot: 0.99 + 0.02 leaves 0.01 towards the next second.
    s.timeCount -= 1.0f;
    s.fps = s.frameCount;
    s.frameCount = 0;
  }
}

void DebugMgr::Draw() { ++State().frameCount; }

void DebugMgr::DrawFPS(float screenWidth, TextDrawer drawText) {
  if (!drawText) return;
  const Vector2 at(screenWidth / 2, 100);
  drawText(fpsText, at);
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, State().fps);
  if (ec == std::errc()) drawText(std::string_view(digits, static_cast<size_t>(end - digits)), at + Vector2(100, 0));
}
