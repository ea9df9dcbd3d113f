#include <gtest/gtest.h>

#include <cmath>

#include "base/Trig.h"
#include "map/Map.h"
#include "map/MapLob.h"
#include "tests/support/AllocCounter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(Trig, GetDistIsEuclidean) {
  EXPECT_FLOAT_EQ(Trig::GetDist({1, 2}, {4, 6}), 5.0f);
  EXPECT_FLOAT_EQ(Trig::GetDist({4, 6}, {1, 2}), 5.0f);
  EXPECT_EQ(Trig::GetDist({3, 3}, {3, 3}), 0.0f);
}

struct AngleCase {
  Vector2 a, b;
  double expected;
};

TEST(Trig, GetAngleMeasuresFromLeftTowardsScreenUp) {
  const AngleCase cases[] = {
      {{0, 0}, {-1, 0}, 0.0},
      {{0, 0}, {0, -1}, kPi / 2},
      {{0, 0}, {1, 0}, kPi},
      {{0, 0}, {0, 1}, 3 * kPi / 2},
      {{0, 0}, {-5, -5}, kPi / 4},
      {{0, 0}, {5, -5}, 3 * kPi / 4},
      {{0, 0}, {5, 5}, 5 * kPi / 4},
      {{0, 0}, {-5, 5}, 7 * kPi / 4},
      {{100, 50}, {90, 50}, 0.0},         // away from the origin
      {{100, 50}, {100, 20}, kPi / 2},
      {{10, 10}, {10 + std::sqrt(3.0f), 9}, 5 * kPi / 6},
  };
  for (const AngleCase& c : cases) {
    const float r = Trig::GetAngle(c.a, c.b);
    EXPECT_NEAR(r, c.expected, 1e-6) << "from (" << c.a.X << ", " << c.a.Y << ") to (" << c.b.X
                                     << ", " << c.b.Y << ")";
  }
  // The axis cases are exact.
  EXPECT_EQ(Trig::GetAngle({0, 0}, {-1, 0}), 0.0f);
  EXPECT_FALSE(std::signbit(Trig::GetAngle({0, 0}, {-1, 0})));
  EXPECT_EQ(Trig::GetAngle({0, 0}, {0, -1}), static_cast<float>(kPi / 2));
  EXPECT_EQ(Trig::GetAngle({0, 0}, {1, 0}), static_cast<float>(kPi));
  EXPECT_EQ(Trig::GetAngle({0, 0}, {0, 1}), static_cast<float>(3 * kPi / 2));
}

TEST(Trig, GetAngleStaysBelowTwoPi) {
  // Just below the left axis: the angle is almost a full turn but must
  // stay in [0, 2 pi).
  const float r = Trig::GetAngle({0, 0}, {-1.0f, 1e-9f});
  EXPECT_GE(r, 0.0f);
  EXPECT_LT(r, static_cast<float>(2 * kPi));
}

TEST(Trig, GetCosProgUsesTheShortPiConstant) {
  EXPECT_EQ(Trig::GetCosProg(0.0f), 0.0f);
  EXPECT_NEAR(Trig::GetCosProg(1.0f), 1.0f, 1e-6);
  // With 3.14159 the midpoint is 0.5 - 0.5 cos(1.570795), a little below
  // one half (full pi would give exactly 0.5).
  EXPECT_FLOAT_EQ(Trig::GetCosProg(0.5f), 0.49999933660f);
  EXPECT_NE(Trig::GetCosProg(0.5f), 0.5f);
}

// ---------------------------------------------------------------------------
// Lob velocity

// A map of w x h cells, all with the given code and area id.
Map MakeMap(int w, int h, int code, int area) {
  Map m;
  m.AllocGrid(w, h);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) m.GetCell(x, y) = Col{code, area};
  return m;
}

// The fourteenth candidate, worked out from the rule: the first is
// (goal - orig) x 0.1 x speed, each next one has lift less y velocity,
// never below minY.
Vector2 FourteenthCandidate(Vector2 orig, Vector2 goal, float speed, float lift, float minY) {
  Vector2 v((goal.X - orig.X) * 0.1f * speed, (goal.Y - orig.Y) * 0.1f * speed);
  for (int i = 0; i < 13; ++i) {
    v.Y -= lift;
    if (v.Y < minY) v.Y = minY;
  }
  return v;
}

struct LobCase {
  Vector2 orig, goal;
  float speed, lift, gravity, minY;
};

