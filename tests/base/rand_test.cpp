#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "base/Rand.h"
#include "tests/support/AllocCounter.h"

namespace {

constexpr int kDraws = 20000;

TEST(Rand, DegenerateAndUnitIntRanges) {
  Rand::Seed(1);
  for (int i = 0; i < kDraws; ++i) {
    ASSERT_EQ(Rand::GetRandomInt(5, 5), 5);
    ASSERT_EQ(Rand::GetRandomInt(0, 1), 0);
  }
}

TEST(Rand, CoinTossAtZeroAndOne) {
  Rand::Seed(2);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_FALSE(Rand::CoinToss(0.0f));
    ASSERT_TRUE(Rand::CoinToss(1.0f));
  }
}

TEST(Rand, DrawsStayInsideHalfOpenRanges) {
  Rand::Seed(3);
  std::set<int> seen;
  for (int i = 0; i < kDraws; ++i) {
    const int v = Rand::GetRandomInt(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
    const float f = Rand::GetRandomFloat(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LT(f, 3.0f);
    const Vector2 p = Rand::GetRandomVec2(-10.0f, -5.0f, 100.0f, 200.0f);
    ASSERT_GE(p.X, -10.0f);
    ASSERT_LT(p.X, -5.0f);
    ASSERT_GE(p.Y, 100.0f);
    ASSERT_LT(p.Y, 200.0f);
  }
  EXPECT_EQ(seen.size(), 7u) << "every integer of [-3, 4) should come up";
}

TEST(Rand, NarrowingToFloatNeverReturnsTheMaximum) {
  // A range one float step wide: about half of the double results round up
  // to max when narrowed.
  const float lo = 1.0f;
  const float hi = std::nextafter(1.0f, 2.0f);
  Rand::Seed(4);
  for (int i = 0; i < 1000; ++i) {
    const float f = Rand::GetRandomFloat(lo, hi);
    ASSERT_EQ(f, lo);
  }
}

TEST(Rand, FormulasUseOneDrawEach) {
  Rand::Seed(5);
  const double u = Rand::NextDouble();
  Rand::Seed(5);
  EXPECT_EQ(Rand::GetRandomInt(10, 110), 10 + static_cast<int>(u * 100.0));
  Rand::Seed(5);
  EXPECT_EQ(Rand::GetRandomFloat(-2.0f, 6.0f), static_cast<float>(-2.0 + u * 8.0));
}

TEST(Rand, Vec2DrawsXFirst) {
  Rand::Seed(6);
  const float x = Rand::GetRandomFloat(0.0f, 10.0f);
  const float y = Rand::GetRandomFloat(20.0f, 30.0f);
  Rand::Seed(6);
  const Vector2 v = Rand::GetRandomVec2(0.0f, 10.0f, 20.0f, 30.0f);
  EXPECT_EQ(v.X, x);
  EXPECT_EQ(v.Y, y);
}

TEST(Rand, SameSeedReplaysTheSameMixedSequence) {
  auto run = [](uint64_t seed) {
    Rand::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(Rand::GetRandomInt(0, 1000));
      out.push_back(Rand::GetRandomFloat(-1.0f, 1.0f));
      out.push_back(Rand::CoinToss(0.5f) ? 1.0 : 0.0);
      const Vector2 v = Rand::GetRandomVec2(0, 1, 0, 1);
      out.push_back(v.X);
      out.push_back(v.Y);
    }
    return out;
  };
  EXPECT_EQ(run(12345), run(12345));
  EXPECT_NE(run(12345), run(12346));
}

// Play's sequence is the same however many draws happen in side streams
// between its draws (a busy machine draws fewer frames per update); a stream
// opened off, and the end of a nested one, leave the thread where it was.
TEST(Rand, SideStreamDrawsLeavePlaysSequenceAlone) {
  auto play = [](int sideDrawsPerStep, bool nested) {
    Rand::Seed(99);
    std::vector<double> out, side;
    for (int step = 0; step < 20; ++step) {
      out.push_back(Rand::NextDouble());
      Rand::SideStream drawing(true);
      for (int i = 0; i < sideDrawsPerStep; ++i) side.push_back(Rand::NextDouble());
      if (nested) {
        Rand::SideStream inner(false);
        side.push_back(Rand::NextDouble());
      }
    }
    return std::make_pair(out, side);
  };
  const auto [alone, none] = play(0, false);
  const auto [busy, drawn] = play(3, true);
  EXPECT_EQ(busy, alone);
  ASSERT_EQ(drawn.size(), 80u);
  // The side stream is a sequence of its own, not a copy of play's.
  EXPECT_NE(std::vector<double>(drawn.begin(), drawn.begin() + 20), alone);
  EXPECT_GT(std::set<double>(drawn.begin(), drawn.end()).size(), 70u);

  // Off: the shared generator, as if no stream were open.
  Rand::Seed(99);
  {
    Rand::SideStream off(false);
    EXPECT_EQ(Rand::NextDouble(), alone[0]);
  }
  // Another thread draws from the shared generator while this one is inside
  // a side stream.
  Rand::Seed(99);
  Rand::SideStream drawing(true);
  double other = -1;
  std::thread([&] { other = Rand::NextDouble(); }).join();
  EXPECT_EQ(other, alone[0]);
}

TEST(Rand, DrawsAllocateNothing) {
  Rand::Seed(7);
  AllocScope scope;
  float sum = 0;
  for (int i = 0; i < 1000; ++i) {
    sum += static_cast<float>(Rand::GetRandomInt(0, 10)) + Rand::GetRandomFloat(0, 1) +
           Rand::GetRandomVec2(0, 1, 0, 1).X + (Rand::CoinToss(0.3f) ? 1.0f : 0.0f);
  }
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_GT(sum, 0.0f);
}

}  // namespace
