/*
 * Draws one player's HUD and eases the values that size and fade it. Draw handles the cases that
 * hide the HUD, then hands over to DrawHud, which layers backdrop, bars, loadouts, use ring, menus
 * and transitions, later ones on top. Positions are written in unscaled units and multiplied by
 * the shared scale; for the co-op partner they are mirrored. Draw keeps one alpha batch open for
 * the helpers, so code that needs its own batch or another projection must end it first and begin
 * it again afterwards. Some state runs from drawing back to updating: DrawHud sets showDark, and
 * Update fades by it.
 */
#include "hud/PlayerDraw.h"

#include <algorithm>
#include <cmath>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "character/CharCols.h"
#include "character/CharEquipment.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "hud/PlayerDrawArt.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "platform/math/MathHelper.h"
#include "player/IvrenholdMgr.h"
#include "player/LevelMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"

using namespace hudart;

namespace {

constexpr float kMargin = 60;

// Glyph texts under the boxes, built once.
const TextBuilder kGlyphX{Text::CHAR_X};
const TextBuilder kGlyphY{Text::CHAR_Y};
const TextBuilder kGlyphLT{Text::CHAR_LT};
const TextBuilder kGlyphLB{Text::CHAR_LB};
const TextBuilder kGlyphRB{Text::CHAR_RB};
const TextBuilder kGlyphDpadDown{Text::CHAR_DPAD_DOWN};

// A glyph without a case of its own falls back to X. The returned reference is to a constant of
// this file, so it stays valid, but it must be copied before drawing.
const TextBuilder& GlyphText(char16_t glyph) {
  switch (glyph) {
    case Text::CHAR_Y: return kGlyphY;
    case Text::CHAR_LT: return kGlyphLT;
    case Text::CHAR_LB: return kGlyphLB;
    case Text::CHAR_RB: return kGlyphRB;
    case Text::CHAR_DPAD_DOWN: return kGlyphDpadDown;
    default: return kGlyphX;
  }
}

// A glyph drawn through a scratch builder (drawing replaces in place).
void DrawGlyph(char16_t glyph, Vector2 at, float size, float alpha, const Player& p) {
  // Shared by all calls, so the text is assigned afresh each time; the previous draw has left its
  // tokens replaced.
  static TextBuilder scratch;
  scratch.assign(GlyphText(glyph));
  Text::DrawText(scratch, at, White(alpha), size, Text::ALIGN_CENTER, &p, Text::REPLACE_ICONS_GAME_NOSHOW);
}

// The inventory item an equipment slot points at, null when none.
const InvLoot* HeldItem(const Player& p, const EquippedLoot& e) {
  // Holds must come first: invIdx is used as an index with no other check, and a negative one
  // would turn into a huge size_t.
  if (!p.playerInv.Holds(e)) return nullptr;
  return &p.playerInv.inventory[static_cast<size_t>(e.invIdx)];
}

// Casting drops the fraction, so 59.9 becomes 59.
Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

// The character drawn somewhere else through a switched projection (the
// co-op bubble, the dialog portraits); the projection is restored after.
void DrawCharacterWithScroll(Character& c, float zoom, Vector2 scroll) {
  // The cached projection values are recomputed after both fields are set and again after both are
  // put back; without the second call, later drawing would use the borrowed view. The function
  // opens its own batch, so the caller must have ended the current one.
  const float oldZoom = ScrollManager::State().zoom;
  const Vector2 oldScroll = ScrollManager::State().scroll;
  ScrollManager::State().zoom = zoom;
  ScrollManager::State().scroll = scroll;
  ScrollManager::UpdateCannedValues();
  SpriteTools::BeginAlpha();
  c.Draw(false);
  SpriteTools::End();
  ScrollManager::State().zoom = oldZoom;
  ScrollManager::State().scroll = oldScroll;
  ScrollManager::UpdateCannedValues();
}

// A dialog that is active without its menu does not count as an open menu.
bool MenuOpen(const Player& p) { return p.playerInv.active || (p.dialog.active && p.dialog.menuMgr.active); }

// The effect icons' table: the ring flag, the status cell and the sprite
// under it (-1 none) with its colour and scale.
struct EffectIcon {
  int ring;
  int cell;
  int sprite;
  float r, g, b, spriteScale;
};
// The table order is the order on screen: DrawEffectIcons walks it and passes the slot returned by
// one icon on to the next.
constexpr EffectIcon kEffectIcons[] = {
    {Rings::RING_DAMAGE, InterfaceRender::STAT_DAMAGE, -1, 1, 1, 1, 1},
    {Rings::RING_PHYS_DEFENSE, InterfaceRender::STAT_DEFENSE, -1, 1, 1, 1, 1},
    {Rings::RING_FIRE_DEFENSE, InterfaceRender::STAT_DEFENSE, 8, 1, 1, 1, 0.8f},
    {Rings::RING_LIT_DEFENSE, InterfaceRender::STAT_DEFENSE, 56, 1, 1, 1, 0.9f},
    {Rings::RING_POISON_DEFENSE, InterfaceRender::STAT_DEFENSE, 2, 0, 1, 0, 1},
    {Rings::RING_BLADED_DEFENSE, InterfaceRender::STAT_DEFENSE, -1, 1, 1, 1, 1},
    {Rings::RING_HOLY_DEFENSE, InterfaceRender::STAT_DEFENSE, 0, 1, 0.9f, 0.8f, 1},
    {Rings::RING_DARK_DEFENSE, InterfaceRender::STAT_DEFENSE, 1, 0.7f, 0, 0.7f, 0.9f},
    {Rings::RING_HP_REGEN, InterfaceRender::STAT_HEALING, 0, 1, 0, 0, 1},
    {Rings::RING_MP_REGEN, InterfaceRender::STAT_HEALING, -1, 1, 1, 1, 1},
    {Rings::RING_ITEM_FIND, InterfaceRender::STAT_ITEM_FIND, -1, 1, 1, 1, 1},
    {Rings::RING_GOLD_FIND, InterfaceRender::STAT_GOLD_UP, -1, 1, 1, 1, 1},
    {Rings::RING_VESK_FIND, InterfaceRender::STAT_VESK_UP, -1, 1, 1, 1, 1},
    {Rings::RING_STAMINA_REGEN, InterfaceRender::STAT_SPEEDUP, -1, 1, 1, 1, 1},
    {Rings::RING_MAGIC, InterfaceRender::STAT_MAGE, -1, 1, 1, 1, 1},
    {Rings::RING_CHEAP_MAGIC, InterfaceRender::STAT_MAGE, 0, 1, 1, 1, 1},
    {Rings::RING_CHEAP_PRAYERS, InterfaceRender::STAT_PRIEST, 0, 1, 1, 1, 1},
};

// The shrine bonus marks by merchant 1..8: status cell and tint.
struct BonusMark {
  int cell;
  float r, g, b;
};
// Entry 0 is a filler, so that merchant numbers 1 to 8 index the table directly.
constexpr BonusMark kBonusMarks[9] = {
    {0, 1, 1, 1},  {10, 1, 1, 0.85f}, {7, 1, 1, 0.1f}, {5, 1, 1, 1},    {11, 1, 0.5f, 0.5f},
    {9, 0.5f, 1, 0.5f}, {3, 1, 1, 1}, {8, 1, 1, 1},    {6, 1, 1, 1},
};

}  // namespace

