#pragma once
// A player's menu keys as the menus read them, and the button-hint texts.
#include <array>
#include <string>

class MenuKeys {
 public:
  // The owner's index when that player pressed the key this frame, else -1.
  // GetAccept with owner -1: the first player who pressed accept.
  int GetUp(int owner) const;
  int GetDown(int owner) const;
  int GetLeft(int owner) const;
  int GetRight(int owner) const;
  int GetAccept(int owner) const;
  int GetCancel(int owner) const;
  // While the window has focus: the first connected gamepad (0..3) holding
  // A or Start, else PlayerMgr::ACCEPT_KEYBOARD when Enter or Space is held,
  // else -1.
  static int GetAcceptGamepadIdx();
};

struct BottomRightMessageState {
  // 0: A glyph + accept; 1: B glyph + back; 2: the modal box's A glyph.
  std::array<std::string, 3> strings;
  bool operator==(const BottomRightMessageState&) const = default;
};

struct BottomRightMessage {
  // The hint texts.
  static BottomRightMessageState& State();
  // Built when the UI strings are loaded.
  static void Init();
};