TEST(TrigLob, EveryCandidateBlockedReturnsTheFourteenth) {
  const LobCase cases[] = {
      {{300, 300}, {900, 300}, 2.0f, 50.0f, 500.0f, -200.0f},   // clamped at minY
      {{300, 300}, {100, 200}, 1.5f, 20.0f, 800.0f, -1000.0f},  // never clamped
      {{640, 500}, {700, 100}, 3.0f, -30.0f, 0.0f, -50.0f},     // negative lift
  };
  for (int code : {Map::COL_FULL, Map::COL_RISE, Map::COL_FALL}) {
    const Map map = MakeMap(40, 40, code, 0);
    for (const LobCase& c : cases) {
      const Vector2 got = MapLob::GetLobVec(c.orig, c.goal, c.speed, c.lift, c.gravity, c.minY, map);
      const Vector2 want = FourteenthCandidate(c.orig, c.goal, c.speed, c.lift, c.minY);
      EXPECT_EQ(got, want) << "code " << code << " goal (" << c.goal.X << ", " << c.goal.Y << ")";
    }
  }
}

TEST(TrigLob, CrossingTheGoalAboveItReturnsThatCandidateAtOnce) {
  // No gravity: the first candidate flies level at the goal's height and
  // crosses its x within the 100 steps, from either side.
  const Map map = MakeMap(40, 40, Map::COL_NONE, 0);
  EXPECT_EQ(MapLob::GetLobVec({100, 300}, {400, 300}, 10.0f, 50.0f, 0.0f, -500.0f, map),
            Vector2(300.0f, 0.0f));
  EXPECT_EQ(MapLob::GetLobVec({400, 300}, {100, 300}, 10.0f, 50.0f, 0.0f, -500.0f, map),
            Vector2(-300.0f, 0.0f));

  // Under gravity 600 the x of the goal is reached after about 54.5 steps;
  // candidates with y velocity 0, -100 and -200 are below the goal by then,
  // -300 is the first still above it.
  const Vector2 orig(640, 640), goal(1280, 640);
  const Vector2 got = MapLob::GetLobVec(orig, goal, 11.0f, 100.0f, 600.0f, -1000.0f, map);
  EXPECT_FLOAT_EQ(got.X, 640.0f * 1.1f);
  EXPECT_EQ(got.Y, -300.0f);
}

TEST(TrigLob, AnotherAreaBlocksLikeSolidGround) {
  // Same throw as above, but a column of cells of another area stands
  // between thrower and goal: every candidate stops there, so the last one
  // tried is returned.
  Map map = MakeMap(40, 40, Map::COL_NONE, 3);
  for (int y = 0; y < 40; ++y) map.GetCell(15, y).layer = 4;
  const Vector2 orig(640, 640), goal(1280, 640);
  EXPECT_EQ(MapLob::GetLobVec(orig, goal, 11.0f, 100.0f, 600.0f, -1000.0f, map),
            FourteenthCandidate(orig, goal, 11.0f, 100.0f, -1000.0f));

  // Cells of row 0 (and column 0) never block.
  Map edge = MakeMap(40, 40, Map::COL_NONE, 0);
  for (int x = 0; x < 40; ++x) edge.GetCell(x, 0).col = Map::COL_FULL;
  EXPECT_EQ(MapLob::GetLobVec({100, 20}, {400, 20}, 10.0f, 50.0f, 0.0f, -500.0f, edge),
            Vector2(300.0f, 0.0f));
}

TEST(TrigLob, WithoutAMapTheClosestPassWins) {
  // Over one second the x of the goal is reached exactly; the candidate with
  // y velocity -300 passes within a few px of the goal, the others 60 px
  // or more away. It is neither the first nor the last candidate.
  const Vector2 got = Trig::GetLobVec({0, 0}, {200, 0}, 10.0f, 100.0f, 600.0f, -1000.0f);
  EXPECT_EQ(got, Vector2(200.0f, -300.0f));

  // Straight at a goal without gravity: the first candidate hits it, every
  // later one curves away; the first is kept.
  EXPECT_EQ(Trig::GetLobVec({0, 0}, {300, 0}, 10.0f, 100.0f, 0.0f, -1000.0f), Vector2(300.0f, 0.0f));
}

TEST(TrigLob, AllocatesNothing) {
  const Map map = MakeMap(40, 40, Map::COL_NONE, 0);
  AllocScope scope;
  Vector2 sum;
  sum += MapLob::GetLobVec({640, 640}, {1280, 640}, 11.0f, 100.0f, 600.0f, -1000.0f, map);
  sum += Trig::GetLobVec({0, 0}, {200, 0}, 10.0f, 100.0f, 600.0f, -1000.0f);
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_NE(sum.X, 0.0f);
}

}  // namespace
