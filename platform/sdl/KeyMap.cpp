/*
 * Translates between SDL keys and virtual-key numbers in both directions, with one constant table
 * as the source for all of it. Scancode lookups and both reverse lookups read arrays that are
 * filled from that table on first use, while key codes are handled by arithmetic or a scan of the
 * table itself. Entry order matters, because the first row for a virtual key decides what the
 * reverse lookups return. Unmatched input gives 0 or SDL's UNKNOWN value.
 */
#include "platform/sdl/KeyMap.h"

#include <array>

namespace {

// Pastes the short names onto SDL's prefixes, so K(GRAVE, BACKQUOTE, 192) becomes
// {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 192}.
#define K(sc, kc, vk) {SDL_SCANCODE_##sc, SDLK_##kc, vk}
// A new row that shares a virtual key must come after that key's primary row. Every vk must lie in
// 1..255, since it indexes 256-element arrays, is stored in a byte, and 0 means no key.
constexpr KeyMapEntry kTable[] = {
    // Letters and digits: virtual keys are the ASCII upper-case letters and digits.
    K(A, a, 'A'), K(B, b, 'B'), K(C, c, 'C'), K(D, d, 'D'), K(E, e, 'E'), K(F, f, 'F'), K(G, g, 'G'),
    K(H, h, 'H'), K(I, i, 'I'), K(J, j, 'J'), K(K, k, 'K'), K(L, l, 'L'), K(M, m, 'M'), K(N, n, 'N'),
    K(O, o, 'O'), K(P, p, 'P'), K(Q, q, 'Q'), K(R, r, 'R'), K(S, s, 'S'), K(T, t, 'T'), K(U, u, 'U'),
    K(V, v, 'V'), K(W, w, 'W'), K(X, x, 'X'), K(Y, y, 'Y'), K(Z, z, 'Z'),
    K(0, 0, '0'), K(1, 1, '1'), K(2, 2, '2'), K(3, 3, '3'), K(4, 4, '4'), K(5, 5, '5'), K(6, 6, '6'),
    K(7, 7, '7'), K(8, 8, '8'), K(9, 9, '9'),
    // Editing and control.
    K(BACKSPACE, BACKSPACE, 8), K(TAB, TAB, 9), K(RETURN, RETURN, 13), K(PAUSE, PAUSE, 19),
    K(CAPSLOCK, CAPSLOCK, 20), K(ESCAPE, ESCAPE, 27), K(SPACE, SPACE, 32), K(PAGEUP, PAGEUP, 33),
    K(PAGEDOWN, PAGEDOWN, 34), K(END, END, 35), K(HOME, HOME, 36), K(LEFT, LEFT, 37), K(UP, UP, 38),
    K(RIGHT, RIGHT, 39), K(DOWN, DOWN, 40), K(SELECT, SELECT, 41), K(EXECUTE, EXECUTE, 43),
    K(PRINTSCREEN, PRINTSCREEN, 44), K(INSERT, INSERT, 45), K(DELETE, DELETE, 46), K(HELP, HELP, 47),
    K(LGUI, LGUI, 91), K(RGUI, RGUI, 92), K(APPLICATION, APPLICATION, 93), K(SLEEP, SLEEP, 95),
    // Keypad.
    K(KP_0, KP_0, 96), K(KP_1, KP_1, 97), K(KP_2, KP_2, 98), K(KP_3, KP_3, 99), K(KP_4, KP_4, 100),
    K(KP_5, KP_5, 101), K(KP_6, KP_6, 102), K(KP_7, KP_7, 103), K(KP_8, KP_8, 104), K(KP_9, KP_9, 105),
    K(KP_MULTIPLY, KP_MULTIPLY, 106), K(KP_PLUS, KP_PLUS, 107), K(KP_COMMA, KP_COMMA, 108),
    K(KP_MINUS, KP_MINUS, 109), K(KP_PERIOD, KP_PERIOD, 110), K(KP_DIVIDE, KP_DIVIDE, 111),
    // Function keys.
    K(F1, F1, 112), K(F2, F2, 113), K(F3, F3, 114), K(F4, F4, 115), K(F5, F5, 116), K(F6, F6, 117),
    K(F7, F7, 118), K(F8, F8, 119), K(F9, F9, 120), K(F10, F10, 121), K(F11, F11, 122), K(F12, F12, 123),
    K(F13, F13, 124), K(F14, F14, 125), K(F15, F15, 126), K(F16, F16, 127), K(F17, F17, 128),
    K(F18, F18, 129), K(F19, F19, 130), K(F20, F20, 131), K(F21, F21, 132), K(F22, F22, 133),
    K(F23, F23, 134), K(F24, F24, 135),
    K(NUMLOCKCLEAR, NUMLOCKCLEAR, 144), K(SCROLLLOCK, SCROLLLOCK, 145),
    // Modifiers, left and right apart.
    K(LSHIFT, LSHIFT, 160), K(RSHIFT, RSHIFT, 161), K(LCTRL, LCTRL, 162), K(RCTRL, RCTRL, 163),
    K(LALT, LALT, 164), K(RALT, RALT, 165),
    // Browser, media and launch keys.
    K(AC_BACK, AC_BACK, 166), K(AC_FORWARD, AC_FORWARD, 167), K(AC_REFRESH, AC_REFRESH, 168),
    K(AC_STOP, AC_STOP, 169), K(AC_SEARCH, AC_SEARCH, 170), K(AC_BOOKMARKS, AC_BOOKMARKS, 171),
    K(AC_HOME, AC_HOME, 172), K(AUDIOMUTE, AUDIOMUTE, 173), K(VOLUMEDOWN, VOLUMEDOWN, 174),
    K(VOLUMEUP, VOLUMEUP, 175), K(AUDIONEXT, AUDIONEXT, 176), K(AUDIOPREV, AUDIOPREV, 177),
    K(AUDIOSTOP, AUDIOSTOP, 178), K(AUDIOPLAY, AUDIOPLAY, 179), K(MAIL, MAIL, 180),
    K(MEDIASELECT, MEDIASELECT, 181), K(COMPUTER, COMPUTER, 182), K(CALCULATOR, CALCULATOR, 183),
    // Punctuation (US positions; other layouts are looked up by key code).
    K(SEMICOLON, SEMICOLON, 186), K(EQUALS, EQUALS, 187), K(COMMA, COMMA, 188), K(MINUS, MINUS, 189),
    K(PERIOD, PERIOD, 190), K(SLASH, SLASH, 191), K(GRAVE, BACKQUOTE, 192), K(LEFTBRACKET, LEFTBRACKET, 219),
    K(BACKSLASH, BACKSLASH, 220), K(RIGHTBRACKET, RIGHTBRACKET, 221), K(APOSTROPHE, QUOTE, 222),
    K(NONUSBACKSLASH, LESS, 226),
    // Input-method and legacy terminal keys.
    K(LANG1, UNKNOWN, 21), K(LANG2, UNKNOWN, 25), K(INTERNATIONAL4, UNKNOWN, 28),
    K(INTERNATIONAL5, UNKNOWN, 29), K(CRSEL, CRSEL, 247), K(EXSEL, EXSEL, 248),
    // Second keys for a virtual key that already has one.
    K(KP_ENTER, KP_ENTER, 13), K(MUTE, MUTE, 173), K(NONUSHASH, UNKNOWN, 220), K(STOP, STOP, 169),
    K(MENU, MENU, 93),
};
#undef K

struct Lookup {
  std::array<uint8_t, SDL_NUM_SCANCODES> vkOfScancode{};
  std::array<SDL_Scancode, 256> scancodeOfVk{};
  std::array<SDL_Keycode, 256> keycodeOfVk{};
  Lookup() {
    scancodeOfVk.fill(SDL_SCANCODE_UNKNOWN);
    keycodeOfVk.fill(SDLK_UNKNOWN);
    for (const KeyMapEntry& e : kTable) {
      vkOfScancode[size_t(e.scancode)] = uint8_t(e.vk);
      // The first row wins: 13 is filled by RETURN, so the later KP_ENTER row leaves it alone,
      // though its own scancode still maps to 13. Scancode and key code are set together and so
      // come from the same row.
      if (scancodeOfVk[size_t(e.vk)] == SDL_SCANCODE_UNKNOWN) {
        scancodeOfVk[size_t(e.vk)] = e.scancode;
        keycodeOfVk[size_t(e.vk)] = e.keycode;
      }
    }
  }
};

// Built on the first call and constant afterwards; C++ makes the initialisation of a local static
// thread-safe.
const Lookup& Tables() {
  static const Lookup lookup;
  return lookup;
}

}  // namespace

