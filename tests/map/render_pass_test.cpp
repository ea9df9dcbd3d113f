// Map blood and the water surface on the map-drawing fixture: where drops
// may start, how many there can be, which target shows which cell; which
// water segment the reflection uses, and no water pass without one.
#include <gtest/gtest.h>

#include <cmath>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "map/BloodGrid.h"
#include "map/Layer.h"
#include "particles/ParticleManager.h"
#include "render/MapBlood.h"
#include "render/Water.h"
#include "tests/map/MapFixtures.h"

namespace maptest {
namespace {

class BloodTest : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    MapBlood::CreateTarg(headless_->Device(), 1920, 1080);
    ParticleManager::Content().spritesTexIdx = SheetIndex::State().textures["sprites"];
    FrameClock::State().frameTime = 1.0f / 60.0f;
  }
  void TearDown() override {
    MapBlood::ReleaseTargs();
    MapDrawTest::TearDown();
  }
  void Surfaces(bool floor, bool wall) {
    for (int x = 0; x < BloodGrid::DRAW_GRID_WIDTH; ++x)
      for (int y = 0; y < BloodGrid::DRAW_GRID_HEIGHT; ++y) {
        BloodGrid::State().drawGrid[BloodGrid::BLOOD_LAYER_MID][x][y] = floor;
        BloodGrid::State().drawGrid[BloodGrid::BLOOD_LAYER_BACK][x][y] = wall;
      }
  }
  void Area(int area) {
    for (int x = 0; x < map_->xUnits; ++x)
      for (int y = 0; y < map_->yUnits; ++y) map_->GetCell(x, y).layer = area;
  }
  // The world point on the depth-1 plane under screen point p.
  static Vector2 At(Vector2 p) { return ScrollManager::GetRealLoc(p, 1); }
};

TEST_F(BloodTest, DropsKeepApartAndThePoolHoldsFiveHundredTwelve) {
  Surfaces(true, false);
  const Vector2 c = At(Vector2(960, 540));
  ASSERT_GE(MapBlood::Add(c, 0), 0);
  // Squared distance under 1500 (about 38.7 units) is too close.
  const std::pair<Vector2, bool> near[] = {
      {{38, 0}, false}, {{0, -38}, false}, {{27, 27}, false}, {{39, 0}, true}, {{0, 40}, true}};
  for (auto [off, made] : near) {
    const int before = MapBlood::Add(c + off, 0);
    EXPECT_EQ(before >= 0, made) << off.X << "," << off.Y;
    if (before >= 0) MapBlood::State().drop[static_cast<size_t>(before)].exists = false;
  }

  MapBlood::State().drop = {};
  int made = 0;
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 16; ++j) made += MapBlood::Add(c + Vector2(-640.0f + 40 * i, -320.0f + 40 * j), 0) >= 0;
  EXPECT_EQ(made, MapBlood::TOTAL_BLOOD_DROPS);
  // The 513th, well apart from every other, is not made.
  EXPECT_EQ(MapBlood::Add(c + Vector2(0, 400), 0), -1);
  // A minute later every drop has run out and there is room again.
  FrameClock::State().frameTime = 30;
  MapBlood::Update();
  MapBlood::Update();
  // At exactly 0 s left a drop is still there; below 0 it is gone.
  EXPECT_TRUE(MapBlood::State().drop[0].exists);
  FrameClock::State().frameTime = 0.01f;
  MapBlood::Update();
  for (const BloodDrop& d : MapBlood::State().drop) EXPECT_FALSE(d.exists);
  FrameClock::State().frameTime = 1.0f / 60.0f;
  EXPECT_GE(MapBlood::Add(c + Vector2(0, 400), 0), 0);
}

TEST_F(BloodTest, SurfacesAndAreasDecideTheCellsAndWhereTheDropShows) {
  struct Case {
    bool floor, wall;
    int area;
    bool made, hasFloor, hasWall, allDrops;
    int sprites;  // drop sprites drawn by Prepare (floor target + wall target)
  };
  const Case cases[] = {
      {false, false, 3, false, false, false, false, 0},
      {true, false, 3, true, true, false, false, 1},
      {false, true, 3, true, false, true, false, 1},
      {true, true, 3, true, true, true, false, 2},
      // The ship's deck takes no wall blood.
      {true, true, 7, true, true, false, false, 1},
      // Outdoors, forest and swamp: the floor cell shows on the wall too; a
      // drop there without a floor cell never shows.
      {true, false, 0, true, true, false, true, 2},
      {true, true, 4, true, true, true, true, 2},
      {false, true, 11, true, false, true, true, 0},
  };
  for (const Case& k : cases) {
    MapBlood::State().drop = {};
    Surfaces(k.floor, k.wall);
    Area(k.area);
    const int i = MapBlood::Add(At(Vector2(500, 300)), 2);
    ASSERT_EQ(i >= 0, k.made) << k.area << k.floor << k.wall;
    if (i < 0) continue;
    const BloodDrop& d = MapBlood::State().drop[static_cast<size_t>(i)];
    EXPECT_EQ(d.floorIdx >= 0, k.hasFloor) << k.area;
    EXPECT_EQ(d.wallIdx >= 0, k.hasWall) << k.area;
    if (d.floorIdx >= 0) {
      EXPECT_TRUE(d.floorIdx >= 31 && d.floorIdx <= 40) << d.floorIdx;
    }
    if (d.wallIdx >= 0) {
      EXPECT_TRUE(d.wallIdx >= 23 && d.wallIdx <= 30) << d.wallIdx;
    }
    EXPECT_EQ(d.allDrops, k.allDrops) << k.area;
    EXPECT_FLOAT_EQ(d.frame, BloodDrop::MAX);
    EXPECT_TRUE(d.r >= -0.1f && d.r <= 0.1f && d.scale >= 0.8f && d.scale <= 1.75f);
    EXPECT_EQ(d.creature, 2);

    Gfx().spriteDraws.clear();
    Gfx().recordDraws = true;
    MapBlood::Prepare(nullptr, nullptr);
    Gfx().recordDraws = false;
    EXPECT_EQ(CountSprites(Tex(SHEET_SPRITES), &BlendState::Additive), k.sprites) << k.area << k.floor << k.wall;
  }
}

