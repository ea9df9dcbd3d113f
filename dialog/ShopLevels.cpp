/*
 * Runs buying and selling as a grid of items followed by a confirmation box. InitBuy or InitSell
 * fixes the mode and the categories; choosing a category fills parallel lists of definitions,
 * instances and, when selling, inventory slots, which selItem indexes together. Accept hands the
 * chosen entry to BuyYouSure, which picks a count, checks gold and inventory again, trades, and
 * has the store rebuild its lists before returning to it. The grid, easing and box helpers hold no
 * trade logic, so other levels can use them.
 */
#include "dialog/ShopLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/Saturate.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "dialog/DialogMenuMgr.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/InvPicker.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

using LC = LootCatalog;

// The grid moves by a row of four on Up/Down.
constexpr int kRow = InvPicker::COLUMNS;
// Seconds of the step animation between the two confirmation steps.
constexpr float kStepSpeed = 2;
// The category strip's visible icons with more than three categories, and
// its scroll speed per second.
constexpr int kVisibleCats = 4;
constexpr float kCatScrollSpeed = 20;

Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}
Color Grey(float g, float a) { return Color(g, g, g, a); }
TextBuilder& Str(int idx) { return InvPicker::Content().strs[static_cast<size_t>(idx)]; }

// Input is dropped while this holds, so a press during a transition or under a message box doesn't
// also act on the menu.
bool Busy(const Player& p) {
  return p.dialog.menuMgr.transMode != DialogMenuMgr::TRANS_NONE || HUD::IsDialogActive(p.ID);
}

// Widened before multiplying: 2,000,000,000 x 2 does not fit in 32 bits.
int64_t Total(int unit, int count) { return int64_t{unit} * count; }

int ClampGold(int64_t v) { return Saturate::Clamp(v, 0, Player::MAX_AMOUNT); }

// The instance of definition `d` (category `cat`, index `idx`).
InvLoot InstanceOf(const LootDef& d, int cat, int idx) {
  InvLoot l;
  l.name = d.name;
  l.category = cat;
  l.catalogIdx = idx;
  l.durability = d.durability;
  // Stock has no quantity of its own; the number bought is chosen later in BuyYouSure and passed
  // to Add.
  l.count = 1;
  return l;
}

// Grid navigation shared by the store and the smithy: Up/Down by a row,
// Left/Right by one, clamped, each with the select sound.
void MoveInGrid(const Player& p, int& sel, int n) {
  int step = 0;
  // The directions add up, so opposite ones cancel without a sound, and Down with Right moves by 4
  // + 1 = 5.
  if (PlayerMgr::GetUp(p.ID) >= 0) step -= kRow;
  if (PlayerMgr::GetDown(p.ID) >= 0) step += kRow;
  if (PlayerMgr::GetLeft(p.ID) >= 0) step -= 1;
  if (PlayerMgr::GetRight(p.ID) >= 0) step += 1;
  if (step == 0) return;
  // Clamped rather than wrapped: with 6 items, Down from index 5 asks for 9 and stays at 5. An
  // empty list gives 0, which is not a valid index, so users of sel still check it against the
  // count.
  sel = n > 0 ? std::clamp(sel + step, 0, n - 1) : 0;
  Sound::PlaySelect();
}

}  // namespace

// --- shared by the store and the smithy ---