namespace KeyMap {

std::span<const KeyMapEntry> Entries() { return kTable; }

int VkFromScancode(SDL_Scancode scancode) {
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return 0;
  return Tables().vkOfScancode[size_t(scancode)];
}

int VkFromKeycode(SDL_Keycode keycode) {
  // Several rows carry SDLK_UNKNOWN as their key code, so without this test the scan below would
  // match LANG1 and return 21.
  if (keycode == SDLK_UNKNOWN) return 0;
  // Letters arrive as lower-case key codes.
  if (keycode >= 'a' && keycode <= 'z') return int(keycode - 'a' + 'A');
  // Digit key codes and virtual keys are the same ASCII values.
  if (keycode >= '0' && keycode <= '9') return int(keycode);
  for (const KeyMapEntry& e : kTable) {
    if (e.keycode == keycode) return e.vk;
  }
  return 0;
}

int VkFromKey(SDL_Keycode keycode, SDL_Scancode scancode) {
  // The keypad and the modifiers are physical keys whatever the layout.
  const int byScancode = VkFromScancode(scancode);
  // 96..111 runs from KP_0 to KP_DIVIDE. Keypad Enter maps to 13, so it takes the key code path
  // below.
  if (byScancode >= 96 && byScancode <= 111) return byScancode;
  if (byScancode >= 160 && byScancode <= 165) return byScancode;
  const int byKeycode = VkFromKeycode(keycode);
  // On a German layout the key at the US Y position sends 'z': the key code gives 90, which wins
  // over the scancode's 89.
  return byKeycode ? byKeycode : byScancode;
}

SDL_Scancode ScancodeFromVk(int vk) {
  if (vk <= 0 || vk > 255) return SDL_SCANCODE_UNKNOWN;
  return Tables().scancodeOfVk[size_t(vk)];
}

// May be SDLK_UNKNOWN even where ScancodeFromVk finds a key: 21 has a scancode (LANG1) but no key
// code.
SDL_Keycode KeycodeFromVk(int vk) {
  if (vk <= 0 || vk > 255) return SDLK_UNKNOWN;
  return Tables().keycodeOfVk[size_t(vk)];
}

}  // namespace KeyMap
