// The shared item renderers of the item screens: the grid, the information
// panel with its comparison against what the player wears, the scrolling
// description and the category strip. The picker, the shop, the offering
// grid and the smithy call them with their own lists.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "base/Locale.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "player/InvPicker.h"
#include "player/Player.h"
#include "player/PlayerInv.h"

namespace {

using LC = LootCatalog;

Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}
Color White(float a) { return Color(1.0f, 1.0f, 1.0f, a); }
// The sign alone picks the colour, so callers must order their subtraction to make a positive
// difference the better one; weight is subtracted the other way round for this reason.
Color Tint(float diff, float a) {
  if (diff > 0) return Color(0.2f, 1.0f, 0.2f, a);
  if (diff < 0) return Color(1.0f, 0.2f, 0.2f, a);
  return White(a);
}
// Hands out the shared text itself, not a copy, and does no range check, so the index must be a
// valid string constant; the -1 default of Row::label2 must not get here.
TextBuilder& Str(int idx) { return InvPicker::Content().strs[size_t(idx)]; }
// The share of a text's measured space that its glyphs cover when drawn.
constexpr float kDrawnWidth = 0.8f;

// Rounds to the nearest whole number with halves away from zero, so 12.5 prints as 13.
// DrawItemInfo repeats this rounding when it decides whether two values would look the same.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(v)));
  return buf;
}

// What the player wears in the place the item would go: the current main
// hand for weapons, the off hand for shields and off-hand weapons, the
// armour piece of the same type.
const InvLoot* WornFor(const Player& p, const LootDef& d) {
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c) return nullptr;
  const CharEquipment& eq = c->equipment;
  const EquippedLoot* slot = nullptr;
  if (d.category == LC::CATEGORY_WEAPON) slot = &eq.Slot(CharEquipment::LOADOUT_WEAPON);
  if (d.category == LC::CATEGORY_SHIELD) slot = &eq.Slot(CharEquipment::LOADOUT_SHIELD);
  if (d.category == LC::CATEGORY_ARMOR) {
    const EquippedLoot* pieces[4] = {&eq.helm, &eq.armor, &eq.gloves, &eq.boots};
    // An armour type outside 0 to 3 leaves the slot null, which ends in no comparison rather than
    // a read past the array.
    if (d.type >= 0 && d.type < 4) slot = pieces[d.type];
  }
  // The slot's index is used only after the inventory confirms that it holds the slot's item. A
  // null result makes the value rows show no difference.
  if (!slot || !p.playerInv.Holds(*slot)) return nullptr;
  return p.playerInv.GetLoot(slot->invIdx);
}

// The text size of a class row (label, number and second label, 18 apart)
// that keeps it within the 240 px the item's name may take: the rows' size
// when it fits, smaller when a long type name would run past the edge.
float ClassRowSize(const TextBuilder& label, const TextBuilder& number, const TextBuilder& label2, Player* p,
                   float scale) {
  // Only the text shrinks; the two gaps of 18 keep their size. At scale 1, texts measuring 255
  // leave 240 - 36 = 204 to fill, so the size becomes 0.45 * 204 / 255 = 0.36.
  const float size = 0.45f * scale, gaps = 36 * scale, room = 240 * scale;
  float text = 0;
  for (const TextBuilder* t : {&label, &number, &label2})
    text += Text::GetStringSpace(*t, size, p, Text::REPLACE_ICONS_GAME) * kDrawnWidth;
  // The test for zero width also guards the division below.
  if (text <= 0 || text + gaps <= room) return size;
  return size * std::max(0.0f, room - gaps) / text;
}

// One row of the information panel.
struct Row {
  int label = 0;
  // A class row: number and second label; else a value row.
  bool classRow = false;
  // Filled in for class rows only; value rows leave it at -1 and must not look it up.
  int label2 = -1;
  // For rows with showBase set, base is the figure before the player's scaling, drawn to the left
  // of value with an arrow between them.
  float value = 0, base = 0;
  // grade prints the letter from GetGrade instead of the number, and dash prints the STRING_SCL_N
  // text in its place.
  bool grade = false, showBase = false, dash = false;
  // Positive is drawn green, negative red and zero white, so zero also serves for "nothing to
  // compare with".
  float diff = 0;
  bool red = false;
};

