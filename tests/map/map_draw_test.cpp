// Drawing the map in the headless backend: the flag table, chunk culling,
// the visibility test, the queue limits, the blend-switch order of the
// passes, tubes, lights and emitters, the background plate, the clock and
// the lightning, and a steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/GameState.h"
#include "map/BloodGrid.h"
#include "map/MapFlagTable.h"
#include "online/Stats.h"
#include "online/WorldEventsMgr.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/PlayerMgr.h"
#include "shell/Program.h"
#include "tests/map/MapFixtures.h"
#include "tests/support/AllocCounter.h"
#include "world/World.h"

using namespace maptest;

namespace {

const char* EFFECT_SOURCE = "#pragma stage vertex\nvoid main() {}\n#pragma stage fragment\nvoid main() {}\n";

}  // namespace

// ---------------------------------------------------------------- tables

TEST(MapFlagTable, KindsAndSway) {
  struct Case {
    int flag;
    MapFlagDraw::Kind kind;
    float speed, amp;
  } cases[] = {
      {F::MAP_FLAGS_NONE, MapFlagDraw::NORMAL, 0, 0},
      {F::MAP_FLAGS_LAYERBUMP, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_TORCH, MapFlagDraw::NORMAL, 0, 0},
      {F::MAP_FLAGS_SWAY, MapFlagDraw::NORMAL, 2, 0.1f},
      {F::MAP_FLAGS_FOG, MapFlagDraw::ADDITIVE, 0, 0},
      {F::MAP_FLAGS_WATER, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_LANTERN, MapFlagDraw::NORMAL, 2.5f, 0.1f},
      {F::MAP_FLAGS_WAVE, MapFlagDraw::NO_PARCHMENT, 0, 0},
      {F::MAP_FLAGS_BOSS_CANDLES, MapFlagDraw::NORMAL, 0, 0},
      {F::MAP_FLAGS_WATERWHEEL_BASE, MapFlagDraw::NO_PARCHMENT, 0, 0},
      {F::MAP_FLAGS_SLOW_SWAY, MapFlagDraw::NORMAL, 0.5f, 0.05f},
      {F::MAP_FLAGS_AREA_BEACH, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_AREA_COASTAL_FORT, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_BLINK_QUICK_6, MapFlagDraw::ADDITIVE, 0, 0},
      {F::MAP_FLAGS_BRANCH_SWAY, MapFlagDraw::NORMAL, 1, 0.015f},
      {F::MAP_FLAGS_TRICKLE, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_BIG_TRICKLE, MapFlagDraw::NORMAL, 0, 0},
      {F::MAP_FLAGS_TUBE_D1, MapFlagDraw::NORMAL, 0, 0},
      {F::MAP_FLAGS_WOOSH_CCW, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_BLUE_ETHEREAL, MapFlagDraw::ADDITIVE, 0, 0},
      {F::MAP_FLAGS_LEFT_SKIFF, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_AREA_DARK_CREED, MapFlagDraw::HIDDEN, 0, 0},
      {F::MAP_FLAGS_BLUE_WAVES, MapFlagDraw::BOTH, 0, 0},
      {F::MAP_FLAGS_BRAND_FIRE, MapFlagDraw::NORMAL, 0, 0},
      {F::MAP_FLAGS_AREA_FLOATING_CASTLE, MapFlagDraw::HIDDEN, 0, 0},
      {94, MapFlagDraw::NORMAL, 0, 0},
      {-1, MapFlagDraw::NORMAL, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    const MapFlagDraw& d = GetMapFlagDraw(c.flag);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_FLOAT_EQ(d.swaySpeed, c.speed);
    EXPECT_FLOAT_EQ(d.swayAmp, c.amp);
  }
}

TEST(MapClock, WrapsBelow6282) {
  Map m;
  m.delta = 62.81f;
  m.UpdateDelta(0.02f);
  EXPECT_NEAR(m.delta, 0.01f, 1e-4);
  EXPECT_FLOAT_EQ(m.pDelta, 62.81f);
  m.UpdateDelta(0.5f);
  EXPECT_NEAR(m.delta, 0.51f, 1e-4);
}

TEST(MapLightning, FlashTableAndClock) {
  struct Case {
    float frame, flash;
  } cases[] = {{5, 0}, {0.3f, 0}, {0.28f, 0.4f}, {0.26f, 0.8f}, {0.25f, 1}, {0.2f, 1},
               {0.1f, 1},  {0.05f, 0.5f}, {0.01f, 0.1f}, {0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(MapMgr::GetLightningFlash(c.frame), c.flash, 1e-4) << c.frame;

  Rand::Seed(3);
  MapMgr::State().lightningFrame = 0.04f;
  EXPECT_FALSE(MapMgr::UpdateLightning(0.02f));
  EXPECT_NEAR(MapMgr::State().lightningFrame, 0.02f, 1e-6);
  EXPECT_TRUE(MapMgr::UpdateLightning(0.05f));
  EXPECT_GE(MapMgr::State().lightningFrame, 3.0f);
  EXPECT_LT(MapMgr::State().lightningFrame, 10.0f);
  MapMgr::State().lightningFrame = 0;
}

// ---------------------------------------------------------------- culling

TEST_F(MapDrawTest, OnlyTheChunksAroundTheCameraAreVisited) {
  // A huge sprite whose image covers the screen from two chunks away is not
  // drawn; the same one chunk away is.
  const int near = Add(Layer::O_MID, Vector2(3300, 800));
  const int far = Add(Layer::O_MID, Vector2(6500, 800));
  for (int i : {near, far}) map_->layer[Layer::O_MID].seg[static_cast<size_t>(i)].scaling = Vector2(600, 600);
  InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, nullptr, nullptr, 1, nullptr); });
  EXPECT_EQ(map_->segsVisited, 1);
  EXPECT_EQ(map_->segsDrawn, 1);
}

