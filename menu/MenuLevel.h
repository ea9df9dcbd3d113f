#pragma once
// One level of a player's front-end menus and one entry of a level.
//
// Every level is a MenuLevel subclass owned by the player's MenuMgr; a level
// overrides what it does on accept, cancel and each frame, and may draw
// itself (hijackDraw) or let the base draw its title and entries.
#include <string>
#include <vector>

#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class Player;

// Prefix of a locked entry's text (an option's arrows are Text's
// CHAR_ARROW_LEFT and CHAR_ARROW_RIGHT).
inline constexpr char16_t LOCK_CHAR = 129;

struct MenuItem {
  MenuItem() = default;
  // A plain entry showing `text`.
  MenuItem(int idx, std::string text);
  // An option entry: each option framed by the option arrows.
  MenuItem(int idx, const std::vector<std::string>& options);

  int idx = 0;
  // The option texts (one for a plain entry).
  std::vector<std::string> str;
  // The chosen option.
  int selX = 0;
  // Highlight, 0..1.
  float sel = 0;
  bool locked = false;
  bool inactive = false;
  bool lockedClickable = false;
  // An entry of the key-mapping table (two columns).
  bool keyMapper = false;
  // The first text behind the lock mark.
  std::string lockStr;
};

class MenuLevel {
 public:
  static constexpr int GRID_ITEMS_PER_LINE = 5;
  // Entries stand this many pixels apart (times the scale in play).
  static constexpr float ROW_HEIGHT = 40;
  // An unselected entry's text brightness (the selected one is white).
  static constexpr float UNSELECTED_BRIGHTNESS = 0.85f;

  virtual ~MenuLevel() = default;

  std::vector<MenuItem> item;
  // May be -1 or past the end on levels that draw their entries themselves.
  int selected = 0;
  // The level that stays visible beneath this one, -1 none.
  int showParent = -1;
  std::string title;
  // Wrapped info lines under the title.
  std::vector<std::string> infos;
  float alpha = 0;
  Vector2 off{};
  float scroll = 0, selectedScroll = 0;
  // Where the pointer stood when it last chose an entry: a resting pointer
  // chooses nothing more, so a list that scrolls to its selection under it
  // does not walk on to the next entry and the next.
  Vector2 pointerChoseAt{-1, -1};

  bool hijackDraw = false;
  bool horizontalButtons = false;
  bool gridButtons = false;
  bool buttonColumns = false;
  bool showTitle = false;
  bool showTabs = false;

  // Accepting entry `selected` (accepting player index `idx`).
  virtual void Select(Player* /*p*/, int /*idx*/) {}
  // Accepting a locked entry that is lockedClickable.
  virtual void LockedSelect(Player* /*p*/, int /*idx*/) {}
  virtual void Cancel(Player* /*p*/, int /*idx*/) {}
  // Each frame while this level is current.
  virtual void SelectedUpdate(Player* p, float frameTime);
  // Drawn first, under the title and entries.
  virtual void SelectedDraw(Player* /*p*/, float /*alpha*/, float /*scale*/, const Rectangle& /*dest*/) {}
  // Every level, every frame.
  virtual void Update(Player* p, int levelIdx, float frameTime);
  // Only while alpha is above 0.
  virtual void Draw(Player* p, float scale, const Rectangle& dest);

  float GetMenuX(const Player* p) const;
  // maxLength -1: no squeeze.
  void DrawTitle(Player* p, float scale, const Rectangle& dest, float maxLength = -1);
};