namespace shoplist {

void EaseHighlights(std::vector<float>& alpha, size_t n, int sel, float frameTime) {
  // Resizing keeps the highlights already running and starts added items at 0; a full fade takes
  // 0.1 s.
  alpha.resize(n, 0.0f);
  for (size_t i = 0; i < n; ++i)
    alpha[i] = std::clamp(alpha[i] + (static_cast<int>(i) == sel ? 10 : -10) * frameTime, 0.0f, 1.0f);
}

// Works in whole rows, so moving sideways within a row leaves the targets alone. For item 13 (row
// 3) and a reach of two cells, the scroll may rest between one and two cells; lastRowPad raises
// the lower limit by a cell while more rows follow.
void EaseScroll(float& scroll, int sel, int n, float reach, bool lastRowPad, float frameTime) {
  const int row = sel / kRow;
  const int lastRow = n > 0 ? (n - 1) / kRow : 0;
  const float cell = InvPicker::CELL;
  const float top = static_cast<float>(row) * cell - (row > 0 ? cell : 0);
  const float bottom = static_cast<float>(row) * cell - reach + (lastRowPad && row < lastRow ? cell : 0);
  const float k = std::min(1.0f, 10 * frameTime);
  if (scroll > top)
    scroll += (top - scroll) * k;
  else if (scroll < bottom)
    scroll += (bottom - scroll) * k;
}

void EaseCatScroll(float& catScroll, int sel, int n, float frameTime) {
  if (n <= 3) {
    catScroll = 0;
    return;
  }
  // The scroll counts icons, and these limits keep the selected one among the four shown: category
  // 5 allows 2 to 5.
  const float low = static_cast<float>(sel - (kVisibleCats - 1)), high = static_cast<float>(sel);
  const float step = kCatScrollSpeed * frameTime;
  // min and max stop the step at the limit, so a long frame can't carry the strip past it.
  if (catScroll < low) catScroll = std::min(low, catScroll + step);
  if (catScroll > high) catScroll = std::max(high, catScroll - step);
}

// The source keeps the addresses of both vectors, so they must outlive it and must not be rebuilt
// between this call and its last use. Entry i of each has to describe the same item.
InvPicker::ListSource DefsList(const std::vector<const LootDef*>& defs, const std::vector<InvLoot>& instances,
                               int kind) {
  InvPicker::ListSource src;
  src.defs = &defs;
  src.instances = &instances;
  src.kind = kind;
  return src;
}

// The leading :: reaches the file's own helper; without it the function would call itself.
void MoveInGrid(const Player& p, int& sel, int n) { ::MoveInGrid(p, sel, n); }

// Unlike ServiceLevel::Cancel this does not look at showParent: with no special return it closes
// the menus. p must not be null.
void Leave(Player* p, int returnSpecial) {
  Sound::PlayCancel();
  p->dialog.menuMgr.DoSpecialTrans(returnSpecial > -1 ? returnSpecial : DialogMenuMgr::SPECIAL_DONE);
}

bool DrawGridMouse(Player* p, const Rectangle& panel, float scroll, int n, float scale, int& sel, float top) {
  if (!p || Busy(*p)) return false;
  for (int i = 0; i < n; ++i) {
    // Counted in unscaled pixels, and i / kRow is meant as a whole-number division: item 6 is in
    // row 1, column 2.
    const float y = 32 + static_cast<float>(i / kRow) * InvPicker::CELL - scroll;
    // Skips cells scrolled more than half a cell above the first row's place, or starting below
    // 320, so they can't be pointed at.
    if (y < 32 - InvPicker::CELL / 2 || y > 320) continue;
    const Rectangle cell = Rect(panel.X + (32 + static_cast<float>(i % kRow) * InvPicker::CELL) * scale,
                                panel.Y + (y + top) * scale, InvPicker::CELL * scale, InvPicker::CELL * scale);
    if (!MouseMgr::IsMouseInRect(p->ID, cell)) continue;
    const bool moved = sel != i;
    sel = i;
    // Queuing an Accept sends the click through the same checks as a button press. The return
    // value tells only whether the selection moved, so clicking the selected item gives false.
    if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    return moved;
  }
  return false;
}

void DrawPromptStrip(const Player* p, const Rectangle& panel, std::initializer_list<Prompt> prompts, float scale,
                     float alpha) {
  const Rectangle strip = Rect(static_cast<float>(panel.X), static_cast<float>(panel.Bottom()) + 5 * scale,
                               static_cast<float>(panel.Width), 50 * scale);
  InterfaceRender::DrawRect(strip, 0.7f * alpha, 4);
  const float y = static_cast<float>(strip.Y) + 25 * scale;
  for (const Prompt& prompt : prompts)
    Text::DrawText(Str(prompt.text), Vector2(static_cast<float>(strip.X) + prompt.x * scale, y), Grey(1, alpha),
                   0.45f * scale, Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_GAME);
}

// A negative left drops that prompt, and the right one keeps its place.
void DrawPrompts(Player* p, const Rectangle& panel, int left, int right, float rightX, float scale, float alpha) {
  if (left >= 0)
    DrawPromptStrip(p, panel, {{left, 20}, {right, rightX}}, scale, alpha);
  else
    DrawPromptStrip(p, panel, {{right, rightX}}, scale, alpha);
}

}  // namespace shoplist

// --- the grid of the store and the smithy ---

void ItemGridLevel::ResetGrid() {
  // Resets positions only. The lists still belong to the old category until SetLootFromCategory
  // runs.
  selCategory = 0;
  catScroll = 0;
  selItem = 0;
  scroll = 0;
  itemAlpha.clear();
}

