#pragma once
// A player's heads-up display: health and stamina bars, the portrait with
// its level and attribute gauges, effect icons, shrine bonuses, the two
// loadouts, the use ring, torches, the counters and the items-received list
// (PlayerDrawPickups), and the full-screen overlays of this player
// (PlayerDrawOverlays). Every player slot owns one; the co-op player's HUD
// is mirrored left-right. All layout is in screen pixels times `scale`.
// Main thread only.
#include <array>

#include "hud/PlayerDrawOverlays.h"
#include "hud/PlayerDrawPickups.h"
#include "hud/PlayerDrawText.h"
#include "platform/math/Vector.h"
#include "player/PlayerInv.h"

class Character;
class CharEquipment;
class Player;

class PlayerDraw {
 public:
  static constexpr int UPGRADE_BLACK = 0;    // smithing
  static constexpr int UPGRADE_ALCHEMY = 1;  // transmutation
  // Seconds of the upgrade reveal, and the start of a count-picker arrow's
  // flash clock.
  static constexpr float UPGRADE_FRAME_MAX = 6.0f;
  static constexpr float QUANTITY_FLASH = 0.25f;

  PlayerDrawOverlays playerDrawOverlays;
  PlayerDrawPickups playerDrawPickups;

  // The eased HUD scale.
  float scale = 1;
  // The dark backdrop behind a menu in shared-screen co-op.
  bool showDark = false;
  float darkAlpha = 0;
  // Smoothed screen centre of the player's character.
  Vector2 centerDraw{};
  // Eased column of the consumable row.
  float gStart = 0;
  // The upgrade reveal's clock (seconds, 6 down to 0), its kind and the
  // item before and after.
  float upgradeFrame = 0;
  int upgradeType = UPGRADE_BLACK;
  InvLoot prevLoot, nextLoot;
  // Flash clocks of the count picker's arrows (0 lower, 1 raise).
  float quantityArrowFrame[2] = {0, 0};

  // Once per frame from the player's update: the reveal, the arrow flashes,
  // the HUD scale and the dark backdrop.
  void Update(Player& p, float frameTime);
  // The whole HUD of this player (from the HUD pass, in no sprite batch).
  void Draw(Player& p);
  // Starts the smithing or transmutation reveal (at NPC `npcIdx`, -1 none).
  void InitUpgradeGlow(Player& p, int npcIdx, const InvLoot& before, const InvLoot& after, int type);
  // Starts a flash of a count-picker arrow unless one is running.
  void ClickQuantity(int idx);

  // --- the layout's rules ---
  // The HUD scale aimed at for this screen width: single play is grown by a
  // tenth per `hudSize` step.
  static float GetTargetScale(float totalWidth, bool coop, bool menuOpen, int hudSize);
  // `scale` moved toward `target` by (target - scale)·frameTime·15, never
  // past it.
  static float EaseScale(float scale, float target, float frameTime);
  // Bar lengths in px at scale 1: a tenth of the stat's growth around the
  // base length.
  static int GetHealthBarLength(float maxHP);
  static int GetStaminaBarLength(float maxSP);
  // The level number's x offset from the 60 px margin (unmirrored).
  static float GetLevelOffset(int level);
  // The next-level bar's fill 0..1: the Vesk shown over the level's table
  // entry; an entry of 0 (or a level outside the table) gives an empty bar.
  static float GetNextLevelFill(int drawVesk, int level);

  // A loadout's boxes: the first box drawn (0 two boxes, 1 one) and the
  // button glyph under each box.
  struct LoadoutBoxes {
    int firstBox = 1;
    std::array<char16_t, 2> glyph{};
  };
  static LoadoutBoxes GetLoadoutBoxes(const CharEquipment& e, int loadout);

  // The use ring's passes from the selected slot: the slot whose box the
  // main item fills (-1 none found), up to three later items shown small,
  // and the item before the main one (-1 none shown).
  struct UseRing {
    int mainSlot = -1;
    std::array<int, 3> next{-1, -1, -1};
    int nextCount = 0;
    int prev = -1;
  };
  // `filled(slot)` tells whether use slot 0..11 holds an item.
  template <class Filled>
  static UseRing GetUseRing(int selected, bool backward, Filled&& filled);

 private:
  // The level label and the use ring's item title.
  hudart::CachedText levelLabel, useTitle;
  void DrawHud(Player& p, Character& c, bool flip, bool coop);
  void DrawDark(float left, float width);
  void DrawTrim(const Player& p);
  void DrawStatusBars(Player& p, Character& c, bool flip, float alpha);
  void DrawPortrait(Player& p, Character& c, bool flip, float alpha);
  void DrawEffectIcons(Player& p, Character& c, bool flip, float alpha);
  void DrawCountersAndTorches(Player& p, Character& c, bool flip, float alpha);
  void DrawLoadouts(Player& p, Character& c, bool flip);
  void DrawLoadout(Player& p, Character& c, int loadout, float alpha, int activeFirstBox, bool flip);
  void DrawUseRing(Player& p, Character& c, bool flip);
  void DrawCoopMarker(Player& p, Character& c);
};

template <class Filled>
PlayerDraw::UseRing PlayerDraw::GetUseRing(int selected, bool backward, Filled&& filled) {
  constexpr int kRing = 12;
  UseRing r;
  const int dir = backward ? -1 : 1;
  auto at = [&](int k) { return ((selected + dir * k) % kRing + kRing) % kRing; };
  int found = 0;
  for (int k = 0; k < kRing && found < 4; ++k) {
    const int s = at(k);
    if (!filled(s)) continue;
    if (found == 0)
      r.mainSlot = s;
    else
      r.next[static_cast<size_t>(r.nextCount++)] = s;
    ++found;
  }
  // The way back: only when nothing was found, or at least three items.
  if (found == 0 || found >= 3)
    for (int k = 1; k < kRing; ++k) {
      const int s = at(-k);
      if (filled(s)) {
        r.prev = s;
        break;
      }
    }
  return r;
}