TEST_F(MapDrawTest, VisibilityUsesTheRotatedBox) {
  // A 16 x 16 cell just off the left edge is culled; rotated and stretched
  // into a long bar pointing onto the screen it is drawn.
  const Vector2 offLeft = WorldAt(Layer::O_MID, Vector2(-40, 540));
  Add(Layer::O_MID, offLeft);
  const int bar = Add(Layer::O_MID, offLeft + Vector2(0, 100));
  Seg& b = map_->layer[Layer::O_MID].seg[static_cast<size_t>(bar)];
  b.scaling = Vector2(20, 1);
  b.rotation = 0.1f;
  InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, nullptr, nullptr, 1, nullptr); });
  EXPECT_EQ(map_->segsVisited, 2);
  EXPECT_EQ(map_->segsDrawn, 1);
  EXPECT_TRUE(b.hasVisRect);
  EXPECT_LT(b.visTL.X, -150);
  EXPECT_GT(b.visBR.X, 150);
}

TEST_F(MapDrawTest, HiddenSegmentsAreNeitherDrawnNorLit) {
  const Vector2 c = SCROLL;
  Add(Layer::O_MID, c, CELL_WATER);
  Add(Layer::O_MID, c, 0, "charsheet");
  Add(Layer::O_MID, c, 0, "smashables");
  const int torchOnCharSheet = Add(Layer::O_MID, c, 1, "charsheet");
  (void)torchOnCharSheet;
  Add(Layer::O_MID, c, CELL_PLAIN);
  InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, &MapMgr::State().glow, nullptr, 1, nullptr); });
  EXPECT_EQ(map_->segsDrawn, 1);
  EXPECT_EQ(MapMgr::State().glow.list[0].totalGlows, 0);
  EXPECT_EQ(MapMgr::State().glow.list[1].totalGlows, 0);
}

TEST_F(MapDrawTest, LayerNineteenIsNeverDrawn) {
  Add(Layer::LAYER_ENTITIES, SCROLL, CELL_PLAIN);
  InBatch([&] { map_->Draw(0, Layer::TOTAL_LAYERS, nullptr, nullptr, 1, nullptr); });
  EXPECT_EQ(map_->segsVisited, 0);
  EXPECT_EQ(map_->segsDrawn, 0);
}

// ---------------------------------------------------------------- queues