// Builds the rows in the order they are drawn, class rows first. A category without a branch here
// yields no rows, and DrawItemInfo shows the description alone for it. cmp may be null, and then
// each difference is 0.
std::vector<Row> InfoRows(const InvLoot& item, const LootDef& d, const InvLoot* cmp, const Player& p) {
  std::vector<Row> rows;
  const LootDef* cd = cmp ? cmp->GetDef() : nullptr;
  const PlayerStats& st = p.stats;
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  auto classRow = [&](float v, int label2, bool red) {
    Row r;
    r.label = InvPicker::STRING_CLASS;
    r.classRow = true;
    r.value = v;
    r.label2 = label2;
    r.red = red;
    rows.push_back(r);
  };
  // The returned pointer refers into the vector and is good only until the next row is pushed, so
  // callers set their extra fields at once and don't keep it.
  auto valueRow = [&](int label, float v, float diff) {
    Row r;
    r.label = label;
    r.value = v;
    r.diff = diff;
    rows.push_back(r);
    return &rows.back();
  };
  // Subtracted in reverse because lighter is better: a worn 8 against an item of 5 gives +3, which
  // is drawn green.
  const float weightDiff = cd ? cd->weight - d.weight : 0;
  if (d.category == LC::CATEGORY_WEAPON) {
    // The mask keeps the loadout index at 0 or 1 to fit the array. The same grip is applied to the
    // item and to the one compared, so the attack difference doesn't mix grips.
    const bool twoHanded = c && c->equipment.twoHanded[size_t(c->equipment.loadoutIdx & 1)];
    // The type is added to the first weapon type string, so those strings must stay consecutive
    // and in type order; the clamp keeps an odd type within the 25 names.
    classRow(d.GetValue(5), InvPicker::STRING_REQ_WEAP_TYPE_DAGGER + std::clamp(d.type, 0, 24),
             st.Equippable(&d, 0) == PlayerStats::EQUIPPABLE_FALSE);
    if (d.GetValue(6) > 0)
      classRow(d.GetValue(6),
               d.flags == 4 || d.flags == 5 ? InvPicker::STRING_PRAYER_CLASS : InvPicker::STRING_MAGIC_CLASS,
               st.Equippable(&d, 1) == PlayerStats::EQUIPPABLE_FALSE);
    const float atk = item.GetScaledValue(0, &p, &st, twoHanded);
    Row* a = valueRow(InvPicker::STRING_WEAP_ATTACK, atk, cmp ? atk - cmp->GetScaledValue(0, &p, &st, twoHanded) : 0);
    a->base = item.GetValue(0, &p);
    a->showBase = true;
    // Indexed by the weapon's flags; entry 0 is filler, since the test below admits only 1 to 6.
    // Flags 2, for example, reads value 7 and takes the label one past STRING_WEAP_FIRE, so the
    // labels must follow the order of the flags.
    static constexpr int kElementValue[7] = {0, 6, 7, 9, 10, 12, 13};
    if (d.flags >= 1 && d.flags <= 6) {
      const int v = kElementValue[d.flags];
      const float scaled = item.GetScaledValue(v, &p, &st, twoHanded);
      if (scaled > 0) {
        Row* e = valueRow(InvPicker::STRING_WEAP_FIRE + d.flags - 1, scaled, 0);
        e->base = item.GetValue(v, &p);
        e->showBase = true;
      }
    }
    // Pairs each label with its value index, as the order on screen differs from the order of the
    // values: index 4 is listed before index 3.
    const std::pair<int, int> scaling[4] = {{InvPicker::STRING_WEAP_SCL_STR, 1},
                                            {InvPicker::STRING_WEAP_SCL_DEX, 2},
                                            {InvPicker::STRING_WEAP_SCL_MAG, 4},
                                            {InvPicker::STRING_WEAP_SCL_WIS, 3}};
    for (auto [label, v] : scaling) {
      if (d.GetValue(v) <= 0) continue;
      // The difference is taken from the raw values, not the letters, so 1.2 against 1.0 is tinted
      // green although both give the same grade.
      valueRow(label, d.GetValue(v), cd ? d.GetValue(v) - cd->GetValue(v) : 0)->grade = true;
    }
    if (d.GetValue(9) > 0 && d.flags >= 1 && d.flags <= 6) {
      const int label = d.flags == 4 || d.flags == 5 ? InvPicker::STRING_WEAP_SCL_WIS : InvPicker::STRING_WEAP_SCL_MAG;
      valueRow(label, d.GetValue(9), cd ? d.GetValue(9) - cd->GetValue(9) : 0)->grade = true;
    }
    valueRow(InvPicker::STRING_WEIGHT, d.weight, weightDiff);
  } else if (d.category == LC::CATEGORY_SHIELD) {
    classRow(d.GetValue(9), InvPicker::STRING_SHIELD_BUCKLER + std::clamp(d.type, 0, 3),
             static_cast<float>(st.itemClass[5]) < d.GetValue(9));
    if (d.GetValue(10) > 0) classRow(d.GetValue(10), InvPicker::STRING_MAGIC_CLASS, false);
    // The label order is independent of the value indices, so rows can be moved freely as long as
    // each pair stays together.
    const std::pair<int, int> rowsOf[8] = {{InvPicker::STRING_SHIELD_REDUC, 0},  {InvPicker::STRING_SHIELD_PHYS, 2},
                                           {InvPicker::STRING_SHIELD_BLADED, 5}, {InvPicker::STRING_SHIELD_FIRE, 3},
                                           {InvPicker::STRING_SHIELD_LIT, 4},    {InvPicker::STRING_SHIELD_POISON, 6},
                                           {InvPicker::STRING_SHIELD_HOLY, 7},   {InvPicker::STRING_SHIELD_DARK, 8}};
    for (auto [label, v] : rowsOf) {
      const float mine = item.GetValue(v, &p);
      valueRow(label, mine, cmp ? mine - cmp->GetValue(v, &p) : 0);
    }
    valueRow(InvPicker::STRING_WEIGHT, d.weight, weightDiff)->dash = d.weight <= 0;
  } else if (d.category == LC::CATEGORY_ARMOR) {
    // Picks both the label and the itemClass entry that the requirement is tested against, so the
    // row's text and its red colour refer to the same class.
    const bool heavy = d.GetValue(7) > 0;
    classRow(d.GetValue(8), heavy ? InvPicker::STRING_ARMOR : InvPicker::STRING_LIGHT_ARMOR,
             static_cast<float>(st.itemClass[heavy ? 16 : 28]) < d.GetValue(8));
    if (d.GetValue(9) > 0) classRow(d.GetValue(9), InvPicker::STRING_MAGIC_CLASS, false);
    const std::pair<int, int> rowsOf[8] = {{InvPicker::STRING_ARMOR_PHYS, 0},   {InvPicker::STRING_ARMOR_BLADED, 3},
                                           {InvPicker::STRING_ARMOR_FIRE, 1},   {InvPicker::STRING_ARMOR_LIT, 2},
                                           {InvPicker::STRING_ARMOR_POISON, 4}, {InvPicker::STRING_ARMOR_HOLY, 5},
                                           {InvPicker::STRING_ARMOR_DARK, 6},   {InvPicker::STRING_ARMOR_POISE, 7}};
    for (auto [label, v] : rowsOf) {
      const float mine = item.GetValue(v, &p);
      valueRow(label, mine, cmp ? mine - cmp->GetValue(v, &p) : 0);
    }
    valueRow(InvPicker::STRING_WEIGHT, d.weight, weightDiff);
  } else if (d.category == LC::CATEGORY_MAGIC) {
    const bool prayer = d.type == 4 || d.type == 5;
    classRow(d.GetValue(0), prayer ? InvPicker::STRING_PRAYER_CLASS : InvPicker::STRING_MAGIC_CLASS,
             st.Equippable(&d) == PlayerStats::EQUIPPABLE_FALSE);
    if (d.GetValue(1) > 0) classRow(d.GetValue(1), InvPicker::STRING_MAGIC_CLASS, false);
    Row* cost = valueRow(InvPicker::STRING_MAGIC_COST, d.GetValue(2), 0);
    // Without a character the cost stays uncoloured, since there is no mp to measure it against.
    cost->red = c && c->mp < d.GetValue(2);
  }
  return rows;
}

