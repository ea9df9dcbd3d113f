// Drawing the shrines: the altar with its idol, the claim flash, a small
// shrine's candle, each hired slot's furniture, and a claimed shrine's
// creed dressing (a far silhouette; the altar's plinth, idols and candles).
#include "player/IvrenholdDraw.h"

#include <algorithm>
#include <cmath>

#include "content/LootCodes.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

XTexture* Sheet(int idx) {
  if (idx < 0 || idx >= static_cast<int>(Textures::State().tex.size())) return nullptr;
  XTexture* s = Textures::State().tex[static_cast<size_t>(idx)].get();
  return s && s->IsLoaded() ? s : nullptr;
}

// The furniture cell of a hired type in the sprites sheet, -1 none.
int FurnitureCell(int type) {
  switch (type) {
    case Ivrenhold::MERCHANT_BLACKSMITH:
      return 79;
    case Ivrenhold::MERCHANT_GUIDE:
      return 129;
    case Ivrenhold::MERCHANT_MERCHANT:
      return 84;
    case Ivrenhold::MERCHANT_MAGE:
    case Ivrenhold::MERCHANT_LEADER:
      return 85;
    case Ivrenhold::MERCHANT_PRIEST:
      return 86;
    case Ivrenhold::MERCHANT_ALCHEMIST:
      return 127;
    default:
      return -1;
  }
}

// The creed dressing sheet: cell 2 c is creed c's far silhouette, cell
// 2 c + 1 its altar dressing; null until loaded or when absent.
XTexture* Dressing() {
  const int idx = IvrenholdDraw::Content().dressing.Idx();
  return idx < 0 ? nullptr : Sheet(idx);
}

// Where the altar dressing's candles burn, from the altar point (x mirrored
// for the other side), and their flames' colour by creed.
constexpr float kCandleX[] = {66, 78, 90};
constexpr float kCandleY[] = {-22, -17, -12};
Vector3 FlameColour(int creed) {
  switch (creed) {
    case 2:
      return Vector3(1, 0.96f, 0.8f);
    case 4:
      return Vector3(0.8f, 1, 0.6f);
    case 5:
      return Vector3(0.8f, 0.25f, 1);
    case 9:
      return Vector3(0.65f, 0.9f, 1);
    default:
      return Vector3(1, 0.7f, 0.35f);
  }
}

bool Near(Vector2 at) {
  return std::fabs(at.X - ScrollManager::State().scroll.X) < 1200 &&
         std::fabs(at.Y - ScrollManager::State().scroll.Y) < 600;
}

// Everything fades out after a desecration's first second.
float DesecrationFade(const Ivrenhold& s) {
  return s.desecrationFrame > 1 ? std::max(0.0f, 1 - (s.desecrationFrame - 1) * 0.2f) : 1.0f;
}

}  // namespace

