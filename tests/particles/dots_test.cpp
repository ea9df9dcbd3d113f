// A camera's ambient weather: amounts, areas, wrapping, the shooting star,
// and frames that allocate nothing.
#include <gtest/gtest.h>

#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "map/Map.h"
#include "particles/DotsMgr.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/HeadlessSprites.h"

namespace {

// Steps one DotsMgr by hand at 60 updates a second and judges it by its own flake, drop, leaf and
// star records and by how many sprites a headless backend counts. A test sets the four amounts,
// runs some frames under a map layer, then reads records or draws. Drawn and DrawnStar open and
// close the sprite batch themselves, so they must not be called inside an open one. The frame step
// is fixed, so frame counts below stand for exact times.
constexpr float kDt = 1.0f / 60.0f;

class DotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rand::Seed(11);
    sprites_ = std::make_unique<HeadlessSprites>(false);
  }
  void TearDown() override { sprites_.reset(); }
  void Amounts(float dots, float snow, float rain, float leaves) {
    d_.dotsAlpha = dots, d_.snowAlpha = snow, d_.rainAlpha = rain, d_.leavesAlpha = leaves;
  }
  int Drawn(bool front) {
    return sprites_->Count([&] {
      SpriteTools::BeginAlpha();
      if (front)
        d_.DrawFore();
      else
        d_.DrawBack();
      SpriteTools::End();
    });
  }
  int DrawnStar() {
    return sprites_->Count([&] {
      SpriteTools::BeginAlpha();
      d_.DrawStar();
      SpriteTools::End();
    });
  }
  void Run(int frames, int layer) {
    for (int i = 0; i < frames; ++i) d_.Update(kDt, layer);
  }

  std::unique_ptr<HeadlessSprites> sprites_;
  DotsMgr d_{nullptr};
};

TEST_F(DotsTest, WithNothingToShowNothingMovesOrDrawsButTheStarStillRuns) {
  Amounts(0, 0, 0, 0);
  // The snapshot follows one update, so anything placed on the first frame is already settled
  // before the 30 frames compared.
  Run(1, Map::LAYER_STARRY);
  const Vector2 flake = d_.backFlake[3].loc, drop = d_.foreRain[5].loc, leaf = d_.backLeaf[7].loc, mote = d_.dot[2].loc;
  Run(30, Map::LAYER_STARRY);
  EXPECT_EQ(d_.backFlake[3].loc, flake);
  EXPECT_EQ(d_.foreRain[5].loc, drop);
  EXPECT_EQ(d_.backLeaf[7].loc, leaf);
  EXPECT_EQ(d_.dot[2].loc, mote);
  EXPECT_EQ(Drawn(false), 0);
  EXPECT_EQ(Drawn(true), 0);
  // One star a second, each living 0.2 s.
  int shown = 0;
  // 120 frames are two seconds, so two stars of 0.2 s show for about 2 x 12 = 24 frames; the
  // bounds leave room for where the window starts.
  for (int i = 0; i < 120; ++i) {
    Run(1, Map::LAYER_STARRY);
    shown += DrawnStar();
  }
  EXPECT_GE(shown, 20);
  EXPECT_LE(shown, 26);
  // Elsewhere the star holds still.
  const Vector2 star = d_.starVec;
  Run(30, 0);
  EXPECT_EQ(d_.starVec, star);
}

TEST_F(DotsTest, EveryKindAtFullDrawsItsSetsInFrontAndBehind) {
  Amounts(1, 1, 1, 1);
  Run(60, 0);
  // Equality demands one sprite per record: a skipped record or one drawn twice both fail.
  EXPECT_EQ(Drawn(false), DotsMgr::TOTAL_BACK_FLAKES + DotsMgr::TOTAL_BACK_RAIN + DotsMgr::TOTAL_BACK_LEAVES);
  EXPECT_EQ(Drawn(true),
            DotsMgr::TOTAL_DOTS + DotsMgr::TOTAL_FORE_FLAKES + DotsMgr::TOTAL_FORE_RAIN + DotsMgr::TOTAL_FORE_LEAVES);
}

