/*
 * Keeps a sliding history of frame timings that Update shifts and fills and Draw only reads,
 * plotting it as two rows of bars.
 */
#include "base/PerfMgr.h"

#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/math/Math.h"

void PerfMgr::Init() { State() = PerfMgrState{}; }

void PerfMgr::Update(float updateTime, float drawTime) {
  PerfBlip* perfBlip = State().perfBlip;
  // Runs from the oldest slot down, so each record is copied before it is overwritten.
  for (int i = TOTAL_PERF_BLIPS - 1; i > 0; --i) perfBlip[i] = perfBlip[i - 1];
  perfBlip[0].updateTime = updateTime;
  perfBlip[0].drawTime = drawTime;
}

void PerfMgr::Draw() {
  SpriteBatch* sprite = SpriteTools::State().sprite;
  const Texture2D* pixel = Loaded::State().nullTex;
  if (!sprite || !pixel) return;
  const PerfBlip* perfBlip = State().perfBlip;
  SpriteTools::BeginAlpha();
  for (int i = 0; i < TOTAL_PERF_BLIPS; ++i) {
    const int x = 100 + 2 * i;
    // One millisecond is 4 px.
    const int updateHeight = static_cast<int>(2.0f + perfBlip[i].updateTime * 4000.0f);
    // A draw time of 0.015625 s gives 2 + 62.5 = 64.5, cut to 64 px.
    const int drawHeight = static_cast<int>(2.0f + perfBlip[i].drawTime * 4000.0f);
    sprite->Draw(pixel, Rectangle(x, 100, 2, updateHeight), Color::Green());
    sprite->Draw(pixel, Rectangle(x, 200, 2, drawHeight), Color::Red());
  }
  SpriteTools::End();
}