TEST_F(MapDrawTest, The257thAdditiveSegmentOfALayerIsNotDrawn) {
  Gfx().recordDraws = true;
  for (int i = 0; i < 300; ++i) Add(Layer::O_BACK_4, SCROLL, CELL_FOG);
  for (int i = 0; i < 300; ++i) Add(Layer::O_BACK_1, SCROLL, CELL_FOG);
  InBatch([&] { map_->Draw(Layer::O_BACK_4, Layer::O_BACK_1 + 1, nullptr, nullptr, 1, nullptr); });
  // Layer 1 uses the shared queue, drawn at the end of its layer; layer 4
  // keeps its queue for the back-additive pass.
  EXPECT_EQ(CountSprites(Tex(SHEET_MAP), &BlendState::Additive), 256);
  EXPECT_EQ(map_->additiveSegs[Map::ADDITIVE_SEG_ANY].totalSegs, 0);
  EXPECT_EQ(map_->additiveSegs[Map::ADDITIVE_SEG_O_BACK].totalSegs, 256);
  Gfx().spriteDraws.clear();
  MapMgr::DrawBackAdditives(0.5f);
  EXPECT_EQ(CountSprites(Tex(SHEET_MAP), &BlendState::Additive), 256);
  EXPECT_EQ(map_->additiveSegs[Map::ADDITIVE_SEG_O_BACK].totalSegs, 0);
  EXPECT_FALSE(SpriteTools::State().sprite->InBegin());
}

TEST_F(MapDrawTest, BlueWavesGoToBothQueuesAndTheSegmentItselfIsNotDrawn) {
  Gfx().recordDraws = true;
  Add(Layer::O_MID, SCROLL, CELL_BLUE_WAVES);
  InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, nullptr, nullptr, 1, nullptr); });
  EXPECT_EQ(map_->additiveSegs[Map::ADDITIVE_SEG_O_MID].totalSegs, 1);
  EXPECT_EQ(map_->totalNoParchmentSegs, 0);  // drawn and emptied
  // The no-parchment pass draws band copies (at most ten, those near the
  // screen) in a graded batch.
  const int bands = CountSprites(Tex(SHEET_MAP));
  EXPECT_EQ(CountSprites(Tex(SHEET_MAP), &BlendState::AlphaBlend), bands);
  EXPECT_GE(bands, 1);
  EXPECT_LE(bands, 10);
}

// ---------------------------------------------------------------- passes

TEST_F(MapDrawTest, PassOrderBlendSwitchesAndCulling) {
  // One segment per drawn layer, each at its own screen column so the log
  // tells the layers apart; plus one off-screen segment that must be culled.
  // The camera looks at the middle of the map so that every layer's plane
  // maps the screen onto positive world points.
  ScrollManager::State().scroll = Vector2(6400, 3200);
  ScrollManager::UpdateCannedValues();
  for (int l = 0; l < Layer::LAYER_ENTITIES; ++l)
    Add(l, WorldAt(l, Vector2(60.0f + 100.0f * static_cast<float>(l), 540)), 0, "backsheet");
  Add(Layer::O_MID, WorldAt(Layer::O_MID, Vector2(3000, 540)), 0, "backsheet");
  Add(Layer::O_FORE_2, ScrollManager::State().scroll, CELL_TORCH);  // a light to flush after layer 7
  Texture2D plate(headless_->Device(), 4, 4);
  MapMgr::Content().mapBack[0] = &plate;
  Effect grading(headless_->Device(), "fx/bloomtintgrain", EFFECT_SOURCE);
  Player* p = PlayerMgr::State().player[0];
  Gfx().recordDraws = true;

  SpriteTools::BeginPMAlpha();
  MapMgr::DrawBack(&grading, 0.75f, p);
  MapMgr::DrawIndoorBack(&grading, 0.25f, p);
  for (int l : {Layer::O_BACK_1, Layer::O_MID, Layer::I_BACK_1, Layer::I_MID})
    MapMgr::DrawBloodBack(l, 1, &grading, p);
  MapMgr::DrawFore(&grading, 0.75f, p);
  MapMgr::DrawIndoorFore(&grading, 0.25f, p);
  SpriteTools::End();

  const auto& log = Gfx().spriteDraws;
  ASSERT_FALSE(log.empty());
  // The plate comes first, opaque, over the whole screen.
  EXPECT_EQ(log[0].texture, &plate);
  EXPECT_EQ(log[0].blend, &BlendState::Opaque);
  std::vector<int> layers;
  for (const auto& d : log) {
    if (d.texture != Tex(SHEET_BACK)) continue;
    EXPECT_EQ(d.blend, &BlendState::AlphaBlend);
    EXPECT_EQ(d.effect, &grading);
    for (size_t v = 0; v < d.vertices.size(); v += 4) {
      const float x = (d.vertices[v].Position.X + d.vertices[v + 3].Position.X) / 2;
      layers.push_back(static_cast<int>(std::lround((x - 60) / 100)));
    }
  }
  const std::vector<int> expected = {0, 1, 2, 3, 11, 12, 13, 4, 5, 14, 15, 6, 7, 8, 9, 10, 16, 17, 18};
  EXPECT_EQ(layers, expected);
  // The torch's warm glow is flushed additively right after layer 7.
  bool glowFlushed = false;
  for (const auto& d : log)
    if (d.texture == Tex(SHEET_SPRITES) && d.blend == &BlendState::Additive) glowFlushed = true;
  EXPECT_TRUE(glowFlushed);
  EXPECT_EQ(MapMgr::State().glow.list[GlowMgr::GLOW_NORMAL].totalGlows, 0);
  EXPECT_FLOAT_EQ(grading.Parameters["a"].GetValueSingle(), 0.25f);
  EXPECT_EQ(map_->background, 0);
}

