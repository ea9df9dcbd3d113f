#pragma once
// A player's dialog menus: the NPC, shrine and inventory menus that open
// over the running game (nothing here pauses the world). A fixed table of 29
// levels created once, of which one is current, switched with a fade-out of
// the old level and a fade-in of the new one; a child level opens at once
// over its parent, which stays visible. Two special transitions fade
// everything out and then close the menus, or close them and hand the
// conversation back to the talk box. Main thread only.
#include <array>
#include <memory>

#include "dialog/DialogMenuLevel.h"
#include "dialog/MessageLevels.h"
#include "platform/math/Rectangle.h"

class Player;

class DialogMenuMgr {
 public:
  static constexpr int TOTAL_LEVELS = 29;

  static constexpr int TRANS_NONE = 0;
  static constexpr int TRANS_OUT = 1;
  static constexpr int TRANS_IN = 2;
  static constexpr int TRANS_ALL_OUT = 3;

  // What a TRANS_ALL_OUT does when it ends.
  static constexpr int SPECIAL_DONE = 0;
  static constexpr int SPECIAL_RETURN_TO_DIALOG = 100;

  static constexpr int LEVEL_ICON_OFFER = 0;
  static constexpr int LEVEL_BUY_YOU_SURE = 1;
  static constexpr int LEVEL_ACCEPT_TRANSMUTATION = 2;
  static constexpr int LEVEL_FAST_TRAVEL = 3;
  static constexpr int LEVEL_ICON_MAIN = 4;
  static constexpr int LEVEL_STORE = 5;
  static constexpr int LEVEL_SKILL_TREE = 6;
  static constexpr int LEVEL_ACCEPT_LEVEL_UP = 7;
  static constexpr int LEVEL_UPGRADES = 8;
  static constexpr int LEVEL_WRITE_MESSAGE = 9;
  static constexpr int LEVEL_ACCEPT_MESSAGE = 10;
  static constexpr int LEVEL_CANCEL_MESSAGE = 11;
  static constexpr int LEVEL_VIEW_MESSAGE = 12;
  static constexpr int LEVEL_JOIN_CREED_YOU_SURE = 13;
  static constexpr int LEVEL_NPC_QUESTION = 14;
  static constexpr int LEVEL_ACCEPT_UPGRADE = 15;
  static constexpr int LEVEL_UP_YOU_SURE = 16;
  static constexpr int LEVEL_WORK = 17;
  static constexpr int LEVEL_ACCEPT_WORK = 18;
  static constexpr int LEVEL_HIRE = 19;
  static constexpr int LEVEL_DESECRATE_YOU_SURE = 20;
  static constexpr int LEVEL_ACCEPT_GRAMMATICALLY_INCORRECT_MESSAGE = 21;
  static constexpr int LEVEL_BELL_TRAVEL_YOU_SURE = 22;
  static constexpr int LEVEL_WORK_UPGRADE = 23;
  static constexpr int LEVEL_CLEANSE_CORRUPTION = 24;
  static constexpr int LEVEL_FORGIVE_SIN = 25;
  static constexpr int LEVEL_INV_PICKER_OPTIONS = 26;
  static constexpr int LEVEL_DROP_YOU_SURE = 27;
  static constexpr int LEVEL_ACCEPT_HIRE_GAMEPAD = 28;

  // Creates the 29 levels for player `owner`.
  explicit DialogMenuMgr(Player* owner = nullptr);
  ~DialogMenuMgr();
  DialogMenuMgr(const DialogMenuMgr&) = delete;
  DialogMenuMgr& operator=(const DialogMenuMgr&) = delete;

  // The owning player.
  Player* p;
  // The levels by index; created once and never replaced (tests may point
  // an entry at a level of their own).
  std::array<DialogMenuLevel*, TOTAL_LEVELS> menuLevel{};
  int curLev = LEVEL_ICON_MAIN;
  int transMode = TRANS_NONE;
  float transFrame = 0;
  // The level a TRANS_OUT leads to.
  int transLevel = LEVEL_ICON_MAIN;
  // What a TRANS_ALL_OUT does when it ends.
  int transSpecial = SPECIAL_DONE;
  // The menus are open: updated and drawn.
  bool active = false;
  // Level 9, where the player writes a bottle message.
  WriteMessage writeMessage;

  DialogMenuLevel& Level(int i) { return *menuLevel[static_cast<size_t>(i)]; }
  const DialogMenuLevel& Level(int i) const { return *menuLevel[static_cast<size_t>(i)]; }
  template <class T>
  T& LevelAs(int i) {
    return static_cast<T&>(*menuLevel[static_cast<size_t>(i)]);
  }

  // Opens the menus on `level`, fading it in from nothing (an index out of
  // range is ignored).
  void Activate(int level);
  // Moves to `level`: the current level fades out and the new one in, or,
  // when the new one is a child of the current one, it shows over it at
  // once. Refused (false) while another transition runs or for an index out
  // of range: callers change their own state only when it was accepted.
  bool DoLevelTrans(int level);
  // Fades everything out, then runs `special` (SPECIAL_DONE closes the
  // menus and the talk box; SPECIAL_RETURN_TO_DIALOG closes the menus and
  // runs the talk box's stored conversation node). Refused (false) while
  // another transition runs.
  bool DoSpecialTrans(int special);
  // Once per frame while active.
  void Update(float frameTime);
  // The current level's parent, then every other visible level in index
  // order.
  void Draw(const Player& owner, float scale) const;

  // A level's box placed for co-op play: with a co-op player present the
  // box is centred at 25 % of the screen width for the main player and at
  // 75 % for the other; without co-op it is returned unchanged.
  static Rectangle CoopAdjustRect(const Rectangle& rect, const Player* p);

 private:
  void RunSpecial();
  std::array<std::unique_ptr<DialogMenuLevel>, TOTAL_LEVELS> owned;
};