void Ivrenhold::Draw(float alpha) const {
  const float a = alpha * DesecrationFade(*this);
  const Vector2 at = ScrollManager::GetScreenLoc(loc, 1);
  const float scale = ScrollManager::GetSize(1);
  const bool dressed = creed > 0 && creed < 10 && !shrine;
  // The creed's plinth, idols and candles stand behind the altar's idol,
  // growing in with the claim.
  const float claimed = std::min(1.0f, claimFrame);
  if (dressed)
    if (const XTexture* d = Dressing())
      d->Draw(ScrollManager::GetScreenLoc(loc + Vector2(0, 26), 1), 2 * creed + 1, Vector2(scale, scale), 0, 1, 1, 1,
              a * claimed);
  if (const XTexture* items = Sheet(Consumables::State().consumableTexIdx)) {
    const int cell = shrine || creed <= 0 ? UNCLAIMED_ICON : imgIdx;
    items->Draw(at, cell, Vector2(0.5f * scale, 0.5f * scale), 0, 1, 1, 1, a);
  }
  const XTexture* sprites = Sheet(ParticleManager::Content().spritesTexIdx);
  if (!sprites) return;
  // The claim flash grows from twice to three times its size as the clock
  // runs to 1. An unclaimed shrine's clock falls back to 0, so its altar
  // glows at full strength until someone claims it.
  if (claimFrame < 1) {
    const float grow = 2 + claimFrame;
    sprites->Draw(at, 0, Vector2(grow * scale, grow * scale), 0, 1, 0.8f, 0.5f, a * (1 - claimFrame));
  } else if (creed > 0 && !shrine) {
    sprites->Draw(at, 0, Vector2(2 * scale, 2 * scale), 0, 1, 0.8f, 0.5f, a * 0.15f);
  }
  if (shrine) sprites->Draw(at - Vector2(0, 20 * scale), 0, Vector2(0.5f * scale, 0.5f * scale), 0, 1, 0.7f, 0.3f, a);
  if (!dressed || !Dressing()) return;
  // The candles' flames flicker, each on its own beat.
  const Vector3 flame = FlameColour(creed);
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 3; ++i) {
      const float beat = frame * (9 + static_cast<float>(i)) + static_cast<float>(side * 3 + i);
      const Vector2 p = loc + Vector2(static_cast<float>(side) * kCandleX[i], 26 + kCandleY[i] - 6);
      sprites->Draw(ScrollManager::GetScreenLoc(p, 1), 0, Vector2(1, 1) * ((0.22f + 0.04f * std::sin(beat)) * scale), 0,
                    flame.X, flame.Y, flame.Z, a * claimed * (0.55f + 0.15f * std::sin(beat * 1.7f)));
    }
}

void Ivrenhold::DrawFore(float alpha) const {
  const XTexture* sprites = Sheet(ParticleManager::Content().spritesTexIdx);
  if (!sprites || shrine) return;
  const float a = alpha * DesecrationFade(*this);
  const float scale = ScrollManager::GetSize(1);
  for (int i = CHAR_MERCH_1; i <= CHAR_MERCH_4; ++i) {
    const int cell = FurnitureCell(merchant[static_cast<size_t>(i)]);
    const float fade = ivrenholdChar[static_cast<size_t>(i)].settingAlpha;
    if (cell < 0 || fade <= 0) continue;
    const Vector2 at = ScrollManager::GetScreenLoc(GetPilgrimLoc(i) + Vector2(0, 26), 1);
    if (merchant[static_cast<size_t>(i)] == MERCHANT_LEADER)
      sprites->DrawFlipped(at, cell, Vector2(scale, scale), 0, 1, 1, 1, a * fade);
    else
      sprites->Draw(at, cell, Vector2(scale, scale), 0, 1, 1, 1, a * fade);
  }
}

void Ivrenhold::DrawMapBack(float alpha) const {
  // The distant layer: the creed's silhouette and a faint glow behind a
  // claimed altar.
  if (shrine || creed <= 0 || creed >= 10) return;
  const float a = alpha * DesecrationFade(*this);
  const float scale = ScrollManager::GetSize(2);
  if (const XTexture* d = Dressing())
    d->Draw(ScrollManager::GetScreenLoc(loc + Vector2(0, 26), 2), 2 * creed, Vector2(1.5f, 1.5f) * scale, 0, 1, 1, 1,
            a * 0.8f * std::min(1.0f, claimFrame));
  if (const XTexture* sprites = Sheet(ParticleManager::Content().spritesTexIdx))
    sprites->Draw(ScrollManager::GetScreenLoc(loc - Vector2(0, 200), 2), 0, Vector2(6, 6) * scale, 0, 1, 0.9f, 0.7f,
                  a * 0.25f);
}

void IvrenholdMgr::Draw(float alpha) const {
  for (const auto& s : ivrenholds)
    if (s && Near(s->loc)) s->Draw(alpha);
}

void IvrenholdMgr::DrawFore(float alpha) const {
  for (const auto& s : ivrenholds)
    if (s && Near(s->loc)) s->DrawFore(alpha);
}

void IvrenholdMgr::DrawMapBack(float alpha) const {
  for (const auto& s : ivrenholds)
    if (s && Near(s->loc)) s->DrawMapBack(alpha);
}