// The shop's price line below the information panel at `corner`.
void DrawPriceLine(Vector2 corner, const InvPicker::ListSource& src, float alpha, Player* p, float s) {
  const Rectangle panel = Rect(corner.X + 110 * s, corner.Y + 364 * s, 150 * s, 40 * s);
  InterfaceRender::DrawRect(panel, 0.5f * alpha, 1);
  const float y = static_cast<float>(panel.Y) + 20 * s;
  InterfaceRender::DrawGoldIcon(Vector2(static_cast<float>(panel.X) + 22 * s, y), 0.5f * s, alpha);
  // Static only to reuse the builder between calls; it is assigned afresh each time and carries
  // nothing over.
  static TextBuilder text;
  text = Text::FromUtf8(std::to_string(src.price));
  Text::DrawText(text, Vector2(static_cast<float>(panel.Right()) - 12 * s, y),
                 src.priceShort ? Color(1.0f, 0.2f, 0.2f, alpha) : White(alpha), 0.5f * s, Text::ALIGN_RIGHT, p,
                 Text::REPLACE_ICONS_GAME);
}

}  // namespace

// --- lists --------------------------------------------------------------------------

int InvPicker::ListSource::Count() const {
  // An inventory list takes precedence over definitions. The instances don't add to the count, so
  // they matter only alongside one of these two lists.
  if (invItems) return static_cast<int>(invItems->size());
  if (defs) return static_cast<int>(defs->size());
  return 0;
}

