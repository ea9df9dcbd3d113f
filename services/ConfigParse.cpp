/*
 * Cuts configuration text into lines and lines into pieces, and parses the numbers in them,
 * reporting failure by return value. ParseBinding builds on Split and ParseInt. Lines returns
 * copies, while Split returns views that hold only as long as the text given to it.
 */
#include "services/ConfigParse.h"

#include <cstdint>

namespace config_parse {

namespace {
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

// Accepts blanks around the number and one sign directly before the digits; `out` is written only
// on success.
bool ParseInt(std::string_view text, int& out) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (b == e) return false;
  bool negative = false;
  if (text[b] == '+' || text[b] == '-') {
    negative = text[b] == '-';
    ++b;
  }
  if (b == e) return false;
  int64_t value = 0;
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Allows one above INT32_MAX so that -2147483648 parses; the check after the sign refuses
    // 2147483648. Stopping here also keeps a long run of digits from overflowing the 64-bit value.
    if (value > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  out = static_cast<int>(value);
  return true;
}

// The third code is optional: "32|-14" gives 32, -14 and 0.
bool ParseBinding(std::string_view value, int (&codes)[3]) {
  codes[0] = codes[1] = codes[2] = 0;
  const std::vector<std::string_view> pieces = Split(value, '|');
  if (pieces.size() != 2 && pieces.size() != 3) return false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!ParseInt(pieces[i], codes[i])) {
      // Earlier pieces may already be stored, so a failure clears all three.
      codes[0] = codes[1] = codes[2] = 0;
      return false;
    }
  }
  return true;
}

// Empty pieces are kept, so there is always one more piece than separators: "sfx=" gives "sfx" and
// an empty one.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::vector<std::string> Lines(std::string_view text) {
  // A UTF-8 byte order mark left in place would become part of the first key and keep it from
  // matching.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Takes CR LF as one line end; otherwise each such pair would add an empty line and throw off
    // the line numbers in the log.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace config_parse
