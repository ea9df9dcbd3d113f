#pragma once
// The printable code that squeezes small numbers into the online texts
// (leaderboard details, the equipment text of props and shrine visitors):
// base-212 digits, each written as the character 32 + digit; and the packing
// of a text into 32-bit board integers, four bytes to an integer.
//
// Texts are byte strings; a character's code is its byte, so codes 128..243
// stay single bytes. Everything decoded here comes from another player:
// a digit outside 32..243 makes the number -1, and callers range-check what
// they decode. Encoders take values in 0..max; anything outside is clamped.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class SteamDataConversion {
 public:
  static constexpr int PLACE_0 = 32;       // the offset of digit 0
  static constexpr int PLACE_1 = 212;      // digits per character
  static constexpr int PLACE_2 = 44944;    // 212 x 212
  static constexpr int PLACE_3 = 9528128;  // 212 x 212 x 212
  // Scratch words of the text packing: 512 words hold a 2048-byte text.
  static constexpr size_t WORK_WORDS = 512;

  // One, two or three characters, most significant first, for i modulo
  // 212, 44944 or 9528128 (a negative i is taken as 0).
  static std::string Int8ToString(int i);
  static std::string Int16ToString(int i);
  static std::string Int24ToString(int i);
  // The value of the characters at idx; -1 when s is too short or one of
  // them is not a digit (a code outside 32..243).
  static int StringToInt8(std::string_view s, size_t idx);
  static int StringToInt16(std::string_view s, size_t idx);
  static int StringToInt24(std::string_view s, size_t idx);

  // Integers a text needs: its length / 4 + 1.
  static int GetRequiredIntArraySize(std::string_view s);
  // Packs s into array[offset .. offset + len): four bytes to an integer,
  // lowest byte first, each word moved into the signed range (- 2^31).
  // Bytes past 4 x len are dropped; integers past the text hold -2^31.
  // Writes nothing outside the array (offset and len are clamped to it).
  static void StringToIntArray(std::string_view s, std::span<int32_t> array, int offset, int len);
  // Unpacks array[offset .. offset + len): each word's bytes lowest first
  // while what remains of the word is above zero.
  static std::string IntArrayToString(std::span<const int32_t> array, int offset, int len);

 private:
  static std::string Digits(int i, int width);
  static int Value(std::string_view s, size_t idx, int width);
};
