#pragma once
// The shop's levels of the dialog menus: the store, which lists a
// merchant's stock to buy or the player's items to sell, grouped by item
// category, and the confirmation of one trade with its quantity. Shops
// trade in gold.
#include <initializer_list>
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"
#include "platform/math/Rectangle.h"
#include "player/InvPicker.h"
#include "player/PlayerInv.h"

class LootDef;

// The item grid the store and the smithy share: the listed items of the
// selected category with their highlights, the category strip and the
// scrolls that keep the selection in view.
class ItemGridLevel : public ServiceLevel {
 public:
  using ServiceLevel::ServiceLevel;
  // Rebuild the listed items of the selected category.
  virtual void SetLootFromCategory(Player* p) = 0;
  int GetItemCount() const { return static_cast<int>(invLoot.size()); }

  // Item categories present, in order of first appearance.
  std::vector<int> categories;
  int selCategory = 0;
  float catScroll = 0;
  // The listed items: definitions (copies with titles) and instances.
  std::vector<const LootDef*> lootDef;
  std::vector<InvLoot> invLoot;
  std::vector<float> itemAlpha;
  float scroll = 0;
  int selItem = 0;

 protected:
  // The first category and item, nothing scrolled or highlighted.
  void ResetGrid();
  // The per-frame rules before the keys: the selection back to 0 beyond
  // the list, highlights and scrolls eased (with lastRowPad the bottom
  // target keeps one more row below the selection unless it is the last
  // row). False when no keys are taken: without a player, or without a
  // character (then only Cancel works).
  bool UpdateGrid(Player* p, bool lastRowPad, float frameTime);
  // The category keys: the previous or next category (wrapping) with the
  // select sound, the list rebuilt on its first item; true when it changed.
  // Without categories they play the cancel sound.
  bool StepCategory(Player* p);
  // The category strip over the panel's corner; with takesClicks a click on
  // another category selects it and rebuilds the list (true).
  bool DrawCategoryStrip(Player* p, const Rectangle& panel, float alpha, float scale, bool takesClicks);
};

class Storefront : public ItemGridLevel {
 public:
  static constexpr int STORE_MODE_BUY = 0;
  static constexpr int STORE_MODE_SELL = 1;
  static constexpr float SELL_RATE = 0.1f;
  // The information page: statistics or description.
  static constexpr int PAGE_STATS = 1;
  static constexpr int PAGE_DESCRIPTION = 2;

  Storefront();
  // Buying from the stock list (item ids); Cancel runs `returnSpecial`.
  void InitBuy(const std::vector<std::string>& stock, int returnSpecial, Player* p);
  // Selling the player's items.
  void InitSell(Player* p, int returnSpecial);
  // Rebuild the listed items of the selected category.
  void SetBuyLootFromCategory(Player* p);
  void SetSellLootFromCategory(Player* p);
  void SetLootFromCategory(Player* p) override;

  // Unit prices: buying at the value, selling at a tenth of it, at least 1.
  static int GetBuyPrice(const LootDef& d);
  static int GetSellPrice(const LootDef& d);
  // Whether inventory slot `invIdx` may be offered for sale: the catalogue
  // allows it, it is not equipped, not bound to a creed, and worth
  // something.
  static bool CanSellSlot(const Player& p, int invIdx);
  // The unit price of listed entry i in the current mode, 0 outside the
  // list.
  int GetUnitPrice(int i) const;

  void Select(Player*) override {}
  void Cancel(Player*) override {}
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  // The 520 x 370 panel of the store and the smithy (screen pixels).
  static Rectangle GetPanelRect(float scale, float alpha, const Player* p);

  int storeMode = STORE_MODE_BUY;
  // The stock list in buy mode.
  std::vector<std::string> loot;
  // Selling: the inventory slot of each listed item.
  std::vector<int> sellInvIdx;
  int page = PAGE_STATS;

 private:
  void ResetCategories(Player* p);
};

// The texts of a quantity selector (its times sign and its count), kept by
// the level that draws it.
struct QuantityTexts {
  std::u16string count, times;
  // Both, for a count of n.
  void Set(int n);
};

// "Buy this?" / "Sell this?": one item, its quantity and its price, in two
// steps for items bought or sold by the count.
class BuyYouSure : public ServiceLevel {
 public:
  static constexpr int YES = 0;
  static constexpr int NO = 1;
  static constexpr int WORD_WRAP = 40;