// The result may point into scratch, so it lasts only until scratch is filled again or goes out of
// scope. DrawList reuses one scratch for the whole grid and therefore finishes each cell before
// fetching the next.
const InvLoot* InvPicker::ListSource::Get(int i, InvLoot& scratch) const {
  if (i < 0 || i >= Count()) return nullptr;
  // The instances may be fewer than the definitions; entries past their end are built from the
  // definition instead.
  if (instances && i < static_cast<int>(instances->size())) return &(*instances)[size_t(i)];
  if (defs) {
    const LootDef* d = (*defs)[size_t(i)];
    if (!d) return nullptr;
    scratch.InitFromName(d->name);
    return &scratch;
  }
  return nullptr;
}

// Each half point moves one string back from STRING_SCL_N towards STRING_SCL_S: 1.2 gives 2.4, cut
// to 2 steps. A small positive value such as 0.3 gives 0 steps and is clamped to STRING_SCL_E, so
// STRING_SCL_N is kept for zero and below. This relies on the grade strings being consecutive.
int InvPicker::GetGrade(float value) {
  if (value <= 0) return STRING_SCL_N;
  return std::clamp(STRING_SCL_N - static_cast<int>(value * 2), static_cast<int>(STRING_SCL_S),
                    static_cast<int>(STRING_SCL_E));
}

// Works in unscaled pixels. Callers with a scaled line height divide by the scale first and
// multiply the result back, as DrawLootDesc does. Text that fits gives 0, meaning nothing to
// scroll.
float InvPicker::GetDescExcess(int lines, float line) {
  return std::max(0.0f, static_cast<float>(lines) * line - DESC_VIEW_HEIGHT);
}

const std::vector<TextBuilder>& InvPicker::GetDescLines(const LootDef& def) {
  const int lang = std::clamp(Locale::State().language, 0, 6);
  // The key is the definition's address plus the language, so wrapping happens once per pair and a
  // language switch gets its own entry. A later change to the text of the same definition would
  // not show up through this cache.
  auto [it, added] = Content().descLines.try_emplace({&def, lang});
  if (added) {
    // A missing translation falls back to the text at index 0.
    const std::string& text = def.desc[size_t(lang)].empty() ? def.desc[0] : def.desc[size_t(lang)];
    it->second = WordWrap::Wrap(Text::FromUtf8(text), WORD_WRAP);
  }
  return it->second;
}

