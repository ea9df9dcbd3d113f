// Lights and colour grading: the glow lists' culling and limits, the
// portal glow's border points, the blend between area presets, what the
// grading writes for the scene and the bloom, the per-layer lightning and
// the preset editor's output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/BloomParams.h"
#include "base/FileMgr.h"
#include "base/GameState.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PortalGlowMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "platform/Backend.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace fs = std::filesystem;

namespace {

// Absolute tolerance for float comparisons; results that must be exact, such as counts and values
// clamped to zero, use EXPECT_EQ instead.
constexpr float kEps = 1e-4f;

// Each case adds one glow to a fresh list, so totalGlows tells kept from dropped. The expected
// sizes put the margin at 200 px and shrink by distance past it over 640, on both axes. At x =
// -500 that is 300 px past, so 10 becomes 5.3125; past two sides the factors multiply, 0.6875 *
// 0.6875, leaving about 4.73.
TEST(Glows, OffScreenGlowsShrinkOrDropAndAFullListIgnoresTheRest) {
  ScrollManager::State().screenSize = Vector2(1280, 720);
  struct Case {
    const char* what;
    Vector2 loc;
    float size;
    float kept;  // < 0: dropped
  } cases[] = {
      {"on screen", {640, 360}, 10, 10},
      {"500 px left: 300 px past the margin", {-500, 360}, 10, 10 * (1 - 300.0f / 640)},
      {"700 px left: its box ends left of the screen", {-700, 360}, 10, -1},
      {"past two sides", {-400, -400}, 10, 10 * (1 - 200.0f / 640) * (1 - 200.0f / 640)},
      {"below, within the margin", {640, 780}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlowList l;
    l.AddGlow(c.loc, 1, 1, 1, c.size, Glow::TYPE_NORMAL);
    if (c.kept < 0) {
      EXPECT_EQ(l.totalGlows, 0);
    } else {
      ASSERT_EQ(l.totalGlows, 1);
      EXPECT_NEAR(l.glow[0].size, c.kept, kEps);
    }
  }
  GlowMgr g;
  // Sizes grow with i, so a slot's size tells which add filled it: slot 127 must hold 128. The add
  // beyond MAX_GLOWS has to be ignored, neither raising the count nor replacing an earlier glow.
  for (int i = 0; i < GlowList::MAX_GLOWS + 1; ++i)
    g.Add(GlowMgr::GLOW_LIGHTMAP, Vector2(100, 100), 1, 1, 1, 1 + static_cast<float>(i));
  EXPECT_EQ(g.list[GlowMgr::GLOW_LIGHTMAP].totalGlows, GlowList::MAX_GLOWS);
  EXPECT_EQ(g.list[GlowMgr::GLOW_LIGHTMAP].glow[127].size, 128);
  g.Add(GlowMgr::GLOW_NORMAL, Vector2(100, 100), 1, 1, 1, 1);
  // The lightmap list is full and the normal list has one glow here, so the zero sum shows that
  // both are emptied.
  g.ClearAll();
  EXPECT_EQ(g.list[0].totalGlows + g.list[1].totalGlows, 0);
}

TEST(Glows, TheCloudStainDriftsAndWrapsAndTheLanternFades) {
  GlowMgr g;
  // One two-second step drifts the first offset by 6 and 4 units per second. The second moves up 7
  // per second, so its Y passes below 0 and comes back in at 498.
  g.Update(2);
  EXPECT_NEAR(g.addVec[0].X, 12, kEps);
  EXPECT_NEAR(g.addVec[0].Y, 8, kEps);
  EXPECT_NEAR(g.addVec[1].Y, 512 - 14, kEps);  // wrapped into 0..512
  // Carried for half a second (five frames): the light rises, then fades.
  g.greenLanternFrame = 0.45f;
  // Alpha moves by 1 per second. After four steps 0.05 of the carried time is left, so the fifth
  // step still rises and alpha reaches 0.5; later steps fall.
  for (int i = 0; i < 5; ++i) g.Update(0.1f);
  EXPECT_NEAR(g.greenLanternAlpha, 0.5f, kEps);
  for (int i = 0; i < 3; ++i) g.Update(0.1f);
  EXPECT_NEAR(g.greenLanternAlpha, 0.2f, kEps);
  // Three more steps of 0.1 would take 0.2 to -0.1, so this checks that the fade stops at exactly
  // 0.
  for (int i = 0; i < 3; ++i) g.Update(0.1f);
  EXPECT_EQ(g.greenLanternAlpha, 0);
}

// A small grid for the portal points: columns 0..9 outdoors (area 0),
// 10..19 in the keep (area 3), everything open.
class PortalTest : public ::testing::Test {
 protected:
  OwnWorld ownWorld_;

  // PlayerMgr::Init has to run before p_ is taken from its state, and the grid must be allocated
  // before its cells are written. Cells are 64 by 32 units, so the camera stands at column 10, row
  // 20, right on the border.
  void SetUp() override {
    PlayerMgr::Init();
    map_.AllocGrid(20, 40);
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 40; ++y) map_.GetCell(x, y).layer = x < 10 ? 0 : 3;
    p_ = PlayerMgr::State().player[0];
    p_->active = true;
    p_->camMgr.scroll = Vector2(10 * 64, 20 * 32);
  }
  Map map_;
  Player* p_ = nullptr;
};

TEST_F(PortalTest, BorderPointsSitOnTheIndoorEdgeInsideTheGridAndNoneDuringABossFight) {
  PortalGlowMgr portal;
  portal.Update(p_, map_);
  // Rows 5..34 around the camera (row 20: 15 up, 14 down).
  ASSERT_EQ(portal.totalVecs, 30);
  // Points are listed from the top row down, and each lies on the left edge of the first indoor
  // column.
  EXPECT_EQ(portal.glowVec[0], Vector2(10 * 64, 5 * 32));
  EXPECT_EQ(portal.vecDir[0], 1);  // the outdoor side is on the left
  // A wall on the edge closes it there.
  map_.GetCell(9, 5).col = Map::COL_FULL;
  // The count falls from 30 to 29 because each update rebuilds the list instead of adding to it; a
  // full cell on the outdoor side is enough to remove that row's point.
  portal.Update(p_, map_);
  EXPECT_EQ(portal.totalVecs, 29);
  // Flipped sides, near the grid's right end: the last two columns never
  // give points.
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 40; ++y) map_.GetCell(x, y).layer = x < 19 ? 3 : 0;
  // The border is now between columns 18 and 19, within reach of the camera but inside the
  // excluded end of the grid.
  p_->camMgr.scroll = Vector2(17 * 64, 20 * 32);
  portal.Update(p_, map_);
  EXPECT_EQ(portal.totalVecs, 0);
  // Moving the border to columns 16 and 17 brings the points back, now with the outdoor side on
  // the right and so direction -1.
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 40; ++y) map_.GetCell(x, y).layer = x < 17 ? 3 : 0;
  portal.Update(p_, map_);
  ASSERT_GT(portal.totalVecs, 0);
  EXPECT_EQ(portal.vecDir[0], -1);
  // The main player's camera remembers an arena: no points.
  p_->camMgr.latestArenaIdx = 0;
  // Index 0 already counts as an arena. The points found by the previous update must go too, not
  // just stop growing.
  portal.Update(p_, map_);
  EXPECT_EQ(portal.totalVecs, 0);
}

