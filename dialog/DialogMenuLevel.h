#pragma once
// One level of a player's dialog menus (the NPC, shrine and inventory menus
// that open over the running game) and one option of a level.
//
// Every level is a DialogMenuLevel subclass owned by the player's
// DialogMenuMgr. The base runs the shared per-frame rules (navigation,
// accept, cancel, highlights, visibility) and draws the standard list panel;
// a level overrides what it does on accept and cancel, may take all its own
// input (hijackUpdate) and may draw itself instead of the panel
// (hijackDraw).
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class LootDef;
class Player;

// One option of a level.
class DialogMenuItem {
 public:
  DialogMenuItem() = default;
  // An option built from its English text and, when given, its text in the
  // current language. Either may be "text|itemId": the option then asks the
  // player to hand over that item, and with a player given it is locked
  // while no inventory slot of the player holds the item with a count
  // above 0.
  DialogMenuItem(int idx, std::string_view english, std::string_view local = {}, const Player* p = nullptr);

  // The option's meaning for its level (levels dispatch on it).
  int idx = 0;
  std::string str;
  // Highlight, 0..1.
  float sel = 0;
  bool locked = false;
  // Unavailable (set by the inventory options level).
  bool inactive = false;
  // The locked form and the form that asks for an item.
  std::string lockStr, giveStr;
  // The item the option asks for, null none.
  const LootDef* lDef = nullptr;

  // What is drawn: lockStr when locked, else giveStr when set, else str.
  const std::string& DrawnText() const { return locked ? lockStr : !giveStr.empty() ? giveStr : str; }
  // Neither locked nor inactive.
  bool Available() const { return !locked && !inactive; }

  // The one test of "the player holds the item" for the lock and the
  // choice: some inventory slot holds item `id` with a count above 0;
  // -1 none, else that slot.
  static int FindHeldSlot(const Player& p, std::string_view id);
  // The part of an option text before "|", trimmed (the whole text when it
  // has none), and the part after it ("" none).
  static std::string_view TextPart(std::string_view text);
  static std::string_view ItemPart(std::string_view text);
};

class DialogMenuLevel {
 public:
  virtual ~DialogMenuLevel() = default;

  std::vector<DialogMenuItem> item;
  // The highlighted option (may lie outside the list).
  int selected = 0;
  // The level drawn beneath this one while it is current, -1 none.
  int showParent = -1;
  std::string title;
  // Visibility this frame, 0..1.
  float alpha = 0;
  // Draws only through SelectedDraw (no list panel).
  bool hijackDraw = false;
  // Takes all its input in SelectedUpdate (no shared navigation).
  bool hijackUpdate = false;
  // Options side by side (Left/Right move) instead of stacked (Up/Down).
  bool horizontalButtons = false;

  // Accept on an available option (or with `selected` outside the list).
  virtual void Select(Player* /*p*/) {}
  virtual void Cancel(Player* /*p*/) {}
  // Each frame while current and no message box is up, also during a
  // transition.
  virtual void SelectedUpdate(Player* /*p*/, float /*frameTime*/) {}
  // The level's own drawing (xOffset: the co-op shift of its panel).
  virtual void SelectedDraw(float /*scale*/, float /*alpha*/, float /*xOffset*/, Player* /*p*/) {}
  // The shared rules, every level every frame (id: this level's index).
  virtual void Update(int id, Player* p, float frameTime);
  // Nothing at alpha 0; else SelectedDraw, then the list panel unless
  // hijackDraw.
  virtual void Draw(Player* p, float scale);

  // The co-op shift of this player's panels (whole pixels).
  static float GetXOffset(const Player* p);
  // The standard list panel's rectangle at `scale` for player p (its co-op
  // shift included), kept inside the player's part of the screen: a wide
  // panel moves left and, wider than that part, narrows.
  Rectangle GetListRect(float scale, const Player* p = nullptr) const;
  // The width of the widest drawn option at text scale 0.48, plus 60.
  float GetListWidth() const;

 protected:
  // The smallest confirmation box (260 x 108), centred and placed for
  // co-op: the title centred 30 below the top, wrapped to 250, the options
  // side by side 72 below the top. Used by the confirmation levels.
  void DrawConfirmBox(Player* p, float scale, float alpha, Vector2 size = {260, 108});
  // The options of a confirmation box, side by side in `box`, `itemsY`
  // below its top; hovering selects, a click queues an accept.
  void DrawBoxItems(Player* p, const Rectangle& box, float itemsY, float scale, float alpha);
};