TEST_F(MapDrawTest, ATubeFirstInItsLayerShowsItsBubbles) {
  Effect grading(headless_->Device(), "fx/bloomtintgrain", EFFECT_SOURCE);
  Add(Layer::O_MID, SCROLL, CELL_TUBE);
  Gfx().recordDraws = true;
  InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, nullptr, &grading, 1, nullptr); });
  // The bubbles are drawn in the layer's graded batch, before the tube.
  int bubbles = 0;
  bool tubeSeen = false;
  for (const auto& d : Gfx().spriteDraws) {
    if (d.texture == Tex(SHEET_SPRITES)) {
      EXPECT_FALSE(tubeSeen);
      EXPECT_EQ(d.effect, &grading);
      bubbles += static_cast<int>(d.vertices.size() / 4);
    }
    if (d.texture == Tex(SHEET_MAP)) tubeSeen = true;
  }
  EXPECT_TRUE(tubeSeen);
  EXPECT_EQ(bubbles, 4);
}

TEST_F(MapDrawTest, VisibleBloodLayerSegmentsMarkTheirScreenCell) {
  Add(Layer::O_MID, WorldAt(Layer::O_MID, Vector2(100, 100)));
  Add(Layer::I_BACK_1, WorldAt(Layer::I_BACK_1, Vector2(1900, 1000)));
  Add(Layer::O_FORE_1, WorldAt(Layer::O_FORE_1, Vector2(960, 540)));
  InBatch([&] { map_->Draw(0, Layer::LAYER_ENTITIES, nullptr, nullptr, 1, nullptr); });
  EXPECT_TRUE(BloodGrid::State().drawGrid[BloodGrid::BLOOD_LAYER_MID][0][0]);
  EXPECT_TRUE(BloodGrid::State().drawGrid[BloodGrid::BLOOD_LAYER_BACK][6][4]);
  int marked = 0;
  for (auto& grid : BloodGrid::State().drawGrid)
    for (auto& column : grid)
      for (bool cell : column) marked += cell;
  EXPECT_EQ(marked, 2);
}

TEST_F(MapDrawTest, TreeCandlesLightByTheirPlaceInTheWorldCandleCount) {
  // A tree candle is lit when the world candle value passes (x mod 20) / 20.
  // (A segment left of x = 0 lies in no chunk and is never drawn.)
  Gfx().recordDraws = true;
  WorldEventsMgr::State().candleVal = 0.5f;
  struct Case {
    float x;
    bool mode;
    int sprites;
  } cases[] = {{1607, false, 2}, {1617, false, 0}, {1617, true, 2}, {1600, false, 2}};
  Add(Layer::O_MID, SCROLL, CELL_TREE_CANDLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    WorldEventsMgr::State().candleMode = c.mode;
    map_->layer[Layer::O_MID].seg[0].loc.X = c.x;
    Gfx().spriteDraws.clear();
    InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, nullptr, nullptr, 1, nullptr); });
    Map::DrawAdditives(*map_, Layer::O_MID);
    EXPECT_EQ(CountSprites(Tex(SHEET_MAP), &BlendState::Additive), c.sprites);
  }
  WorldEventsMgr::State().candleVal = 0;
  WorldEventsMgr::State().candleMode = false;
}