TEST_F(PortalTest, MotesAreDueTenTimesASecond) {
  PortalGlowMgr portal;
  int due = 0;
  // 600 steps of 1/60 s make ten seconds, hence about 100 motes. Lowering canGlow after each step
  // keeps one raise from being counted twice, and the tolerance of 1 absorbs rounding in the
  // summed time.
  for (int i = 0; i < 600; ++i) {
    portal.Update(1.0f / 60);
    due += portal.canGlow ? 1 : 0;
    portal.canGlow = false;
  }
  EXPECT_NEAR(due, 100, 1);
}

// The grading's writes, read back from a headless effect.
class GradingTest : public ::testing::Test {
 protected:
  OwnContent content_;
  OwnProgram program_;
  OwnWorld ownWorld_;

  // The device must exist before the effect built on it. The frame counters are set so that no
  // new-game fade or lightning flash is mixed into the grades; a test that wants one sets it
  // itself.
  void SetUp() override {
    headless_.emplace(HeadlessDeviceOptions{.spriteTools = false});
    effect_ =
        std::make_unique<Effect>(headless_->Device(), "fx/main",
                                 "#pragma stage vertex\nvoid main() {}\n#pragma stage fragment\nvoid main() {}\n");
    MapMgr::Init(nullptr);
    PlayerMgr::Init();
    p_ = PlayerMgr::State().player[0];
    GameState::State().flashingEndFrame = GameState::State().newGameFrame = 0;
    MapMgr::State().lightningFrame = 5;
  }
  // The effect goes first because it was created on the headless device.
  void TearDown() override {
    effect_.reset();
    headless_.reset();
  }
  float Param(const char* n) { return effect_->Parameters[n].GetValueSingle(); }
  // Grades for area `layer` coming from area `pLayer`; prog runs from 0, all previous, to 1, all
  // current.
  void Grade(int layer, int pLayer, float prog) {
    LayerTintCatalog::PrepareMainEffect(effect_.get(), layer, pLayer, prog, p_);
  }

