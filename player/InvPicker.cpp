#include "player/InvPicker.h"

#include <algorithm>
#include <initializer_list>

#include "audio/Sound.h"
#include "character/CharMgr.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "menu/MenuMgr.h"
#include "player/Player.h"

namespace {

bool OneOf(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The kinds whose prompt strip shows the description or information hint.
bool ShowsInfoPrompt(int kind) { return kind <= 5 || OneOf(kind, {13, 14, 17, 19, 20, 22, 23, 24}); }

Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

}  // namespace

// --- texts ------------------------------------------------------------------------

void InvPicker::Init() {
  for (int i = 0; i < TOTAL_STRS; ++i) strs[size_t(i)] = Text::FromUtf8(LocStrings::GetLocStr(i));
  const char* const grades[] = {"S", "A", "B", "C", "D", "E", "-"};
  for (int i = 0; i < 7; ++i) strs[size_t(STRING_SCL_S + i)] = Text::FromUtf8(grades[i]);
  strs[STRING_SLASH] = u"/";
  strs[STRING_O_PAREN] = u"(";
  strs[STRING_C_PAREN] = u")";
  const char16_t* const powers[] = {u"Soul", u"Rain", u"Nova", u"Soul", u"Wave",
                                    u"Bolt", u"Soul", u"Heal", u"Pillar", u"Coil"};
  for (int i = 0; i < 10; ++i) strs[size_t(STRING_POWER_NAT_BUFF + i)] = powers[i];
  strs[STRING_1H] = u"1h";
  strs[STRING_2H] = u"2h";
  strs[STRING_OWNED] = Text::FromUtf8(LocStrings::GetLocStr(316));
  strs[STRING_NO_INCANTATIONS] = Text::FromUtf8(LocStrings::GetLocStr(333));
  // Prompts: a button glyph, a blank and the text.
  auto glyph = [](int idx, char16_t button, int text) {
    strs[size_t(idx)] = TextBuilder{button, u' '} + Text::FromUtf8(LocStrings::GetLocStr(text));
  };
  for (int i : {79, 84, 95, 98, 100, 101, 104, 141, 148, 156}) glyph(i, Text::CHAR_A, i);
  for (int i : {80, 147, 155, 157}) glyph(i, Text::CHAR_Y, i);
  for (int i : {81, 83}) glyph(i, Text::CHAR_X, i);
  for (int i : {82, 99}) glyph(i, Text::CHAR_B, i);
  glyph(143, Text::CHAR_L3, 143);
  for (int i : {145, 146}) glyph(i, Text::CHAR_RB, i);
  glyph(STRING_A_INVENTORY, Text::CHAR_A, 149);
}

// --- lists ------------------------------------------------------------------------

bool InvPicker::IsBrowser(int kind) { return OneOf(kind, {7, 8, 18, 21, 23, 24, 25, 27}); }

int InvPicker::GetEmptyString(int kind) {
  static constexpr int kEmpty[TOTAL_KINDS] = {87, 88, 89,  90, 85, 86,  93, 77, 78, 94, 91, 92, 93, 77,
                                              97, 159, 138, 103, 142, 139, 152, 93, 77, 85, 88, 94, 77, 92};
  return kind >= 0 && kind < TOTAL_KINDS ? kEmpty[kind] : STRING_NO_STOCK;
}

bool InvPicker::Lists(int kind, const InvLoot& loot) {
  const LootDef* d = loot.GetDef();
  if (!d) return false;
  const int cat = loot.category, type = d->type;
  using C = LootCatalog;
  const bool weapon = cat == C::CATEGORY_WEAPON, shield = cat == C::CATEGORY_SHIELD;
  const bool armor = cat == C::CATEGORY_ARMOR, ring = cat == C::CATEGORY_RING;
  const bool consumable = cat == C::CATEGORY_CONSUMABLE, magic = cat == C::CATEGORY_MAGIC;
  // A consumable used from a slot: no ammunition, no torch.
  const bool usable = consumable && !OneOf(type, {1, 2, 3}) && d->flags != 68;
  const bool offHand = (shield && type != 4) || (weapon && OneOf(type, {9, 14, 16}));
  switch (kind) {
    case CATEGORY_HELM:
    case CATEGORY_ARMOR:
    case CATEGORY_GLOVES:
    case CATEGORY_BOOTS: return armor && type == kind;
    case CATEGORY_WEAPON: return weapon && !OneOf(type, {9, 14, 15, 16});
    case CATEGORY_SHIELD: return offHand;
    case CATEGORY_CONSUMABLE:
    case CATEGORY_USABLE_CONSUMABLES: return usable;
    case CATEGORY_BLACKSMITH: return cat == C::CATEGORY_MATERIALS;
    case CATEGORY_KEYS: return cat == C::CATEGORY_KEYS;
    case CATEGORY_SPELLS: return magic && OneOf(type, {0, 2, 4});
    case CATEGORY_ARROWS: return consumable && type == 1;
    case CATEGORY_RINGS: return ring && type == 0;
    case CATEGORY_USABLE: return usable;  // the incantations follow in a second pass
    case CATEGORY_ALL: return true;
    case CATEGORY_INCANTATIONS: return magic && OneOf(type, {1, 3, 5});
    case CATEGORY_CHARMS: return ring && type == 1;
    case CATEGORY_RUNES: return ring && type == 2;
    case CATEGORY_BOLTS: return consumable && type == 2;
    case CATEGORY_BULLETS: return consumable && type == 3;
    case CATEGORY_SHIELD_OR_BULLETS: return offHand || (consumable && type == 3);
    case CATEGORY_LOADOUT_ITEMS: return (weapon && type != 15) || (shield && type != 4);
    case CATEGORY_ALL_ARMOR: return armor;
    case CATEGORY_MAGIC: return magic;
    case CATEGORY_ALL_RINGS: return ring && (type == 0 || type == 1);
    default: return false;  // offerings, transmutation and the menu list nothing of their own
  }
}

void InvPicker::CreateList(const InvLoot* item) {
  page = PAGE_STATS;
  items.clear();
  const PlayerInv* inv = p ? &p->playerInv : nullptr;
  auto consider = [&](int kind) {
    if (!inv) return;
    for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i) {
      const InvLoot& l = inv->inventory[size_t(i)];
      if (l.Empty() || !Lists(kind, l)) continue;
      items.push_back(i);
      if (item && l.category == item->category && l.catalogIdx == item->catalogIdx) selItem = GetItemCount() - 1;
    }
  };
  consider(category);
  if (category == CATEGORY_USABLE) consider(CATEGORY_INCANTATIONS);
  itemAlpha.assign(items.size(), 0.0f);
  scroll = 0;
  if (selItem >= GetItemCount()) selItem = 0;
}