// --- the grid -----------------------------------------------------------------------

Vector2 InvPicker::DrawList(const Rectangle& list, float alpha, const ListSource& src, float scroll, Player* p,
                            const std::vector<float>& highlights, int sel, float scale) {
  const float s = scale;
  InterfaceRender::DrawRect(list, 0.7f * alpha, 4);
  // The return value for an empty list or a selection outside it: the list's own corner.
  Vector2 selCorner(static_cast<float>(list.X), static_cast<float>(list.Y));
  const int n = src.Count();
  if (n == 0) {
    // A list of definitions (a shop) shows "no stock" unless its kind names
    // another text.
    const int empty = !src.invItems && src.kind == CATEGORY_ALL ? STRING_NO_STOCK : GetEmptyString(src.kind);
    Text::DrawText(Str(empty), list.Center(), White(alpha), 0.6f * s, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_GAME);
    return selCorner;
  }
  // Shifts the drawn cells down by 40 but is left out of y, so the fade below works in the same
  // coordinates with or without it.
  const float top = (src.defs || src.compare) && src.kind != CATEGORY_OFFERINGS ? 40.0f : 0.0f;
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  InvLoot scratch;
  for (int i = 0; i < n; ++i) {
    const float y = 32 + static_cast<float>(i / COLUMNS) * CELL - scroll;
    // Distance in unscaled pixels by which the row has left the range 32 to 320. Each pixel takes
    // off a tenth of the opacity: y 27 is 5 out and draws at half, and 10 out is gone.
    const float off = y < 32 ? 32 - y : (y > 320 ? y - 320 : 0);
    const float a = alpha * std::clamp(1 - 0.1f * off, 0.0f, 1.0f);
    const Vector2 corner(list.X + (32 + static_cast<float>(i % COLUMNS) * CELL) * s, list.Y + (y + top) * s);
    // Recorded before the invisible cells are skipped, so the caller gets a position even for a
    // selection that is scrolled out of view.
    if (i == sel) selCorner = corner;
    if (a <= 0) continue;
    const Rectangle cell = Rect(corner.X, corner.Y, CELL * s, CELL * s);
    InterfaceRender::DrawRect(cell, 0.2f * a, 1);
    // The highlights may be shorter than the list; cells without an entry are simply unlit.
    const float lit = i < static_cast<int>(highlights.size()) ? highlights[size_t(i)] : 0.0f;
    if (lit > 0) {
      InterfaceRender::DrawRect(cell, lit * a, 1);
      const float q = CELL * s / 4;
      InterfaceRender::DrawRect(Rect(cell.X + q, cell.Y + q, 2 * q, 2 * q), 0.5f * lit * a, 1);
    }
    // Inventory lists hold indices, which only the player's inventory can resolve; other lists go
    // through Get. An entry that yields no item still leaves its empty cell drawn.
    const InvLoot* item = src.invItems && p ? p->playerInv.GetLoot((*src.invItems)[size_t(i)]) : src.Get(i, scratch);
    if (!item) continue;
    InterfaceRender::DrawItem(cell.Center(), item, a, 0.5f * s, p, c, false, item->count);
    if (item->equipped) {
      // The equipped mark in the cell's corner.
      InterfaceRender::DrawEquippedMark(i, Vector2(cell.X + 14 * s, cell.Y + 14 * s), 0.4f * s, a);
    }
  }
  return selCorner;
}