// --- rules ------------------------------------------------------------------

float PlayerDraw::GetTargetScale(float totalWidth, bool coop, bool menuOpen, int hudSize) {
  // Wider screens get a larger base, and only the single-player HUD takes the size setting. At
  // width 1920 with hudSize 2 the result is 1.1 x 1.2 = 1.32; in co-op with a menu open it is 1.0
  // whatever the setting.
  float target;
  if (totalWidth < 1600)
    target = coop ? 0.75f : 0.85f;
  else if (totalWidth < 1920)
    target = coop ? 0.85f : 0.9f;
  else
    target = coop && menuOpen ? 1.0f : 1.1f;
  if (!coop) target *= 1 + 0.1f * static_cast<float>(std::clamp(hudSize, 0, 5));
  return target;
}

// Covers 15 x frameTime of the remaining distance. From 1.0 towards 1.1 at 1/60 s the step is a
// quarter of 0.1, giving 1.025. A frame of 0.1 s would reach 1.15, so the signs of the two
// differences disagree and the target itself is returned.
float PlayerDraw::EaseScale(float s, float target, float frameTime) {
  const float next = s + (target - s) * frameTime * 15;
  if ((target - s) * (target - next) <= 0) return target;  // would pass it
  return next;
}

// Only a tenth of the difference from 300 is kept, so bars grow slowly with health. maxHP 400
// gives l = 450 and a length of 315; maxHP 100 gives l = 112 and a length of 281.
int PlayerDraw::GetHealthBarLength(float maxHP) {
  const int l = static_cast<int>(maxHP * 1.5f * 0.75f);
  return static_cast<int>((l - 300) * 0.1f + 300);
}

// The same squeeze around 250: maxSP 100 gives s = 150 and a length of 240.
int PlayerDraw::GetStaminaBarLength(float maxSP) {
  const int s = static_cast<int>(maxSP * 1.5f);
  return static_cast<int>((s - 250) * 0.1f + 250);
}

// The number is drawn left-aligned, so each further digit starts it further left.
float PlayerDraw::GetLevelOffset(int level) {
  if (level < 10) return 16;
  if (level < 100) return 7;
  return -8;
}

// Levels outside the table and entries of zero or less give an empty bar, which also avoids the
// division. With an entry of 1200, a drawVesk of 300 fills a quarter, and anything above 1200
// stays at 1.
float PlayerDraw::GetNextLevelFill(int drawVesk, int level) {
  if (level < 0 || level >= LevelMgr::MAX_LEVEL) return 0;
  const int64_t entry = LevelMgr::State().veskToLevel[static_cast<size_t>(level)];
  if (entry <= 0) return 0;
  return std::clamp(static_cast<float>(drawVesk) / static_cast<float>(entry), 0.0f, 1.0f);
}

// Decides how many boxes a loadout shows and which button glyph sits under each. DrawLoadout
// starts its loop at firstBox, and the use ring takes its position from it, so both follow a
// change made here.
PlayerDraw::LoadoutBoxes PlayerDraw::GetLoadoutBoxes(const CharEquipment& e, int loadout) {
  const int l = loadout & 1;
  const LootDef* main = e.GetMainWeapon(l);
  const int type = main ? main->type : -1;
  const EquippedLoot& off = e.loadout[static_cast<size_t>(l)][CharEquipment::LOADOUT_SHIELD];
  const LootDef* offDef = off.GetDef();
  // An off-hand torch is a weapon by category but does not count as dual wielding.
  const bool dualWield = off.catalogIdx >= CharEquipment::LOADOUT_OFFHAND_WEAP_IDX && offDef &&
                         offDef->category == LootCatalog::CATEGORY_WEAPON && offDef->type != LootDef::WEAP_TYPE_TORCH;
  // A gunblade gets its second box only while held in two hands.
  const bool gunblade = type == LootDef::WEAP_TYPE_GUNBLADE && e.twoHanded[static_cast<size_t>(l)];
  const bool ranged = type == LootDef::WEAP_TYPE_BOW || type == LootDef::WEAP_TYPE_STAFF;
  LoadoutBoxes b;
  // Gunblade is tested before dual wield, so a loadout that is both shows Y and X. Dual wield
  // alone shows LT and X, and a bow or staff shows X and Y.
  if (ranged || dualWield || gunblade) {
    b.firstBox = 0;
    b.glyph[0] = gunblade ? Text::CHAR_Y : dualWield ? Text::CHAR_LT : Text::CHAR_X;
    b.glyph[1] = gunblade || dualWield ? Text::CHAR_X : Text::CHAR_Y;
  } else {
    // glyph[0] is left as it is, since a loop from firstBox 1 does not read it.
    b.firstBox = 1;
    b.glyph[1] = Text::CHAR_X;
  }
  return b;
}

// --- update -----------------------------------------------------------------