bool ItemGridLevel::UpdateGrid(Player* p, bool lastRowPad, float frameTime) {
  const int n = GetItemCount();
  // The list may have shrunk, for instance after a whole stack was sold. With an empty list
  // selItem is 0 as well, so callers must check it before indexing.
  if (selItem >= n) selItem = 0;
  if (!p) return false;
  // Without a character only leaving works.
  if (!CharMgr::GetPlayerCharacter(p)) {
    if (!Busy(*p) && PlayerMgr::GetCancel(p->ID) >= 0) shoplist::Leave(p, returnSpecial);
    return false;
  }
  // Easing comes before the caller's own Busy check, so highlights and scrolling keep moving
  // during transitions.
  shoplist::EaseHighlights(itemAlpha, static_cast<size_t>(n), selItem, frameTime);
  shoplist::EaseScroll(scroll, selItem, n, InvPicker::VIEW_HEIGHT - InvPicker::CELL, lastRowPad, frameTime);
  shoplist::EaseCatScroll(catScroll, selCategory, static_cast<int>(categories.size()), frameTime);
  return true;
}

// True means the item lists were rebuilt, so counts or pointers taken from them earlier no longer
// hold.
bool ItemGridLevel::StepCategory(Player* p) {
  const int dir = (p->keyCatRight ? 1 : 0) - (p->keyCatLeft ? 1 : 0);
  const int n = static_cast<int>(categories.size());
  if (dir == 0) return false;
  if (n <= 0) {
    Sound::PlayCancel();
    return false;
  }
  // The remainder of a negative number is negative in C++, hence the added n: from 0 of 5, left
  // gives -1, then 4.
  selCategory = ((selCategory + dir) % n + n) % n;
  Sound::PlaySelect();
  SetLootFromCategory(p);
  selItem = 0;
  return true;
}

bool ItemGridLevel::DrawCategoryStrip(Player* p, const Rectangle& panel, float a, float scale, bool takesClicks) {
  const Rectangle strip = Rect(static_cast<float>(panel.X), static_cast<float>(panel.Y), 254 * scale, 50 * scale);
  // Rounded to the nearest whole icon: a scroll of 1.6 is passed as 2, where a plain cast would
  // give 1.
  const int clicked =
      InvPicker::DrawCategories(p, strip, a, categories, selCategory, static_cast<int>(std::lround(catScroll)), scale);
  // The strip is drawn in any case, but a click counts only if the caller allows it, and one on
  // the category already selected is ignored so that selItem is not reset.
  if (!takesClicks || clicked < 0 || clicked == selCategory || Busy(*p)) return false;
  selCategory = clicked;
  SetLootFromCategory(p);
  selItem = 0;
  return true;
}

// --- the store ---

Storefront::Storefront() : ItemGridLevel(-1, false) {
  hijackUpdate = true;
  hijackDraw = true;
}

int Storefront::GetBuyPrice(const LootDef& d) { return static_cast<int>(std::clamp(d.value, 0.0f, 2.0e9f)); }

int Storefront::GetSellPrice(const LootDef& d) {
  // The fraction is dropped, so a product of 0.4 becomes 0 and is raised to 1. Definitions worth
  // nothing don't reach a sale, since CanSellSlot refuses them.
  return std::max(1, static_cast<int>(std::clamp(d.value * SELL_RATE, 0.0f, 2.0e9f)));
}

// The one rule for what may be sold: it decides the categories offered, the items listed and, in
// BuyYouSure::CanTrade, whether the sale still holds when it is confirmed.
bool Storefront::CanSellSlot(const Player& p, int invIdx) {
  const InvLoot* l = p.playerInv.GetLoot(invIdx);
  const LootDef* d = l && !l->Empty() && l->count > 0 ? l->GetDef() : nullptr;
  if (!d || !LC::CanSell(*d) || l->ivrenholdConsumableCreed > 0 || d->value <= 0) return false;
  if (l->category == LC::CATEGORY_MAGIC || l->category == LC::CATEGORY_KEYS) return false;
  const Character* c = CharMgr::GetPlayerCharacter(&p);
  return !(c && c->equipment.IsEquippedLoot(invIdx));
}

int Storefront::GetUnitPrice(int i) const {
  if (i < 0 || i >= GetItemCount() || !lootDef[static_cast<size_t>(i)]) return 0;
  const LootDef& d = *lootDef[static_cast<size_t>(i)];
  return storeMode == STORE_MODE_SELL ? GetSellPrice(d) : GetBuyPrice(d);
}

void Storefront::ResetCategories(Player* p) {
  // The order matters: the list is built from selCategory, which has to be back at 0 first.
  ResetGrid();
  page = PAGE_STATS;
  SetLootFromCategory(p);
}