// The picker's own grid: the shared one with its list, plus the mouse.
void InvPicker::DrawPickerList(float s, const Rectangle& frame) {
  ListSource src;
  src.invItems = &items;
  src.kind = category;
  // The grid is drawn before the mouse is read, so a selection changed by hovering shows up with
  // the next draw.
  p->playerInv.selVector = DrawList(frame, alpha, src, scroll, p, itemAlpha, selItem, s);
  // The mouse counts only when the picker is active and fully faded in, and no dialog menu is open
  // over it.
  if (!active || alpha < 1 || (p->dialog.active && p->dialog.menuMgr.active)) return;
  for (int i = 0; i < GetItemCount(); ++i) {
    // Must match the cell layout in DrawList, or the mouse would pick a different cell from the
    // one under it. The extra shift of 40 is absent because this source sets neither defs nor
    // compare.
    const float y = 32 + static_cast<float>(i / COLUMNS) * CELL - scroll;
    // Rows more than half a cell above the top, or starting below 320, can't be picked.
    if (y < 32 - CELL / 2 || y > 320) continue;
    const Rectangle cell =
        Rect(frame.X + (32 + static_cast<float>(i % COLUMNS) * CELL) * s, frame.Y + y * s, CELL * s, CELL * s);
    if (!MouseMgr::IsMouseInRect(p->ID, cell)) continue;
    selItem = i;
    // Clicks are turned into queued key presses, so mouse and pad share the handling of accept and
    // of the X option.
    if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    if (MouseMgr::State().isRightClick) p->keyQueueXOption = true;
    break;
  }
}

// --- the information panel ----------------------------------------------------------

void InvPicker::DrawItemInfo(const Rectangle& list, int sel, float alpha, Player* p, const ListSource& src, int page,
                             float scale) {
  if (!p || sel < 0 || sel >= src.Count()) return;
  // Has to outlive every use of item below, which may point into it.
  InvLoot scratch;
  const InvLoot* item = src.invItems ? p->playerInv.GetLoot((*src.invItems)[size_t(sel)]) : src.Get(sel, scratch);
  if (!item) return;
  const LootDef* d = item->GetDef();
  if (!d) return;
  const float s = scale;
  float x = list.X + 254 * s, y = list.Y + 16 * s;
  const float h = static_cast<float>(list.Height) - 32 * s;
  y = std::min(y, list.Bottom() + 30 * s - h);
  const Rectangle panel = Rect(x, y, 266 * s, h);
  InterfaceRender::DrawRect(panel, 0.1f * alpha, 4);
  static TextBuilder text;
  // GetName is called on a copy, as item is const here and may belong to the inventory.
  InvLoot named = *item;
  Text::FromUtf8(named.GetName(), text);
  Text::DrawText(text, Vector2(x + 13 * s, y + 24 * s), White(alpha), 0.55f * s, Text::ALIGN_LEFT, 240 * s, p,
                 Text::REPLACE_ICONS_GAME);
  const float rowsTop = y + 64 * s;
  // Categories that InfoRows has no rows for go straight to the description, whichever page is
  // asked for.
  const bool descOnly =
      page == PAGE_INFO || !(d->category == LC::CATEGORY_WEAPON || d->category == LC::CATEGORY_SHIELD ||
                             d->category == LC::CATEGORY_ARMOR || d->category == LC::CATEGORY_MAGIC);
  // A negative price means no price line. It is drawn before the early return below so that it
  // appears on both pages.
  if (src.price >= 0 && src.defs) DrawPriceLine(Vector2(x, y), src, alpha, p, s);
  if (descOnly) {
    DrawLootDesc(p, *d, Vector2(x, y), 24 * s, 40 * s, 0.45f * s, alpha, s);
    return;
  }
  // A comparison item given by the source wins over what the player wears. A worn item compared
  // with itself gives differences of 0 and stays white.
  const InvLoot* cmp = src.compare ? src.compare : WornFor(*p, *d);
  const std::vector<Row> rows = InfoRows(*item, *d, cmp, *p);
  float ry = rowsTop;
  for (const Row& r : rows) {
    const float lx = x + 13 * s;
    if (r.classRow) {
      const Color col = r.red ? Color(1.0f, 0.2f, 0.2f, alpha) : White(alpha);
      // Must be filled before the sizes are taken, because both ClassRowSize and the widths below
      // measure this text.
      text = Text::FromUtf8(Number(r.value));
      // Label, number and second label, 18 apart, made smaller when a long
      // type name would run past the panel's edge.
      const float size = ClassRowSize(Str(r.label), text, Str(r.label2), p, s);
      auto width = [&](const TextBuilder& t) {
        return Text::GetStringSpace(t, size, p, Text::REPLACE_ICONS_GAME) * kDrawnWidth;
      };
      const float w = width(Str(r.label)), w2 = width(text);
      Text::DrawText(Str(r.label), Vector2(lx, ry), White(0.8f * alpha), size, Text::ALIGN_LEFT, p,
                     Text::REPLACE_ICONS_GAME);
      Text::DrawText(text, Vector2(lx + w + 18 * s, ry), col, size, Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_GAME);
      Text::DrawText(Str(r.label2), Vector2(lx + w + w2 + 36 * s, ry), col, size, Text::ALIGN_LEFT, p,
                     Text::REPLACE_ICONS_GAME);
    } else {
      Text::DrawText(Str(r.label), Vector2(lx, ry), White(0.8f * alpha), 0.45f * s, Text::ALIGN_LEFT, 140 * s, p,
                     Text::REPLACE_ICONS_GAME);
      const Color col = r.red ? Color(1.0f, 0.2f, 0.2f, alpha) : Tint(r.diff, alpha);
      TextBuilder& value =
          r.grade ? Str(GetGrade(r.value)) : (r.dash ? Str(STRING_SCL_N) : (text = Text::FromUtf8(Number(r.value))));
      Text::DrawText(value, Vector2(x + 200 * s + 40 * s, ry), col, 0.45f * s, Text::ALIGN_RIGHT, p,
                     Text::REPLACE_ICONS_GAME);
      // Compares the figures as printed: 50.2 and 50.4 both read 50, so an arrow between them
      // would say nothing.
      if (r.showBase && std::lround(r.base) != std::lround(r.value)) {
        static TextBuilder base;
        base = Text::FromUtf8(Number(r.base));
        Text::DrawText(base, Vector2(x + 130 * s + 40 * s, ry), White(0.8f * alpha), 0.45f * s, Text::ALIGN_RIGHT, p,
                       Text::REPLACE_ICONS_GAME);
        InterfaceRender::DrawArrow(Vector2(x + 150 * s + 40 * s, ry), InterfaceRender::ARROW_RIGHT, 0.8f * alpha,
                                   0.3f * s);
      }
    }
    ry += 24 * s;
  }
  // Spells have few rows, so their description follows on the same page. The start works out at 16
  // below the next row's position: -40 here, +48 as descStart and +8 inside DrawLootDesc.
  if (d->category == LC::CATEGORY_MAGIC)
    DrawLootDesc(p, *d, Vector2(x, ry - 40 * s), 24 * s, 48 * s, 0.45f * s, alpha, s);
}