void PlayerDraw::Update(Player& p, float frameTime) {
  if (upgradeFrame > 0) playerDrawOverlays.UpdateUpgradeGlow(p, frameTime);
  for (float& f : quantityArrowFrame) f = std::max(0.0f, f - 3 * frameTime);
  const bool coop = PlayerMgr::HasCoopPlayer();
  const float target =
      GetTargetScale(ScrollManager::State().totalScreenSize.X, coop, MenuOpen(p), ConfigMgr::State().hudSize);
  // The target can jump when a menu opens or a partner joins; easing spreads that over several
  // frames.
  scale = EaseScale(scale, target, frameTime);
  // A full fade takes 0.1 s either way. showDark comes from the last DrawHud, so the fade reacts
  // on the update after that draw.
  darkAlpha = showDark ? std::min(1.0f, darkAlpha + 10 * frameTime) : std::max(0.0f, darkAlpha - 10 * frameTime);
}

// Starts the arrow's flash for index 0 or 1 and ignores other indices. A click while the flash
// still runs does not restart it.
void PlayerDraw::ClickQuantity(int idx) {
  if (idx < 0 || idx > 1) return;
  float& f = quantityArrowFrame[idx];
  // The arrow's drawing takes the clock as at most a quarter (it shrinks the
  // arrow by 4 x the clock); falling by 3 a second it ends in 1/12 s.
  if (f <= 0) f = QUANTITY_FLASH;
}

// Keeps copies of the item before and after the upgrade, so the glow does not depend on the
// inventory entry. A positive upgradeFrame is what makes Update and DrawHud run the glow, and it
// is set once the rest is in place.
void PlayerDraw::InitUpgradeGlow(Player& p, int npcIdx, const InvLoot& before, const InvLoot& after, int type) {
  playerDrawOverlays.StartUpgradeGlow(p, npcIdx, type);
  prevLoot.CopyFrom(before);
  nextLoot.CopyFrom(after);
  prevLoot.GetName();
  nextLoot.GetName();
  upgradeType = type;
  upgradeFrame = UPGRADE_FRAME_MAX;
}

// --- draw -------------------------------------------------------------------

void PlayerDraw::Draw(Player& p) {
  if (!SpriteTools::State().sprite || GameState::State().newGameFrame > 0) return;
  Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c) {
    // A partner still choosing its character sees its side of the host's
    // hire menu.
    if (p.ID == GameState::Program().coopPlayerIdx) {
      SpriteTools::BeginAlpha();
      p.dialog.Draw(p, scale);
      SpriteTools::End();
    }
    return;
  }
  const bool coop = PlayerMgr::HasCoopPlayer();
  // Only the co-op partner's HUD is mirrored; the host keeps the normal layout.
  const bool flip = coop && p.ID == GameState::Program().coopPlayerIdx;

  SpriteTools::BeginAlpha();
  // The end-game sequence.
  if (GameState::State().endGameMusicFrame > 0) {
    // The white starts at 10 and is full at 30, so a frame of 15 gives an alpha of 0.25. Without a
    // frame of the player's own, the music clock drives it between 30 and 40.
    if (p.namelessEndFrame > 10)
      Screen(White((p.namelessEndFrame - 10) / 20));
    else if (p.namelessEndFrame <= 0 && GameState::State().endGameMusicFrame > 30)
      Screen(White((GameState::State().endGameMusicFrame - 30) / 10));
    playerDrawOverlays.DrawEndGame(p);
  }
  // This animation hides the rest of the HUD. Like the other early returns after BeginAlpha, it
  // has to end the batch itself.
  if (c->anim.animName == "takehead") {
    SpriteTools::End();
    return;
  }
  // Drawn before centerDraw is refreshed, so the marker uses the centre from the previous draw.
  if (coop) DrawCoopMarker(p, *c);
  // Each draw halves the distance to the character: from 0 towards a fixed 100 it goes 50, 75,
  // 87.5. A NaN would survive every later average, so it is reset to zero here.
  Vector2 mean = (centerDraw + c->draw.drawCenter) / 2;
  if (std::isnan(mean.X) || std::isnan(mean.Y)) mean = Vector2();
  centerDraw = mean;
  if (p.IsEndGameCharacter(c)) {
    SpriteTools::End();
    return;
  }
  // Bursts draw additively in their own batches.
  const bool bursts = p.levelupFrame > 0 || p.runeGetFrame > 0;
  if (bursts) {
    SpriteTools::End();
    if (p.levelupFrame > 0) playerDrawOverlays.DrawLevelup(p, *c);
    if (p.runeGetFrame > 0) playerDrawOverlays.DrawRuneGet(p, *c);
    SpriteTools::BeginAlpha();
  }
  // A running burst hides the HUD unless the debug hudMode is on.
  if ((bursts && !DebugMgr::State().hudMode) || GameState::State().uberDeadFrame > 0) {
    SpriteTools::End();
    return;
  }
  DrawHud(p, *c, flip, coop);
  // Begin and End must pair up, so the batch is ended only if it is still open.
  if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
}

