// The stat panel beside the inventory screen: three pages (attributes,
// derived statistics, defences) compared against the item selected in the
// inventory picker, or the level-up preview against the real statistics.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "audio/Sound.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "dialog/DialogMenuMgr.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "player/InvPicker.h"
#include "player/LevelMgr.h"
#include "player/Player.h"
#include "player/PlayerInv.h"
#include "player/PlayerStats.h"
#include "services/InputMgr.h"

namespace {

// Alpha gained or lost per unit of frameTime: at 5 the panel goes from hidden to full in 0.2, and
// at 10 a page does in 0.1, so pages swap faster than the panel opens.
constexpr float kPanelFade = 5;
constexpr float kPageFade = 10;
// Indexed by the same 0..2 as page, pageAlpha and the titles from STR_MAIN on, so these orders
// have to agree.
constexpr int kPageIcons[3] = {InterfaceRender::ICON_STATS_MAIN, InterfaceRender::ICON_STATS_CREED,
                               InterfaceRender::ICON_STATS_DEF};

// The casts cut towards zero instead of rounding: 10.9 becomes 10, and -10.9 becomes -10.
Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}
Color Rgb(float r, float g, float b, float a) { return Color(r, g, b, a); }
// Green when better, red when worse, white otherwise.
Color Compare(float now, float then, float a, bool lowerIsBetter = false) {
  // A positive d means an improvement in either direction: a load of 0.45 against 0.5 with
  // lowerIsBetter gives 0.05, green. The 0.001 band below keeps float noise from colouring equal
  // values.
  const float d = lowerIsBetter ? then - now : now - then;
  if (d > 0.001f) return Rgb(0.2f, 1, 0.2f, a);
  if (d < -0.001f) return Rgb(1, 0.2f, 0.2f, a);
  return Rgb(1, 1, 1, a);
}
// Values are formatted into fixed buffers: a frame of the panel allocates
// nothing.
using Buf = char[64];
// Returns the caller's buffer, so the text lasts only until that buffer is formatted again. Halves
// round away from zero: 2.5 prints as 3.
const char* Whole(Buf& b, float v) {
  std::snprintf(b, sizeof b, "%ld", std::lround(v));
  return b;
}
const char* Pair(Buf& b, float a, float c) {
  std::snprintf(b, sizeof b, "%ld / %ld", std::lround(a), std::lround(c));
  return b;
}
const char* Percent(Buf& b, float v) {
  // Takes a fraction, not a percentage: 0.256 prints as 26%.
  std::snprintf(b, sizeof b, "%ld%%", std::lround(v * 100));
  return b;
}

// curLev counts only while both the dialog and its menu are active.
bool DialogShows(const Player& p, int level) {
  return p.dialog.active && p.dialog.menuMgr.active && p.dialog.menuMgr.curLev == level;
}

// The current weapon's inventory item, null none.
const InvLoot* CurrentWeapon(const Player& p, const Character& c) {
  // Holds is asked before invIdx is used, so a slot the inventory does not back gives null instead
  // of an item lookup.
  const EquippedLoot& e = c.equipment.Slot(CharEquipment::LOADOUT_WEAPON);
  return p.playerInv.Holds(e) ? p.playerInv.GetLoot(e.invIdx) : nullptr;
}

}  // namespace

// Adds up the scaled values of the weapon candidate, or of the current weapon when the candidate
// is something else or null. Another kind of candidate is still passed down, so a ring or charm
// under the cursor can change the result. Without a character or a weapon the attack is 0.
float PlayerStats::GetAttack(const Player& p, const InvLoot* candidate) const {
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c) return 0;
  const bool weaponCandidate = candidate && candidate->category == LootCatalog::CATEGORY_WEAPON;
  const InvLoot* w = weaponCandidate ? candidate : CurrentWeapon(p, *c);
  if (!w) return 0;
  // The mask keeps the index inside the two-entry array: a loadoutIdx of 3 reads entry 1.
  const bool twoHanded = c->equipment.twoHanded[size_t(c->equipment.loadoutIdx & 1)];
  // Value 0 and values 5 to 13 make up the attack; 1 to 4 are left out.
  float sum = w->GetScaledValue(0, &p, this, twoHanded, candidate);
  for (int v = 5; v <= 13; ++v) sum += w->GetScaledValue(v, &p, this, twoHanded, candidate);
  // The flags come from the character's own stats, even when this object is the level-up preview.
  // The two bonuses multiply: 200 becomes 220 with one and 242 with both.
  if (c->stats.GetRingFlag(Rings::RING_DAMAGE, &p, candidate)) sum *= 1.1f;
  if (c->stats.GetCharmFlag(Rings::CHARM_ATK, &p, candidate)) sum *= 1.1f;
  return sum;
}