  std::optional<HeadlessDeviceScope> headless_;
  std::unique_ptr<Effect> effect_;
  Player* p_ = nullptr;
};

TEST_F(GradingTest, HalfwayIntoTheDarkCaveTheLightMapIsAQuarterAndTheBloomLightFactorAHalf) {
  EXPECT_NEAR(LayerTintCatalog::GetLightMap(8, 0, 0.5f), 0.25f, kEps);
  Grade(8, 0, 0.5f);
  EXPECT_NEAR(MapMgr::State().glow.alpha, 0.25f, kEps);
  // These are two separate factors with the same name: the bloom's is 0.5 here, while the glow's
  // blends 1 and 0.35 to 0.675.
  EXPECT_NEAR(BloomParams::State().lightFac, 0.5f, kEps);
  EXPECT_NEAR(MapMgr::State().glow.lightFac, (1 + 0.35f) / 2, kEps);
  // Outside, halfway: brightness is three quarters of the blend.
  Grade(0, 8, 0.5f);
  EXPECT_NEAR(Param("brite"), (1 + 1.3f) / 2 * 0.75f, kEps);
  EXPECT_NEAR(Param("kcube"), 0.03f, kEps);
  // No valid area: nothing is written.
  effect_->Parameters["brite"].SetValue(-7.0f);
  // The -7 planted in "brite" survives only if the grading returns without writing that parameter.
  Grade(-1, 0, 1);
  EXPECT_EQ(Param("brite"), -7.0f);
  EXPECT_EQ(LayerTintCatalog::GetLightMap(0, -1, 1), 0);
  EXPECT_EQ(LayerTintCatalog::GetBloodLook(-1, -1, 1).bloodAlpha, 1);
}

TEST_F(GradingTest, RespawnFastTravelAndLevelUpModifiersStopAtTheirBounds) {
  // Outside: gamma 0.1, sat 0.4, bloom base 1, threshold 0.2.
  p_->respawnFrame = 5;  // far past every bound
  Grade(0, 0, 1);
  EXPECT_NEAR(BloomParams::State().bloomBase, 0.2f, kEps);
  EXPECT_NEAR(BloomParams::State().bloomThreshhold, 0.2f, kEps);
  EXPECT_NEAR(Param("gamma"), -0.1f, kEps);
  EXPECT_NEAR(BloomParams::State().baseSat, 0.3f, kEps);
  // Modifiers act on the same bloom values, so each one is switched off before the next is
  // measured.
  p_->respawnFrame = 0;
  struct Travel {
    float f, base;
  } travel[] = {{1, 1}, {1.5f, 0.5f}, {2, 0.2f}, {2.5f, 0.5f}, {3, 1}};
  // The base follows the distance from frame 2, with a floor of 0.2: 1.5 and 2.5 both give 0.5,
  // and frame 2 gives 0.2 rather than 0.
  for (const Travel& t : travel) {
    p_->fastTravelFrame = t.f;
    Grade(0, 0, 1);
    EXPECT_NEAR(BloomParams::State().bloomBase, t.base, kEps) << t.f;
  }
  p_->fastTravelFrame = 0;
  struct Up {
    float u, w;
  } up[] = {{4, 0}, {3, 0.25f}, {2.1f, 1.9f / 4}, {2.0f, 2.0f / 1.5f}, {1.5f, 1}, {0, 0}};
  // The boost has two ramps: (4 - u) / 4 above 2 and u / 1.5 from 2 down. It jumps at 2, from
  // about 0.5 to 1.33, and 2.0 itself belongs to the lower ramp.
  for (const Up& u : up) EXPECT_NEAR(LayerTintCatalog::LevelUpBoost(u.u), u.w, kEps) << u.u;
  p_->levelupFrame = 3;
  // The boost of 0.25 at frame 3 is added to the preset's bloom intensity of 1.2.
  Grade(0, 0, 1);
  EXPECT_NEAR(BloomParams::State().bloomIntensity, 1.2f + 0.25f, kEps);
  // The new-game fade lifts gamma and takes the saturation.
  p_->levelupFrame = 0;
  GameState::State().newGameFrame = 1;
  Grade(0, 0, 1);
  EXPECT_NEAR(Param("gamma"), 0.1f + 1.2f, kEps);
  EXPECT_NEAR(BloomParams::State().baseSat, 0, kEps);
}