// A boss's nine candles light in turn as its global win ratio passes each
// ninth, the one it lies within by the part passed; every third lit candle
// also lights the light map.
TEST_F(MapDrawTest, BossCandlesLightByTheBossWinRatio) {
  Stats::Init();
  Stats::AddBoss("boss knight");
  Stats::Finalize();
  const int candles = Add(Layer::O_MID, WorldAt(Layer::O_MID, Vector2(960, 700)), CELL_CANDLES);
  struct Case {
    const char* text;
    int64_t wins, losses;
    int lit;               // candles with glows
    float lastBrightness;  // of the last lit one
  } cases[] = {
      {"boss knight", 3, 1, 7, 0.75f},  // 6.75 of 9
      {"boss knight", 1, 0, 9, 1},     {"boss knight", 1, 17, 1, 0.5f},
      {"boss knight", 0, 0, 0, 0},     {"boss nobody", 5, 0, 0, 0},  // not registered: dark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wins) + "/" + std::to_string(c.losses) + " " + c.text);
    SteamStat& knight = Stats::State().stats.find("boss knight")->second;
    knight.wins = c.wins;
    knight.losses = c.losses;
    map_->layer[Layer::O_MID].seg[static_cast<size_t>(candles)].strFlag = c.text;
    for (GlowList& l : MapMgr::State().glow.list) l.totalGlows = 0;
    InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, &MapMgr::State().glow, nullptr, 1, nullptr); });
    const GlowList& normal = MapMgr::State().glow.list[GlowMgr::GLOW_NORMAL];
    // Three glows a candle: white, red, and a wide faint red.
    ASSERT_EQ(normal.totalGlows, 3 * c.lit);
    EXPECT_EQ(MapMgr::State().glow.list[GlowMgr::GLOW_LIGHTMAP].totalGlows, (c.lit + 2) / 3);
    if (c.lit > 0) {
      EXPECT_NEAR(normal.glow[static_cast<size_t>(3 * c.lit - 3)].r, c.lastBrightness, 1e-4f);
    }
  }
}

// ---------------------------------------------------------------- lights and emitters

TEST_F(MapDrawTest, AnOffScreenTorchAddsLightsButNoSmoke) {
  const int torch = Add(Layer::O_MID, WorldAt(Layer::O_MID, Vector2(-50, 540)), CELL_TORCH);
  InBatch([&] { map_->Draw(Layer::O_MID, Layer::O_MID + 1, &MapMgr::State().glow, nullptr, 1, nullptr); });
  EXPECT_EQ(map_->segsDrawn, 0);
  EXPECT_EQ(MapMgr::State().glow.list[GlowMgr::GLOW_LIGHTMAP].totalGlows, 1);
  EXPECT_EQ(MapMgr::State().glow.list[GlowMgr::GLOW_NORMAL].totalGlows, 1);
  EXPECT_EQ(MapMgr::State().glow.list[GlowMgr::GLOW_NORMAL].glow[0].type, Glow::TYPE_WARM);

  // The emitters run when the clock crosses a thirtieth of a second.
  map_->delta = 0.01f;
  map_->Update(0.01f);
  EXPECT_EQ(map_->segEmissions, 0);
  map_->Update(0.02f);
  EXPECT_EQ(map_->segEmissions, 0);  // off screen: no smoke
  map_->layer[Layer::O_MID].seg[static_cast<size_t>(torch)].loc = SCROLL;
  map_->Update(0.04f);
  EXPECT_EQ(map_->segEmissions, 1);
  // Indoors the emitters look at the indoor mid layer instead.
  PlayerMgr::State().player[0]->camMgr.indoors = 1;
  map_->Update(0.04f);
  EXPECT_EQ(map_->segEmissions, 1);
}

TEST_F(MapDrawTest, CoopEmitterPassLooksThroughEachCameraAndRestoresTheProjection) {
  Add(Layer::O_MID, Vector2(12000, 800), CELL_TORCH);  // chunk 3: seen only by the co-op camera
  PlayerMgr::State().player[1]->camMgr.scroll = Vector2(12000, 800);
  PlayerMgr::State().player[1]->camMgr.zoom = -10;
  PlayerMgr::State().player[0]->camMgr.scroll = SCROLL;
  PlayerMgr::State().player[0]->camMgr.zoom = -10;
  map_->delta = 0.01f;
  map_->Update(0.04f);
  EXPECT_EQ(map_->segEmissions, 0);
  GameState::Program().coopPlayerIdx = 1;
  map_->Update(0.04f);
  GameState::Program().coopPlayerIdx = -1;
  EXPECT_EQ(map_->segEmissions, 1);
  EXPECT_EQ(ScrollManager::State().scroll, SCROLL);
}