void PlayerDraw::DrawHud(Player& p, Character& c, bool flip, bool coop) {
  const float s = scale;
  const float W = ScrollManager::State().screenSize.X, Hs = ScrollManager::State().screenSize.Y;
  const bool main = p.ID == GameState::Program().mainPlayerIdx;
  const int hudVis = ConfigMgr::State().hudVis;

  // The area of this player's HUD, and the dark backdrop of its menus.
  const float left = coop && flip ? W / 2 : 0, width = coop ? W / 2 : W;
  // Set here for the next Update. DrawDark goes by darkAlpha instead, so the backdrop can still
  // fade out after the menu has closed.
  showDark = coop && p.IsDarkMenuActive();
  if (darkAlpha > 0) DrawDark(left, width);
  if (main && hudVis == ConfigMgr::HUD_VIS_ALL) DrawTrim(p);

  // The status bars give way to the stats panel as it fades in; under the
  // whole panel they are gone (a bar's frame keeps its opacity whatever the
  // fade, and empty frames would read as no health at all).
  const float hudAlpha = 1.0f - std::clamp(p.stats.alpha, 0.0f, 1.0f);
  if (hudVis < ConfigMgr::HUD_VIS_NONE && hudAlpha > 0) DrawStatusBars(p, c, flip, hudAlpha);
  if (!p.pickup.empty()) playerDrawPickups.DrawPickups(p, s, flip);
  p.prompts.Draw(p, s);
  if (hudVis < ConfigMgr::HUD_VIS_NONE) {
    DrawLoadouts(p, c, flip);
    DrawUseRing(p, c, flip);
  }

  // The shrine desecration countdown.
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  const int in = shrines.GetIvrenholdIn(&c);
  if (in >= 0 && in < IvrenholdMgr::MAX_IVRENHOLDS && shrines.ivrenholds[static_cast<size_t>(in)]) {
    const Ivrenhold& shrine = *shrines.ivrenholds[static_cast<size_t>(in)];
    // Shown while the frame lies between 0 and 6. A frame of 4 gives t = 2, the number 3 and full
    // opacity; a frame of 1.5 gives t = 4.5, the number 5 and half opacity.
    const float frame = shrine.desecrationFrame;
    const float t = 6 - frame;
    if (frame > 0 && t > 0) {
      float a = 1;
      if (t > 5) a = 6 - t;
      if (frame < 2) a = frame - 1;
      a = std::clamp(a, 0.0f, 1.0f);
      const Vector2 at = ScrollManager::GetScreenLoc(shrine.loc, 0) - Vector2(0, 100);
      for (int k = 41; k <= 49; ++k)
        Sprite(k, at, Vector2(1, 1), frame * frame * static_cast<float>(k - 40) / 30, Black(0.5f * a));
      Text::DrawScore(static_cast<int>(t + 1), at, White(a), 1, Text::ALIGN_CENTER);
    }
  }
  if (main) playerDrawOverlays.DrawZoneTransition(p, Vector2(W, Hs));
  // The overlay is also drawn with both locations cleared, as long as veskBitDrawAlpha is above
  // zero.
  const bool veskSet = p.lastVeskLoc != Vector2() || p.lastVeskLocReserve != Vector2();
  if (veskSet || p.veskBitDrawAlpha > 0) playerDrawOverlays.DrawVeskOwner(p, c, FrameClock::State().frameTime);
  p.playerInv.Draw(p, s);

  // Dialog portraits in shared-screen co-op.
  const DialogMenuMgr& menus = p.dialog.menuMgr;
  if (coop && menus.active && menus.curLev != DialogMenuMgr::LEVEL_VIEW_MESSAGE &&
      menus.curLev != DialogMenuMgr::LEVEL_INV_PICKER_OPTIONS) {
    const float side = flip ? -1.0f : 1.0f;
    Character* npc = nullptr;
    // The index is range-checked before the array is read; with no existing character there, only
    // the player's portrait is drawn.
    if (p.dialog.npcIdx >= 0 && p.dialog.npcIdx < CharMgr::MAX_CHARS &&
        CharMgr::State().character[p.dialog.npcIdx].exists)
      npc = &CharMgr::State().character[p.dialog.npcIdx];
    // Pushes the two portraits apart on the sides they stand on. With the other character to the
    // right, d is 60: unflipped, the player's scroll offset is 440 and the other's 320. A larger
    // scroll moves a character left on screen, so the player lands on the left.
    const float d = npc ? (npc->loc.X > c.loc.X ? 60.0f : -60.0f) : 0.0f;
    // Each portrait is drawn in its own batch under another projection, so the HUD's batch closes
    // here and reopens afterwards.
    SpriteTools::End();
    DrawCharacterWithScroll(c, -8, c.loc + Vector2(330 * side + 50 + d, -100));
    if (npc) DrawCharacterWithScroll(*npc, -8, npc->loc + Vector2(330 * side + 50 - d, -100));
    SpriteTools::BeginAlpha();
  }
  p.dialog.Draw(p, s);
  if (upgradeFrame > 0) {
    SpriteTools::End();
    playerDrawOverlays.DrawUpgradeGlows(p, s);
    SpriteTools::BeginAlpha();
  }
  // Black grows as the frame falls: 0.25 left gives 0.75 opacity. Coming this late, it covers the
  // menus and portraits too.
  if (GameState::State().quitGameFrame > 0) Screen(Black(1 - GameState::State().quitGameFrame));
  playerDrawOverlays.DrawBoatTransitions(p, c);
}

// Puts an icon above this player's character and, when the character leaves the visible area, a
// bubble with its picture at the edge. Nothing is drawn while the character is dying or while
// either player has a menu open.
void PlayerDraw::DrawCoopMarker(Player& p, Character& c) {
  if (c.dyingFrame > 0) return;
  Player* other = GameState::Program().coopPlayerIdx == p.ID ? PlayerMgr::GetMainPlayer() : PlayerMgr::GetCoopPlayer();
  if (!other || MenuOpen(p) || MenuOpen(*other)) return;
  const Character* oc = CharMgr::GetPlayerCharacter(other);
  const float W = ScrollManager::State().screenSize.X, H = ScrollManager::State().screenSize.Y;
  // The margin also bounds the clamp for the bubble. Its upper limit is taken as at least m,
  // because std::clamp is undefined when the upper bound is below the lower, as on a screen
  // narrower than 2 x m.
  const float m = 140 * scale;
  const Vector2 at = ScrollManager::GetScreenLoc(c.loc, 0);
  const bool offScreen = at.X < m || at.Y < m || at.X > W - m || at.Y > H - m;
  if (oc && oc->dyingFrame <= 0) {
    const int icon = p.ID == GameState::Program().coopPlayerIdx ? 5 : 4;
    // Off screen the icon sits in the bubble's centre; otherwise it floats 90 units above the
    // character, sized with the zoom.
    const Vector2 loc = offScreen ? centerDraw : centerDraw - Vector2(0, 90 * ScrollManager::GetSize(0));
    InterfaceRender::DrawIcon(icon, loc, scale, 0.5f);
  }
  if (!offScreen) return;
  AtlasCentred(BUBBLE_CELL, centerDraw, scale, 0, White(0.5f));
  // The character inside the bubble: seen from zoom -16 with the scroll put
  // so that it lands at its position clamped into the margin.
  const Vector2 want(std::clamp(at.X, m, std::max(m, W - m)), std::clamp(at.Y, m, std::max(m, H - m)));
  // GetSize depends on the zoom, so the bubble's zoom is set just long enough to measure it. It is
  // restored before DrawCharacterWithScroll saves the current view as the one to return to.
  const float oldZoom = ScrollManager::State().zoom;
  ScrollManager::State().zoom = -16;
  ScrollManager::UpdateCannedValues();
  const float size = ScrollManager::GetSize(0);
  // Inverts the screen projection: to appear 200 pixels right of the screen centre at size 0.5,
  // the scroll must lie 400 units left of the character. A size of zero or less is replaced by 1
  // to avoid dividing by it.
  const Vector2 scroll = c.loc - (want - ScrollManager::State().screenSize / 2) / (size > 0 ? size : 1.0f);
  ScrollManager::State().zoom = oldZoom;
  ScrollManager::UpdateCannedValues();
  SpriteTools::End();
  DrawCharacterWithScroll(c, -16, scroll);
  SpriteTools::BeginAlpha();
}