void Storefront::InitBuy(const std::vector<std::string>& stock, int special, Player* p) {
  InitReturn(special);
  // Set before ResetCategories, which fills the buy or the sell list according to it.
  storeMode = STORE_MODE_BUY;
  loot = stock;
  categories = Loaded::State().lootCatalog
                   ? Loaded::State().lootCatalog->GetCategories(std::span<const std::string>(loot))
                   : std::vector<int>{};
  ResetCategories(p);
}

void Storefront::InitSell(Player* p, int special) {
  InitReturn(special);
  storeMode = STORE_MODE_SELL;
  // When selling, the goods come from the inventory, so the stock ids of an earlier purchase are
  // dropped.
  loot.clear();
  categories.clear();
  if (p && Loaded::State().lootCatalog) {
    std::vector<LootRef> sellable;
    for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i)
      if (CanSellSlot(*p, i)) {
        const InvLoot& l = *p->playerInv.GetLoot(i);
        sellable.push_back(LootRef{l.category, l.catalogIdx});
      }
    categories = Loaded::State().lootCatalog->GetCategories(sellable);
  }
  ResetCategories(p);
}

void Storefront::SetLootFromCategory(Player* p) {
  if (storeMode == STORE_MODE_SELL)
    SetSellLootFromCategory(p);
  else
    SetBuyLootFromCategory(p);
}

void Storefront::SetBuyLootFromCategory(Player* p) {
  lootDef.clear();
  invLoot.clear();
  // Stays empty while buying; only the sell list fills it.
  sellInvIdx.clear();
  const LootCatalog* cat = Loaded::State().lootCatalog;
  if (!cat || selCategory < 0 || selCategory >= static_cast<int>(categories.size())) return;
  const int k = categories[static_cast<size_t>(selCategory)];
  if (k < 0 || k >= LC::TOTAL_CATEGORIES) return;
  const std::vector<LootDef>& defs = cat->category[static_cast<size_t>(k)].loot;
  // Going through the stock first keeps the shop's own order. An id of another category matches
  // nothing here and appears when that category is chosen.
  for (const std::string& id : loot) {
    for (size_t i = 0; i < defs.size(); ++i) {
      const LootDef& d = defs[i];
      if (d.name != id) continue;
      // A magic item the player already holds is left out, so after buying one the rebuilt list no
      // longer offers it.
      if (k == LC::CATEGORY_MAGIC && p) {
        bool held = false;
        for (const InvLoot& l : p->playerInv.inventory)
          held = held || (!l.Empty() && l.category == k && l.catalogIdx == static_cast<int>(i));
        if (held) continue;
      }
      // A pointer into the catalog, not a copy; it holds as long as the catalog's vector is left
      // unchanged.
      lootDef.push_back(&d);
      invLoot.push_back(InstanceOf(d, k, static_cast<int>(i)));
    }
  }
}

void Storefront::SetSellLootFromCategory(Player* p) {
  lootDef.clear();
  invLoot.clear();
  sellInvIdx.clear();
  if (!p || selCategory < 0 || selCategory >= static_cast<int>(categories.size())) return;
  const int k = categories[static_cast<size_t>(selCategory)];
  for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i) {
    const InvLoot* l = p->playerInv.GetLoot(i);
    if (!l || l->Empty() || l->category != k || !CanSellSlot(*p, i)) continue;
    lootDef.push_back(l->GetDef());
    InvLoot copy = *l;
    // Only the copy is changed; the inventory entry keeps its flag.
    copy.equipped = false;
    invLoot.push_back(copy);
    // Remembers the slot at the same index as the item, because unsellable slots are skipped and
    // list positions differ from inventory positions.
    sellInvIdx.push_back(i);
  }
}

