// The saturating sums: each at and past both ends of its range, where a
// plain sum would overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "base/Saturate.h"

namespace {

TEST(Saturate, IntSumsStopAtTheirRange) {
  struct Case {
    int a, b, lo, hi, sum;
  } cases[] = {
      {INT_MAX, 100, INT_MIN, INT_MAX, INT_MAX},
      {INT_MIN, -1, INT_MIN, INT_MAX, INT_MIN},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, -1},
      {1'000'000'000, 1, 0, 1'000'000'000, 1'000'000'000},
      {999'999'999, 1, 0, 1'000'000'000, 1'000'000'000},
      {5, -10, 0, INT_MAX, 0},
      {INT_MAX, INT_MAX, 0, 7, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Saturate::Add(c.a, c.b, c.lo, c.hi), c.sum) << c.a << " + " << c.b;
    // AddAmount takes no lower bound and stops at 0, so only rows with that bound can be compared.
    if (c.lo == 0) {
      EXPECT_EQ(Saturate::AddAmount(c.a, c.b, c.hi), c.sum) << c.a << " + " << c.b;
    }
  }
  // INT_MAX is widened before the multiplication, so 8589934588 reaches Clamp intact.
  EXPECT_EQ(Saturate::Clamp(int64_t{INT_MAX} * 4), INT_MAX);
  EXPECT_EQ(Saturate::Clamp(-int64_t{INT_MAX} * 4, 0), 0);
  // Signed overflow is not allowed in a constant expression, so an int sum that overflowed inside
  // AddAmount would fail to compile here.
  static_assert(Saturate::AddAmount(INT_MAX, 100) == INT_MAX);
}

TEST(Saturate, WideSumsNeverOverflow) {
  struct Case {
    int64_t a, b, lo, hi, sum, difference;
  } cases[] = {
      {INT64_MAX, 1, INT64_MIN, INT64_MAX, INT64_MAX, INT64_MAX - 1},
      {INT64_MIN, -1, INT64_MIN, INT64_MAX, INT64_MIN, INT64_MIN + 1},
      {INT64_MAX, INT64_MIN, INT64_MIN, INT64_MAX, -1, INT64_MAX},
      {INT64_MIN, INT64_MAX, INT64_MIN, INT64_MAX, -1, INT64_MIN},
      {100, 50, 0, 120, 120, 50},
      {-5, 3, 0, 120, 0, 0},
  };
  // INT64_MAX - INT64_MIN is 2^64 - 1 and stops at INT64_MAX, while the sum of the same two is -1
  // and needs no clamp. With bounds 0 and 120, 100 + 50 stops at 120 and -5 - 3 at 0.
  for (const Case& c : cases) {
    EXPECT_EQ(Saturate::Add64(c.a, c.b, c.lo, c.hi), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(Saturate::Sub64(c.a, c.b, c.lo, c.hi), c.difference) << c.a << " - " << c.b;
  }
}

TEST(Saturate, SecondsStayInsideAndIgnoreANaNStep) {
  EXPECT_FLOAT_EQ(Saturate::AddSeconds(90.0f, 20.0f, 100.0f), 100.0f);
  EXPECT_FLOAT_EQ(Saturate::AddSeconds(5.0f, -20.0f, 100.0f), 0.0f);
  // NaN fails every ordered comparison, so clamping alone would not settle this case; the expected
  // result is the old 5 seconds.
  EXPECT_FLOAT_EQ(Saturate::AddSeconds(5.0f, std::nanf(""), 100.0f), 5.0f);
  EXPECT_FLOAT_EQ(Saturate::AddSeconds(5.0f, INFINITY, 100.0f), 100.0f);
}

}  // namespace
