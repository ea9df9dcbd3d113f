#pragma once
// The key-mapping table of an input profile, the level that captures a new
// key, pad button or mouse button for one of its actions, and the two
// questions it may ask (a key already in use, resetting every key).
#include <array>
#include <string>
#include <vector>

#include "menu/TitleLevels.h"
#include "platform/input/Input.h"

class KeyMapping : public TextMenuLevel {
 public:
  static constexpr int KEY_P1_LEFT = 0;
  static constexpr int KEY_P1_RIGHT = 1;
  static constexpr int KEY_P1_UP = 2;
  static constexpr int KEY_P1_DOWN = 3;
  static constexpr int KEY_P1_BLOCK = 4;
  static constexpr int KEY_P1_DODGE = 5;
  static constexpr int KEY_P1_ATTACK = 6;
  static constexpr int KEY_P1_STRONG = 7;
  static constexpr int KEY_P1_USE = 8;
  static constexpr int KEY_P1_JUMP = 9;
  static constexpr int KEY_P1_INV_LEFT = 10;
  static constexpr int KEY_P1_INV_RIGHT = 11;
  static constexpr int KEY_P1_USE_ITEM = 12;
  static constexpr int KEY_P1_TORCH = 13;
  static constexpr int KEY_P1_SWITCH_LOADOUTS = 14;
  static constexpr int KEY_P1_INV = 15;
  static constexpr int KEY_P1_LOOK_LEFT = 16;
  static constexpr int KEY_P1_LOOK_RIGHT = 17;
  static constexpr int KEY_P1_LOOK_UP = 18;
  static constexpr int KEY_P1_LOOK_DOWN = 19;
  static constexpr int RESET_DEFAULTS = 20;
  static constexpr int BACK = 21;
  static constexpr int KEY_LINES = 20;
  static constexpr int TOTAL_LINES = 22;

  // Layout (px at scale 1).
  static constexpr float STANDALONE_W = 600;
  static constexpr float STANDALONE_H = 500;
  static constexpr float LINE_HEIGHT = 40;
  static constexpr float FIRST_LINE = 60;
  static constexpr float LABEL_WIDTH = 160;

  KeyMapping();
  // Opens the table of profile `profile` (0 or 1).
  void Init(Player* p, int profile);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  // The input action of line 0..19 (-1 for the other lines) and back.
  static int LineAction(int line);
  static int ActionLine(int action);
  // The label of line 0..21 in the current language.
  static std::string LineLabel(int line);
  // The column a line's capture binds: the entry's option for profile 0,
  // always column 1 for profile 1.
  int Column(int line) const;
  // The panel the table is drawn in: standalone a 600 x 500 panel centred
  // on the screen; inside a frame (the pause menu) the frame widened by
  // 100 px to the left.
  static Rectangle PanelRect(float scale, const Rectangle& dest);

  int profIdx = 0;
  float keyScroll = 0;
  // The selected line's top (px, before scrolling).
  float selScroll = 0;
  Rectangle curRect{};
  int lastSelected = 0;

 protected:
  void BuildTexts() override;

 private:
  // The line the pointer is over this frame (-1 none) and its column.
  int hoverLine_ = -1;
  // The scale the table was last drawn at.
  float drawScale_ = 1;
};

// Waits for one input and binds it to an action.
class RemapKey : public MenuLevel {
 public:
  // Left and right Windows keys: never bound.
  static constexpr int KEY_LEFT_WINDOWS = 91;
  static constexpr int KEY_RIGHT_WINDOWS = 92;
  static constexpr int KEY_ENTER = 13;
  static constexpr int KEY_ESCAPE = 27;
  // A gamepad player holds B or Back this long (real seconds) to leave
  // without binding; a shorter press binds the button.
  static constexpr float HOLD_TO_CANCEL = 1.0f;

  RemapKey();
  void Init(Player* p, int profile, int action, int column, const std::string& label);
  // Input is read by SelectedUpdate: accept and cancel have no meaning of
  // their own here (their keys are codes to capture).
  void Select(Player*, int) override {}
  void Cancel(Player*, int) override {}
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  // The code the devices give this frame (the last one found in the
  // capture order), 0 for none, against the states of the last frame;
  // stores this frame's states. Sets *cancel when profile 1 asks to leave
  // (B or Back held, Escape, its pad gone).
  int Capture(Player* p, const KeyboardState& keyboard, const MouseState& mouse,
              const std::array<GamePadState, GamePad::MaxPads>& pads, float realTime, bool* cancel);
  // A code the action may never take (the Windows keys; Enter, pad A and
  // the left button for the inventory).
  static bool Rejected(int code, int action);

  int profileIdx = 0;
  int keyIdx = 0;
  int mapIdx = 0;
  std::string label;
  KeyboardState lastKeyboard;
  MouseState lastMouse;
  std::array<GamePadState, GamePad::MaxPads> lastPads{};

 private:
  void Leave(Player* p);
  // How long B and Back have been held (profile 1), real seconds.
  std::array<float, GamePad::MaxPads> holdB_{}, holdBack_{};
  // The states must be taken again before the next capture (a message box
  // hid the frames in between).
  bool rebase_ = false;
};

// Yes / no box of the key-mapping table.
class KeyMappingQuestion : public MenuLevel {
 public:
  static constexpr int YES = 0;
  static constexpr int NO = 1;
  static constexpr int INFO_WRAP = 30;

  KeyMappingQuestion();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  // Wrapped info lines.
  std::vector<std::string> info;

 protected:
  virtual void Yes(Player* p) = 0;
  void SetInfo(const std::string& text);
  int profileIdx = 0;
};

class AcceptSameKeyYouSure : public KeyMappingQuestion {
 public:
  AcceptSameKeyYouSure();
  // `otherLabel`: the label of the line already using the code.
  void Init(Player* p, const std::string& otherLabel, int code, int action, int column, int profile);

  int keyEnter = 0;
  int keyIdx = 0;
  int mapIdx = 0;

 protected:
  void Yes(Player* p) override;
};

class ResetKeysYouSure : public KeyMappingQuestion {
 public:
  ResetKeysYouSure();
  void Init(Player* p, int profile);

 protected:
  void Yes(Player* p) override;
};