void PlayerDraw::DrawDark(float left, float width) {
  const float total = ScrollManager::State().totalScreenSize.X;
  // Up to a width of 1366 the backdrop has a fixed size; above that it follows the HUD's scale.
  const float f = total <= 1280 ? 0.7f : total <= 1366 ? 0.8f : scale;
  const Vector2 centre(left + width / 2, ScrollManager::State().screenSize.Y / 2);
  Sprite(0, centre, Vector2(12, 15) * f, 0, Black(darkAlpha));
  const Vector2 below = centre + Vector2(0, 150);
  Logo(15, below, 0.8f * f, 0, White(0.8f * darkAlpha));
  Sprite(0, below, Vector2(10, 2) * f, 0, Black(darkAlpha));
}

void PlayerDraw::DrawTrim(const Player& p) {
  const float s = scale;
  const float W = ScrollManager::State().screenSize.X, H = ScrollManager::State().screenSize.Y;
  // Corruption drains the trim's brightness: 40 gives 0.6, and 100 or more gives black.
  const float grey = std::max(0.0f, 1 - static_cast<float>(p.corruption) / 100);
  const Color col = Grey(grey, 0.25f);
  const Vector2 cellSize(static_cast<float>(TRIM_CELL.Width), static_cast<float>(TRIM_CELL.Height));
  Atlas(TRIM_CELL, Vector2(60, 60) * s, Vector2(), Vector2(0.8f * s, 0.8f * s), 0, col);
  const float k = 0.5f * s;
  // A flip mirrors the picture inside its own rectangle, so the drawn width or height is
  // subtracted to keep it inside the margin. The last corner is turned by half a circle about its
  // top left, which already makes it reach up and left, so nothing is subtracted there.
  Atlas(TRIM_CELL, Vector2(W - 60 * s - cellSize.X * k, 60 * s), Vector2(), Vector2(k, k), 0, col, FlipHorizontally);
  Atlas(TRIM_CELL, Vector2(60 * s, H - 60 * s - cellSize.Y * k), Vector2(), Vector2(k, k), 0, col, FlipVertically);
  Atlas(TRIM_CELL, Vector2(W - 60 * s, H - 60 * s), Vector2(), Vector2(k, k), MathHelper::Pi, col);
}

void PlayerDraw::DrawStatusBars(Player& p, Character& c, bool flip, float alpha) {
  const float s = scale;
  const float x0 = (kMargin + 42) * s;
  // Health.
  const float maxHP = c.stats.GetIvrenholdMaxHP();
  const float L = static_cast<float>(GetHealthBarLength(maxHP));
  // Converts a value to whole pixels of a bar: 50 of 200 on a length of 315 is 78.75, floored to
  // 78. Values outside the range are clamped, and a maximum of zero or less gives 0.
  auto part = [](float v, float max, float len) {
    return max > 0 ? std::floor(std::clamp(v / max, 0.0f, 1.0f) * len) : 0.0f;
  };
  InterfaceRender::DrawStatusBar(x0, 60 * s, std::floor(L * s), std::floor(12 * s), part(c.hp, maxHP, L * s),
                                 part(c.update.gHP, maxHP, L * s), 0.9f, 0.2f, 0.2f, 1, alpha, false,
                                 part(c.hpCapDmg, maxHP, L * s), flip);
  // Stamina.
  const float maxSP = c.stats.GetMaxSP();
  const float S = static_cast<float>(GetStaminaBarLength(maxSP));
  // This ring halves the cap damage in the drawn bar only; c.spCapDmg itself stays unchanged.
  const float spCap = c.stats.GetRingFlag(Rings::RING_MP_MOAT) ? c.spCapDmg / 2 : c.spCapDmg;
  InterfaceRender::DrawStatusBar(x0, 77 * s, std::floor(S * s), std::floor(12 * s), part(c.stamina, maxSP, S * s),
                                 part(c.update.gSP, maxSP, S * s), 0.2f, 0.9f, 0.8f, 1, alpha, false,
                                 part(spCap, maxSP, S * s), flip);
  // Cast range.
  if (maxSP > 0) {
    // The range runs from castMin to the full bar. With maxSP 100, castMin 30 and S = 240 it
    // starts 72 units in and is 168 wide; cap damage of 20 leaves 120 of that white.
    const float castMin = c.stats.GetCastMin();
    const float from = x0 + S * castMin / maxSP * s;
    const float w = (maxSP - castMin) / maxSP * S * s;
    const float white = (maxSP - c.spCapDmg - castMin) / maxSP * S * s;
    InterfaceRender::DrawRect(InterfaceRender::GetFlipAdjustedRect(Rect(from - 3 * s, 87 * s, w + 6 * s, 14 * s), flip),
                              alpha, 1);
    // The part under the white is dim red while casting is possible and bright red when it is not.
    const Color range = c.stats.GetCanCast() ? Color(0.5f, 0.0f, 0.0f, 0.5f * alpha) : Color(1.0f, 0.0f, 0.0f, alpha);
    InterfaceRender::DrawBar(InterfaceRender::GetFlipAdjustedRect(Rect(from, 91 * s, w, 6 * s), flip), range);
    // Cap damage that takes up the whole range makes the width zero or negative, and no white is
    // drawn.
    if (white > 0)
      InterfaceRender::DrawBar(InterfaceRender::GetFlipAdjustedRect(Rect(from, 91 * s, white, 6 * s), flip),
                               White(alpha));
  }
  DrawPortrait(p, c, flip, alpha);
  DrawEffectIcons(p, c, flip, alpha);
  if (!(CharCols::GetLayer(c.loc) == Map::LAYER_SHIP_IN || CharCols::GetLayer(c.loc) == Map::LAYER_SHIP_OUT))
    DrawCountersAndTorches(p, c, flip, alpha);
}