// Both fades run before the early return, so a hidden panel still fades out; the keys are read
// only while it is shown.
void PlayerStats::Update(Player& p, bool show, float frameTime) {
  active = show;
  alpha = std::clamp(alpha + (show ? 1 : -1) * frameTime * kPanelFade, 0.0f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    float& a = pageAlpha[size_t(i)];
    // The page being left falls while the new one rises, so for a moment both have a positive
    // alpha and DrawPanel draws both.
    a = std::clamp(a + (i == page ? 1 : -1) * frameTime * kPageFade, 0.0f, 1.0f);
  }
  if (!active) return;
  if (p.keyStatsRight || p.keyStatsLeft) {
    // Adding 2 modulo 3 steps back without going negative: left from page 0 gives 2. If both keys
    // are down, right wins.
    page = (page + (p.keyStatsRight ? 1 : 2)) % 3;
    Sound::PlaySelect();
  }
  if (p.keyL3Toggle) percentMode = !percentMode;
}

void PlayerStats::Draw(Player& p, const Rectangle& invPanel, float scale) {
  const float s = scale;
  // Sits left of the inventory panel with a gap of 12 units before scaling, its top level with
  // that panel's.
  const Rectangle panel =
      Rect(invPanel.X - (PANEL_WIDTH + 12) * s, static_cast<float>(invPanel.Y), PANEL_WIDTH * s, PANEL_HEIGHT * s);
  // The level-up and skill-tree menus show their preview against these.
  const bool preview =
      DialogShows(p, DialogMenuMgr::LEVEL_SKILL_TREE) || DialogShows(p, DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP);
  // There is no cursor here: -1 keeps the raise and lower glyphs off the attribute rows.
  DrawPanel(p, panel, s, preview, -1);
}

// Always compares against the preview, in the rectangle the caller gives. The alpha is still the
// one Update fades, so nothing appears until Update has run with show set.
void PlayerStats::DrawLevelUp(Player& p, const Rectangle& panel, float scale, int cursorStat) {
  DrawPanel(p, panel, scale, true, cursorStat);
}

