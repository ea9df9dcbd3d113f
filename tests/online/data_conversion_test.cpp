// The number code and the text packing of the online texts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "online/SteamDataConversion.h"

namespace {

using S = SteamDataConversion;

std::vector<int> Codes(const std::string& s) {
  std::vector<int> c;
  for (char ch : s) c.push_back(static_cast<unsigned char>(ch));
  return c;
}

TEST(SteamDataConversionTest, NumberCodeRoundTripsWrapsAndClamps) {
  const struct {
    int width, value;
    std::vector<int> codes;
    int decoded;
  } cases[] = {
      {1, 0, {32}, 0},
      {1, 211, {243}, 211},
      {1, 212, {32}, 0},
      {2, 1, {32, 33}, 1},
      {2, 212, {33, 32}, 212},
      {2, 44943, {243, 243}, 44943},
      {2, 44944, {32, 32}, 0},
      {3, 9528128, {32, 32, 32}, 0},
      {3, 9528127, {243, 243, 243}, 9528127},
      {3, 44944 + 5, {33, 32, 37}, 44949},
      // Negative input is clamped to 0, never wrapped into a large digit.
      {1, -1, {32}, 0},
      {2, -1, {32, 32}, 0},
      {3, -100000, {32, 32, 32}, 0},
  };
  for (const auto& k : cases) {
    const std::string s = k.width == 1   ? S::Int8ToString(k.value)
                          : k.width == 2 ? S::Int16ToString(k.value)
                                         : S::Int24ToString(k.value);
    EXPECT_EQ(Codes(s), k.codes) << k.width << " " << k.value;
    const int back = k.width == 1   ? S::StringToInt8(s, 0)
                     : k.width == 2 ? S::StringToInt16(s, 0)
                                    : S::StringToInt24(s, 0);
    EXPECT_EQ(back, k.decoded) << k.width << " " << k.value;
  }
}

TEST(SteamDataConversionTest, DecodersRefuseShortTextsAndNonDigits) {
  const struct {
    std::string s;
    size_t idx;
    int width;
  } cases[] = {
      {"x", 0, 2},    // a one-character text has no Int16
      {"abc", 2, 2},  // past the end
      {"abc", 7, 1},  // far past the end
      {"", 0, 1},
      {std::string("\x01\x01", 2), 0, 2},  // control codes
      {std::string(" \x1f", 2), 0, 2},
      {std::string("\xf4  ", 3), 0, 3},  // code 244, one past the last digit
      {std::string("\xff", 1), 0, 1},
  };
  for (const auto& k : cases) {
    const int v = k.width == 1   ? S::StringToInt8(k.s, k.idx)
                  : k.width == 2 ? S::StringToInt16(k.s, k.idx)
                                 : S::StringToInt24(k.s, k.idx);
    EXPECT_EQ(v, -1) << k.width << " at " << k.idx << " of " << k.s.size() << " bytes";
  }
}

TEST(SteamDataConversionTest, TextPacking) {
  // "abc": bytes 97, 98, 99, 0 lowest first, moved into the signed range.
  std::array<int32_t, 3> a{};
  S::StringToIntArray("abc", a, 0, 1);
  EXPECT_EQ(a[0], -2140970399);
  EXPECT_EQ(S::IntArrayToString(a, 0, 1), "abc");
  // Empty text: -2^31 in every used integer, and back to empty.
  a.fill(7);
  S::StringToIntArray("", a, 0, 3);
  for (int32_t v : a) EXPECT_EQ(v, INT32_MIN);
  EXPECT_EQ(S::IntArrayToString(a, 0, 3), "");
  // Four characters need two integers; the second holds -2^31.
  EXPECT_EQ(S::GetRequiredIntArraySize("abcd"), 2);
  EXPECT_EQ(S::GetRequiredIntArraySize(""), 1);
  S::StringToIntArray("abcd", a, 1, 2);
  EXPECT_EQ(a[2], INT32_MIN);
  EXPECT_EQ(S::IntArrayToString(a, 1, 2), "abcd");
  // A character with code 300 packs as its low byte, 44 (a comma).
  std::string wide = "x";
  wide[0] = static_cast<char>(300 & 0xff);
  S::StringToIntArray(wide, a, 0, 1);
  EXPECT_EQ(S::IntArrayToString(a, 0, 1), ",");
  // Codes 128..243 stay single bytes both ways.
  const std::string high = "\x80\xc3\xf3";
  S::StringToIntArray(high, a, 0, 1);
  EXPECT_EQ(S::IntArrayToString(a, 0, 1), high);
}

TEST(SteamDataConversionTest, LongTextsStayInsideTheirBuffers) {
  // A 3000-character text into a 27-int message: 100 characters kept,
  // nothing written outside the span, and the shared work buffer is not
  // overrun (the text is longer than its 2048 bytes).
  const std::string text(3000, 'q');
  std::array<int32_t, 29> guarded{};
  guarded.fill(123);
  S::StringToIntArray(text, std::span<int32_t>(guarded).subspan(1, 27), 2, 25);
  EXPECT_EQ(guarded[0], 123);
  EXPECT_EQ(guarded[1], 123);
  EXPECT_EQ(guarded[2], 123);
  EXPECT_EQ(guarded[28], 123);
  EXPECT_EQ(S::IntArrayToString(std::span<int32_t>(guarded).subspan(1, 27), 2, 25), std::string(100, 'q'));
  // Offsets and lengths outside the array are cut to it.
  std::array<int32_t, 4> small{};
  S::StringToIntArray(text, small, 3, 10);
  S::StringToIntArray(text, small, -5, 2);
  S::StringToIntArray(text, small, 9, 2);
  EXPECT_EQ(S::IntArrayToString(small, 3, 50), "qqqq");
  EXPECT_EQ(S::IntArrayToString(small, -3, 2), "qqqqqqqq");
  EXPECT_EQ(small[2], 0) << "untouched";
  std::vector<int32_t> huge(600, 0);
  S::StringToIntArray(text, huge, 0, 600);
  EXPECT_EQ(S::IntArrayToString(huge, 0, 512), std::string(2048, 'q')) << "the work buffer's 512 words";
  EXPECT_EQ(huge[512], 0) << "past the work buffer nothing is written";
}

}  // namespace
