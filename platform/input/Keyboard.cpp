/*
 * Reads the keyboard through the current backend and supplies display names for virtual-key
 * numbers. GetState starts from an all-up state and lets the backend's input fill it in, so a
 * missing backend simply leaves it so. KeyName serves views into a table that is built once, on
 * first use, by layering names over a numeric fallback. The input script's key lookup is built
 * from these names, so changing one also changes what scripts must write.
 */
#include <array>
#include <cstdio>
#include <string>

#include "platform/Backend.h"
#include "platform/input/Input.h"

KeyboardState Keyboard::GetState() {
  KeyboardState state;
  Backend* backend = PlatformLayer::Current();
  if (backend && backend->input) backend->input->GetKeyboard(state);
  return state;
}

namespace {

struct KeyNameEntry {
  int vk;
  const char* name;
};

// Windows virtual-key numbers and the names players see for them. Letters,
// digits, function keys and the number pad are filled in by range below.
constexpr KeyNameEntry kNamedKeys[] = {
    {0x00, "None"},
    {0x01, "Left Mouse"},
    {0x02, "Right Mouse"},
    {0x03, "Cancel"},
    {0x04, "Middle Mouse"},
    {0x05, "Mouse X1"},
    {0x06, "Mouse X2"},
    {0x08, "Backspace"},
    {0x09, "Tab"},
    {0x0C, "Clear"},
    {0x0D, "Enter"},
    {0x10, "Shift"},
    {0x11, "Ctrl"},
    {0x12, "Alt"},
    {0x13, "Pause"},
    {0x14, "Caps Lock"},
    {0x15, "Kana"},
    {0x16, "IME On"},
    {0x17, "Junja"},
    {0x18, "Final"},
    {0x19, "Kanji"},
    {0x1A, "IME Off"},
    {0x1B, "Escape"},
    {0x1C, "Convert"},
    {0x1D, "Non-convert"},
    {0x1E, "IME Accept"},
    {0x1F, "IME Mode Change"},
    {0x20, "Space"},
    {0x21, "Page Up"},
    {0x22, "Page Down"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x29, "Select"},
    {0x2A, "Print"},
    {0x2B, "Execute"},
    {0x2C, "Print Screen"},
    {0x2D, "Insert"},
    {0x2E, "Delete"},
    {0x2F, "Help"},
    {0x5B, "Left Windows"},
    {0x5C, "Right Windows"},
    {0x5D, "Menu"},
    {0x5F, "Sleep"},
    {0x6A, "Num *"},
    {0x6B, "Num +"},
    {0x6C, "Num Separator"},
    {0x6D, "Num -"},
    {0x6E, "Num ."},
    {0x6F, "Num /"},
    {0x90, "Num Lock"},
    {0x91, "Scroll Lock"},
    {0xA0, "Left Shift"},
    {0xA1, "Right Shift"},
    {0xA2, "Left Ctrl"},
    {0xA3, "Right Ctrl"},
    {0xA4, "Left Alt"},
    {0xA5, "Right Alt"},
    {0xA6, "Browser Back"},
    {0xA7, "Browser Forward"},
    {0xA8, "Browser Refresh"},
    {0xA9, "Browser Stop"},
    {0xAA, "Browser Search"},
    {0xAB, "Browser Favorites"},
    {0xAC, "Browser Home"},
    {0xAD, "Mute"},
    {0xAE, "Volume Down"},
    {0xAF, "Volume Up"},
    {0xB0, "Next Track"},
    {0xB1, "Previous Track"},
    {0xB2, "Stop Media"},
    {0xB3, "Play/Pause"},
    {0xB4, "Mail"},
    {0xB5, "Select Media"},
    {0xB6, "Launch App 1"},
    {0xB7, "Launch App 2"},
    {0xBA, "Semicolon"},
    {0xBB, "Plus"},
    {0xBC, "Comma"},
    {0xBD, "Minus"},
    {0xBE, "Period"},
    {0xBF, "Slash"},
    {0xC0, "Tilde"},
    {0xDB, "Left Bracket"},
    {0xDC, "Backslash"},
    {0xDD, "Right Bracket"},
    {0xDE, "Quote"},
    {0xDF, "OEM 8"},
    {0xE2, "Angle Bracket"},
    {0xE5, "IME Process"},
    {0xE7, "Packet"},
    {0xF6, "Attn"},
    {0xF7, "CrSel"},
    {0xF8, "ExSel"},
    {0xF9, "Erase EOF"},
    {0xFA, "Play"},
    {0xFB, "Zoom"},
    {0xFD, "PA1"},
    {0xFE, "OEM Clear"},
};

// Later steps overwrite earlier ones: first every slot gets a fallback, then the listed keys and
// the ranges replace theirs. The fallback must keep its "Key " start, by which the script parser
// recognises numbers without a name.
std::array<std::string, 256> BuildKeyNames() {
  std::array<std::string, 256> names;
  for (int vk = 0; vk < 256; ++vk) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Key 0x%02X", vk);
    names[size_t(vk)] = buf;
  }
  for (const KeyNameEntry& e : kNamedKeys) names[size_t(e.vk)] = e.name;
  for (int d = 0; d <= 9; ++d) {
    // The digit row starts at 0x30 and the number pad at 0x60, so 5 fills 0x35 with "5" and 0x65
    // with "Num 5".
    names[size_t(0x30 + d)] = std::string(1, char('0' + d));
    names[size_t(0x60 + d)] = "Num " + std::to_string(d);
  }
  for (int c = 0; c < 26; ++c) names[size_t(0x41 + c)] = std::string(1, char('A' + c));
  // f counts from 1 while the range starts at 0x70, hence the -1: F1 is 0x70 and F24 is 0x87.
  for (int f = 1; f <= 24; ++f) names[size_t(0x70 + f - 1)] = "F" + std::to_string(f);
  return names;
}

}  // namespace

std::string_view Keyboard::KeyName(int vk) {
  // Static, so the returned views stay valid after the call. The range check below keeps a bad
  // number from indexing past the array.
  static const std::array<std::string, 256> names = BuildKeyNames();
  if (vk < 0 || vk > 255) return "Key out of range";
  return names[size_t(vk)];
}