// Draws the frame, icons and titles, then the body of each page whose alpha is above 0. It also
// takes mouse clicks, so drawing can change page and set keyQueueL3.
void PlayerStats::DrawPanel(Player& p, const Rectangle& panel, float scale, bool preview, int cursorStat) {
  const PlayerStatsContent& labels = Content();
  if (alpha <= 0) return;
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c) return;
  const float s = scale;
  InterfaceRender::DrawRect(panel, 0.7f * alpha, 4);

  // One builder, kept between frames, carries nearly all the text below; each string has to be
  // drawn before the next one overwrites it.
  static TextBuilder text;
  // The page icons, clickable, with the trigger glyphs on a pad.
  const float iconY = panel.Y + 26 * s;
  const float mid = panel.Center().X;
  for (int i = 0; i < 3; ++i) {
    // At scale 1 and mid 200 the icons stand at x 152, 200 and 248; boxes 44 wide leave 4 between
    // them.
    const Vector2 at(mid + static_cast<float>(i - 1) * 48 * s, iconY);
    const Rectangle box = Rect(at.X - 22 * s, at.Y - 18 * s, 44 * s, 36 * s);
    if (i == page) InterfaceRender::DrawRect(box, alpha, 1);
    // Handled after this icon's highlight box was drawn, so the icon brightens in this frame and
    // its box follows in the next. Clicking the current page does nothing and makes no sound.
    if (MouseMgr::IsMouseInRect(p.ID, box) && MouseMgr::IsClick(p.ID) && i != page) {
      page = i;
      Sound::PlaySelect();
    }
    InterfaceRender::DrawIcon(kPageIcons[i], at, 0.55f * s, alpha * (i == page ? 1.0f : 0.5f));
  }
  if (!InputMgr::IsMouseKeyboardActive(p.ID)) {
    static TextBuilder lt, rt;
    lt.assign(InterfaceRender::CHAR_LT);
    rt.assign(InterfaceRender::CHAR_RT);
    Text::DrawText(lt, Vector2(mid - 110 * s, iconY), Rgb(1, 1, 1, alpha), 0.55f * s, Text::ALIGN_CENTER, &p,
                   Text::REPLACE_ICONS_GAME_NOSHOW);
    Text::DrawText(rt, Vector2(mid + 110 * s, iconY), Rgb(1, 1, 1, alpha), 0.55f * s, Text::ALIGN_CENTER, &p,
                   Text::REPLACE_ICONS_GAME_NOSHOW);
  }

  // The page's title under the icons.
  for (int i = 0; i < 3; ++i) {
    // During a page change two titles overlap at the same spot, one fading out and one in.
    const float a = alpha * pageAlpha[size_t(i)];
    if (a <= 0) continue;
    Text::FromUtf8(labels.strs[size_t(STR_MAIN + i)], text);
    Text::DrawText(text, Vector2(mid, panel.Y + TITLE_Y * s), Rgb(1, 1, 1, a), 0.45f * s, Text::ALIGN_CENTER, &p,
                   Text::REPLACE_ICONS_GAME_NOSHOW);
  }

  // What is shown against what: a picked candidate, or the level-up
  // preview against these statistics.
  const PlayerStats& shown = preview ? p.compareStats : *this;
  // A preview ignores the picker, so an item's effect never mixes with the effect of the chosen
  // levels.
  const InvLoot* cand = preview ? nullptr : p.playerInv.invPicker.GetSelectedLoot();

  // The preview keeps room right of the values for the cursor's glyphs.
  const float labelX = panel.X + 20 * s, valueX = panel.Right() - (preview ? 48.0f : 20.0f) * s;
  // This one buffer serves all values: each is turned into text and drawn before the next is
  // formatted. Two values formatted into it for the same call would overwrite each other.
  Buf buf;
  auto line = [&](int row, std::string_view label, std::string_view value, Color valueColor, Color labelColor,
                  float a) {
    // Rows count from 0 at ROW_TOP: row 2 lies two LINE heights below it, all scaled.
    const float y = panel.Y + (ROW_TOP + LINE * static_cast<float>(row)) * s;
    Text::FromUtf8(label, text);
    Text::DrawText(text, Vector2(labelX, y), Color(labelColor, a), 0.45f * s, Text::ALIGN_LEFT, 150 * s, &p,
                   Text::REPLACE_ICONS_GAME);
    Text::FromUtf8(value, text);
    Text::DrawText(text, Vector2(valueX, y), Color(valueColor, a), 0.45f * s, Text::ALIGN_RIGHT, &p,
                   Text::REPLACE_ICONS_GAME);
  };
  const Color white = Rgb(1, 1, 1, 1);

  // A value that the preview changed: the old value and an arrow before
  // the new one.
  auto oldValue = [&](int row, float old, float a) {
    const float y = panel.Y + (ROW_TOP + LINE * static_cast<float>(row)) * s;
    InterfaceRender::DrawArrow(Vector2(valueX - 46 * s, y), InterfaceRender::ARROW_RIGHT, 0.8f * a, 0.3f * s);
    // Overwrites buf, so it has to follow the call of line that shows the new value, as the
    // callers below do.
    Text::FromUtf8(Whole(buf, old), text);
    Text::DrawText(text, Vector2(valueX - 60 * s, y), Rgb(1, 1, 1, 0.8f * a), 0.45f * s, Text::ALIGN_RIGHT, &p,
                   Text::REPLACE_ICONS_GAME);
  };

  // Main page.
  if (const float a = alpha * pageAlpha[PAGE_MAIN]; a > 0) {
    // Row 0 holds the boxed name, row 1 the level, rows 2 to 7 the attributes; the preview adds
    // the costs on rows 8 and 9.
    const float y = panel.Y + ROW_TOP * s;
    InterfaceRender::DrawRect(Rect(labelX - 8 * s, y - 15 * s, panel.Width - 24 * s, 30 * s), 0.5f * a, 1);
    Text::FromUtf8(p.name, text);
    Text::DrawText(text, Vector2(panel.Center().X, y), Rgb(1, 1, 1, a), 0.5f * s, Text::ALIGN_CENTER, &p,
                   Text::REPLACE_ICONS_GAME);
    line(1, labels.strs[STR_LEVEL], Whole(buf, float(shown.level)), Compare(float(shown.level), float(level), 1), white,
         a);
    if (preview) {
      if (shown.level != level) oldValue(1, float(level), a);
      // What the next level costs, red beyond the Vesk left once the levels
      // already chosen are paid. It names that level: the box beside the
      // panel shows what the chosen levels cost.
      const LevelUpCosts costs = GetLevelUpCosts(p.vesk, shown.level);
      char costLabel[192];
      // A label too long for the array is cut off, still terminated.
      std::snprintf(costLabel, sizeof costLabel, "%s (%s %d)", labels.strs[STR_VESK_COST].c_str(),
                    labels.strs[STR_LEVEL].c_str(), costs.nextLevel);
      line(8, costLabel, Whole(buf, float(costs.next)), costs.next > costs.left ? Rgb(1, 0.2f, 0.2f, 1) : white, white,
           a);
      line(9, labels.strs[STR_VESK_AVAIL], Whole(buf, float(costs.left)), white, white, a);
    }
    struct Attr {
      int label, stat;
      Color tint;
    };
    // The order here is the row order: attrs[0] lands on row 2 and attrs[5] on row 7. Label and
    // statistic are paired by hand, so neither enumeration's order matters.
    const Attr attrs[6] = {
        {STR_STRENGTH, STAT_STR, Rgb(1, 0.7f, 0.5f, 1)},  {STR_ENDURANCE, STAT_END, Rgb(1, 0.7f, 0.5f, 1)},
        {STR_DEXTERITY, STAT_DEX, Rgb(0.6f, 1, 0.8f, 1)}, {STR_WILL, STAT_WILL, Rgb(0.6f, 1, 0.8f, 1)},
        {STR_MAGIC, STAT_MAG, Rgb(0.8f, 0.6f, 1, 1)},     {STR_WISDOM, STAT_WIS, Rgb(0.8f, 0.6f, 1, 1)}};
    for (int i = 0; i < 6; ++i) {
      const Attr& at = attrs[i];
      const float now = float(shown.GetEquipAdjustedStat(at.stat, cand));
      const float was = float(GetEquipAdjustedStat(at.stat));
      line(2 + i, labels.strs[size_t(at.label)], Whole(buf, now), Compare(now, was, 1), at.tint, a);
      // Compares the numbers as printed, so an arrow never joins two equal figures.
      const bool changed = std::lround(now) != std::lround(was);
      if (preview && changed) oldValue(2 + i, was, a);
      if (preview && at.stat == cursorStat) {
        // The keys that raise (X) and, once raised, lower (Y) it.
        static TextBuilder glyphs;
        // assign resets the static builder, so a Y left from an earlier frame does not linger.
        glyphs.assign(1, Text::CHAR_X);
        if (changed) glyphs += Text::CHAR_Y;
        Text::DrawText(glyphs, Vector2(valueX + 6 * s, panel.Y + (ROW_TOP + LINE * float(2 + i)) * s), Rgb(1, 1, 1, a),
                       0.45f * s, Text::ALIGN_LEFT, &p, Text::REPLACE_ICONS_GAME_NOSHOW);
      }
    }
  }

  // The load line, shared by the two other pages.
  auto loadLine = [&](int row, float a) {
    // The weight comes from the character on both sides, while the capacity comes from the shown
    // statistics; a preview therefore changes the load only through its capacity.
    const float w = c->stats.GetEquipWeight(&p, cand), cap = shown.GetMaxEquipWeight(cand);
    const float w0 = c->stats.GetEquipWeight(), cap0 = GetMaxEquipWeight();
    const int cls = std::clamp(shown.GetWeightClass(cand), 0, 4);
    // With no capacity the percentage reads 100% rather than dividing by zero. Otherwise 30 of 60
    // shows as 50% or 30 / 60.
    const char* value = percentMode ? Percent(buf, cap > 0 ? w / cap : 1) : Pair(buf, w, cap);
    // Judged by ratio, lower being better: 30 / 60 against 30 / 50 is 0.5 against 0.6, green.
    const Color vc = cap > 0 && cap0 > 0 ? Compare(w / cap, w0 / cap0, 1, true) : white;
    static char label[160];
    // There are four class texts for five classes: class 4 borrows the text of class 3 and is told
    // apart by its red label.
    std::snprintf(label, sizeof label, "%s %s", labels.strs[STR_EQUIP].c_str(),
                  labels.strs[size_t(STR_EQUIP_L + std::min(cls, 3))].c_str());
    line(row, label, value, vc, cls == 4 ? Rgb(1, 0.2f, 0.2f, 1) : white, a);
  };

  // Statistics page.
  if (const float a = alpha * pageAlpha[PAGE_STATS]; a > 0) {
    const int creed = p.GetCurrentCreedIdx();
    // Creeds above 9 use the ninth name; 0 or less shows the no-creed text and leaves row 1 empty.
    line(0, labels.strs[STR_CREED],
         creed > 0 ? labels.strs[size_t(STR_CREED_NONE + std::min(creed, 9))] : labels.strs[STR_CREED_NONE], white,
         white, a);
    if (creed > 0) {
      InterfaceRender::DrawCreed(creed, Vector2(panel.Center().X, panel.Y + 70 * s), 0.4f * s, a);
      line(1, labels.strs[STR_ARDOR_LEVEL], Whole(buf, float(p.creedLevel[size_t(creed)])), white, white, a);
    }
    line(2, labels.strs[STR_MAX_HP], Pair(buf, c->hp, c->stats.GetMaxHP()), Compare(shown.GetHP(), GetHP(), 1), white,
         a);
    // The part of the pool above the casting minimum. With 120 uncapped, a minimum of 20 and
    // spCapDmg 15, the row reads 85 / 100; neither figure drops below 0.
    const float uncapped = shown.GetSP(), castMin = c->stats.GetCastMin();
    const float reserve = std::max(0.0f, uncapped - c->spCapDmg - castMin);
    line(3, labels.strs[STR_MAX_SP], Pair(buf, reserve, std::max(0.0f, uncapped - castMin)), white, white, a);
    line(4, labels.strs[STR_STAMINA], Pair(buf, c->stamina, c->stats.GetMaxSP()), Compare(shown.GetSP(), GetSP(), 1),
         white, a);
    const float atk = shown.GetAttack(p, cand), atk0 = GetAttack(p, nullptr);
    line(5, labels.strs[STR_ATTACK], Whole(buf, atk), Compare(atk, atk0, 1), white, a);
    const float drop = shown.GetShownDropRate(cand);
    line(6, labels.strs[STR_DROP_RATE], Whole(buf, drop), Compare(drop, GetDropRate(), 1), white, a);
    loadLine(7, a);
  }

  // Defence page.
  if (const float a = alpha * pageAlpha[PAGE_DEF]; a > 0) {
    // Physical, bladed, fire, lightning, poison, holy, dark, poise.
    const int order[8] = {0, 3, 1, 2, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) {
      // i is the row and d the defence index: row 1 shows defence 3, bladed.
      const int d = order[i];
      // With no candidate both calls are the same, and the row stays white.
      const float now = c->stats.GetDefense(d, &p, cand), before = c->stats.GetDefense(d, &p, nullptr);
      // Poise, index 7, stays a plain number in percent mode.
      const bool pct = percentMode && d != 7;
      line(i, labels.strs[size_t(d == 7 ? STR_POISE : STR_PHYS_DEF + d)],
           pct ? Percent(buf, DefensePercent(now)) : Whole(buf, now), Compare(now, before, 1), white, a);
    }
    loadLine(8, a);
  }

  // The percent toggle's hint on the statistics and defence pages; a click
  // on it is the left-stick click.
  const float hintA = alpha * std::max(pageAlpha[PAGE_STATS], pageAlpha[PAGE_DEF]);
  if (hintA > 0) {
    TextBuilder& hint = InvPicker::Content().strs[InvPicker::STRING_L3_PERCENT];
    const Vector2 at(mid, panel.Bottom() - HINT_FROM_BOTTOM * s);
    Text::DrawText(hint, at, Rgb(1, 1, 1, hintA), 0.4f * s, Text::ALIGN_CENTER, &p, Text::REPLACE_ICONS_GAME);
    // The click box follows the text: a measured 200 at scale 1 gives w 160 and a box 172 wide.
    const float w = Text::GetStringSpace(hint, 0.4f * s, &p, Text::REPLACE_ICONS_GAME) * 0.8f;
    const Rectangle box = Rect(at.X - w / 2 - 6 * s, at.Y - 14 * s, w + 12 * s, 28 * s);
    // The page test stops clicks on a hint still fading out over the main page. percentMode is
    // left alone here; Update flips it.
    if (page != PAGE_MAIN && MouseMgr::IsMouseInRect(p.ID, box) && MouseMgr::IsClick(p.ID)) p.keyQueueL3 = true;
  }
}

// For a choice from level 10 to 12 that costs 3000 of 5000 Vesk, left is 2000, next is the price
// of going on from 12, and nextLevel is 13.
PlayerStats::LevelUpCosts PlayerStats::GetLevelUpCosts(int vesk, int targetLevel) const {
  // Only levels the Vesk covers can be chosen: a target beyond them (the
  // Vesk was lost while the choice stood) counts as the highest covered.
  const int reached = LevelMgr::GetReachableLevel(level, targetLevel, vesk);
  LevelUpCosts c;
  // Widened before the subtraction, so the difference is worked out in 64 bits.
  c.left = static_cast<int64_t>(vesk) - LevelMgr::GetLevelVeskDifference(level, reached);
  c.next = LevelMgr::GetVeskToLevel(reached);
  c.nextLevel = reached + 1;
  return c;
}
