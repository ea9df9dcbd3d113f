#pragma once
// One action of an input profile: up to three input codes, their display
// names and the action's state this frame.
//
// Input codes: zero or positive codes are keyboard keys by Windows
// virtual-key number (0 is "none"); -1..-5 are the mouse buttons; -6..-29 are
// gamepad inputs. Analogue inputs (sticks, triggers) count as pressed beyond
// GAMEPAD_THRESHOLD and report their deflection as the action's strength.
#include <string>
#include <string_view>

struct GamePadState;

class InputMapping {
 public:
  static constexpr int KEY_NONE = 0;
  static constexpr int KEY_RIGHT_MOUSE = -1;
  static constexpr int KEY_LEFT_MOUSE = -2;
  static constexpr int KEY_MIDDLE_MOUSE = -3;
  static constexpr int KEY_MOUSE_X1 = -4;
  static constexpr int KEY_MOUSE_X2 = -5;
  static constexpr int KEY_GAMEPAD_L_ANALOG_LEFT = -6;
  static constexpr int KEY_GAMEPAD_L_ANALOG_RIGHT = -7;
  static constexpr int KEY_GAMEPAD_L_ANALOG_UP = -8;
  static constexpr int KEY_GAMEPAD_L_ANALOG_DOWN = -9;
  static constexpr int KEY_GAMEPAD_DPAD_LEFT = -10;
  static constexpr int KEY_GAMEPAD_DPAD_RIGHT = -11;
  static constexpr int KEY_GAMEPAD_DPAD_UP = -12;
  static constexpr int KEY_GAMEPAD_DPAD_DOWN = -13;
  static constexpr int KEY_GAMEPAD_BUTTON_A = -14;
  static constexpr int KEY_GAMEPAD_BUTTON_B = -15;
  static constexpr int KEY_GAMEPAD_BUTTON_X = -16;
  static constexpr int KEY_GAMEPAD_BUTTON_Y = -17;
  static constexpr int KEY_GAMEPAD_BUTTON_R1 = -18;
  static constexpr int KEY_GAMEPAD_BUTTON_R2 = -19;
  static constexpr int KEY_GAMEPAD_BUTTON_L1 = -20;
  static constexpr int KEY_GAMEPAD_BUTTON_L2 = -21;
  static constexpr int KEY_GAMEPAD_BUTTON_START = -22;
  static constexpr int KEY_GAMEPAD_BUTTON_SELECT = -23;
  static constexpr int KEY_GAMEPAD_R_ANALOG_LEFT = -24;
  static constexpr int KEY_GAMEPAD_R_ANALOG_RIGHT = -25;
  static constexpr int KEY_GAMEPAD_R_ANALOG_UP = -26;
  static constexpr int KEY_GAMEPAD_R_ANALOG_DOWN = -27;
  static constexpr int KEY_GAMEPAD_BUTTON_L3 = -28;
  static constexpr int KEY_GAMEPAD_BUTTON_R3 = -29;

  // Sticks and triggers count as pressed beyond this deflection.
  static constexpr float GAMEPAD_THRESHOLD = 0.3f;

  // "key_p" + profile ID + "_" + action name, the key in the configuration file.
  std::string configName;
  int keys[3] = {0, 0, 0};
  std::string keyName[3];
  bool pressed = false;      // held this frame
  bool prevPressed = false;  // held last frame
  float pressedVal = 0.0f;   // analogue strength this frame, 0..1 (1 for digital inputs)

  // One slot's code, with its name recomputed.
  void SetKey(int slot, int code);
  // All three codes and their names.
  void SetKey(int first, int second, int third);

  bool IsPress() const { return pressed && !prevPressed; }

  // The display name of a code: "[Space]" for keys, "[Left Mouse]" for
  // mouse buttons, the one-character glyph text for gamepad inputs, "" for
  // none and "I am error" below the last gamepad code.
  static std::string IntKeyToName(int code);
  // The one-character text of a character code (a glyph), as UTF-8.
  static std::string GlyphText(int codePoint);

  static bool IsMouseCode(int code) { return code <= KEY_RIGHT_MOUSE && code >= KEY_MOUSE_X2; }
  static bool IsGamepadCode(int code) { return code <= KEY_GAMEPAD_L_ANALOG_LEFT; }
  // How far gamepad code `code` is pushed on `pad`: the analogue deflection in
  // its direction for sticks and triggers (may be negative), 1 or 0 for
  // buttons; `pressed` tells whether it counts as pressed. Non-gamepad codes
  // give 0 and not pressed.
  static float GamepadValue(const GamePadState& pad, int code, bool& pressed);
};
