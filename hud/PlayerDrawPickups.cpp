/*
 * Draws one player's currency counters with their recent gains, and the received items as a stack
 * that rises into place and fades. Clocks and amounts come from the Player and are not advanced
 * here; the one value written back is drawGoldOffset, eased on each DrawGoldAndVesk call, so its
 * speed follows the call rate. Layout units are multiplied by the scale, and flip mirrors the
 * layout.
 */
#include "hud/PlayerDrawPickups.h"

#include <algorithm>
#include <cmath>

#include "base/Loaded.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "hud/PlayerDrawArt.h"
#include "platform/math/MathHelper.h"
#include "player/Player.h"

using namespace hudart;

// Both ends ramp over a quarter second: 2.9 gives 0.4 on the way in, 0.1 gives 0.4 on the way out.
// The clamps keep clocks outside 0 to 3 at zero.
float PlayerDrawPickups::GetPickupAlpha(float frame) {
  if (frame < 0.25f) return std::max(0.0f, 4 * frame);
  if (frame > 2.75f) return std::max(0.0f, 4 * (3 - frame));
  return 1;
}

float PlayerDrawPickups::GetGoldGainShift(int veskAdd) {
  float shift = 100;
  // The comparison is strict: 5000 passes 100 and 1000 and gives 120, while exactly 100 still
  // gives 100.
  for (int step : {100, 1000, 10000, 100000})
    if (veskAdd > step) shift += 10;
  return shift;
}

void PlayerDrawPickups::DrawGoldAndVesk(Player& p, float scale, const Rectangle& box, bool flip) {
  const float s = scale;
  const float H = ScrollManager::State().screenSize.Y / s;
  InterfaceRender::DrawRect(box, 0.8f, 4);
  const float left = static_cast<float>(box.X), right = static_cast<float>(box.Right());
  const float iconX = flip ? right - 16 * s : left + 16 * s;
  const float numberX = flip ? left + 14 * s : right - 14 * s;
  const int align = FlipAlign(Text::ALIGN_RIGHT, flip);
  const float line = static_cast<float>(box.Bottom()) - 18 * s;
  InterfaceRender::DrawVeskIcon(Vector2(iconX, line), 0.5f * s, 1);
  Text::DrawScore(p.drawVesk, Vector2(numberX, line - 12 * s), White(1), 0.5f * s, align);
  InterfaceRender::DrawGoldIcon(Vector2(iconX, line - 28 * s), 0.5f * s, 1);
  Text::DrawScore(p.drawGold, Vector2(numberX, line - 40 * s), White(1), 0.5f * s, align);

  // The gains over the counters; the gold gain stands aside while a Vesk
  // gain shows.
  if (p.drawVeskAddFrame > 0)
    p.drawGoldOffset += (1 - p.drawGoldOffset) / 2;
  else
    p.drawGoldOffset /= 2;
  auto gain = [&](bool vesk, int amount, float frame, float shift) {
    if (!(frame > 0)) return;
    // Opaque until the clock falls below 0.5, then fading: 0.25 left gives alpha 0.5.
    const float a = std::min(1.0f, 2 * frame);
    const Vector2 at = Mirror(Vector2(80 + shift, H - 240) * s, flip);
    const float dir = flip ? -1.0f : 1.0f;
    if (vesk)
      InterfaceRender::DrawVeskIcon(at, 0.5f * s, a);
    else
      InterfaceRender::DrawGoldIcon(at, 0.5f * s, a);
    TextBuilder& plus = plusText.Get(InterfaceRender::CHAR_PLUS);
    Text::DrawText(plus, at + Vector2(16 * s * dir, -12 * s), White(a), 0.5f * s, FlipAlign(Text::ALIGN_LEFT, flip));
    const float w = Text::GetStringSpace(InterfaceRender::CHAR_PLUS, 0.5f * s, nullptr, Text::REPLACE_ICONS_NONE);
    Text::DrawScore(amount, at + Vector2((16 * s + w) * dir, -12 * s), White(a), 0.5f * s,
                    FlipAlign(Text::ALIGN_LEFT, flip));
  };
  gain(true, p.drawVeskAdd, p.drawVeskAddFrame, 0);
  // With the offset near 1 and a Vesk gain of 5000, the gold gain stands about 120 units beside
  // the Vesk gain.
  gain(false, p.drawGoldAdd, p.drawGoldAddFrame, p.drawGoldOffset * GetGoldGainShift(p.drawVeskAdd));
}

