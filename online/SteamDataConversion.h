#pragma once
// The printable code that squeezes small numbers into the online texts
// (leaderboard details, the equipment text of props and shrine visitors):
// base-212 digits, each written as the character 32 + digit.
//
// Texts are byte strings; a character's code is its byte. Decoding reads
// whatever the other side sent: a character below 32 gives a negative
// digit, so callers range-check what they decode.
#include <string>
#include <string_view>

class SteamDataConversion {
 public:
  static constexpr int PLACE_0 = 32;     // the offset of digit 0
  static constexpr int PLACE_1 = 212;    // digits per character
  static constexpr int PLACE_2 = 44944;  // 212 x 212

  // Two characters, most significant first, for i modulo 44944 (a negative
  // i wraps into 0..44943).
  static std::string Int16ToString(int i);
  // The value of the two characters at idx; -1 when s is shorter than
  // idx + 2.
  static int StringToInt16(std::string_view s, size_t idx);
};