TEST_F(DotsTest, TombRainRisesAndWellSnowRisesAndIsAllInFront) {
  Amounts(0, 1, 1, 0);
  Run(1, Map::LAYER_TOMB);
  for (const auto& r : d_.foreRain) EXPECT_EQ(r.traj.Y, -1500);
  for (const auto& r : d_.backRain) EXPECT_EQ(r.traj.Y, -1500);

  DotsMgr well(nullptr);
  well.snowAlpha = 1;
  well.rainAlpha = 1;
  // Four seconds for the flakes to pick up speed. The mean is tested, so a single slow flake does
  // not decide the result.
  for (int i = 0; i < 240; ++i) well.Update(kDt, Map::LAYER_WELL);
  float sum = 0;
  for (const auto& f : well.backFlake) sum += f.traj.Y;
  EXPECT_LT(sum / DotsMgr::TOTAL_BACK_FLAKES, -150);  // rising fast (falling snow drifts to +180)
  const int back = sprites_->Count([&] {
    SpriteTools::BeginAlpha();
    well.DrawBack();
    SpriteTools::End();
  });
  const int fore = sprites_->Count([&] {
    SpriteTools::BeginAlpha();
    well.DrawFore();
    SpriteTools::End();
  });
  EXPECT_EQ(back, 0);
  // The back flakes move to the front pass here, while the back rain is left out of both counts.
  EXPECT_EQ(fore, DotsMgr::TOTAL_FORE_FLAKES + DotsMgr::TOTAL_BACK_FLAKES + DotsMgr::TOTAL_FORE_RAIN);
}

TEST_F(DotsTest, ADropWrappingBottomToTopGetsANewXAndASnowflakeKeepsItsX) {
  Amounts(0, 1, 1, 0);
  Run(1, 0);
  // Put a drop and a flake just below the view (plane 1 of scale s: half
  // height (H / 2) / s, s capped at 2) with a life that does not run out.
  auto& drop = d_.foreRain[0];
  auto& flake = d_.foreFlake[0];
  int dropMoves = 0;
  // Each round puts every tested field back, so nothing the last wrap changed carries over.
  for (int round = 0; round < 10; ++round) {
    for (auto* depth : {&drop.depth, &flake.depth}) *depth = 1;
    const float s = std::min(ScrollManager::State().cannedDepth[1], 2.0f);
    const float bottom = 540 / s;
    drop.loc = Vector2(100, bottom - 1);
    // One frame at 1500 px/s is 25 px and at 150 px/s is 2.5 px, enough to cross the 1 px and 0.5
    // px left to the edge.
    drop.traj = Vector2(0, 1500);
    drop.frame = 1.5f;
    flake.loc = Vector2(100, bottom - 0.5f);
    flake.traj = Vector2(0, 150);
    flake.frame = 1.5f;
    flake.rDir = 0;
    Run(1, 0);
    EXPECT_LT(drop.loc.Y, 0);
    EXPECT_LT(flake.loc.Y, 0);
    EXPECT_NEAR(flake.loc.X, 100, 1);  // jitter moves it by well under a pixel
    if (std::abs(drop.loc.X - 100) > 1) ++dropMoves;
  }
  // A random new X can fall within a pixel of the old one, so one round in ten may miss.
  EXPECT_GE(dropMoves, 9);
}

TEST_F(DotsTest, AFrameWithEveryKindAtFullAllocatesNothing) {
  Amounts(1, 1, 1, 1);
  // Updating and drawing once before the count starts keeps first-use allocations out of it.
  Run(2, Map::LAYER_STARRY);
  SpriteTools::BeginAlpha();
  d_.DrawBack();
  d_.DrawFore();
  d_.DrawStar();
  SpriteTools::End();
  AllocScope scope;
  for (int i = 0; i < 120; ++i) {
    // Changing layer every frame puts the switch itself under the count too.
    d_.Update(kDt, i % 2 ? Map::LAYER_STARRY : Map::LAYER_TOMB);
    SpriteTools::BeginAlpha();
    d_.DrawBack();
    d_.DrawFore();
    d_.DrawStar();
    SpriteTools::End();
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace
