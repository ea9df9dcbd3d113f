#pragma once
// The one table from SDL keys to Windows virtual-key numbers (the numbers
// the configuration file stores).
//
// A key press is looked up by its key code first, so that letters and
// punctuation follow the keyboard layout the way virtual keys do on Windows
// (the key labelled Z on a German keyboard gives Z); key codes the table
// does not know (letters of other scripts, AZERTY's digit row) fall back to
// the physical key, i.e. its scancode.
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <span>

struct KeyMapEntry {
  SDL_Scancode scancode;
  SDL_Keycode keycode;  // the US-layout key code of that scancode
  int vk;
};

namespace KeyMap {

// Every entry. A virtual key appears more than once when several keys share
// it (Enter and keypad Enter); its first entry is its primary key.
std::span<const KeyMapEntry> Entries();

// 0 when the key has no virtual key.
int VkFromScancode(SDL_Scancode scancode);
int VkFromKeycode(SDL_Keycode keycode);
// Key code first, scancode second (see above).
int VkFromKey(SDL_Keycode keycode, SDL_Scancode scancode);

// The primary key of a virtual key (SDL_SCANCODE_UNKNOWN / SDLK_UNKNOWN when
// no key produces it).
SDL_Scancode ScancodeFromVk(int vk);
SDL_Keycode KeycodeFromVk(int vk);

}  // namespace KeyMap
