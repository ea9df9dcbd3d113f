/*
 * Turns SDL's event stream into keyboard, mouse and controller state that can be polled.
 * HandleEvent updates the key tables, the wheel total and the controller slots, and the getters
 * read them; mouse position, mouse buttons and pad axes are asked of SDL at the moment of the
 * call. A key press is kept in two tables, one by physical key and one counting holders of a
 * virtual key, and the two must change together.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <cstdio>

#include <algorithm>

#include "platform/sdl/KeyMap.h"

SdlInput::SdlInput() = default;

SdlInput::~SdlInput() {
  // A null controller marks a free slot, so there is nothing to close.
  for (Pad& p : pads_) {
    if (p.controller) SDL_GameControllerClose(p.controller);
  }
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: KeyDown(e.key); break;
    case SDL_KEYUP: KeyUp(e.key); break;
    case SDL_MOUSEWHEEL: {
      // The framework's wheel value is cumulative, 120 per notch, up positive.
      int notches = e.wheel.y;
      // A flipped wheel reports the opposite sign: y = -1 becomes 1 here and adds 120.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      wheel_ += notches * 120;
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: PadAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: PadRemoved(e.cdevice.which); break;
    case SDL_WINDOWEVENT:
      // Releases made while another window has the focus do not reach this one, so a key held now
      // could stay down for good.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys();
      break;
    default: break;
  }
}

void SdlInput::KeyDown(const SDL_KeyboardEvent& k) {
  const SDL_Scancode sc = k.keysym.scancode;
  // The range guards the array index. Unidentified keys share the unknown scancode and could not
  // be told apart.
  if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
  // Counting repeats would leave vkDown_ above zero after the single release that ends them.
  if (scancodeVk_[size_t(sc)] != 0) return;  // auto-repeat
  const int vk = KeyMap::VkFromKey(k.keysym.sym, sc);
  // Zero already means "up" in scancodeVk_ and 255 is the most its elements hold. A key dropped
  // here is ignored on release too.
  if (vk <= 0 || vk > 255) return;
  scancodeVk_[size_t(sc)] = uint8_t(vk);
  // Two physical keys may give the same virtual key: with both held the count is 2, and letting
  // one go leaves 1, still down.
  ++vkDown_[size_t(vk)];
}

void SdlInput::KeyUp(const SDL_KeyboardEvent& k) {
  const SDL_Scancode sc = k.keysym.scancode;
  if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
  const uint8_t vk = scancodeVk_[size_t(sc)];
  // Nothing is recorded when the press was dropped or ReleaseAllKeys has run since.
  if (vk == 0) return;
  scancodeVk_[size_t(sc)] = 0;
  if (vkDown_[vk] > 0) --vkDown_[vk];
}

void SdlInput::ReleaseAllKeys() {
  // Were this table left alone, the next press of a held key would be taken for a repeat and
  // ignored.
  scancodeVk_.fill(0);
  vkDown_.fill(0);
}

void SdlInput::GetKeyboard(KeyboardState& out) {
  out.down.reset();
  for (size_t vk = 0; vk < vkDown_.size(); ++vk) {
    if (vkDown_[vk]) out.down.set(vk);
  }
}

MouseState SdlInput::GetMouse() {
  MouseState m;
  const Uint32 buttons = SDL_GetMouseState(&m.X, &m.Y);
  auto state = [&](int b) { return (buttons & SDL_BUTTON(b)) ? ButtonState::Pressed : ButtonState::Released; };
  m.LeftButton = state(SDL_BUTTON_LEFT);
  m.MiddleButton = state(SDL_BUTTON_MIDDLE);
  m.RightButton = state(SDL_BUTTON_RIGHT);
  m.XButton1 = state(SDL_BUTTON_X1);
  m.XButton2 = state(SDL_BUTTON_X2);
  m.ScrollWheelValue = wheel_;
  return m;
}

void SdlInput::SetMousePosition(int x, int y) {
  // Given no window, SDL would move the pointer in whichever window has mouse focus.
  if (window_) SDL_WarpMouseInWindow(window_, x, y);
}

// --- game controllers ------------------------------------------------------

int SdlInput::SlotOfInstance(SDL_JoystickID id) const {
  for (size_t i = 0; i < pads_.size(); ++i) {
    // Free slots have id -1, which SDL also returns for a bad device index; the controller test
    // keeps the two from matching.
    if (pads_[i].controller && pads_[i].id == id) return int(i);
  }
  return -1;
}

void SdlInput::PadAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // The added event carries a device index, which shifts as devices come and go. The removed event
  // carries the instance id, so that is what the slot stores.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (SlotOfInstance(id) >= 0) return;  // already open (added twice at start-up)
  // A pad takes the first free slot and keeps it until it is removed; the
  // other pads never move.
  auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.controller == nullptr; });
  if (free == pads_.end()) return;  // four pads already
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  free->controller = controller;
  free->id = id;
  SDL_GameControllerSetPlayerIndex(controller, int(free - pads_.begin()));
}

void SdlInput::PadRemoved(SDL_JoystickID id) {
  const int slot = SlotOfInstance(id);
  if (slot < 0) return;
  SDL_GameControllerClose(pads_[size_t(slot)].controller);
  pads_[size_t(slot)] = Pad{};
}

GamePadRaw SdlInput::GetGamePad(int index) {
  GamePadRaw raw;
  if (index < 0 || index >= int(pads_.size())) return raw;
  SDL_GameController* c = pads_[size_t(index)].controller;
  // A pad can be unplugged before its removal event is pumped; it then reads as disconnected.
  if (!c || !SDL_GameControllerGetAttached(c)) return raw;
  raw.connected = true;
  // Axes are passed on in SDL's own range: sticks -32768 to 32767 with Y growing downwards,
  // triggers 0 to 32767.
  raw.leftX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  raw.leftY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
  raw.rightX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  raw.rightY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY);
  raw.leftTrigger = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  raw.rightTrigger = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  static constexpr struct {
    SDL_GameControllerButton button;
    uint32_t flag;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, Buttons::A},
      {SDL_CONTROLLER_BUTTON_B, Buttons::B},
      {SDL_CONTROLLER_BUTTON_X, Buttons::X},
      {SDL_CONTROLLER_BUTTON_Y, Buttons::Y},
      {SDL_CONTROLLER_BUTTON_BACK, Buttons::Back},
      {SDL_CONTROLLER_BUTTON_GUIDE, Buttons::BigButton},
      {SDL_CONTROLLER_BUTTON_START, Buttons::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, Buttons::LeftStick},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Buttons::RightStick},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Buttons::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Buttons::RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Buttons::DPadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Buttons::DPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Buttons::DPadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Buttons::DPadRight},
  };
  for (const auto& b : kButtons) {
    if (SDL_GameControllerGetButton(c, b.button)) raw.buttons |= b.flag;
  }
  // snprintf cuts a long name to fit and still terminates it.
  if (const char* name = SDL_GameControllerName(c)) std::snprintf(raw.name, sizeof raw.name, "%s", name);
  return raw;
}

void SdlInput::Rumble(int index, float lowFrequency, float highFrequency, int durationMs) {
  if (index < 0 || index >= int(pads_.size())) return;
  SDL_GameController* c = pads_[size_t(index)].controller;
  if (!c) return;
  // This stops a running rumble, and keeps a negative duration from turning into a huge unsigned
  // one.
  if (durationMs <= 0) {
    SDL_GameControllerRumble(c, 0, 0, 0);
    return;
  }
  // Clamping comes before the scaling so the cast cannot overflow; adding 0.5 rounds. 0.5 gives
  // 32768, and 1.0 gives 65535.5, cut to 65535.
  auto speed = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f); };
  SDL_GameControllerRumble(c, speed(lowFrequency), speed(highFrequency), Uint32(durationMs));
}
