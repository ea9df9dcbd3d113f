// The screen projection: plane scales, the depth-to-plane rule and the
// mapping of world points to the screen and back.
#include <gtest/gtest.h>

#include <cmath>

#include "services/ScrollManager.h"
#include "shell/Program.h"

namespace {

// These tests check ScrollManager's perspective against a formula computed separately here. Each
// test starts from a fresh Init at 1920 by 1080, then sets zoom or scroll and calls
// UpdateCannedValues before it reads scales. Those scales feed the mapping between world and
// screen that the later tests check in both directions.
class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ScrollManager::Init(nullptr, Vector2(1920, 1080)); }
  // The scale of a plane: 0.01 x H / (2 tan(pi / 8) (depth - zoom)).
  static float Expected(float depth, float zoom, float height) {
    // At distance d the view is 2 tan(pi / 8) d high, a 45 degree field of view. The depth must be
    // greater than the zoom, or the result is infinite or negative.
    return 0.01f * height / (2.0f * std::tan(3.14159265f / 8.0f) * (depth - zoom));
  }

  // As a member it is constructed before SetUp calls Init.
  OwnProgram program_;
};

TEST_F(ProjectionTest, PlaneScalesFollowThePerspective) {
  // 10.8 / (0.828427 x 10) = 1.3037, so this also pins the zoom of -10 that Init leaves.
  EXPECT_NEAR(ScrollManager::GetCannedSize(0), 1.3037f, 1e-4f);
  EXPECT_NEAR(ScrollManager::State().cannedDepth[ScrollManager::DEPTH_ZERO], 1.3037f, 1e-4f);

  // The zooms stay below the nearest plane: at -6 the -4 plane is still 2 away. Width varies too,
  // though only height enters the formula.
  struct View {
    Vector2 size;
    float zoom;
  } views[] = {{{1920, 1080}, -10}, {{1280, 720}, -11}, {{1440, 1080}, -12.5f}, {{320, 180}, -6}};
  for (const View& v : views) {
    ScrollManager::Init(nullptr, v.size);
    ScrollManager::State().zoom = v.zoom;
    ScrollManager::UpdateCannedValues();
    for (int i = 0; i < ScrollManager::TOTAL_DEPTHS; ++i) {
      float depth = ScrollManager::PLANE_DEPTH[i];
      SCOPED_TRACE(testing::Message() << v.size.X << "x" << v.size.Y << " zoom " << v.zoom << " depth " << depth);
      float want = Expected(depth, v.zoom, v.size.Y);
      // The tolerance is relative because scales differ widely between planes and views.
      EXPECT_NEAR(ScrollManager::State().cannedDepth[static_cast<size_t>(i)], want, want * 1e-4f);
    }
  }
  // Farther planes are smaller; nearer planes larger.
  EXPECT_LT(ScrollManager::State().cannedDepth[ScrollManager::DEPTH_TWENTY],
            ScrollManager::State().cannedDepth[ScrollManager::DEPTH_ONE]);
  // The last view is still in force, with zoom -6: distances 2 and 5 make the -4 plane 2.5 times
  // as large as the -1 plane.
  EXPECT_GT(ScrollManager::State().cannedDepth[ScrollManager::DEPTH_MINUS_FOUR],
            ScrollManager::State().cannedDepth[ScrollManager::DEPTH_MINUS_ONE]);
}