void InvPicker::Activate(int kind, int invIdx) {
  const InvLoot* item = p ? p->playerInv.GetLoot(invIdx) : nullptr;
  Activate(kind, item);
}

void InvPicker::Activate(int kind, const InvLoot* item) {
  if (!item) selItem = 0;
  category = kind;
  CreateList(item);
  active = true;
  page = PAGE_INFO;
}

int InvPicker::GetSelectedInvIdx() const {
  if (!active || selItem < 0 || selItem >= GetItemCount()) return -1;
  return items[size_t(selItem)];
}

const InvLoot* InvPicker::GetSelectedLoot() const {
  const int idx = GetSelectedInvIdx();
  return idx >= 0 && p ? p->playerInv.GetLoot(idx) : nullptr;
}

// --- update -----------------------------------------------------------------------

void InvPicker::Update(float frameTime) {
  if (!active) {
    alpha = std::max(0.0f, alpha - frameTime * FADE_SPEED);
    return;
  }
  if (!p) return;
  if (category == CATEGORY_MENU) p->menuMgr.Update(frameTime);
  alpha = std::min(1.0f, alpha + frameTime * FADE_SPEED);
  if ((p->dialog.active && p->dialog.menuMgr.active) || HUD::IsDialogActive(p->ID)) return;
  if (!CharMgr::GetPlayerCharacter(p)) return;

  if (category != CATEGORY_MENU) UpdateList(frameTime);

  if (p->keyBCancel) {
    if (category == CATEGORY_MENU) {
      // The menu page closes from the pause menu and the bestiary's list;
      // deeper levels go back by their own Cancel (which plays the sound).
      const int lev = p->menuMgr.curLev;
      if (lev == MenuMgr::LEVEL_PAUSE || lev == MenuMgr::LEVEL_BESTIARY) {
        Close();
        p->playerInv.selCategory = PlayerInv::CATEGORY_EQUIP;
        // Taken: the inventory screen does not close with the same press.
        p->keyBCancel = false;
      }
    } else if (!IsBrowser(category)) {
      Sound::PlayCancel();
      Close();
      p->keyBCancel = false;
    }
  }
  for (size_t i = 0; i < itemAlpha.size(); ++i) {
    const float goal = static_cast<int>(i) == selItem ? 1.0f : 0.0f;
    float& a = itemAlpha[i];
    a = a < goal ? std::min(goal, a + frameTime * FADE_SPEED) : std::max(goal, a - frameTime * FADE_SPEED);
  }
}