void PlayerDraw::DrawPortrait(Player& p, Character& c, bool flip, float alpha) {
  const float s = scale;
  const Vector2 centre = Mirror(Vector2(74, 74) * s, flip);
  Sprite(0, centre, Vector2(s, s), 0, Black(alpha));
  const bool dying = c.dyingFrame > 0;
  if (!dying) {
    const auto& st = p.stats.stat;
    // Each gauge stands for the sum of two stats.
    const float v[3] = {static_cast<float>(st[PlayerStats::STAT_STR] + st[PlayerStats::STAT_END]),
                        static_cast<float>(st[PlayerStats::STAT_DEX] + st[PlayerStats::STAT_WILL]),
                        static_cast<float>(st[PlayerStats::STAT_MAG] + st[PlayerStats::STAT_WIS])};
    // Gauges are relative to the largest sum, not to a fixed maximum: sums of 20, 10 and 5 give
    // vertical scales of 0.5, 0.25 and 0.125. The check in the loop avoids dividing by zero when
    // all sums are zero.
    const float max = std::max({v[0], v[1], v[2]});
    const Color cols[3] = {Color(1.0f, 0.7f, 0.5f, alpha), Color(0.6f, 1.0f, 0.8f, alpha),
                           Color(0.8f, 0.6f, 1.0f, alpha)};
    for (int i = 0; i < 3; ++i) {
      if (!(max > 0)) break;
      const Vector2 at = Mirror(Vector2(74 + 14.0f * static_cast<float>(i - 1), 82) * s, flip);
      Atlas(GAUGE_CELL, at, Vector2(13, 0), Vector2(0.25f, 0.5f * v[i] / max) * s, 0, cols[i]);
    }
  }
  // Drawn after the gauges so that the ring and plate lie over them.
  AtlasCentred(RING_CELL, centre, 0.6f * s, 0, White(0.7f * alpha));
  AtlasCentred(PLATE_CELL, Mirror(Vector2(74, 82) * s, flip), s, 0, White(0.7f * alpha));
  if (dying) {
    // While dying, the icon takes the place of the level, and the gauges were skipped above.
    InterfaceRender::DrawIcon(InterfaceRender::ICON_BESTIARY, Mirror(Vector2(74, 74) * s, flip), 0.6f * s, 0.8f * alpha);
    return;
  }
  // "Level 3" reads the same way in the mirrored HUD: the number's offset
  // turns the other way instead of the text.
  const int level = p.stats.level;
  const float o = GetLevelOffset(level) * (flip ? -1.0f : 1.0f);
  const Vector2 at = Mirror(Vector2(kMargin + o, 70) * s, flip);
  Text::DrawScore(level, at, White(0.8f * alpha), 0.6f * s, Text::ALIGN_LEFT);
  // From level 100 on the label is dropped and the number stands alone.
  if (level < 100) {
    TextBuilder& label = levelLabel.Get(PlayerStats::Content().strs[PlayerStats::STR_LEVEL]);
    const Vector2 labelAt = at + Vector2(-3, 3) * s;
    // A longer label (another language's) is squeezed to stay on screen.
    Text::DrawText(label, labelAt, White(0.8f * alpha), 0.45f * s, Text::ALIGN_RIGHT, labelAt.X - 8 * s);
  }
}

void PlayerDraw::DrawEffectIcons(Player& p, Character& c, bool flip, float) {
  const float s = scale;
  // Dividing by the scale here and multiplying the whole vector below keeps the rows a scaled
  // distance from the bottom: 1080 pixels at scale 1.1 put the first row at 1080 - 154 = 926.
  const float H = ScrollManager::State().screenSize.Y / s;
  const Vector2 row = Vector2(274, H - 140) * s;
  int slot = 0;
  // The charm's icon comes first in the row and shows at a quarter of the health or less, so at
  // 100 or below with a maximum of 400.
  const float maxHP = c.stats.GetMaxHP();
  if (c.stats.GetCharmFlag(Rings::CHARM_DYING_OVERKILL) && maxHP > 0 && c.hp <= 0.25f * maxHP)
    slot = InterfaceRender::DrawStatusIcon(row, slot, InterfaceRender::STAT_DAMAGE, 1, 1, 1, s, 24, 1, 0, 0, 1, flip);
  for (const EffectIcon& e : kEffectIcons) {
    if (!c.stats.GetRingFlag(e.ring)) continue;
    slot = InterfaceRender::DrawStatusIcon(row, slot, e.cell, 1, 1, 1, s, e.sprite, e.r, e.g, e.b, e.spriteScale, flip);
  }
  // Shrine bonuses of the main player's hired merchants.
  const Player* mainPlayer = PlayerMgr::GetMainPlayer();
  // The bonuses are read from the main player for the partner's HUD as well.
  if (!mainPlayer) return;
  const Vector2 bonusRow = Vector2(248, H - 110) * s;
  // Counts only the bonuses shown, so the row has no gaps: merchants 2 and 5 take places 0 and 1.
  int k = 0;
  for (int m = 1; m <= 8; ++m) {
    if (!mainPlayer->ivrenholdBonus[static_cast<size_t>(m)]) continue;
    InterfaceRender::DrawStatueIcon(bonusRow, k, InterfaceRender::GetMerchantImgIdx(m), s, flip);
    const BonusMark& mark = kBonusMarks[m];
    InterfaceRender::DrawStatueStatusIcon(bonusRow + Vector2(24, 30) * s, k, mark.cell, mark.r, mark.g, mark.b, s, flip);
    ++k;
  }
  (void)p;
}

