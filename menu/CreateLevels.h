#pragma once
// The name screen and the two confirmations of character creation.
#include <string>

#include "menu/MenuLevel.h"
#include "platform/input/Input.h"

class NameCharacter : public MenuLevel {
 public:
  // Entries.
  static constexpr int FIELD = 0;
  static constexpr int ACCEPT = 1;
  static constexpr int BACK = 2;
  static constexpr int PANEL_W = 400, PANEL_H = 200;

  NameCharacter();

  // The keyboard as it was at the end of the last frame (the typed keys are
  // this frame's presses of keys that were up then).
  KeyboardState lastKeys{};

  // The shared name editor of the creation record's `name`: while
  // `focused`, every key pressed in `keys` and up in `last` is applied in
  // key-number order: letters (upper case with either Shift), Space, '-'
  // and '\'' (both only without Shift), up to MAX_NAME_LENGTH characters;
  // Backspace removes the last one. Enter away from the name screen (the
  // name picker), while the menus are idle, returns to the creation screen
  // with the confirm sound and ends the frame's typing; the answer tells
  // whether it did.
  static bool UpdateName(Player* p, const KeyboardState& keys, const KeyboardState& last, bool focused,
                         bool nameScreen);

  // The field moves to accept; accept starts creating; back returns to the
  // main menu.
  void Select(Player* p, int idx) override;
  // First to back, then to the main menu.
  void Cancel(Player* p, int idx) override;
  // Up and down switch between the field and accept; typing edits the name.
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;
  // Keeps lastKeys and tells the player's keys whether the field takes the
  // keyboard.
  void Update(Player* p, int levelIdx, float frameTime) override;
};

// A yes/no question over the creation screen, whose preview keeps running.
class CreateConfirm : public MenuLevel {
 public:
  static constexpr int YES = 0;
  static constexpr int NO = 1;
  static constexpr int BOX_W = 260, BOX_H = 108;

  // `titleStr`: the UI string asked about (a "?" follows it).
  explicit CreateConfirm(int titleStr);

  // No (and cancelling) returns to the creation screen.
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

 protected:
  virtual void Yes(Player* p) = 0;

 private:
  int titleStr_;
};

class VentureForth : public CreateConfirm {
 public:
  VentureForth();

 protected:
  // The white fade into the new game.
  void Yes(Player* p) override;
};

class CancelCreate : public CreateConfirm {
 public:
  CancelCreate();

 protected:
  // Back to the main menu.
  void Yes(Player* p) override;
};
