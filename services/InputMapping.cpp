/*
 * Turns integer input codes into display names and into gamepad readings. SetKey stores a code
 * together with the name IntKeyToName gives it; for gamepad codes that name comes from the glyph
 * table by way of GlyphText. GamepadValue keeps no state: it reads one code from a pad snapshot
 * taken by the caller, so InputProfile::Update polls all its bindings against the same snapshot.
 */
#include "services/InputMapping.h"

#include "platform/input/Input.h"

namespace {

// The text renderer draws these character codes as gamepad button icons.
// Index: -code - 6 for codes -6..-29.
constexpr int kGamepadGlyphs[24] = {
    743, 744, 741, 742,       // left stick left, right, up, down
    582, 567, 568, 569,       // d-pad left, right, up, down
    576, 577, 574, 575,       // A, B, X, Y
    573, 571, 572, 570,       // R1, R2, L1, L2
    579, 578,                 // Start, Back
    585, 586, 583, 584,       // right stick left, right, up, down
    580, 581,                 // L3, R3
};


float Digital(ButtonState b, bool& pressed) {
  pressed = b == ButtonState::Pressed;
  return pressed ? 1.0f : 0.0f;
}

// The value is returned even below the threshold, so an action can have strength without being
// pressed: 0.2 gives 0.2 and false. Exactly the threshold is not pressed either.
float Analogue(float value, bool& pressed) {
  pressed = value > InputMapping::GAMEPAD_THRESHOLD;
  return value;
}

}  // namespace

// The leading byte carries the top bits and each following byte six more. Glyph 743 (0x2E7) takes
// the two-byte branch: 0xC0 | 11 and 0x80 | 39 give CB A7.
std::string InputMapping::GlyphText(int codePoint) {
  std::string out;
  const auto cp = static_cast<unsigned>(codePoint);
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

void InputMapping::SetKey(int slot, int code) {
  if (slot < 0 || slot > 2) return;
  keys[slot] = code;
  // Code and name change together because prompts show the stored name; writing keys directly
  // would leave the old name on screen.
  keyName[slot] = IntKeyToName(code);
}

void InputMapping::SetKey(int first, int second, int third) {
  SetKey(0, first);
  SetKey(1, second);
  SetKey(2, third);
}

std::string InputMapping::IntKeyToName(int code) {
  if (code > KEY_NONE) {
    if (code < 256) return "[" + std::string(Keyboard::KeyName(code)) + "]";
    // Codes from 256 up skip the key name lookup and show their number, so 300 gives "[Key 300]".
    return "[Key " + std::to_string(code) + "]";
  }
  switch (code) {
    case KEY_NONE: return "";
    case KEY_RIGHT_MOUSE: return "[Right Mouse]";
    case KEY_LEFT_MOUSE: return "[Left Mouse]";
    case KEY_MIDDLE_MOUSE: return "[Middle Mouse]";
    case KEY_MOUSE_X1: return "[Mouse 4]";
    case KEY_MOUSE_X2: return "[Mouse 5]";
    default: break;
  }
  // Codes 0 to -5 have returned above, so the index runs from 0 to 23: A, code -14, reads entry 8,
  // which is 576.
  if (code >= KEY_GAMEPAD_BUTTON_R3) return GlyphText(kGamepadGlyphs[-code - 6]);
  return "I am error";
}

float InputMapping::GamepadValue(const GamePadState& pad, int code, bool& pressed) {
  // Cleared first because the default case returns without setting it.
  pressed = false;
  const Vector2 l = pad.ThumbSticks.Left;
  const Vector2 r = pad.ThumbSticks.Right;
  switch (code) {
    // Opposite directions share one axis with the sign flipped: X at -0.8 gives left 0.8 and
    // pressed, right -0.8 and not pressed. The caller clamps the negative strength to 0.
    case KEY_GAMEPAD_L_ANALOG_LEFT: return Analogue(-l.X, pressed);
    case KEY_GAMEPAD_L_ANALOG_RIGHT: return Analogue(l.X, pressed);
    case KEY_GAMEPAD_L_ANALOG_UP: return Analogue(l.Y, pressed);
    case KEY_GAMEPAD_L_ANALOG_DOWN: return Analogue(-l.Y, pressed);
    case KEY_GAMEPAD_DPAD_LEFT: return Digital(pad.DPad.Left, pressed);
    case KEY_GAMEPAD_DPAD_RIGHT: return Digital(pad.DPad.Right, pressed);
    case KEY_GAMEPAD_DPAD_UP: return Digital(pad.DPad.Up, pressed);
    case KEY_GAMEPAD_DPAD_DOWN: return Digital(pad.DPad.Down, pressed);
    case KEY_GAMEPAD_BUTTON_A: return Digital(pad.Buttons.A, pressed);
    case KEY_GAMEPAD_BUTTON_B: return Digital(pad.Buttons.B, pressed);
    case KEY_GAMEPAD_BUTTON_X: return Digital(pad.Buttons.X, pressed);
    case KEY_GAMEPAD_BUTTON_Y: return Digital(pad.Buttons.Y, pressed);
    case KEY_GAMEPAD_BUTTON_R1: return Digital(pad.Buttons.RightShoulder, pressed);
    case KEY_GAMEPAD_BUTTON_R2: return Analogue(pad.Triggers.Right, pressed);
    case KEY_GAMEPAD_BUTTON_L1: return Digital(pad.Buttons.LeftShoulder, pressed);
    case KEY_GAMEPAD_BUTTON_L2: return Analogue(pad.Triggers.Left, pressed);
    case KEY_GAMEPAD_BUTTON_START: return Digital(pad.Buttons.Start, pressed);
    case KEY_GAMEPAD_BUTTON_SELECT: return Digital(pad.Buttons.Back, pressed);
    case KEY_GAMEPAD_R_ANALOG_LEFT: return Analogue(-r.X, pressed);
    case KEY_GAMEPAD_R_ANALOG_RIGHT: return Analogue(r.X, pressed);
    case KEY_GAMEPAD_R_ANALOG_UP: return Analogue(r.Y, pressed);
    case KEY_GAMEPAD_R_ANALOG_DOWN: return Analogue(-r.Y, pressed);
    case KEY_GAMEPAD_BUTTON_L3: return Digital(pad.Buttons.LeftStick, pressed);
    case KEY_GAMEPAD_BUTTON_R3: return Digital(pad.Buttons.RightStick, pressed);
    default: return 0.0f;
  }
}
