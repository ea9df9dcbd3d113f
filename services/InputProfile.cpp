#include "services/InputProfile.h"

#include <algorithm>

#include "base/GameState.h"
#include "services/ConfigParse.h"

const char* const InputProfile::actionNames[TOTAL_KEYS] = {
    "left",      "right",     "up",        "down",           "attack",    "strong",
    "jump",      "use",       "dodge",     "offhand",        "switch_loadout", "inventory",
    "use_item",  "item_left", "item_right", "torch",         "look_left", "look_right",
    "look_up",   "look_down", "accept",    "cancel",         "y_option",  "x_option",
};

const int InputProfile::defaultKeys[TOTAL_KEYS][3] = {
    {65, -6, 0},    // left: A, left stick left
    {68, -7, 0},    // right: D, left stick right
    {87, -8, 0},    // up: W, left stick up
    {83, -9, 0},    // down: S, left stick down
    {-2, -16, 0},   // attack: left mouse, X
    {-1, -17, 0},   // strong: right mouse, Y
    {32, -14, 0},   // jump: Space, A
    {67, -15, 0},   // use: C, B
    {160, -19, 0},  // dodge: left Shift, right trigger
    {162, -21, 0},  // offhand: left Control, left trigger
    {9, -20, 0},    // switch_loadout: Tab, left shoulder
    {27, -22, 0},   // inventory: Escape, Start
    {70, -18, 0},   // use_item: F, right shoulder
    {81, -10, 0},   // item_left: Q, d-pad left
    {69, -11, 0},   // item_right: E, d-pad right
    {82, -13, 0},   // torch: R, d-pad down
    {37, -24, 0},   // look_left: Left arrow, right stick left
    {39, -25, 0},   // look_right: Right arrow, right stick right
    {38, -26, 0},   // look_up: Up arrow, right stick up
    {40, -27, 0},   // look_down: Down arrow, right stick down
    {32, -14, -2},  // accept: Space, A, left mouse
    {27, -15, 0},   // cancel: Escape, B
    {9, -17, -1},   // y_option: Tab, Y, right mouse
    {8, -16, 8},    // x_option: Backspace, X, Backspace
};

InputProfile::InputProfile(int id) : ID(id) {
  for (int i = 0; i < TOTAL_KEYS; ++i)
    inputMapping[i].configName = "key_p" + std::to_string(ID) + "_" + actionNames[i];
  Reset();
}

void InputProfile::Reset() {
  for (int i = 0; i < TOTAL_KEYS; ++i)
    inputMapping[i].SetKey(defaultKeys[i][0], defaultKeys[i][1], defaultKeys[i][2]);
}

void InputProfile::Update(int gamepadIdx, bool padIsCoops) {
  const KeyboardState keyboard = Keyboard::GetState();
  const MouseState mouse = Mouse::GetState();
  const bool padGiven = gamepadIdx >= 0 && gamepadIdx < GamePad::MaxPads;
  const GamePadState pad = padGiven ? GamePad::GetState(gamepadIdx) : GamePadState{};
  const bool usePad = padGiven && !padIsCoops;
  const bool useMouse = GameState::Program().activeFocus && ID == 0;

  for (InputMapping& m : inputMapping) {
    m.prevPressed = m.pressed;
    m.pressed = false;
    m.pressedVal = 0.0f;
  }

  // The third slot is not polled: it only names an alternative for prompts.
  for (int slot = 0; slot < 2; ++slot) {
    for (InputMapping& m : inputMapping) {
      const int code = m.keys[slot];
      if (ID == 0 && code > InputMapping::KEY_NONE && keyboard.IsKeyDown(code)) {
        m.pressed = true;
        m.pressedVal = 1.0f;
        keysEnable = true;
        keyMouseEnable = true;
      }
      if (usePad && InputMapping::IsGamepadCode(code)) {
        bool down = false;
        const float value = InputMapping::GamepadValue(pad, code, down);
        if (down) {
          m.pressed = true;
          keyMouseEnable = false;
        }
        m.pressedVal = std::max({m.pressedVal, value, 0.0f});
      }
      if (useMouse && InputMapping::IsMouseCode(code)) {
        ButtonState b = ButtonState::Released;
        switch (code) {
          case InputMapping::KEY_RIGHT_MOUSE: b = mouse.RightButton; break;
          case InputMapping::KEY_LEFT_MOUSE: b = mouse.LeftButton; break;
          case InputMapping::KEY_MIDDLE_MOUSE: b = mouse.MiddleButton; break;
          case InputMapping::KEY_MOUSE_X1: b = mouse.XButton1; break;
          case InputMapping::KEY_MOUSE_X2: b = mouse.XButton2; break;
          default: break;
        }
        if (b == ButtonState::Pressed) {
          m.pressed = true;
          keysEnable = true;
          keyMouseEnable = true;
        }
      }
    }
    if (useMouse) mouseVec = Vector2(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
  }

  if (mouse.X != prevMouseState.X || mouse.Y != prevMouseState.Y) {
    showMouse = true;
    keyMouseEnable = true;
  }
  prevKeyboardState = keyboard;
  prevMouseState = mouse;
  prevGamePadState = pad;
}

std::string InputProfile::GetKeyName(int actionIdx) const {
  if (actionIdx < 0 || actionIdx >= TOTAL_KEYS) return "";
  const InputMapping& m = inputMapping[actionIdx];
  if (ID == 0 && keyMouseEnable) {
    if (mouseEnable && InputMapping::IsMouseCode(m.keys[2])) return m.keyName[2];
    if (m.keys[0] > InputMapping::KEY_GAMEPAD_L_ANALOG_LEFT) return m.keyName[0];
    if (m.keys[1] > InputMapping::KEY_GAMEPAD_L_ANALOG_LEFT) return m.keyName[1];
    return m.keyName[0];
  }
  if (InputMapping::IsGamepadCode(m.keys[0])) return m.keyName[0];
  if (InputMapping::IsGamepadCode(m.keys[1])) return m.keyName[1];
  return m.keyName[0];
}

int InputProfile::CheckConflict(int keyEnter, int keyIdx, int mapIdx) const {
  for (int i = 0; i < CONFLICT_KEYS; ++i) {
    for (int slot = 0; slot < 2; ++slot) {
      if (i == keyIdx && slot == mapIdx) continue;
      if (inputMapping[i].keys[slot] == keyEnter) return i;
    }
  }
  return -1;
}

bool InputProfile::ReadConfigLine(const std::string& name, const std::string& value) {
  for (InputMapping& m : inputMapping) {
    if (m.configName != name) continue;
    if (value.find('|') == std::string::npos) return true;  // not a binding value: ignored
    int codes[3];
    config_parse::ParseBinding(value, codes);  // a malformed binding unbinds the action
    m.SetKey(codes[0], codes[1], codes[2]);
    return true;
  }
  return false;
}

void InputProfile::WriteConfig(std::vector<std::string>& lines) const {
  for (const InputMapping& m : inputMapping) {
    lines.push_back(m.configName + "=" + std::to_string(m.keys[0]) + "|" + std::to_string(m.keys[1]) +
                    "|" + std::to_string(m.keys[2]));
  }
}