// --- the description ----------------------------------------------------------------

void InvPicker::DrawLootDesc(Player* p, const LootDef& def, Vector2 at, float line, float descStart, float size,
                             float alpha, float scale) {
  const std::vector<TextBuilder>& lines = GetDescLines(def);
  const float excess = GetDescExcess(static_cast<int>(lines.size()), line / scale) * scale;
  float& scroll = p->playerInv.descScroll;
  // Writes the limited value back to the player's inventory, so scrolling that ran past the end,
  // or was left over from a longer description, is corrected on the next draw.
  scroll = std::clamp(scroll, 0.0f, excess);
  const float top = at.Y + descStart + 8 * scale;
  for (size_t i = 0; i < lines.size(); ++i) {
    const float y = top + static_cast<float>(i) * line - scroll;
    // Position relative to the first line's place, without the scale. Lines fade out over 20 above
    // it and between 200 and 300 below it, so -10 and 250 both draw at half opacity.
    const float rel = (y - top) / scale;
    float a = alpha;
    if (rel < 0) a *= std::clamp(1 + rel / 20, 0.0f, 1.0f);
    if (rel > 200) a *= std::clamp(1 - (rel - 200) / 100, 0.0f, 1.0f);
    if (a <= 0) continue;
    // Drawn from a copy so that the cached lines stay as they were wrapped.
    TextBuilder l = lines[i];
    Text::DrawText(l, Vector2(at.X + 13 * scale, y), White(a), size, Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_GAME);
  }
  // Besides hiding a needless bar, this keeps the division by excess below from meeting zero.
  if (excess <= 0) return;
  // The scroll bar: the track and a thumb as long as the visible share.
  const Vector2 track(at.X + 252 * scale, at.Y + 36 * scale);
  InterfaceRender::DrawRect(Rect(track.X, track.Y, 4 * scale, 290 * scale), 0.4f * alpha, 1);
  // Adding the view height back to the excess gives the full text height. With text twice as high
  // as the view, the thumb takes 145 of the track's 290 and travels the other 145 as scroll goes
  // from 0 to excess.
  const float total = excess + DESC_VIEW_HEIGHT * scale;
  const float len = 290 * scale * (DESC_VIEW_HEIGHT * scale / total);
  const float pos = (290 * scale - len) * (scroll / excess);
  InterfaceRender::DrawRect(Rect(track.X - 4 * scale, track.Y + pos, 12 * scale, len), alpha, 1);
}