  BuyYouSure();
  void InitBuy(Player* p, const LootDef* def, const InvLoot& instance, int unitPrice, int mode);
  void InitSell(Player* p, const LootDef* def, const InvLoot& instance, int slot, int unitPrice, int mode);

  // Consumables and materials are traded by the count.
  bool HasQuantity() const;
  // Whether the count may rise by one: room and gold when buying, the
  // slot's stack when selling.
  bool CanRaise(const Player& p) const;
  // Whether the trade can still be made as it stands (the world runs
  // behind the menu).
  bool CanTrade(const Player& p) const;
  // Makes the trade; false (nothing changed) when it cannot be made.
  bool Trade(Player* p);
  // The step animation runs.
  bool Stepping() const;

  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  const LootDef* lootDef = nullptr;
  InvLoot invLoot;
  int cost = 0;
  int count = 1;
  int storeMode = Storefront::STORE_MODE_BUY;
  int sellInvIdx = -1;
  std::vector<std::u16string> lines;
  bool countBuyConfirm = false;
  float countBuyConfirmFrame = 0;

 private:
  // What the box draws, kept between frames.
  std::u16string nameText;
  QuantityTexts quantityTexts;

  void Init(Player* p, const LootDef* def, const InvLoot& instance, int unitPrice, int mode, int question);
  void BackToStore(Player* p);
};

// The decorative corner pieces of a trade's confirmation box.
void DrawBoxCorners(const Rectangle& box, float scale, float alpha);
// The 480 x 270 box of a trade's (or a drop's) question, centred and placed
// for co-op: background, corner pieces and the question's lines centred from
// 40 below its top, 30 apart. Returns the box.
Rectangle DrawQuestionBox(Player* p, const std::vector<std::u16string>& lines, float scale, float alpha);
// The quantity selector from `at`: the minus box, a times sign, the count and
// the plus box (whose arrows flash on PlayerDraw::ClickQuantity).
void DrawQuantitySelector(Player* p, Vector2 at, int count, float scale, float alpha, QuantityTexts& texts);

// The grid rules the store, the smithy, the offering grid and the
// inventory picker share.
namespace shoplist {
// Highlights ease by 10 per second toward 1 (selected) or 0.
void EaseHighlights(std::vector<float>& alpha, size_t n, int sel, float frameTime);
// Keeps the selected row of a 4-column grid in view, easing at 10 x frame
// time of the gap: the top target is the row's top (one row less past the
// first row), the bottom target the row's top less `reach`, with lastRowPad
// one row more unless it is the last row. The store and the smithy reach
// 224; the offering grid and the inventory picker the whole view, 280.
void EaseScroll(float& scroll, int sel, int n, float reach, bool lastRowPad, float frameTime);
// Moves the category strip until the selected category is among the four
// visible ones.
void EaseCatScroll(float& catScroll, int sel, int n, float frameTime);
// The shared renderers' list of definitions `defs` with their instances,
// of list kind `kind`.
InvPicker::ListSource DefsList(const std::vector<const LootDef*>& defs, const std::vector<InvLoot>& instances,
                               int kind);
// Up/Down by a row, Left/Right by one, clamped to the list.
void MoveInGrid(const Player& p, int& sel, int n);
// Cancel on the list: the cancel sound, the menus fade out and run
// `returnSpecial` (closing them when -1).
void Leave(Player* p, int returnSpecial);
// Hovering a cell of the grid in `panel` selects it; a click queues an
// Accept. True when the pointer moved the selection to another cell. The
// cells start `top` lower than the list's corner (40 for lists of
// definitions, 0 for the offering grid).
bool DrawGridMouse(Player* p, const Rectangle& panel, float scroll, int n, float scale, int& sel, float top = 40);
// One prompt of the strip below a panel: an InvPicker text and its x.
struct Prompt {
  int text;
  float x;
};
// The prompt strip below the panel with its prompts (text scale 0.45).
void DrawPromptStrip(const Player* p, const Rectangle& panel, std::initializer_list<Prompt> prompts, float scale,
                     float alpha);
// The store's and the smithy's: text `left` (-1 none) at 20 and `right` at
// rightX.
void DrawPrompts(Player* p, const Rectangle& panel, int left, int right, float rightX, float scale, float alpha);
}  // namespace shoplist
