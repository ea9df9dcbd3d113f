#include "base/DebugMgr.h"

#include <charconv>

void DebugMgr::Update(float realFrameTime) {
  timeCount += realFrameTime;
  if (timeCount >= 1.0f) {
    timeCount -= 1.0f;
    fps = frameCount;
    frameCount = 0;
  }
}

void DebugMgr::Draw() { ++frameCount; }

void DebugMgr::DrawFPS(float screenWidth, TextDrawer drawText) {
  if (!drawText) return;
  const Vector2 at(screenWidth / 2, 100);
  drawText(fpsText, at);
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, fps);
  if (ec == std::errc()) drawText(std::string_view(digits, static_cast<size_t>(end - digits)), at + Vector2(100, 0));
}

void DebugMgr::Reset() {
  particleStats = false;
  slowmo = false;
  onePunch = false;
  godMode = false;
  hudMode = true;
  drawChars = true;
  veskLogging = false;
  monsterInfoMode = false;
  noClip = false;
  autoDrops = false;
  perfMode = false;
  showCol = false;
  coopFollow = false;
  quickCreditsMode = false;
  autoUnavailable = false;
  unlimitedAmmo = false;
  disableCharUpdates = false;
  disableMapUpdates = false;
  disableParticleUpdates = false;
  disableCharDraw = false;
  disableMapDraw = false;
  showFPS = false;
  simpleDraw = false;
  layerWorkMode = false;
  showCoords = false;
  stressCharMode = false;
  vidMode = VID_MODE_OFF;
  timeCount = 0.0f;
  frameCount = 0;
  fps = 0;
}
