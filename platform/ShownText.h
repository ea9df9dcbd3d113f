#pragma once
// Text from outside (a configuration line, a script word, a command-line
// value) as a message quotes it: printable ASCII only, every other byte
// shown as '?', and cut at `max` characters with "..." after, so a huge or
// binary value never floods or garbles the terminal.
#include <cstddef>
#include <string>
#include <string_view>

inline std::string ShownText(std::string_view text, size_t max = 60) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < max; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (text.size() > max) shown += "...";
  return shown;
}