void Storefront::SelectedUpdate(Player* p, float frameTime) {
  const int n = GetItemCount();
  const int nc = static_cast<int>(categories.size());
  // UpdateGrid has to stand first: if Busy were tested before it, the easing would freeze during
  // transitions.
  if (!UpdateGrid(p, false, frameTime) || Busy(*p)) return;
  DialogMenuMgr& m = p->dialog.menuMgr;

  // n was counted for the old category, so the rest of this update must not use it on the new
  // list.
  if (StepCategory(p)) return;
  shoplist::MoveInGrid(*p, selItem, n);
  // Checked before Accept, so with both pressed in one frame the store closes and nothing is
  // offered for trade.
  if (PlayerMgr::GetCancel(p->ID) >= 0) {
    shoplist::Leave(p, returnSpecial);
    return;
  }
  if (p->keyXInfo) page = page == PAGE_STATS ? PAGE_DESCRIPTION : PAGE_STATS;
  const int k = selCategory < nc ? categories[static_cast<size_t>(selCategory)] : -1;
  // These categories scroll their text on either page, the others only on the description page. A
  // stick value of -1 scrolls down by 100 per second, and 0 is the lower bound.
  if (page == PAGE_DESCRIPTION || k == LC::CATEGORY_RING || k == LC::CATEGORY_CONSUMABLE || k == LC::CATEGORY_MAGIC ||
      k == LC::CATEGORY_MATERIALS)
    p->playerInv.descScroll = std::max(0.0f, p->playerInv.descScroll - p->keyRAnalog.Y * frameTime * 100);

  if (PlayerMgr::GetAccept(p->ID) < 0) return;
  if (selItem < 0 || selItem >= n || !lootDef[static_cast<size_t>(selItem)]) {
    Sound::PlayCancel();
    return;
  }
  const LootDef& d = *lootDef[static_cast<size_t>(selItem)];
  const InvLoot& item = invLoot[static_cast<size_t>(selItem)];
  auto& confirm = m.LevelAs<BuyYouSure>(DialogMenuMgr::LEVEL_BUY_YOU_SURE);
  if (storeMode == STORE_MODE_BUY) {
    // Tests a single unit only; larger counts are tested in BuyYouSure as they are raised and
    // again at the trade.
    if (p->gold < GetBuyPrice(d) || !p->playerInv.HasRoom(item, 1)) {
      Sound::PlayCancel();
      return;
    }
    // The box is filled only once the transition is accepted; a refused one leaves its contents as
    // they were.
    if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_BUY_YOU_SURE)) return;
    confirm.InitBuy(p, &d, item, GetBuyPrice(d), storeMode);
  } else {
    if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_BUY_YOU_SURE)) return;
    confirm.InitSell(p, &d, item, sellInvIdx[static_cast<size_t>(selItem)], GetSellPrice(d), storeMode);
  }
  Sound::PlayAccept();
}

Rectangle Storefront::GetPanelRect(float scale, float alpha, const Player* p) {
  const Vector2 size = ScrollManager::State().screenSize;
  // The panel slides 10 px to the right as it fades in: at scale 1 on a 1280 x 720 screen its left
  // edge goes from 640 to 650, with the top at 160.
  Rectangle r = Rect(size.X / 2 + alpha * 10, size.Y / 2 - 200 * scale, 520 * scale, 370 * scale);
  return DialogMenuMgr::CoopAdjustRect(r, p);
}

void Storefront::SelectedDraw(float scale, float a, float, Player* p) {
  hijackDraw = true;
  if (!p) return;
  const Rectangle panel = GetPanelRect(scale, a, p);
  InvPicker::ListSource src = shoplist::DefsList(lootDef, invLoot, InvPicker::CATEGORY_ALL);
  p->playerInv.selVector = InvPicker::DrawList(panel, a, src, scroll, p, itemAlpha, selItem, scale);
  const DialogMenuMgr& m = p->dialog.menuMgr;
  // The store can also be drawn underneath its confirmation box; then this is false and the
  // pointer must not change the selection behind the box.
  const bool current = &m.Level(m.curLev) == this;
  // Pointing at another item starts its quantity over.
  if (current && shoplist::DrawGridMouse(p, panel, scroll, GetItemCount(), scale, selItem))
    p->dialog.menuMgr.LevelAs<BuyYouSure>(DialogMenuMgr::LEVEL_BUY_YOU_SURE).count = 1;
  if (selItem >= 0 && selItem < GetItemCount()) {
    src.price = GetUnitPrice(selItem);
    src.priceShort = storeMode == STORE_MODE_BUY && p->gold < src.price;
    InvPicker::DrawItemInfo(panel, selItem, a, p, src, page, scale);
  }
  // Kept after the last use of src, since a click on a category rebuilds the two lists it points
  // to.
  if (!categories.empty()) DrawCategoryStrip(p, panel, a, scale, current);
  shoplist::DrawPrompts(p, panel, storeMode == STORE_MODE_SELL ? InvPicker::STRING_SELL : InvPicker::STRING_BUY,
                        InvPicker::STRING_CLOSE, 240, scale, a);
}

// --- the confirmation ---

BuyYouSure::BuyYouSure() : ServiceLevel(DialogMenuMgr::LEVEL_STORE, true) {
  horizontalButtons = true;
  hijackUpdate = true;
  hijackDraw = true;
}

