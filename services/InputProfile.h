#pragma once
// One binding set of the 24 actions and the per-frame pressed state that the
// character's virtual keys read. Profile 0 serves the keyboard-and-mouse or
// first gamepad player, profile 1 the co-op player.
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Vector.h"
#include "services/InputMapping.h"

class InputProfile {
 public:
  static constexpr int KEY_LEFT = 0;
  static constexpr int KEY_RIGHT = 1;
  static constexpr int KEY_UP = 2;
  static constexpr int KEY_DOWN = 3;
  static constexpr int KEY_ATTACK = 4;
  static constexpr int KEY_STRONG = 5;
  static constexpr int KEY_JUMP = 6;
  static constexpr int KEY_USE = 7;
  static constexpr int KEY_DODGE = 8;
  static constexpr int KEY_OFFHAND = 9;
  static constexpr int KEY_SWITCH_LOADOUT = 10;
  static constexpr int KEY_INVENTORY = 11;
  static constexpr int KEY_USE_ITEM = 12;
  static constexpr int KEY_ITEM_LEFT = 13;
  static constexpr int KEY_ITEM_RIGHT = 14;
  static constexpr int KEY_TORCH = 15;
  static constexpr int KEY_LOOK_LEFT = 16;
  static constexpr int KEY_LOOK_RIGHT = 17;
  static constexpr int KEY_LOOK_UP = 18;
  static constexpr int KEY_LOOK_DOWN = 19;
  static constexpr int KEY_ACCEPT = 20;
  static constexpr int KEY_CANCEL = 21;
  static constexpr int KEY_Y_OPTION = 22;
  static constexpr int KEY_X_OPTION = 23;
  static constexpr int TOTAL_KEYS = 24;
  // Actions 0..19 are the remappable game actions that CheckConflict looks at.
  static constexpr int CONFLICT_KEYS = 20;

  // Action names as they appear in the configuration keys.
  static const char* const actionNames[TOTAL_KEYS];
  // Default codes (first, second, third) of every action, both profiles.
  static const int defaultKeys[TOTAL_KEYS][3];

  explicit InputProfile(int id = 0);

  int ID = 0;
  InputMapping inputMapping[TOTAL_KEYS];
  bool mouseEnable = true;     // the mouse module turns the pointer's selecting off and on
  bool keysEnable = true;      // a key or mouse button of this profile was used
  bool keyMouseEnable = true;  // keyboard and mouse are the input in use (false once a pad is used)
  bool showMouse = false;
  Vector2 mouseVec;            // mouse position in window pixels
  KeyboardState prevKeyboardState;
  MouseState prevMouseState;
  GamePadState prevGamePadState;

  // Polls keyboard, mouse and gamepad `gamepadIdx` (-1 for none) once per
  // frame and sets every action's pressed state. padIsCoops: the pad belongs
  // to the co-op player while this profile is not theirs, so it is not read
  // (the caller asks PlayerMgr::IsGamepadUsedByCoopPlayer).
  void Update(int gamepadIdx, bool padIsCoops = false);
  // Restores the default bindings.
  void Reset();
  // The name that prompts show for an action, by the input in use.
  std::string GetKeyName(int actionIdx) const;
  // The first action among 0..19 whose first or second code is keyEnter,
  // skipping slot mapIdx of action keyIdx (the one being remapped); -1 none.
  int CheckConflict(int keyEnter, int keyIdx, int mapIdx) const;

  // A configuration line offered to this profile: binds the action whose
  // configName equals name when value holds "|". Returns whether it matched.
  bool ReadConfigLine(const std::string& name, const std::string& value);
  // "configName=a|b|c", one line per action in order.
  void WriteConfig(std::vector<std::string>& lines) const;
};