void PlayerDraw::DrawCountersAndTorches(Player& p, Character& c, bool flip, float alpha) {
  const float s = scale;
  const float W = ScrollManager::State().screenSize.X, Hs = ScrollManager::State().screenSize.Y;
  // The gold and vesk counters share this already mirrored box, and the level bar takes its width
  // and bottom edge from it.
  const Rectangle box = InterfaceRender::GetFlipAdjustedRect(Rect(kMargin * s, Hs - 108 * s, 180 * s, 32 * s), flip);
  playerDrawPickups.DrawGoldAndVesk(p, s, box, flip);

  // Torches.
  for (const InvLoot& item : p.playerInv.inventory) {
    if (item.Empty() || item.category != LootCatalog::CATEGORY_CONSUMABLE) continue;
    const LootDef* def = item.GetDef();
    // The flags must equal this value exactly; an item with further bits set is passed over. The
    // loop stops after the first torch it draws.
    if (!def || def->flags != Consumables::FLAGS_TORCH_CONSUMABLE) continue;
    const LootDef* inHand = c.equipment.Slot(CharEquipment::LOADOUT_SHIELD).GetDef();
    const bool lit = c.equipment.active && inHand && inHand->category == LootCatalog::CATEGORY_WEAPON &&
                     inHand->type == LootDef::WEAP_TYPE_TORCH;
    const float x = flip ? W - 108 * s : kMargin * s, y = Hs - 204 * s, side = 50 * s;
    InterfaceRender::DrawRect(Rect(x, y, side, side), (lit ? 0.8f : 0.16f) * alpha, 3);
    InterfaceRender::DrawItem(Vector2(x + side / 2, y + side / 2), &item, alpha, 0.45f * s, &p, &c, false, item.count);
    // The remaining part of the definition's durability, with zero or less treated as burnt out:
    // 30 of 120 draws a quarter of the 42 units.
    const float frac = def->durability > 0 ? std::clamp(item.durability / def->durability, 0.0f, 1.0f) : 0.0f;
    InterfaceRender::DrawBar(Rect(x + 4 * s, y + side - 10 * s, 42 * s * frac, 6 * s),
                             lit ? Color(1.0f, 0.5f, 0.0f, alpha) : White(0.4f * alpha));
    const float gx = flip ? x - 64 * s : x + side + 8 * s;
    DrawGlyph(Text::CHAR_DPAD_DOWN, Vector2(gx + 12 * s, y + side / 2 - 12 * s), 0.6f * s, alpha, p);
    break;
  }

  // Vesk to the next level.
  const float f = GetNextLevelFill(p.drawVesk, p.stats.level);
  const float bw = static_cast<float>(box.Width);
  // The bar turns from grey to white when the next level's cost is reached.
  const bool full = f >= 1;
  InterfaceRender::DrawStatusBar(kMargin * s, static_cast<float>(box.Bottom()) + 4 * s, bw, 8, std::floor(f * bw),
                                 std::floor(f * bw), full ? 1.0f : 0.5f, full ? 1.0f : 0.5f, full ? 1.0f : 0.5f, 1,
                                 alpha, false, -1, flip);
}

void PlayerDraw::DrawLoadouts(Player& p, Character& c, bool flip) {
  if (ConfigMgr::State().hudVis >= ConfigMgr::HUD_VIS_MINIMAL) return;
  const CharEquipment& e = c.equipment;
  const int active = e.loadoutIdx & 1;
  const int activeFirst = GetLoadoutBoxes(e, active).firstBox;
  // Crossfades the loadouts: a switchFrame of 0.25 shows the active one at 0.75 and the other at
  // 0.25. Both get the active loadout's first box, so their hints are placed by the same layout.
  const float sw = std::clamp(p.switchFrame, 0.0f, 1.0f);
  DrawLoadout(p, c, active, 1 - sw, activeFirst, flip);
  DrawLoadout(p, c, 1 - active, sw, activeFirst, flip);
}

// Draws a loadout as full boxes at alpha and as a small switching hint at 1 - alpha. With no
// switch running, the active loadout shows only boxes and the other only its hint.
void PlayerDraw::DrawLoadout(Player& p, Character& c, int loadout, float alpha, int activeFirstBox, bool flip) {
  const float s = scale;
  const CharEquipment& e = c.equipment;
  const LoadoutBoxes boxes = GetLoadoutBoxes(e, loadout);
  const auto& slots = e.loadout[static_cast<size_t>(loadout)];
  const LootDef* main = e.GetMainWeapon(loadout);
  const int type = main ? main->type : -1;
  const bool ranged = type == LootDef::WEAP_TYPE_BOW || type == LootDef::WEAP_TYPE_STAFF;
  const bool twoHanded = e.twoHanded[static_cast<size_t>(loadout)];
  const bool two = boxes.firstBox == 0;
  if (alpha > 0)
    for (int b = boxes.firstBox; b <= 1; ++b) {
      // In unscaled units a single box stands at 98, and a pair at 104 and 168. While fading, a
      // box is shifted by up to 50 units: alpha 0.5 adds 25.
      const float x = (224 - 120 - 70 + 64.0f * b) * s + (two ? 70 * s : 0) + (1 - alpha) * 50 * s;
      const float y = 120 * s, side = 60 * s;
      const Rectangle r = InterfaceRender::GetFlipAdjustedRect(Rect(x, y, side, side), flip);
      InterfaceRender::DrawRect(r, 0.8f * alpha, 0);
      const Vector2 centre(r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f);
      const InvLoot* one = nullptr;
      const InvLoot* offItem = nullptr;
      const InvLoot* mainItem = nullptr;
      // For a bow or staff the two boxes show slots 1 and 2 of the loadout.
      if (ranged) {
        one = HeldItem(p, slots[static_cast<size_t>(b + 1)]);
      } else if (b == 0) {
        const EquippedLoot& ammo = slots[CharEquipment::LOADOUT_ARROWS_1];
        // The first box prefers ammunition the player really holds and otherwise shows the charm.
        const bool loaded = ammo.category == LootCatalog::CATEGORY_CONSUMABLE && p.playerInv.Holds(ammo);
        one = HeldItem(p, loaded ? ammo : slots[CharEquipment::LOADOUT_CHARM]);
      } else {
        mainItem = HeldItem(p, slots[CharEquipment::LOADOUT_WEAPON]);
        // A two-handed grip leaves the off-hand item out, and so does the shield type tested
        // below; the main weapon then fills the box alone at the larger size.
        if (!twoHanded) offItem = HeldItem(p, slots[CharEquipment::LOADOUT_SHIELD]);
        const LootDef* od = offItem ? offItem->GetDef() : nullptr;
        if (od && od->category == LootCatalog::CATEGORY_SHIELD && od->type == LootDef::SHIELD_TYPE_1H_HACK) {
          offItem = nullptr;
        }
        if (!offItem) one = mainItem;
      }
      if (offItem) {
        // The offset changes sign in the mirrored HUD, so the off-hand item stays on the outer
        // side of the box.
        const float dx = flip ? -10 * s : 10 * s;
        InterfaceRender::DrawItem(centre + Vector2(-dx, -5 * s), offItem, alpha, 0.4f * s, &p, &c, false, 0);
        InterfaceRender::DrawItem(centre + Vector2(dx, 5 * s), mainItem, alpha, 0.4f * s, &p, &c, false, 0);
      } else if (one) {
        InterfaceRender::DrawItem(centre, one, alpha, 0.5f * s, &p, &c, true, one->count);
      }
      DrawGlyph(boxes.glyph[static_cast<size_t>(b)], Vector2(centre.X, r.Bottom() + 10 * s - 12 * s), 0.6f * s,
                alpha, p);
    }
  // The hint for switching loadouts.
  if (alpha < 1) {
    // Settled at alpha 0, the hint is at 159 beside a single box that ends at 158, or at 229
    // beside a pair that ends at 228.
    const float x = (79 + 60 + (1 - alpha) * 90 - 70.0f * activeFirstBox) * s;
    const Rectangle r = InterfaceRender::GetFlipAdjustedRect(Rect(x, 120 * s, 46 * s, 50 * s), flip);
    const float a = 1 - alpha;
    InterfaceRender::DrawRect(r, 0.8f * a, 4);
    const Vector2 centre(r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f);
    if (const InvLoot* w = HeldItem(p, slots[CharEquipment::LOADOUT_WEAPON]))
      InterfaceRender::DrawItem(centre, w, a, 0.35f * s, &p, &c, false, 0);
    DrawGlyph(Text::CHAR_LB, Vector2(centre.X, r.Bottom() + 10 * s - 12 * s), 0.6f * s, a, p);
  }
}