void PlayerDrawPickups::DrawPickups(Player& p, float scale, bool flip) {
  const float s = scale;
  const float W = ScrollManager::State().screenSize.X, H = ScrollManager::State().screenSize.Y / s;
  const float alpha = GetPickupAlpha(p.pickupFrame);
  const LootCatalog* catalog = Loaded::State().lootCatalog;
  if (!catalog || !(alpha > 0)) return;
  // The index also picks a slot in titles, so this cap must not exceed that array's seven entries.
  const size_t shown = std::min(p.pickup.size(), static_cast<size_t>(Player::PICKUPS_PER_SHOW));
  for (size_t i = 0; i < shown; ++i) {
    const PlayerPickup& e = p.pickup[i];
    const LootDef* def = catalog->GetLootDef(e.category, e.catalogIdx);
    if (!def) continue;
    // As inFrame runs from 1 to 0 the entry climbs to its own row, 40 units apart: the second one
    // at 0.5 is at 80 * sin(pi/4), about 57. The min stops a negative inFrame from carrying the
    // sine past its peak.
    const float rise = 40 * static_cast<float>(i + 1) * std::sin(MathHelper::PiOver2 * std::min(1.0f, 1 - e.inFrame));
    const Vector2 at(flip ? W - 80 * s : 80 * s, (H - 250) * s - rise * s);
    const float dir = flip ? -1.0f : 1.0f;
    Sprite(0, at + Vector2(60 * s * dir, 0), Vector2(3, 0.8f) * s, 0, Black(0.3f * alpha));
    InterfaceRender::DrawItem(at, def->img, 1, alpha, 0.45f * s);
    if (e.count > 1)
      Text::DrawScore(e.count, at + Vector2(17, 10) * s, White(alpha), 0.45f * s, Text::ALIGN_RIGHT);
    TextBuilder& title = titles[i].Get(def->titleStr);
    const Vector2 titleAt = at + Vector2(flip ? -28 * s : 20 * s, -12 * s);
    Text::DrawText(title, titleAt, White(alpha), 0.55f * s, FlipAlign(Text::ALIGN_LEFT, flip));
    if (e.inFrame > 0) {
      const float flash = std::sin(MathHelper::Pi * e.inFrame) * alpha;
      // Measured after DrawText, which has already turned tokens into single glyphs in this
      // builder; the 0.8 matches the factor DrawText applies to its size.
      const float w = Text::GetStringSpace(title, 0.55f * s, nullptr, Text::REPLACE_ICONS_NONE) * 0.8f;
      const Vector2 mid = titleAt + Vector2(w / 2 * dir, 12 * s);
      Sprite(0, mid, Vector2(w / 64, 0.3f * s), 0, White(0.3f * flash));
      for (int k = 0; k < 4; ++k) {
        // Neighbouring entries start one cell apart and wrap within 41 to 49: entry 6 with k = 3
        // is back at 41.
        const int cell = 41 + static_cast<int>((i + static_cast<size_t>(k)) % 9);
        const Vector2 sparkle = titleAt + Vector2((w * static_cast<float>(k) / 3) * dir, 12 * s);
        Sprite(cell, sparkle, Vector2(0.5f, 0.5f) * s, e.inFrame * (static_cast<float>(k % 2) - 0.5f), White(flash));
      }
    }
  }
}