// ---------------------------------------------------------------- background

TEST(MapBackPlate, PlateColourAndTransition) {
  OwnWorld world;  // the players and the lightning clock live in it
  PlayerMgr::Init();
  CamMgr& cam = PlayerMgr::State().player[0]->camMgr;
  struct Case {
    const char* name;
    int cur, prev;
    float progress, lightning;
    int plate;
    float grey;
    int prevPlate;
    float prevAlpha;
  } cases[] = {
      {"outside", 0, 0, 1, 5, 0, 0.8f, -1, 0},
      {"starry", 26, 26, 1, 5, 2, 1, -1, 0},
      {"into a cave halfway", 8, 0, 0.5f, 5, 0, 0.4f, -1, 0},
      {"out of the starry sky", 0, 26, 0.25f, 5, 0, 0.8f + (0.2f * 0.75f), 2, 0.75f},
      {"rescued", 25, 25, 1, 5, 1, 0.8f, -1, 0},
      {"storm flash", 12, 12, 1, 0.2f, 0, 1.5f, -1, 0},
      {"flash only on stormy areas", 11, 11, 1, 0.2f, 0, 0.8f, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam.curLayer = c.cur;
    cam.prevLayer = c.prev;
    cam.layerTransitionFrame = c.progress;
    MapMgr::State().lightningFrame = c.lightning;
    const MapMgr::BackPlate bp = MapMgr::GetBackPlate(PlayerMgr::State().player[0], 1);
    EXPECT_EQ(bp.plate, c.plate);
    EXPECT_NEAR(bp.r, c.grey, 1e-5);
    EXPECT_NEAR(bp.b, c.grey, 1e-5);
    EXPECT_EQ(bp.prevPlate, c.prevPlate);
    EXPECT_NEAR(bp.pAlpha, c.prevAlpha, 1e-5);
  }
  const MapMgr::BackPlate none = MapMgr::GetBackPlate(nullptr, 0.5f);
  EXPECT_EQ(none.plate, 0);
  EXPECT_NEAR(none.g, 0.45f, 1e-6);
}

// ---------------------------------------------------------------- steady frame

TEST_F(MapDrawTest, ASteadyFrameAllocatesNothing) {
  Effect grading(headless_->Device(), "fx/bloomtintgrain", EFFECT_SOURCE);
  for (int l = 0; l < Layer::LAYER_ENTITIES; ++l)
    for (int i = 0; i < 40; ++i) {
      const Vector2 at = WorldAt(l, Vector2(static_cast<float>(i * 50), static_cast<float>(100 + (i % 9) * 100)));
      Add(l, at, i % CELL_COUNT);
    }
  Player* p = PlayerMgr::State().player[0];
  auto frame = [&] {
    map_->Update(1.0f / 30);
    SpriteTools::BeginPMAlpha();
    MapMgr::DrawBack(&grading, 1, p);
    MapMgr::DrawIndoorBack(&grading, 0, p);
    for (int l : {Layer::O_BACK_1, Layer::O_MID, Layer::I_BACK_1, Layer::I_MID})
      MapMgr::DrawBloodBack(l, 1, &grading, p);
    SpriteTools::End();
    MapMgr::DrawBackAdditives(0.5f);
    MapMgr::DrawForeAdditives(0.5f);
    SpriteTools::BeginPMAlpha();
    MapMgr::DrawFore(&grading, 1, p);
    MapMgr::DrawIndoorFore(&grading, 0, p);
    SpriteTools::End();
    MapMgr::DrawLight();
    MapMgr::State().glow.list[GlowMgr::GLOW_LIGHTMAP].totalGlows = 0;
  };
  frame();
  frame();
  const long long drawnBefore = map_->segsDrawn;
  AllocScope scope;
  frame();
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_GT(map_->segsDrawn, drawnBefore);
}
