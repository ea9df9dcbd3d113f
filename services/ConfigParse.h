#pragma once
// Small text helpers of the configuration reader.
#include <string>
#include <string_view>
#include <vector>

namespace config_parse {

// A decimal int32: blanks around it and a leading sign allowed, nothing
// else. False (out untouched) for anything else, including overflow.
bool ParseInt(std::string_view text, int& out);

// A key binding value: two or three decimal codes joined by "|" (a missing
// third is 0). False for anything else, with `codes` all 0 (the action is
// then unbound).
bool ParseBinding(std::string_view value, int (&codes)[3]);

// Every piece between separators (n separators give n + 1 pieces).
std::vector<std::string_view> Split(std::string_view text, char separator);

// The lines of a text file: split at CR LF, LF or CR; a leading UTF-8 byte
// order mark is dropped; a last empty line after the final break is not a line.
std::vector<std::string> Lines(std::string_view text);

}  // namespace config_parse
