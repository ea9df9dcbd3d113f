#include "base/DebugMgr.h"

void DebugMgr::Update(float realFrameTime) {
  timeCount += realFrameTime;
  if (timeCount >= 1.0f) {
    timeCount -= 1.0f;
    fps = frameCount;
    frameCount = 0;
  }
}

void DebugMgr::Draw() { ++frameCount; }

void DebugMgr::DrawFPS() {
  // Drawn by the text renderer: fpsText at (half the screen width, 100) and
  // fps 100 px to its right, white, size 1. Wired up together with the HUD
  // text code.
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