// --- the category strip -------------------------------------------------------------

int InvPicker::DrawCategories(Player* p, const Rectangle& rect, float alpha, const std::vector<int>& categories,
                              int selected, int catScroll, float scale) {
  // Indexed by category number, not by place in the strip; numbers outside 0 to 7 are skipped
  // below, though their place stays empty.
  static constexpr int kIcons[8] = {4, 5, 1, 16, 7, 6, 9, 10};
  const float s = scale;
  const int n = static_cast<int>(categories.size());
  const float step = (n > 3 ? 36.0f : 48.0f) * s;
  const int visible = n > 3 ? 4 : n;
  const float y = rect.Y + rect.Height / 2.0f;
  // Centres the visible icons: four of them 36 apart sit at -54, -18, 18 and 54 from the middle.
  const float x0 = rect.Center().X - step * (static_cast<float>(visible) - 1) / 2;
  // An index into categories, not the category itself; -1 tells the caller that nothing was
  // clicked.
  int clicked = -1;
  for (int i = 0; i < n; ++i) {
    const int k = categories[size_t(i)];
    if (k < 0 || k >= 8) continue;
    const int pos = i - catScroll;
    float a = alpha * (i == selected ? 1.0f : 0.5f);
    // Icons just outside the visible window show at half strength and those two or more places out
    // vanish, which hints that the strip scrolls.
    if (pos < 0) a *= std::max(0.0f, 1 + static_cast<float>(pos) * 0.5f);
    if (pos >= visible) a *= std::max(0.0f, 1 - static_cast<float>(pos - visible + 1) * 0.5f);
    if (a <= 0) continue;
    const Vector2 at(x0 + static_cast<float>(pos) * step, y);
    const Rectangle box = Rect(at.X - step / 2 + 2 * s, at.Y - 20 * s, step - 4 * s, 40 * s);
    // Limited to the visible window, so the faded neighbours can't be clicked. Without a player
    // there is no mouse handling.
    const bool hover = p && pos >= 0 && pos < visible && MouseMgr::IsMouseInRect(p->ID, box);
    if (i == selected || hover) InterfaceRender::DrawRect(box, a * (i == selected ? 1.0f : 0.5f), 1);
    if (hover && MouseMgr::IsClick(p->ID)) clicked = i;
    InterfaceRender::DrawIcon(kIcons[k], at, (i == selected ? 0.7f : 0.6f) * s, a);
  }
  if (p) {
    static TextBuilder lb, rb;
    lb.assign(InterfaceRender::CHAR_LB);
    rb.assign(InterfaceRender::CHAR_RB);
    // One step beyond the outermost icons: with four icons 36 apart this is 90 against their 54,
    // so the button signs don't cover them.
    const float edge = step * (static_cast<float>(visible) + 1) / 2;
    Text::DrawText(lb, Vector2(rect.Center().X - edge, y), White(alpha), 0.6f * s, Text::ALIGN_CENTER, p,
                   Text::REPLACE_ICONS_GAME_NOSHOW);
    Text::DrawText(rb, Vector2(rect.Center().X + edge, y), White(alpha), 0.6f * s, Text::ALIGN_CENTER, p,
                   Text::REPLACE_ICONS_GAME_NOSHOW);
  }
  return clicked;
}