TEST_F(BloodTest, AnOffScreenPointOrAnEmptyCellTakesNoDrop) {
  Surfaces(true, true);
  BloodGrid::State().drawGrid[BloodGrid::BLOOD_LAYER_MID][1][1] = false;
  BloodGrid::State().drawGrid[BloodGrid::BLOOD_LAYER_BACK][1][1] = false;
  // Screen cell (1, 1): x in [274, 548), y in [216, 432).
  EXPECT_EQ(MapBlood::Add(At(Vector2(300, 300)), 0), -1);
  EXPECT_GE(MapBlood::Add(At(Vector2(600, 300)), 0), 0);
  EXPECT_EQ(MapBlood::Add(At(Vector2(-20, 300)), 0), -1);
  EXPECT_EQ(MapBlood::Add(At(Vector2(300, 1100)), 0), -1);
}

class WaterTest : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    Water::CreateTarg(headless_->Device(), 1920, 1080);
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  }
  void TearDown() override {
    Water::ReleaseTargs();
    MapDrawTest::TearDown();
  }
};

TEST_F(WaterTest, TheNearestWaterSegmentOfAWateryAreaSetsTheSurface) {
  // No water near: no surface (the start value 3500 does not survive).
  Add(Layer::O_MID, SCROLL + Vector2(100, 300), CELL_PLAIN);
  Water::Update(0, Layer::O_MID, map_, nullptr);
  EXPECT_EQ(Water::State().waterLev, -1);
  EXPECT_FALSE(Water::HasWater());

  Add(Layer::O_MID, SCROLL + Vector2(1500, 700), CELL_WATER);
  Add(Layer::O_MID, SCROLL + Vector2(-200, 450), CELL_WATER);
  // Water on another layer does not count.
  Add(Layer::O_FORE_1, SCROLL + Vector2(0, 10), CELL_WATER);
  struct Case {
    int area;
    float level;
  };
  const Case cases[] = {
      {0, SCROLL.Y + 450}, {15, SCROLL.Y + 450}, {16, SCROLL.Y + 450}, {26, SCROLL.Y + 450},
      // Areas without open water.
      {3, -1}, {11, -1}, {7, -1},
  };
  for (const Case& c : cases) {
    Water::Update(c.area, Layer::O_MID, map_, nullptr);
    EXPECT_EQ(Water::State().waterLev, c.level) << c.area;
  }
}

TEST_F(WaterTest, OutdoorsWaterFarLeftOfTheCameraIsDropped) {
  ScrollManager::State().scroll = Vector2(4800, 800);
  ScrollManager::UpdateCannedValues();
  Add(Layer::O_MID, Vector2(4800 - 3100, 1000), CELL_WATER);
  Water::Update(0, Layer::O_MID, map_, nullptr);
  EXPECT_EQ(Water::State().waterLev, -1);
  Water::Update(15, Layer::O_MID, map_, nullptr);
  EXPECT_EQ(Water::State().waterLev, 1000);
  EXPECT_EQ(Water::State().waterX, 4800 - 3100);
}

TEST_F(WaterTest, WithoutASurfaceNoWaterPassRuns) {
  Water::Update(0, Layer::O_MID, map_, nullptr);
  ASSERT_EQ(Water::State().waterLev, -1);
  Gfx().spriteDraws.clear();
  Gfx().recordDraws = true;
  auto source = std::make_unique<RenderTarget2D>(headless_->Device(), 1920, 1080);
  Water::Prepare(source.get());
  Water::Draw();
  Gfx().recordDraws = false;
  EXPECT_TRUE(Gfx().spriteDraws.empty());
}

TEST_F(WaterTest, WavePhasesWrapIntoZeroToOne) {
  FrameClock::State().frameTime = 5;
  float delta = 0, theta = 0;
  for (int i = 0; i < 7; ++i) {
    Water::Update();
    delta += 0.095f * 5;
    theta += 0.075f * 5;
    if (delta > 1) delta -= 1;
    if (theta > 1) theta -= 1;
    EXPECT_NEAR(Water::State().waterDelta, delta, 1e-5f);
    EXPECT_NEAR(Water::State().waterTheta, theta, 1e-5f);
    EXPECT_TRUE(Water::State().waterDelta >= 0 && Water::State().waterDelta < 1);
  }
  FrameClock::State().frameTime = 1.0f / 60.0f;
}

}  // namespace
}  // namespace maptest
