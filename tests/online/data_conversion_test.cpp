// The two-character number code of the online texts.
#include <gtest/gtest.h>

#include <string>

#include "online/SteamDataConversion.h"

namespace {

TEST(SteamDataConversionTest, TwoCharactersRoundTripAndWrap) {
  using S = SteamDataConversion;
  const struct {
    int value;
    int c0, c1;
  } cases[] = {
      {0, 32, 32}, {1, 32, 33}, {211, 32, 243}, {212, 33, 32}, {44943, 243, 243}, {44944, 32, 32}, {-1, 243, 243},
  };
  for (const auto& k : cases) {
    const std::string s = S::Int16ToString(k.value);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), k.c0) << k.value;
    EXPECT_EQ(static_cast<unsigned char>(s[1]), k.c1) << k.value;
    EXPECT_EQ(S::StringToInt16(s, 0), ((k.value % 44944) + 44944) % 44944) << k.value;
  }
  EXPECT_EQ(S::StringToInt16("x", 0), -1);
  EXPECT_EQ(S::StringToInt16("abc", 2), -1);
  EXPECT_EQ(S::StringToInt16(std::string("\x01\x01", 2), 0), (1 - 32) * 212 + (1 - 32)) << "below the offset";
}

}  // namespace