TEST_F(GradingTest, LightningBrightensTheLayersBeforeAStrikeAndLeavesThemAloneBetween) {
  // Returns the red tint and saturation written for layer l. Both areas are the same and the blend
  // is complete, so no other preset takes part.
  auto r = [&](int l) {
    LayerTintCatalog::SetBloomTint(effect_.get(), p_, l, Map::LAYER_SHIP_OUT, Map::LAYER_SHIP_OUT, 1, 1);
    return std::pair{Param("r"), Param("sat")};
  };
  MapMgr::State().lightningFrame = 5;  // between strikes: no flash
  const auto calm0 = r(0), calm4 = r(4), calm7 = r(7);
  const LayerTintLayer& l7 = LayerTintCatalog::State().layerTintData[Map::LAYER_SHIP_OUT].layerTintLayer[7];
  EXPECT_NEAR(calm7.second, l7.sat, kEps);  // the layer keeps its saturation
  MapMgr::State().lightningFrame = 0.2f;  // the full flash L = 1
  // Comparing with the calm values cancels the preset's own tint, leaving the flash's share: 0.25
  // on layer 0, 0.05 on layer 4 and 0.5 on layer 7, which also loses half its saturation.
  EXPECT_NEAR(r(0).first - calm0.first, 0.25f, kEps);
  EXPECT_NEAR(r(4).first - calm4.first, 0.05f, kEps);
  EXPECT_NEAR(r(7).first - calm7.first, 0.5f, kEps);
  EXPECT_NEAR(r(7).second, l7.sat * 0.5f, kEps);
}

TEST(Presets, EveryPresetGradesOnlyItsOwnSideAndDrawsTheEdgeFrame) {
  for (const LayerTintData& d : LayerTintCatalog::InitData()) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(d.pA, 0);  // so the parchment edge frame is drawn
    // Layers 0 to 10 are the outdoor side and 11 to 18 the indoor side. An indoor preset must
    // leave the first range at zero, an outdoor one the second.
    const int first = d.indoors ? 0 : 11, last = d.indoors ? 10 : 18;
    for (int l = first; l <= last; ++l) {
      const LayerTintLayer& t = d.layerTintLayer[static_cast<size_t>(l)];
      EXPECT_EQ(t.r + t.g + t.b + t.tint, 0) << "layer " << l;
    }
  }
  const auto data = LayerTintCatalog::InitData();
  // Areas select presets by index, so reordering the table would change their look. The 0.5 at
  // index 8 is also what gives the quarter light map in the halfway test.
  EXPECT_EQ(data[0].name, "Outside");
  EXPECT_EQ(data[8].lightMap, 0.5f);
  EXPECT_EQ(data[26].burnR, -2);
}

TEST(Presets, TheEditorWritesTheTableIntoItsDeveloperFolderAndReportsAFailure) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vi_grading_" + std::to_string(getpid()));
  fs::remove_all(dir);
  // The output path is shared state, so it is saved here and put back at the end for later tests.
  const std::string before = LayerTintCatalog::State().editorOutputPath;
  LayerTintCatalog::State().editorOutputPath = (dir / "dev" / "LayerTintData.cpp").string();
  // The "dev" folder does not exist yet, so success also means that the editor creates missing
  // folders.
  ASSERT_TRUE(LayerTintCatalog::EndWorkingLayerTint());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(FileMgr::ReadFile(LayerTintCatalog::State().editorOutputPath, bytes));
  const std::string text(bytes.begin(), bytes.end());
  // The output has to be C++ source again, so floats are expected with a decimal point and an f
  // suffix, as in 0.0f.
  EXPECT_NE(text.find("layerTintData[0] = LayerTintData(\"Outside\","), std::string::npos);
  EXPECT_NE(text.find("      0.1f,  // gamma\n"), std::string::npos);
  EXPECT_NE(text.find("      true,  // indoors\n"), std::string::npos);
  EXPECT_NE(text.find("LayerTintLayer(0.8f, 0.8f, 0.8f, 0.0f, 0.8f),"), std::string::npos);
  // A folder that cannot be made.
  LayerTintCatalog::State().editorOutputPath = (dir / "dev" / "LayerTintData.cpp" / "x" / "y").string();
  // The path runs through LayerTintData.cpp, which is now a regular file, so no folder can be
  // created beneath it.
  EXPECT_FALSE(LayerTintCatalog::EndWorkingLayerTint());
  LayerTintCatalog::State().editorOutputPath = before;
  fs::remove_all(dir);
}

}  // namespace
