#pragma once
// Keyboard, mouse and game controllers through SDL. The window's event pump
// hands every event to HandleEvent.
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>
#include <cstdint>

#include "platform/Backend.h"

class SdlInput : public IInputBackend {
 public:
  SdlInput();
  ~SdlInput() override;

  void HandleEvent(const SDL_Event& e);
  // The game window (mouse positions are relative to it).
  void SetWindow(SDL_Window* window) { window_ = window; }

  void GetKeyboard(KeyboardState& out) override;
  MouseState GetMouse() override;
  void SetMousePosition(int x, int y) override;
  GamePadRaw GetGamePad(int index) override;
  void Rumble(int index, float lowFrequency, float highFrequency, int durationMs) override;

  // The slot a controller occupies (-1 none); tests use it.
  int SlotOfInstance(SDL_JoystickID id) const;

 private:
  void KeyDown(const SDL_KeyboardEvent& k);
  void KeyUp(const SDL_KeyboardEvent& k);
  void ReleaseAllKeys();
  void PadAdded(int deviceIndex);
  void PadRemoved(SDL_JoystickID id);

  // Per physical key: the virtual key it went down as (0 up), so a release
  // clears what the press set even if the layout changed in between.
  std::array<uint8_t, SDL_NUM_SCANCODES> scancodeVk_{};
  // Per virtual key: how many physical keys hold it down.
  std::array<uint8_t, 256> vkDown_{};
  int wheel_ = 0;
  SDL_Window* window_ = nullptr;

  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
  };
  std::array<Pad, 4> pads_{};
};