void BuyYouSure::Init(Player* p, const LootDef* def, const InvLoot& instance, int unitPrice, int mode, int question) {
  InitReturn(-1);
  // Removes the back option that InitReturn has just made. SelectedUpdate compares list positions
  // with selected, so YES and NO must stay equal to the places where they are added.
  item.clear();
  item.emplace_back(YES, LocStrings::GetLocString(LocStrings::STR_YES));
  item.emplace_back(NO, LocStrings::GetLocString(LocStrings::STR_NO));
  selected = YES;
  lootDef = def;
  invLoot = instance;
  // The instance stands for one unit whatever the stack held; the amount to trade is kept in count
  // alone.
  invLoot.count = 1;
  invLoot.equipped = false;
  invLoot.title.clear();
  cost = unitPrice;
  count = 1;
  storeMode = mode;
  countBuyConfirm = false;
  countBuyConfirmFrame = 0;
  lines = WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocString(question)), WORD_WRAP);
  (void)p;
}

void BuyYouSure::InitBuy(Player* p, const LootDef* def, const InvLoot& instance, int unitPrice, int mode) {
  Init(p, def, instance, unitPrice, mode, 259);
  sellInvIdx = -1;
}

void BuyYouSure::InitSell(Player* p, const LootDef* def, const InvLoot& instance, int slot, int unitPrice, int mode) {
  Init(p, def, instance, unitPrice, mode, 260);
  sellInvIdx = slot;
}

// Other categories trade one piece at a time: their count stays 1 and the second confirmation step
// is skipped.
bool BuyYouSure::HasQuantity() const {
  return invLoot.category == LC::CATEGORY_CONSUMABLE || invLoot.category == LC::CATEGORY_MATERIALS;
}

// True while the animation is on its way in either direction. At 2 per second a step lasts 0.5 s,
// during which Select and Cancel do nothing.
bool BuyYouSure::Stepping() const { return countBuyConfirm ? countBuyConfirmFrame < 1 : countBuyConfirmFrame > 0; }

bool BuyYouSure::CanRaise(const Player& p) const {
  // Asks about the next count, not the present one: with 100 gold and a price of 30, a count of 3
  // can't be raised because 4 would cost 120.
  if (storeMode == Storefront::STORE_MODE_BUY)
    return p.playerInv.HasRoom(invLoot, count + 1) && int64_t{p.gold} >= Total(cost, count + 1);
  const InvLoot* l = p.playerInv.GetLoot(sellInvIdx);
  return l && l->count > count;
}

bool BuyYouSure::CanTrade(const Player& p) const {
  if (!lootDef || invLoot.Empty() || count < 1) return false;
  if (storeMode == Storefront::STORE_MODE_BUY)
    return p.playerInv.HasRoom(invLoot, count) && int64_t{p.gold} >= Total(cost, count);
  const InvLoot* l = p.playerInv.GetLoot(sellInvIdx);
  // The slot may hold something else by now, so it must still match the item shown in category and
  // index, have enough pieces and be sellable.
  return l && l->category == invLoot.category && l->catalogIdx == invLoot.catalogIdx && l->count >= count &&
         Storefront::CanSellSlot(p, sellInvIdx);
}

bool BuyYouSure::Trade(Player* p) {
  if (!p || !CanTrade(*p)) return false;
  const int total = ClampGold(Total(cost, count));
  if (storeMode == Storefront::STORE_MODE_BUY) {
    // Added before paying, so that no gold is taken when the inventory finds no slot.
    const int slot = p->playerInv.Add(invLoot, false, count);
    if (slot < 0) return false;
    p->gold = ClampGold(int64_t{p->gold} - total);
    p->AddPickup(slot, invLoot.category, invLoot.catalogIdx, count);
  } else {
    p->drawGoldAdd = total;
    p->drawGoldAddFrame = 3;
    // The gain is capped at MAX_AMOUNT, while drawGoldAdd keeps the full price of the sale.
    p->gold = Saturate::AddAmount(p->gold, total, Player::MAX_AMOUNT);
    // Can be dereferenced because CanTrade has already found this slot filled.
    InvLoot& l = *p->playerInv.GetLoot(sellInvIdx);
    l.count -= count;
    if (l.count <= 0) l.Clear();
  }
  return true;
}

void BuyYouSure::BackToStore(Player* p) {
  DialogMenuMgr& m = p->dialog.menuMgr;
  auto& store = m.LevelAs<Storefront>(DialogMenuMgr::LEVEL_STORE);
  // Rebuilt before the store shows again, so a sold-out stack is gone from the list. The category
  // and scroll are kept, and UpdateGrid corrects selItem if it now lies past the end.
  store.SetLootFromCategory(p);
  m.DoLevelTrans(DialogMenuMgr::LEVEL_STORE);
}

