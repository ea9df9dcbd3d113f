#pragma once
// The inventory's two dialog levels: the options of an item chosen in a
// browser list (level 26: use, equip, drop, cancel) and the confirmation of
// a drop with its quantity (level 27).
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"
#include "dialog/ShopLevels.h"
#include "player/PlayerInv.h"

class LootDef;

// Level 26: a small box beside the selected grid cell.
class InvPickerOptions : public ServiceLevel {
 public:
  static constexpr int ITEM_USE = 0;
  static constexpr int ITEM_EQUIP = 1;
  static constexpr int ITEM_DROP = 2;
  static constexpr int ITEM_CANCEL = 3;
  // The box (times scale) and its place from the selected cell.
  static constexpr float BOX_WIDTH = 116;
  static constexpr float BOX_HEIGHT = 170;

  InvPickerOptions() : ServiceLevel(-1, false) { hijackDraw = true; }
  // The four items for the item in inventory slot `invIdx` of browser kind
  // `kind`, the unavailable ones inactive.
  void Init(Player* p, int kind, int invIdx);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  // Use on an incantation of the magic list: cast from the incantation slot
  // that holds it, as the item key casts the selected one (that slot
  // becomes the selection). False, with nothing changed, when no
  // incantation slot holds it.
  static bool CastIncantation(Player& p, int invIdx);
  // The box at `scale` for the selected cell's corner.
  static Rectangle GetBoxRect(Vector2 selVector, float scale);

  int kind = 0;
  int invIdx = -1;
};

// Level 27: "drop this?" with a quantity for consumables and materials.
class DropYouSure : public ServiceLevel {
 public:
  static constexpr int ITEM_YES = 0;
  static constexpr int ITEM_NO = 1;
  // Dropped this far above the character's feet.
  static constexpr float DROP_HEIGHT = 50;

  // A box of its own (no level under it); No and Cancel return to the
  // options level (26).
  DropYouSure() : ServiceLevel(-1, true) {}
  void Init(Player* p, const LootDef* def, const InvLoot& item, int slot);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  // Drops `count` of inventory slot `dropInvIdx` of player p as a pickup
  // 50 px above its character: the drop text is the id, "/" and the count
  // when above 1; the pickup keeps the upgrade level and is marked as
  // dropped by a character. Only when a pickup was made does the slot lose
  // the count (emptied at 0); false, with the item kept, when none was.
  bool Drop(Player& p);
  // The drop text for `count` of item `id`.
  static std::string DropText(const std::string& id, int count);

  const LootDef* lootDef = nullptr;
  InvLoot invLoot;
  int dropInvIdx = -1;
  int count = 1;
  // The question, wrapped.
  std::vector<std::u16string> lines;

 private:
  // What the box draws, kept between frames.
  std::u16string nameText;
  QuantityTexts quantityTexts;
};