// Draws the selected usable item in a main box, the following ones trailing away from it and the
// previous one on the other side.
void PlayerDraw::DrawUseRing(Player& p, Character& c, bool flip) {
  const float s = scale;
  const CharEquipment& e = c.equipment;
  // The goal is measured in steps of 70 units: 0 puts the box at 334, behind two loadout boxes,
  // and 1 at 264, behind one. With the minimal HUD no loadouts are drawn, and 3.9 moves it to 61.
  const float goal = ConfigMgr::State().hudVis == ConfigMgr::HUD_VIS_MINIMAL
                         ? 3.9f
                         : static_cast<float>(GetLoadoutBoxes(e, e.loadoutIdx).firstBox);
  // Halves the remaining distance on each draw, so the box slides when the loadout changes its box
  // count.
  gStart += (goal - gStart) / 2;
  const float side = 60 * s;
  const Rectangle box =
      InterfaceRender::GetFlipAdjustedRect(Rect((184 + 150 - 70 * gStart) * s, 120 * s, side, side), flip);
  const Vector2 centre(box.X + box.Width / 2.0f, box.Y + box.Height / 2.0f);
  const float dir = flip ? -1.0f : 1.0f;

  // Consumables and incantations share one numbering: k counts through the consumables first, and
  // CONSUMABLE_TOTAL + 2 is incantation 2.
  auto slotOf = [&e](int k) -> const EquippedLoot& {
    return k < CharEquipment::CONSUMABLE_TOTAL ? e.consumable[static_cast<size_t>(k)]
                                               : e.incantation[static_cast<size_t>(k - CharEquipment::CONSUMABLE_TOTAL)];
  };
  const int selected = e.selectedUseRow == CharEquipment::SELECTED_USE_INCANTATION
                           ? e.selIncantation + CharEquipment::CONSUMABLE_TOTAL
                           : e.selConsumable;
  // The ring is told which slots point at an item the player holds, through the same numbering as
  // the selected slot.
  const UseRing ring = GetUseRing(selected, flip, [&](int k) { return p.playerInv.Holds(slotOf(k)); });

  // The main box, drawn once however many empty slots come first.
  InterfaceRender::DrawRect(box, 0.8f, 0);
  DrawGlyph(Text::CHAR_RB, Vector2(centre.X, box.Bottom() + 8 * s - 12 * s), 0.6f * s, 1, p);
  const float scroll = p.consumableScroll;
  if (ring.mainSlot >= 0) {
    const InvLoot* item = HeldItem(p, slotOf(ring.mainSlot));
    // The main item fades and shifts as the selection scrolls: a scroll of 0.4 gives an alpha of
    // 0.6 and a shift of 4 units.
    const float a = std::clamp(1 - std::fabs(scroll), 0.0f, 1.0f);
    InterfaceRender::DrawItem(centre + Vector2(scroll * 10 * s * dir, 0), item, a, 0.5f * s, &p, &c, true,
                              item ? item->count : 0);
    if (item && ConfigMgr::State().hudVis != ConfigMgr::HUD_VIS_MINIMAL) {
      // Indexing is valid here because HeldItem has already returned an item for this slot.
      InvLoot& named = p.playerInv.inventory[static_cast<size_t>(slotOf(ring.mainSlot).invIdx)];
      TextBuilder& title = useTitle.Get(named.GetName());
      // The name runs outward from the box: to its right normally, to its left when mirrored.
      const Vector2 at = flip ? Vector2(static_cast<float>(box.X) - 8 * s, box.Y + 8 * s)
                              : Vector2(static_cast<float>(box.Right()) + 8 * s, box.Y + 8 * s);
      Text::DrawText(title, at, White(0.8f), 0.5f * s, FlipAlign(Text::ALIGN_LEFT, flip));
    }
  }
  for (int i = 0; i < ring.nextCount; ++i) {
    const InvLoot* item = HeldItem(p, slotOf(ring.next[static_cast<size_t>(i)]));
    // The trailing items start 62 units from the centre and are 38 apart, so a scroll of 1 moves
    // them by exactly one place.
    const float x = (62 + 38.0f * i + scroll * 38) * s * dir;
    InterfaceRender::DrawItem(centre + Vector2(x, 16 * s), item, 1, 0.35f * s, &p, &c, false, item ? item->count : 0);
  }
  // The previous item stays at a fixed offset and does not follow the scroll.
  if (ring.prev >= 0) {
    const InvLoot* item = HeldItem(p, slotOf(ring.prev));
    InterfaceRender::DrawItem(centre + Vector2(-56 * s * dir, 16 * s), item, 1, 0.35f * s, &p, &c, false,
                              item ? item->count : 0);
  }
}