void BuyYouSure::Select(Player* p) {
  if (!p || Stepping()) return;
  if (selected == NO) {
    Cancel(p);
    return;
  }
  // For goods with a quantity the first Yes only fixes the count and starts the step; the second
  // Yes trades.
  if (HasQuantity() && !countBuyConfirm) {
    countBuyConfirm = true;
    countBuyConfirmFrame = 0;
    return;
  }
  // The world runs behind the menu: gold, room or the slot may have
  // changed since the store offered the trade.
  if (!Trade(p)) Sound::PlayCancel();
  BackToStore(p);
}

void BuyYouSure::Cancel(Player* p) {
  if (!p || Stepping()) return;
  if (countBuyConfirm) {
    // Steps back to the quantity with the count kept; the animation then runs from 1 down to 0.
    countBuyConfirm = false;
    return;
  }
  p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_STORE);
}

void BuyYouSure::SelectedUpdate(Player* p, float frameTime) {
  if (!p) return;
  // Runs before the Busy check so that a step can finish while input is blocked.
  countBuyConfirmFrame =
      std::clamp(countBuyConfirmFrame + (countBuyConfirm ? kStepSpeed : -kStepSpeed) * frameTime, 0.0f, 1.0f);
  for (size_t i = 0; i < item.size(); ++i)
    item[i].sel = std::clamp(item[i].sel + (static_cast<int>(i) == selected ? 9 : -9) * frameTime, 0.0f, 1.0f);
  if (Busy(*p)) return;
  const int dev = p->ID;
  if (PlayerMgr::GetLeft(dev) >= 0 || PlayerMgr::GetRight(dev) >= 0) {
    selected = selected == YES ? NO : YES;
    Sound::PlaySelect();
  }
  // The count can change only in the first step and at rest, so the number shown for the final Yes
  // is the number traded.
  if (HasQuantity() && !countBuyConfirm && !Stepping()) {
    if (p->keyYToggle) {
      if (count > 1) {
        count--;
        Sound::PlaySelect();
        p->draw.ClickQuantity(0);
      } else {
        Sound::PlayCancel();
      }
    }
    if (p->keyXInfo) {
      if (CanRaise(*p)) {
        count++;
        Sound::PlaySelect();
        p->draw.ClickQuantity(1);
      } else {
        Sound::PlayCancel();
      }
    }
  }
  if (PlayerMgr::GetAccept(dev) >= 0) {
    // Silent during a step, when Select ignores the press. A trade that then fails adds the cancel
    // sound.
    if (!Stepping()) Sound::PlayAccept();
    Select(p);
  } else if (PlayerMgr::GetCancel(dev) >= 0) {
    if (!Stepping()) Sound::PlayCancel();
    Cancel(p);
  }
}

void DrawBoxCorners(const Rectangle& box, float scale, float alpha) {
  InterfaceRender::DrawCornerPieces(box, 0.65f * scale, 0.45f * alpha);
}