TEST_F(ProjectionTest, DepthsBetweenPlanesDrawOnTheNextPlaneOutward) {
  ScrollManager::State().zoom = -11;
  ScrollManager::UpdateCannedValues();
  // Reads the current table, so the cases below must be built after UpdateCannedValues.
  auto plane = [](int idx) { return ScrollManager::State().cannedDepth[static_cast<size_t>(idx)]; };
  struct Case {
    float depth;
    float scale;
  } cases[] = {
      {0, plane(ScrollManager::DEPTH_ZERO)},        {0.5f, plane(ScrollManager::DEPTH_ONE)},
      {1, plane(ScrollManager::DEPTH_ONE)},         {1.5f, plane(ScrollManager::DEPTH_TWO)},
      {3, plane(ScrollManager::DEPTH_FOUR)},        {4, plane(ScrollManager::DEPTH_FOUR)},
      {6, plane(ScrollManager::DEPTH_EIGHT)},       {10, plane(ScrollManager::DEPTH_TWELVE)},
      {13, plane(ScrollManager::DEPTH_TWENTY)},     {400, plane(ScrollManager::DEPTH_TWENTY)},
      {-0.5f, plane(ScrollManager::DEPTH_MINUS_ONE)}, {-1.5f, plane(ScrollManager::DEPTH_MINUS_TWO)},
      {-3, plane(ScrollManager::DEPTH_MINUS_FOUR)}, {-4, plane(ScrollManager::DEPTH_MINUS_FOUR)},
      {-6, Expected(-6, -11, 1080)},                {-9, Expected(-9, -11, 1080)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // Depth 3 takes plane 4 and -3 takes plane -4. Past 20 the last plane holds, while past -4 the
    // exact scale applies: -6 gives 13.037 / 5 = 2.607, against 1.862 at -4.
    EXPECT_NEAR(ScrollManager::GetSize(c.depth), c.scale, c.scale * 1e-4f);
  }
  // -6 is drawn at its own scale, not at -4's.
  EXPECT_GT(ScrollManager::GetSize(-6), ScrollManager::GetSize(-4) * 1.2f);
  // A depth at or in front of the camera still gets a finite scale.
  for (float depth : {-11.0f, -30.0f}) {
    float s = ScrollManager::GetSize(depth);
    // The plain formula would divide by zero at -11 and turn negative at -30; this rejects both.
    EXPECT_TRUE(std::isfinite(s) && s > 0) << depth;
  }
}

TEST_F(ProjectionTest, RealLocAndScreenLocAreInverses) {
  ScrollManager::State().scroll = Vector2(5123.5f, 14000.25f);
  ScrollManager::State().zoom = -11.3f;
  ScrollManager::UpdateCannedValues();
  const Vector2 screens[] = {{0, 0}, {1920, 1080}, {960, 540}, {13.5f, 1000.25f}, {-200, 3000}};
  // The last four depths lie on no plane, so both directions must choose the same scale for them.
  const float depths[] = {0, 1, -1, -2, -4, 2, 4, 8, 12, 20, 3, -3, -6, 0.25f};
  for (float depth : depths) {
    for (Vector2 s : screens) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << " screen " << s.X << "," << s.Y);
      Vector2 world = ScrollManager::GetRealLoc(s, depth);
      Vector2 back = ScrollManager::GetScreenLoc(world, depth);
      // World y is near 14000, where neighbouring floats are about 0.001 apart, so an exact match
      // cannot be expected.
      EXPECT_NEAR(back.X, s.X, 0.01f);
      EXPECT_NEAR(back.Y, s.Y, 0.01f);
    }
  }
  // The scroll point is the screen's centre on every plane.
  EXPECT_EQ(ScrollManager::GetScreenLoc(ScrollManager::State().scroll, 8), ScrollManager::State().halfScreenSize);
  // tL and bR are the screen's corners on the depth-1 plane.
  Vector2 tl = ScrollManager::GetScreenLoc(ScrollManager::State().tL, 1);
  Vector2 br = ScrollManager::GetScreenLoc(ScrollManager::State().bR, 1);
  EXPECT_NEAR(tl.X, 0, 0.01f);
  EXPECT_NEAR(tl.Y, 0, 0.01f);
  EXPECT_NEAR(br.X, 1920, 0.01f);
  EXPECT_NEAR(br.Y, 1080, 0.01f);
}

TEST_F(ProjectionTest, PlaneIndexVariantsMatchTheDepthForm) {
  ScrollManager::State().scroll = Vector2(300, -40);
  ScrollManager::State().zoom = -11;
  ScrollManager::UpdateCannedValues();
  const Vector2 p(412.5f, 77);
  for (int i = 0; i < ScrollManager::TOTAL_DEPTHS; ++i) {
    SCOPED_TRACE(i);
    Vector2 a = ScrollManager::GetScreenLocPlane(p, i);
    Vector2 b = ScrollManager::GetScreenLoc(p, ScrollManager::PLANE_DEPTH[i]);
    // Equality is exact, so both forms must arrive at the same scale for a plane. For the 3D form,
    // y 107 with z 30 gives back 77.
    EXPECT_EQ(a, b);
    // A 3D point (x, y, z) projects as (x, y - z).
    EXPECT_EQ(ScrollManager::GetScreenLocPlane(Vector3(p.X, p.Y + 30, 30), i), a);
  }
}

}  // namespace