void InvPicker::UpdateList(float frameTime) {
  float& desc = p->playerInv.descScroll;
  desc = std::max(0.0f, desc - p->keyRAnalog.Y * frameTime * 100);
  auto move = [this](int by) {
    Sound::PlaySelect();
    selItem = std::clamp(selItem + by, 0, std::max(0, GetItemCount() - 1));
  };
  if (p->keyUp) move(-COLUMNS);
  if (p->keyDown) move(COLUMNS);
  if (p->keyLeft) move(-1);
  if (p->keyRight) move(1);
  // Keep the selected row in view.
  const float top = static_cast<float>(selItem / COLUMNS) * CELL;
  scroll = std::clamp(scroll, top + CELL - VIEW_HEIGHT, top);
}

// --- drawing ----------------------------------------------------------------------

void InvPicker::DrawList(float scale, const Rectangle& frame) {
  const float s = scale;
  if (items.empty()) {
    Text::DrawText(strs[size_t(GetEmptyString(category))], frame.Center(), Color(1.0f, 1.0f, 1.0f, alpha), 0.6f * s,
                   Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_GAME);
    return;
  }
  const Character* c = CharMgr::GetPlayerCharacter(p);
  for (int i = 0; i < GetItemCount(); ++i) {
    const float y = 32 + static_cast<float>(i / COLUMNS) * CELL - scroll;
    // Entries fade out above the top line and below the view.
    const float off = y < 32 ? 32 - y : (y > 320 ? y - 320 : 0);
    const float a = alpha * std::clamp(1 - 0.1f * off, 0.0f, 1.0f);
    if (a <= 0) continue;
    const Vector2 corner(frame.X + (32 + static_cast<float>(i % COLUMNS) * CELL) * s, frame.Y + y * s);
    const Rectangle cell = Rect(corner.X, corner.Y, CELL * s, CELL * s);
    InterfaceRender::DrawRect(cell, 0.2f * a, 1);
    const float lit = i < static_cast<int>(itemAlpha.size()) ? itemAlpha[size_t(i)] : 0.0f;
    if (lit > 0) {
      InterfaceRender::DrawRect(cell, lit * a, 1);
      const float half = CELL * s / 4;
      InterfaceRender::DrawRect(Rect(cell.X + half, cell.Y + half, 2 * half, 2 * half), 0.5f * lit * a, 1);
    }
    const InvLoot* item = p->playerInv.GetLoot(items[size_t(i)]);
    if (item) InterfaceRender::DrawItem(cell.Center(), item, a, 0.5f * s, p, c, false, item->count);
    if (i == selItem) p->playerInv.selVector = corner;
  }
}

Rectangle InvPicker::GetFrameRect(float scale, Rectangle rect) const {
  rect.X += static_cast<int>(alpha * 20 * scale);
  if (IsBrowser(category) || category == CATEGORY_MENU) {
    const int top = static_cast<int>(HEADING_HEIGHT * scale);
    rect.Y += top;
    rect.Height -= top;
  }
  if (category == CATEGORY_MENU && p && p->menuMgr.curLev == MenuMgr::LEVEL_CONTROLS) {
    const int grow = static_cast<int>(50 * scale);
    rect.Y -= grow;
    rect.Height += 2 * grow;
  }
  return rect;
}

void InvPicker::Draw(float scale, Rectangle rect) {
  if (alpha <= 0 || !p) return;
  const Rectangle frame = GetFrameRect(scale, rect);
  const float s = scale;
  // The heading above the frame is the inventory screen's.
  InterfaceRender::DrawRect(frame, 0.7f * alpha, 4);
  if (category == CATEGORY_MENU) {
    p->menuMgr.Draw(s, frame);
  } else {
    DrawList(s, frame);
  }

  // The prompt strip, once fully shown.
  const Rectangle strip = Rect(static_cast<float>(frame.X), frame.Bottom() + STRIP_GAP * s,
                               static_cast<float>(frame.Width), STRIP_HEIGHT * s);
  InterfaceRender::DrawRect(strip, 0.7f * alpha, 4);
  if (!active || alpha < 1) return;
  const Color white(1.0f, 1.0f, 1.0f, 1.0f);
  const float y = strip.Y + strip.Height / 2.0f;
  auto prompt = [&](int idx, float x) {
    Text::DrawText(strs[size_t(idx)], Vector2(strip.X + x * s, y), white, 0.5f * s, Text::ALIGN_LEFT, p,
                   Text::REPLACE_ICONS_GAME);
  };
  bool first = true;
  if (category != CATEGORY_MENU) prompt(STRING_EQUIP, 20);
  else if (p->menuMgr.curLev != MenuMgr::LEVEL_BESTIARY_BEAST) prompt(STRING_SELECT, 20);
  else first = false;
  if (ShowsInfoPrompt(category)) prompt(page == PAGE_STATS ? STRING_DESCRIPTION : STRING_INFO, 190);
  prompt(STRING_CLOSE, first ? 360.0f : 20.0f);
}