Rectangle DrawQuestionBox(Player* p, const std::vector<std::u16string>& lines, float s, float a) {
  const Vector2 screen = ScrollManager::State().screenSize;
  Rectangle box = Rect(screen.X / 2 - 240 * s, screen.Y / 2 - 135 * s, 480 * s, 270 * s);
  box = DialogMenuMgr::CoopAdjustRect(box, p);
  InterfaceRender::DrawRect(box, a);
  DrawBoxCorners(box, s, a);
  const float cx = box.Center().X, top = static_cast<float>(box.Y);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string line = lines[i];
    Text::DrawText(line, Vector2(cx, top + (40 + 30 * static_cast<float>(i)) * s), Grey(0.9f, a), 0.55f * s,
                   Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
  // Returned after the co-op adjustment, so callers place their content relative to the box as
  // drawn.
  return box;
}

void QuantityTexts::Set(int n) {
  Text::FromUtf8(std::to_string(n), count);
  times = InterfaceRender::CHAR_TIMES;
}

// Overwrites the caller's texts with this count, so no Set is needed beforehand.
void DrawQuantitySelector(Player* p, Vector2 at, int count, float s, float a, QuantityTexts& texts) {
  texts.Set(count);
  InterfaceRender::DrawQuantityBox(p, false, at, s, a);
  Text::DrawText(texts.times, Vector2(at.X + 24 * s, at.Y), Grey(1, a), 0.55f * s, Text::ALIGN_LEFT, p,
                 Text::REPLACE_ICONS_MENU);
  Text::DrawText(texts.count, Vector2(at.X + 44 * s, at.Y), Grey(1, a), 0.55f * s, Text::ALIGN_LEFT, p,
                 Text::REPLACE_ICONS_MENU);
  InterfaceRender::DrawQuantityBox(p, true, Vector2(at.X + 96 * s, at.Y), s, a);
}

void BuyYouSure::SelectedDraw(float scale, float a, float, Player* p) {
  hijackDraw = true;
  if (!p) return;
  const float s = scale;
  const Rectangle box = DrawQuestionBox(p, lines, s, a);
  const float cx = box.Center().X, top = static_cast<float>(box.Y);
  // The content dips out and back in across the step animation; from its
  // middle on, the count replaces the quantity selector.
  const float f = countBuyConfirmFrame;
  // Falls from 1 at f = 0 to 0 at f = 0.5 and climbs back to 1, so the layouts swap while nothing
  // is visible; f = 0.25 and 0.75 both give half alpha.
  const float ca = a * (f < 0.5f ? 1 - 2 * f : 1 - 2 * (1 - f));
  const bool second = f >= 0.5f;
  const bool selector = HasQuantity() && !second;

  // The item row.
  InvLoot named = invLoot;
  Text::FromUtf8(named.GetName(), nameText);
  const float titleW = Text::GetStringSpace(nameText, 0.55f * s, p, Text::REPLACE_ICONS_MENU);
  quantityTexts.Set(count);
  // Room for the times sign and the count, with 6 more once the count has three digits; the same 6
  // shifts the count below.
  const float extra = second && HasQuantity()
                          ? (40 + (count > 99 ? 6 : 0)) * s +
                                Text::GetStringSpace(quantityTexts.count, 0.55f * s, p, Text::REPLACE_ICONS_MENU)
                          : 0;
  // Measured from the name so that long ones fit: at scale 1 a width of 150 gives 70 + 150 + 20 =
  // 240, while 100 gives 190 and is raised to 200.
  const float rowW = std::max(200 * s, 70 * s + titleW + extra + 20 * s);
  // The taller row also encloses the selector. At scale 1 it ends 152 below the box's top and the
  // price starts at 155; without the selector these are 120 and 143.
  const float rowH = (selector ? 88 : 56) * s;
  const float rowY = top + 92 * s;
  const Rectangle row = Rect(cx - rowW / 2, rowY - 28 * s, rowW, rowH);
  InterfaceRender::DrawRect(row, 0.25f * ca, 2);
  const float ix = static_cast<float>(row.X) + 36 * s;
  InterfaceRender::DrawItem(Vector2(ix, rowY), &invLoot, ca, 0.45f * s, p, nullptr, false, 0);
  Text::DrawText(nameText, Vector2(ix + 34 * s, rowY), Grey(1, ca), 0.55f * s, Text::ALIGN_LEFT, p,
                 Text::REPLACE_ICONS_MENU);
  if (second && HasQuantity()) {
    const float tx = ix + 34 * s + titleW + 12 * s;
    Text::DrawText(quantityTexts.times, Vector2(tx, rowY), Grey(1, ca), 0.55f * s, Text::ALIGN_LEFT, p,
                   Text::REPLACE_ICONS_MENU);
    Text::DrawText(quantityTexts.count, Vector2(tx + (20 + (count > 99 ? 6 : 0)) * s, rowY), Grey(1, ca), 0.55f * s,
                   Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_MENU);
  }
  const float my = box.Center().Y;
  // The quantity selector: minus, times, count, plus.
  if (selector) DrawQuantitySelector(p, Vector2(cx - 40 * s, my - 8 * s), count, s, ca, quantityTexts);
  // The price panel.
  const Rectangle price = Rect(cx - 100 * s, my + (selector ? 20 : 8) * s, 200 * s, 40 * s);
  InterfaceRender::DrawRect(price, 0.5f * ca, 1);
  const float py = static_cast<float>(price.Y) + 20 * s;
  InterfaceRender::DrawGoldIcon(Vector2(static_cast<float>(price.X) + 22 * s, py), 0.5f * s, ca);
  static TextBuilder total;
  total = Text::FromUtf8(std::to_string(Total(cost, count)));
  // Compared anew each frame, so the price turns red as soon as the gold no longer covers the
  // count.
  const bool shortGold = storeMode == Storefront::STORE_MODE_BUY && int64_t{p->gold} < Total(cost, count);
  Text::DrawText(total, Vector2(static_cast<float>(price.Right()) - 14 * s, py),
                 shortGold ? Color(1.0f, 0.2f, 0.2f, ca) : Grey(1, ca), 0.6f * s, Text::ALIGN_RIGHT, p,
                 Text::REPLACE_ICONS_MENU);
  DrawBoxItems(p, box, 222 * s, s, a);
}
