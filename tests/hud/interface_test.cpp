// The interface atlas: its cells, the nine-slice panels and their
// backgrounds, bars and status bars, crosses, arrows, item images, status
// icon rows and the count picker's arrows, checked on the sprites the
// headless backend records.
#include <cmath>
#include <vector>

#include "base/Loaded.h"
#include "content/LootCatalog.h"
#include "content/LootDef.h"
#include "hud/Text.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/MathHelper.h"
#include "player/PlayerMgr.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

using IR = InterfaceRender;

// Tolerance in pixels (or radians where noted), since positions and sizes come back as floats.
constexpr float kEps = 1e-3f;

// Compares the sprite's bounding box, so a mirrored or turned sprite passes as well. Tests that
// care about direction also check Angle() or MirroredX().
void ExpectRect(const Quad& q, float x, float y, float w, float h) {
  EXPECT_NEAR(q.Left(), x, kEps);
  EXPECT_NEAR(q.Top(), y, kEps);
  EXPECT_NEAR(q.Right() - q.Left(), w, kEps);
  EXPECT_NEAR(q.Bottom() - q.Top(), h, kEps);
}

TEST(InterfaceCells, AtlasAndItemCellsTable) {
  // Icons sit 13 to a row from x 192, so 12 is at 192 + 12 x 64 = 960 and 13 wraps to y 64. Status
  // cells run seven to a row from x 960. Items are 128 px, 16 to a row and 512 to a page: 515 is
  // the fourth cell of the second page, at 2048 + 3 x 128 = 2432.
  struct Case {
    const char* what;
    Rectangle got, want;
  } cases[] = {
      {"icon 0", IR::GetIconRect(0), {192, 0, 64, 64}},
      {"icon 12 ends the row", IR::GetIconRect(12), {960, 0, 64, 64}},
      {"icon 13 starts the next", IR::GetIconRect(13), {192, 64, 64, 64}},
      {"creed icon", IR::GetIconRect(IR::ICON_CREED), {960, 192, 64, 64}},
      {"two-handed icon", IR::GetIconRect(IR::ICON_TWO_HANDED), {960, 320, 64, 64}},
      {"creed mark 3", IR::GetCreedRect(3), {1472, 0, 64, 64}},
      {"status 6 ends the row", IR::GetStatusRect(6), {1344, 512, 64, 64}},
      {"status 7", IR::GetStatusRect(IR::STAT_GOLD_UP), {960, 576, 64, 64}},
      {"panel style 2", IR::GetPanelBlock(2), {0, 256, 128, 128}},
      {"panel style 4 lies apart", IR::GetPanelBlock(4), {0, 1536, 128, 128}},
      {"item 16", IR::GetItemRect(16), {0, 128, 128, 128}},
      {"item 515 on the second page", IR::GetItemRect(515), {2432, 0, 128, 128}},
      {"item 1023 ends the second page", IR::GetItemRect(1023), {2048 + 15 * 128, 31 * 128, 128, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(InterfaceCells, MerchantPortraits) {
  // Indexed by merchant number, 0 to 9. The value 212 returns for 0, 2 and 9, and the check after
  // the loop expects it for a negative number too.
  const int want[] = {212, 213, 212, 215, 214, 433, 432, 434, 441, 212};
  for (int m = 0; m <= 9; ++m) EXPECT_EQ(IR::GetMerchantImgIdx(m), want[m]) << "merchant " << m;
  EXPECT_EQ(IR::GetMerchantImgIdx(-3), 212);
}

TEST(InterfaceCells, FlipMirrorsAboutTheScreenWidth) {
  // The screen size is shared state and this test has no fixture to reset it, so it is put back at
  // the end.
  ScrollManager::State().screenSize = Vector2(1280, 720);
  // A rectangle is placed by its left edge, so its width counts too: 1280 - 100 - 200 = 980. A
  // point has none and lands on 1280 - 100 = 1180.
  EXPECT_EQ(IR::GetFlipAdjustedRect(Rectangle(100, 50, 200, 10), true), Rectangle(980, 50, 200, 10));
  EXPECT_EQ(IR::GetFlipAdjustedRect(Rectangle(100, 50, 200, 10), false), Rectangle(100, 50, 200, 10));
  EXPECT_EQ(IR::GetFlipAdjustedVec(Vector2(100, 50), true), Vector2(1180, 50));
  ScrollManager::State().screenSize = Vector2(1920, 1080);
}

// --- panels ------------------------------------------------------------------

TEST_F(HudTest, PanelNineSliceGeometry) {
  // (100, 200, 300, 150) shrinks by 6 to (106, 206, 288, 138).
  const auto q = Drawn([] { IR::DrawRect(Rectangle(100, 200, 300, 150), 0.5f, 1, 1.0f); });
  ASSERT_EQ(q.size(), 9u);  // style 1 has no background
  // Listed in drawing order, which the loop compares by index: four corners, four edges, centre.
  // The 32 px corners are drawn at 16 px outside the shrunk rectangle, so the left one starts at
  // 106 - 16 = 90 and the right one at 106 + 288 = 394. Other panel tests rely on this order when
  // they read entries 4 and 8.
  struct Cell {
    const char* what;
    Rectangle src;
    float x, y, w, h;
  } want[] = {
      {"top left", {0, 128, 32, 32}, 90, 190, 16, 16},
      {"top right", {96, 128, 32, 32}, 394, 190, 16, 16},
      {"bottom left", {0, 224, 32, 32}, 90, 344, 16, 16},
      {"bottom right", {96, 224, 32, 32}, 394, 344, 16, 16},
      {"top", {32, 128, 64, 32}, 106, 190, 288, 16},
      {"bottom", {32, 224, 64, 32}, 106, 344, 288, 16},
      {"left", {0, 160, 32, 64}, 90, 206, 16, 138},
      {"right", {96, 160, 32, 64}, 394, 206, 16, 138},
      {"centre", {32, 160, 64, 64}, 106, 206, 288, 138},
  };
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].what);
    EXPECT_EQ(q[i].texture, atlas_.get());
    EXPECT_EQ(q[i].Source(), want[i].src);
    ExpectRect(q[i], want[i].x, want[i].y, want[i].w, want[i].h);
    EXPECT_EQ(q[i].color, Color(1.0f, 0.9f, 0.8f, 0.5f));  // the frame colour at brightness 1
  }
}

TEST_F(HudTest, PanelFrameColourFollowsBrightness) {
  const auto q = Drawn([] { IR::DrawRect(Rectangle(0, 0, 100, 100), 1.0f, 4, 0.5f); });
  ASSERT_EQ(q.size(), 9u);
  // Half brightness halves the frame colour (1, 0.9, 0.8) but leaves the alpha at 1.
  EXPECT_EQ(q[0].color, Color(0.5f, 0.45f, 0.4f, 1.0f));
  EXPECT_EQ(q[0].Source(), Rectangle(0, 1536, 32, 32));  // style 4's own block
}

TEST_F(HudTest, PanelBackgroundByStyle) {
  // The size is chosen so that the source width hits its limit while the height does not. For
  // style 0 the limits are 256 - 16 = 240 and 200 - 16 = 184, so a 304 x 154 target samples 240 x
  // 154. For the page styles 288 is cut to 256 and 138 stays.
  AddParchment(256, 200);
  struct Case {
    int style;
    bool background;
    Rectangle dest, src;
    Color color;
  } cases[] = {
      // Dark parchment 8 px beyond the shrunk (106, 206, 288, 138); the
      // source stops 16 px short of the texture's size.
      {0, true, {98, 198, 304, 154}, {0, 0, 240, 154}, Color(0.25f, 0.2f, 0.15f, 0.5f)},
      {1, false, {}, {}, {}},
      // Pages: exactly the shrunk rectangle, the source clamped to the
      // texture.
      {2, true, {106, 206, 288, 138}, {0, 0, 256, 138}, Color(1.0f, 1.0f, 1.0f, 0.5f)},
      {3, true, {106, 206, 288, 138}, {0, 0, 256, 138}, Color(1.0f, 1.0f, 1.0f, 0.5f)},
      {4, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style);
    const auto q = Drawn([&] { IR::DrawRect(Rectangle(100, 200, 300, 150), 0.5f, c.style); });
    // A background adds one sprite ahead of the nine frame pieces, which is why it is read from
    // entry 0 below.
    ASSERT_EQ(q.size(), c.background ? 10u : 9u);
    if (!c.background) {
      for (const Quad& s : q) EXPECT_EQ(s.texture, atlas_.get());
      continue;
    }
    EXPECT_EQ(q[0].texture, parch_.get());
    ExpectRect(q[0], static_cast<float>(c.dest.X), static_cast<float>(c.dest.Y), static_cast<float>(c.dest.Width),
               static_cast<float>(c.dest.Height));
    EXPECT_EQ(q[0].Source(), c.src);
    EXPECT_EQ(q[0].color, c.color);
  }
}

TEST_F(HudTest, PanelWithoutParchmentDrawsOnlyTheFrame) {
  // The parchment belongs to the colour grading; until it is loaded the
  // panels still draw their frames.
  const auto q = Drawn([] { IR::DrawRect(Rectangle(100, 200, 300, 150), 0.5f); });
  // SetUp clears the parchment pointer and this test never calls AddParchment, so the count stays
  // at the nine frame pieces.
  ASSERT_EQ(q.size(), 9u);
  for (const Quad& s : q) EXPECT_EQ(s.texture, atlas_.get());
}

TEST_F(HudTest, PanelSmallerThanItsInsetKeepsAnEmptyMiddle) {
  const auto q = Drawn([] { IR::DrawRect(Rectangle(50, 60, 4, 20), 1.0f, 1); });
  ASSERT_EQ(q.size(), 9u);
  // Inset 4 (the width): the middle is empty, never turned inside out.
  const Quad& centre = q[8];
  // The inset is limited to 4 here, so the middle starts at 50 + 4 = 54. Its width would be 4 - 2
  // x 4 = -4 and is held at 0.
  EXPECT_NEAR(centre.Left(), 54, kEps);
  EXPECT_NEAR(centre.Right() - centre.Left(), 0, kEps);
  for (const Quad& s : q) EXPECT_LE(s.Left(), s.Right());
}

TEST_F(HudTest, HalfScalePanelCoversTheShrunkRectangle) {
  // The overload with float position and size keeps fractions: 100 - 2 x 6.4 = 87.2 and 50 - 2 x
  // 6.4 = 37.2. The corner starts at 16.4 - 16 = 0.4.
  const auto q = Drawn([] { IR::DrawRect(Vector2(10, 20), Vector2(100, 50), 0.8f, 1); });
  ASSERT_EQ(q.size(), 9u);
  // Inset 6.4: the middle is (16.4, 26.4) by (87.2, 37.2).
  ExpectRect(q[0], 0.4f, 10.4f, 16, 16);      // corner at half scale
  ExpectRect(q[4], 16.4f, 10.4f, 87.2f, 16);  // top edge stretched to the width
  ExpectRect(q[6], 0.4f, 26.4f, 16, 37.2f);   // left edge stretched to the height
  ExpectRect(q[8], 16.4f, 26.4f, 87.2f, 37.2f);
  // This form draws in plain white, unlike the rectangle form with its warm frame colour.
  EXPECT_EQ(q[8].color, Color(1.0f, 1.0f, 1.0f, 0.8f));
}

// --- bars ---------------------------------------------------------------------

TEST_F(HudTest, BarPiecesAndNarrowBars) {
  // Bars narrower than 2 px are dropped whole. From 2 px on, all three pieces are drawn.
  struct Case {
    int width;
    size_t sprites;
  } cases[] = {{0, 0}, {1, 0}, {2, 3}, {50, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Both overloads must agree on where a bar disappears, so each width goes through the two of
    // them.
    EXPECT_EQ(Drawn([&] { IR::DrawBar(Rectangle(10, 20, c.width, 8), Color::White()); }).size(), c.sprites);
    EXPECT_EQ(Drawn([&] { IR::DrawBar(Vector2(10, 20), Vector2(static_cast<float>(c.width), 8), Color::White()); })
                  .size(),
              c.sprites);
  }
  // Starts 2 px left and is 2 px wider: 8..60, caps 4 px, all 8 high.
  const auto q = Drawn([] { IR::DrawBar(Rectangle(10, 20, 50, 8), Color(1.0f, 0.0f, 0.0f, 1.0f)); });
  // The drawn width is 50 + 2 = 52. Two caps of 4 px leave 44 for the middle, and the right end
  // stays at the asked 60.
  ASSERT_EQ(q.size(), 3u);
  ExpectRect(q[0], 8, 20, 4, 8);
  ExpectRect(q[1], 12, 20, 44, 8);
  ExpectRect(q[2], 56, 20, 4, 8);
  EXPECT_EQ(q[0].Source(), IR::BAR_LEFT_CELL);
  EXPECT_EQ(q[1].Source(), IR::BAR_MID_CELL);
  EXPECT_EQ(q[2].Source(), IR::BAR_RIGHT_CELL);
  // The location form scales the 32 px pieces to the height.
  const auto v = Drawn([] { IR::DrawBar(Vector2(10, 20), Vector2(50, 16), Color::White()); });
  ASSERT_EQ(v.size(), 3u);
  // At twice the height the caps are still 4 px wide, so the middle keeps its place and its width.
  ExpectRect(v[1], 12, 20, 44, 16);
}

// The drawn extents of a status bar's flat bars of one colour (a bar is
// its three pieces: cap, middle, cap).
struct Span {
  // The left value includes the 2 px that a bar is drawn ahead of its asked start.
  float left, right;
};
// Slides a window of three sprites over the list and matches the cap, middle, cap pattern. The
// colour is read from the left cap alone. Writing the bound as i + 2 keeps the unsigned index from
// wrapping on lists shorter than three.
std::vector<Span> Segments(const std::vector<Quad>& q, Color color) {
  std::vector<Span> out;
  for (size_t i = 0; i + 2 < q.size(); ++i)
    if (q[i].Source() == IR::BAR_LEFT_CELL && q[i + 1].Source() == IR::BAR_MID_CELL &&
        q[i + 2].Source() == IR::BAR_RIGHT_CELL && q[i].color == color)
      out.push_back({q[i].Left(), q[i + 2].Right()});
  return out;
}

TEST_F(HudTest, StatusBarPendingLossAndGain) {
  const Color value(0.2f, 0.4f, 0.6f, 0.5f);
  const Color gold(0.8f, 0.8f, 0.3f, 1.0f);
  // Point and goal are pixels along the bar, not fractions. With 30 and 50 the value ends at 130
  // and the gold part runs from 30 - 4 to 50 - 4, drawn 124 to 146. With 2 and 40 the start would
  // be -2 and is held at 0, drawn from 98. A gain from 30 to 50 is gold over 130 to 150, drawn
  // from 128.
  struct Case {
    const char* what;
    float point, goal;
    bool showIncreasing;
    float valueRight;
    bool hasGold;
    float goldLeft, goldRight;  // drawn extent (2 px left of the asked start)
  } cases[] = {
      {"pending loss 26..46", 30, 50, false, 130, true, 124, 146},
      {"loss clipped at the start", 2, 40, false, 102, true, 98, 136},
      {"gain shown", 50, 30, true, 150, true, 128, 150},
      {"gain hidden", 50, 30, false, 150, false, 0, 0},
      {"steady", 40, 40, true, 140, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto q = Drawn([&] {
      // The colour arguments equal `value` above, which lets Segments tell the value bar from the
      // gold one.
      IR::DrawStatusBar(Vector2(100, 300), Vector2(200, 10), c.point, c.goal, 0.2f, 0.4f, 0.6f, 0.5f, 1.0f,
                        c.showIncreasing);
    });
    const auto v = Segments(q, value);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0].left, 98, kEps);  // the value always starts at x (drawn 2 px left)
    EXPECT_NEAR(v[0].right, c.valueRight, kEps);
    const auto g = Segments(q, gold);
    // Asserted before g[0] is read. Rows without gold must yield no segment at all.
    ASSERT_EQ(g.size(), c.hasGold ? 1u : 0u);
    if (c.hasGold) {
      EXPECT_NEAR(g[0].left, c.goldLeft, kEps);
      EXPECT_NEAR(g[0].right, c.goldRight, kEps);
    }
  }
}

TEST_F(HudTest, StatusBarsFrameAndLeaveAnAlphaBatchOpen) {
  // Light bar: a style-1 half-scale frame 4 px outside at 0.9 alpha; tiny
  // bar 5 px outside at 0.25 alpha.
  const auto light = Drawn([] {
    IR::DrawStatusBar(Vector2(100, 300), Vector2(200, 10), 50, 50, 1, 1, 1, 1, 1.0f, false);
    // Checked inside the callback, because Drawn() ends the batch itself straight afterwards and
    // needs it open.
    EXPECT_TRUE(SpriteTools::State().sprite->InBegin());
  });
  ASSERT_GE(light.size(), 9u);
  EXPECT_EQ(light[0].color.A, Color(1.0f, 1.0f, 1.0f, 0.9f).A);
  // The frame starts at 100 - 4 = 96. The 6.4 inset and the 16 px corner outside it put the first
  // sprite at 86.4.
  EXPECT_NEAR(light[0].Left(), 100 - 4 + 6.4f - 16, kEps);
  const auto tiny = Drawn([] { IR::DrawTinyBar(Vector2(100, 300), Vector2(100, 5), 50, 50, 1, 1, 1, 1, 1.0f, false); });
  ASSERT_GE(tiny.size(), 9u);
  EXPECT_EQ(tiny[0].color.A, Color(1.0f, 1.0f, 1.0f, 0.25f).A);
  // The same sum from 95, as this frame reaches 5 px out: 85.4.
  EXPECT_NEAR(tiny[0].Left(), 100 - 5 + 6.4f - 16, kEps);
  // The framed bar ends in an additive batch with its two end arrows, then
  // reopens the alpha batch.
  ClearDraws();
  // The batch is opened and closed by hand here, so its state can be checked between the bar and
  // the End call.
  SpriteTools::BeginAlpha();
  IR::DrawStatusBar(100, 300, 200, 16, 50, 50, 1, 1, 1, 1, 1.0f, false, -1, false);
  EXPECT_TRUE(SpriteTools::State().sprite->InBegin());
  SpriteTools::End();
  std::vector<Quad> arrows;
  for (const Quad& s : Quads())
    if (s.Source() == IR::ARROW_CELL) arrows.push_back(s);
  ASSERT_EQ(arrows.size(), 2u);
  // The blend state is compared by address, which works because the additive state is one shared
  // object.
  for (const Quad& a : arrows) EXPECT_EQ(a.blend, &BlendState::Additive);
  // The arrows are centred on the two ends of the bar, 100 and 100 + 200.
  EXPECT_NEAR((arrows[0].Left() + arrows[0].Right()) / 2, 100, kEps);
  EXPECT_NEAR((arrows[1].Left() + arrows[1].Right()) / 2, 300, kEps);
  // The height of 16 gives a scale of 16 / 16 = 1, so the arrow is 64 x 0.7 = 44.8 px wide.
  EXPECT_NEAR(arrows[0].Right() - arrows[0].Left(), 64 * 0.7f * 1.0f, kEps);  // scale height / 16
}

TEST_F(HudTest, FramedStatusBarMirrorsWhenFlipped) {
  // A width of 1000 keeps the mirrored numbers easy to follow. The fixture's SetUp restores the
  // usual size for the next test.
  ScrollManager::State().screenSize = Vector2(1000, 600);
  const Color value(1.0f, 0.0f, 0.0f, 1.0f);
  // Point and goal are equal, so no gold part appears and the red value is the one bar to find.
  const auto q = Drawn([&] { IR::DrawStatusBar(100, 50, 200, 16, 60, 60, 1, 0, 0, 1, 1, false, -1, true); });
  const auto v = Segments(q, value);
  ASSERT_EQ(v.size(), 1u);
  // Unflipped the value spans 100..160: mirrored 840..900 (drawn from 838).
  EXPECT_NEAR(v[0].left, 838, kEps);
  // The mirrored right edge is the old left one: 1000 - 100 = 900. The left is 1000 - 160 = 840,
  // less the 2 px drawn ahead.
  EXPECT_NEAR(v[0].right, 900, kEps);
}

TEST_F(HudTest, FramedStatusBarReductDimsThePanel) {
  const auto q = Drawn([] { IR::DrawStatusBar(100, 50, 200, 16, 60, 60, 1, 1, 1, 1, 0.8f, false, 50, false); });
  // Two style-0 panels: the full width at 0.5 alpha, then width - reduct.
  ASSERT_GE(q.size(), 18u);
  // The full-width panel is dimmed to half of 0.8, while the shorter one on top is fully opaque.
  EXPECT_EQ(q[0].color.A, Color(1.0f, 1.0f, 1.0f, 0.4f).A);
  // Entry 4 of a panel is its top edge, as wide as the shrunk rectangle: 200 - 2 x 6 = 188. Entry
  // 13 is the same piece of the second panel, 200 - 50 - 12 = 138.
  EXPECT_NEAR(q[4].Right() - q[4].Left(), 200 - 12, kEps);
  EXPECT_EQ(q[9].color.A, 255);
  EXPECT_NEAR(q[13].Right() - q[13].Left(), 150 - 12, kEps);
}

// --- crosses, arrows, items ---------------------------------------------------------

TEST_F(HudTest, CrossesAreRedDiagonalLines) {
  const auto half = Drawn([] { IR::DrawX(Vector2(200, 100), 1.0f, IR::HALF_X, 0.5f); });
  // Half a cross is a single stroke, and the full one adds a second at the opposite angle.
  ASSERT_EQ(half.size(), 1u);
  EXPECT_EQ(half[0].color, Color(1.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_NEAR(half[0].Angle(), MathHelper::PiOver4, 1e-4f);
  // The length is taken along the top edge, since the bounding box of a diagonal line would not
  // give it.
  const Vector2 d = half[0].corner[1] - half[0].corner[0];
  EXPECT_NEAR(std::sqrt(d.X * d.X + d.Y * d.Y), 80, 1e-3f);  // 160 x scale
  const Vector2 mid = (half[0].corner[0] + half[0].corner[3]) / 2;
  EXPECT_NEAR(mid.X, 200, kEps);
  EXPECT_NEAR(mid.Y, 100, kEps);
  const auto full = Drawn([] { IR::DrawX(Vector2(200, 100), 1.0f, IR::FULL_X, 0.5f); });
  ASSERT_EQ(full.size(), 2u);
  EXPECT_NEAR(full[1].Angle(), -MathHelper::PiOver4, 1e-4f);
}

TEST_F(HudTest, ArrowKindsTurnAndMirror) {
  // All four kinds come from one cell that points right. Mirroring turns it left, and a quarter
  // turn (clockwise, as y grows downwards) makes right into down and left into up.
  struct Case {
    int kind;
    float angle;
    bool mirrored;
  } cases[] = {{IR::ARROW_LEFT, 0, true},
               {IR::ARROW_RIGHT, 0, false},
               {IR::ARROW_UP, MathHelper::PiOver2, true},
               {IR::ARROW_DOWN, MathHelper::PiOver2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto q = Drawn([&] { IR::DrawArrow(Vector2(50, 60), c.kind, 0.5f, 2); });
    ASSERT_EQ(q.size(), 1u);
    // Mirroring swaps texture coordinates and not corners, so the angle and the mirroring can be
    // checked apart.
    EXPECT_NEAR(q[0].Angle(), c.angle, 1e-4f);
    EXPECT_EQ(q[0].MirroredX(), c.mirrored);
    // 64 x 0.7 x 2 = 89.6 px. The turned kinds give the same width, because the drawn arrow is
    // square.
    EXPECT_NEAR(q[0].Right() - q[0].Left(), 64 * 0.7f * 2, kEps);
    EXPECT_NEAR((q[0].Left() + q[0].Right()) / 2, 50, kEps);
  }
}

TEST_F(HudTest, ItemImageOnTheSecondPage) {
  const auto q = Drawn([] { IR::DrawItem(Vector2(300, 200), 515, 0.5f, 0.8f, 0.5f); });
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].texture, items_.get());
  EXPECT_EQ(q[0].Source(), Rectangle(2432, 0, 128, 128));
  // Half of 128 is 64, so the centre (300, 200) puts the top left corner at (268, 168).
  ExpectRect(q[0], 268, 168, 64, 64);  // centred, scale 0.5
  // The last argument darkens red, green and blue, and the alpha of 0.8 is untouched by it.
  EXPECT_EQ(q[0].color, Color(0.5f, 0.5f, 0.5f, 0.8f));
}

TEST_F(HudTest, ItemWithoutAnInstanceDrawsNothing) {
  // A null item and a default-built one both draw nothing, even with a count of 3.
  EXPECT_TRUE(Drawn([] { IR::DrawItem(Vector2(0, 0), nullptr, 1, 1, nullptr, nullptr, true, 3); }).empty());
  InvLoot empty;
  EXPECT_TRUE(Drawn([&] { IR::DrawItem(Vector2(0, 0), &empty, 1, 1, nullptr, nullptr, true, 3); }).empty());
}

TEST_F(HudTest, ItemWithStateDimsAndMarksCreedItems) {
  // Loaded only borrows this local catalogue, so the pointer is cleared at the end of the test.
  LootCatalog catalog;
  LootDef def;
  def.img = 515;
  catalog.category[LootCatalog::CATEGORY_CONSUMABLE].loot.push_back(def);
  Loaded::State().lootCatalog = &catalog;
  InvLoot item;
  item.category = LootCatalog::CATEGORY_CONSUMABLE;
  // Index 0 is the one entry pushed above. Its image, 515, is what the source check below expects.
  item.catalogIdx = 0;
  // A scale of -1 selects the catalogue view, drawn at 0.45. A creed item with a count of 0 is
  // dimmed to a quarter brightness but keeps its mark.
  struct Case {
    const char* what;
    int creed, count;
    float scale;
    float brightness, drawnScale;
    bool creedMark;
  } cases[] = {
      {"plain stack", 0, 5, 1, 1, 1, false},
      {"catalogue view", 0, 1, -1, 1, 0.45f, false},
      {"creed item in stock", 3, 2, 1, 1, 1, true},
      {"creed item used up", 3, 0, 0.5f, 0.25f, 0.5f, true},
      {"used up in the catalogue view", 3, 0, -1, 0.25f, 0.45f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item.ivrenholdConsumableCreed = c.creed;
    const auto q = Drawn([&] { IR::DrawItem(Vector2(400, 300), &item, 0.5f, c.scale, nullptr, nullptr, true, c.count); });
    // The mark is a second sprite drawn over the item, so it is entry 1 where it exists.
    ASSERT_EQ(q.size(), c.creedMark ? 2u : 1u);
    EXPECT_EQ(q[0].Source(), Rectangle(2432, 0, 128, 128));
    EXPECT_EQ(q[0].color, Color(c.brightness, c.brightness, c.brightness, 0.5f));
    EXPECT_NEAR(q[0].Right() - q[0].Left(), 128 * c.drawnScale, kEps);
    if (c.creedMark) {
      EXPECT_EQ(q[1].Source(), IR::GetCreedRect(3));
      // Offsets and size follow the drawn scale. At 0.5 the mark is centred on 400 - 17 = 383 and
      // 300 + 11 = 311 and is 24 px wide.
      EXPECT_NEAR((q[1].Left() + q[1].Right()) / 2, 400 - 34 * c.drawnScale, kEps);
      EXPECT_NEAR((q[1].Top() + q[1].Bottom()) / 2, 300 + 22 * c.drawnScale, kEps);
      EXPECT_NEAR(q[1].Right() - q[1].Left(), 64 * 0.75f * c.drawnScale, kEps);
    }
  }
  Loaded::State().lootCatalog = nullptr;
}

// --- status icons -------------------------------------------------------------------

TEST_F(HudTest, StatusIconRowAndFlip) {
  ScrollManager::State().screenSize = Vector2(1000, 600);
  struct Case {
    bool flip;
    // Slot 2 lies 2 x 30 x 2 = 120 px along the row, at 220. Flipped, its centre is at 1000 - 220
    // = 780.
    float centreX;
  } cases[] = {{false, 100 + 2 * 30 * 2.0f}, {true, 1000 - (100 + 2 * 30 * 2.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flip);
    int next = 0;
    const auto q = Drawn([&] { next = IR::DrawStatusIcon(Vector2(100, 40), 2, IR::STAT_HEALING, 1, 0.5f, 0, 2, c.flip); });
    // The call returns the following slot, so a caller can chain icons without counting them
    // itself.
    EXPECT_EQ(next, 3);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].Source(), IR::GetStatusRect(IR::STAT_HEALING));
    // Half scale, origin (32, 0): centred on the slot, hanging down.
    EXPECT_NEAR((q[0].Left() + q[0].Right()) / 2, c.centreX, kEps);
    EXPECT_NEAR(q[0].Top(), 40, kEps);
    EXPECT_NEAR(q[0].Right() - q[0].Left(), 64, kEps);
    EXPECT_EQ(q[0].color, Color(1.0f, 0.5f, 0.0f, 0.75f));
  }
  int next = 0;
  // The statue icon shares the slot numbering but takes its picture from the item sheet, here
  // image 515.
  const auto statue = Drawn([&] { next = IR::DrawStatueIcon(Vector2(100, 40), 4, 515, 1, false); });
  EXPECT_EQ(next, 5);
  ASSERT_EQ(statue.size(), 1u);
  EXPECT_EQ(statue[0].Source(), Rectangle(2432, 0, 128, 128));
  // Slot 4 at scale 1 is 4 x 30 = 120 px along the row, and this icon is centred 24 px further.
  EXPECT_NEAR((statue[0].Left() + statue[0].Right()) / 2, 100 + 120 + 24, kEps);
}

// --- count picker arrows --------------------------------------------------------------

TEST_F(HudTest, QuantityArrowClickQueuesTheMatchingOption) {
  Player& p = *PlayerMgr::State().player[0];
  // The arrows react to the mouse only for a player whose profile has keyboard and mouse on. The
  // last part of this test turns the flag off to show it.
  InputMgr::State().inputProfile[0].keyMouseEnable = true;
  MouseMgr::State().isActive = true;
  MouseMgr::State().mLoc = Vector2(205, 98);  // inside the 32 px button around (200, 100)
  MouseMgr::State().isClick = true;
  Drawn([&] { IR::DrawQuantityBox(&p, true, Vector2(200, 100), 1, 1); });
  // The raising arrow (true) queues the X option, the lowering one (false) the Y option.
  EXPECT_TRUE(p.keyQueueXOption);
  EXPECT_FALSE(p.keyQueueYOption);
  EXPECT_FLOAT_EQ(p.draw.quantityArrowFrame[1], 0.05f);  // hovering holds a flash
  Drawn([&] { IR::DrawQuantityBox(&p, false, Vector2(200, 100), 1, 1); });
  EXPECT_TRUE(p.keyQueueYOption);

  // Outside the button, or for a player without keyboard and mouse: nothing.
  p.keyQueueXOption = p.keyQueueYOption = false;
  // Cleared by hand, or the flash left from hovering above would still be there.
  p.draw.quantityArrowFrame[1] = 0;
  // The button spans 184 to 216, so 217 is just outside its right edge.
  MouseMgr::State().mLoc = Vector2(217, 100);
  Drawn([&] { IR::DrawQuantityBox(&p, true, Vector2(200, 100), 1, 1); });
  EXPECT_FALSE(p.keyQueueXOption);
  EXPECT_FLOAT_EQ(p.draw.quantityArrowFrame[1], 0);
  // Back inside with the click still set, so the profile flag is the only thing left to block it.
  MouseMgr::State().mLoc = Vector2(205, 98);
  InputMgr::State().inputProfile[0].keyMouseEnable = false;
  Drawn([&] { IR::DrawQuantityBox(&p, true, Vector2(200, 100), 1, 1); });
  EXPECT_FALSE(p.keyQueueXOption);
}

// Through a click's flash the arrow only shrinks: never larger than its cell
// at 0.38 x scale and never turned about (a negative scale draws it mirrored
// through its centre); the growing second arrow stays under 1.375 x that.
TEST_F(HudTest, QuantityArrowStaysWithinItsCellThroughAClickFlash) {
  Player& p = *PlayerMgr::State().player[0];
  Texture2D font(headless_->Device(), 2048, 2048);
  // The text state holds a bare pointer to this local texture, hence the reset to null at the end
  // of the test.
  Text::State().texture = &font;
  InputMgr::State().inputProfile[0].keyMouseEnable = true;
  MouseMgr::State().isActive = true;
  // Hovering would hold the flash by itself, so the pointer is kept away and only the click drives
  // it.
  MouseMgr::State().mLoc = Vector2(900, 900);  // away from the button
  constexpr float kScale = 2;
  // The widest the main arrow may be: its cell at 0.38 times the picker's scale.
  const float cell = static_cast<float>(IR::CONFIRM_ARROW_CELL.Width) * 0.38f * kScale;
  const float rotation = -0.75f * MathHelper::Pi;  // the raising arrow
  // Index 1 is the flash of the raising arrow, the same entry that hovering fills in the test
  // above.
  p.draw.ClickQuantity(1);
  int growing = 0;
  // Eight frames of 1/60 s cover about 0.13 s after the click.
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<Quad> arrows;
    for (const Quad& q : Drawn([&] { IR::DrawQuantityBox(&p, true, Vector2(200, 100), kScale, 1); }))
      if (q.Source() == IR::CONFIRM_ARROW_CELL) arrows.push_back(q);
    ASSERT_FALSE(arrows.empty());
    // The top edge as a vector: its length is the drawn width at any rotation, and its direction
    // shows whether the sprite was turned about.
    const Vector2 top = arrows[0].corner[1] - arrows[0].corner[0];
    EXPECT_LE(top.Length(), cell + kEps);
    if (top.Length() > kEps) {  // at the click it has shrunk to nothing
      // The dot product with the expected direction is positive while the arrow points the right
      // way. A negative scale would reverse the edge and the sign. At zero length there is no
      // direction, so that frame is left out.
      EXPECT_GT(top.X * std::cos(rotation) + top.Y * std::sin(rotation), 0) << "turned about";
    }
    if (arrows.size() > 1) {
      // Counted so that the size limit on the second arrow cannot pass merely because that arrow
      // was never drawn.
      ++growing;
      EXPECT_LE((arrows[1].corner[1] - arrows[1].corner[0]).Length(), cell * 1.375f + kEps);
    }
    // Advanced after the draw, so the first pass shows the arrow at the very moment of the click.
    p.draw.Update(p, 1.0f / 60);
  }
  EXPECT_GT(growing, 0) << "the click flashes";
  Text::State().texture = nullptr;
}

}  // namespace
}  // namespace hudtest
