// Grid queries: solidity by code, surface heights, the floor below a point,
// slope walking, the AI's look-ahead and line of sight.
#include <cmath>
#include <limits>

#include "tests/character/CharFixture.h"

namespace chartest {
namespace {

using ColsTest = CharTest;

// Cell (10, 10) covers x 640..704, y 320..352.
Vector2 InCell(float fx, float fy) { return Vector2(640 + 64 * fx, 320 + 32 * fy); }

// Each row paints one cell and probes a single point in it. A slope is solid below its surface: a
// rise at fx .75 has its surface at 320 + 32 * .25 = 328, so the probe at y 336 hits, while at fx
// .25 the surface is 344 and the same probe misses. The slope and ledge rows also need the point
// to be falling with a drop frame of 0.
TEST_F(ColsTest, TestColByCode) {
  struct Case {
    int code;
    float fx, fy;
    bool falling;
    float dropFrame;
    bool solid;
  } cases[] = {
      {Map::COL_NONE, .5f, .5f, true, 0, false},
      {Map::COL_FULL, .5f, .5f, false, 0, true},
      {Map::COL_SPIKES, .5f, .5f, false, 0, true},
      {Map::COL_RED_BLOCK, .5f, .5f, false, 0, true},
      {Map::COL_RISE, .75f, .5f, true, 0, true},
      {Map::COL_RISE, .75f, .5f, false, 0, false},
      {Map::COL_RISE, .75f, .5f, true, 0.1f, false},
      {Map::COL_RISE, .25f, .5f, true, 0, false},
      {Map::COL_FALL, .25f, .5f, true, 0, true},
      {Map::COL_FALL, .75f, .5f, true, 0, false},
      {Map::COL_LEDGE_RISE, .75f, .5f, true, 0, true},
      {Map::COL_LEDGE_FALL, .25f, .5f, true, 0.2f, false},
      {Map::COL_LEDGE, .5f, .1f, true, 0, true},
      {Map::COL_LEDGE, .5f, .1f, false, 0, false},
      {Map::COL_LEDGE, .5f, .1f, true, 0.25f, false},
      {Map::COL_TRAPDOOR_RISE, .1f, .1f, true, 0, true},
      {Map::COL_TRAPDOOR_FALL, .9f, .1f, true, 0, true},
      {Map::COL_LADDER_RIGHT, .5f, .5f, true, 0, false},
      {Map::COL_POISON, .5f, .5f, true, 0, false},
      {Map::COL_PIPE_LEFT, .5f, .5f, false, 0, false},
      {Map::COL_BLINK_MAIN_1, .5f, .5f, true, 0, false},  // blink off
      {Map::COL_BLUE_ETHER, .5f, .5f, false, 0, false},   // no blue rune
      {Map::COL_RED_EMPTY, .5f, .5f, false, 0, true},     // no red rune
      {Map::COL_BLUE_EMPTY, .5f, .5f, true, 0, false},
      {150, .5f, .5f, true, 0, true},                     // rot wood
      {150, .5f, .5f, false, 0, false},
  };
  for (const Case& k : cases) {
    Paint(10, 10, 10, 10, k.code);
    EXPECT_EQ(CharCols::TestCol(InCell(k.fx, k.fy), k.falling, k.dropFrame), k.solid)
        << "code " << k.code << " at (" << k.fx << ", " << k.fy << ")" << (k.falling ? " falling" : "")
        << " drop " << k.dropFrame;
  }
  // The blink and rune states.
  Paint(10, 10, 10, 10, Map::COL_BLINK_QUICK_3);
  // The phase index counts from 0, so QUICK_3 reads entry 2. Switched on, the platform is still
  // one-way, solid to a falling point but not to others.
  BlinkPlatMgr::State().quickBlinkPhase[2] = BlinkPlatMgr::BLINK_ON;
  EXPECT_TRUE(CharCols::TestCol(InCell(.5f, .5f), true, 0));
  EXPECT_FALSE(CharCols::TestCol(InCell(.5f, .5f), false, 0));
  Paint(10, 10, 10, 10, Map::COL_BLUE_ETHER);
  // The runes are set after the table has run, because its rows for these codes expect them to be
  // off.
  BlinkPlatMgr::State().blueEtherRune = true;
  EXPECT_TRUE(CharCols::TestCol(InCell(.5f, .5f), false, 0));
  Paint(10, 10, 10, 10, Map::COL_RED_EMPTY);
  // The red rune works the other way round from the blue one: it opens a cell that is solid
  // without it.
  BlinkPlatMgr::State().redBlockRune = true;
  EXPECT_FALSE(CharCols::TestCol(InCell(.5f, .5f), false, 0));
}

// A point left or right of the grid takes the code of the edge column in its own row. At y 330
// that is row 10, which is painted; at y 300 it is row 9, which is empty, so the sides are not
// simply walls.
TEST_F(ColsTest, OutsideTheGridEdgeColumnsExtendSidewaysAndRowsAreEmpty) {
  Paint(0, 10, 0, 10, Map::COL_FULL);
  Paint(99, 10, 99, 10, Map::COL_FULL);
  EXPECT_TRUE(CharCols::TestCol(Vector2(-500, 330), false, 0));
  EXPECT_TRUE(CharCols::TestCol(Vector2(1.0e9f, 330), false, 0));
  EXPECT_FALSE(CharCols::TestCol(Vector2(-500, 300), false, 0));
  // Row 0 is solid across the whole width, so a point above the map, or one with X not a number,
  // would read as solid if it were clamped into that row.
  Paint(0, 0, 99, 0, Map::COL_FULL);
  EXPECT_FALSE(CharCols::TestCol(Vector2(100, -40), false, 0));
  EXPECT_FALSE(CharCols::TestCol(Vector2(100, 5000), false, 0));
  EXPECT_FALSE(CharCols::TestCol(Vector2(std::nanf(""), 10), false, 0));
  EXPECT_EQ(CharCols::GetCol(Vector2(-500, 330)), 0) << "GetCol does not extend";
}

TEST_F(ColsTest, SurfaceHeightByCode) {
  struct Case {
    int code;
    float fx;
    float y;  // expected; -1: the point's own Y
  } cases[] = {
      {Map::COL_NONE, .5f, 320},         {Map::COL_FULL, .5f, 320},       {Map::COL_LEDGE, .5f, 320},
      {Map::COL_POISON, .5f, 320},       {Map::COL_RISE, .25f, 344},      {Map::COL_LEDGE_RISE, .25f, 344},
      {Map::COL_TRAPDOOR_RISE, .5f, 336}, {Map::COL_FALL, .25f, 328},     {Map::COL_TRAPDOOR_FALL, .75f, 344},
      {Map::COL_LADDER_LEFT, .5f, -1},   {Map::COL_PIPE_UP, .5f, -1},     {Map::COL_RED_EMPTY, .5f, -1},
      {Map::COL_BLINK_MAIN_2, .5f, 320}, {Map::COL_BLUE_ETHER, .5f, 320}, {500, .5f, 320},
  };
  for (const Case& k : cases) {
    Paint(10, 10, 10, 10, k.code);
    // At fy .6 the point's own Y is 339.2, which equals none of the expected heights, so a code
    // that returns the point's Y cannot be confused with one that returns a surface.
    const Vector2 p = InCell(k.fx, .6f);
    EXPECT_FLOAT_EQ(CharCols::GetMinY(p), k.y < 0 ? p.Y : k.y) << "code " << k.code;
  }
  // A full cell under a slope reports the slope's surface.
  Paint(10, 10, 10, 10, Map::COL_FULL);
  Paint(10, 9, 10, 9, Map::COL_RISE);
  // Row 9 starts at y 288. A quarter of the way along a rise the surface is still 24 px below the
  // cell's top, giving 312 instead of the full cell's own top of 320.
  EXPECT_FLOAT_EQ(CharCols::GetMinY(InCell(.25f, .5f)), 288 + 24);
  EXPECT_FLOAT_EQ(CharCols::GetMinY(Vector2(100, -50)), -50) << "outside the grid";
}

TEST_F(ColsTest, GroundBelowAPoint) {
  Paint(10, 20, 10, 20, Map::COL_FULL);      // floor at y 640 under column 10
  Paint(12, 15, 12, 15, Map::COL_LEDGE_RISE);  // a one-way slope in column 12
  // The table is built after painting because the slope row asks GetMinY for its expected value: x
  // 776 is 8 px into column 12, so the surface is 480 + 32 * 7 / 8 = 508. A column without a floor
  // gives 100 * 64 = 6400.
  struct Case {
    const char* what;
    Vector2 from;
    float ground;
  } cases[] = {
      {"floor below", Vector2(672, 100), 640},
      {"from far above the map", Vector2(672, -1.0e8f), 640},
      {"one-way slope, whole cell", Vector2(12 * 64 + 8, 100), CharCols::GetMinY(Vector2(12 * 64 + 8, 480))},
      {"no floor: below the map", Vector2(11 * 64 + 5, 100), 100 * 64},
      {"starting below the grid", Vector2(672, 3300), 100 * 64},
      {"not a number", Vector2(std::nanf(""), 100), 0},
      {"infinite", Vector2(672, std::numeric_limits<float>::infinity()), 100 * 64},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(CharCols::GetGround(k.from), k.ground) << k.what;
}

TEST_F(ColsTest, WalkingAlongSlopesAndOntoLedges) {
  // A staircase of rises going up to the right, and falls going down.
  Paint(10, 10, 10, 10, Map::COL_RISE);
  Paint(11, 9, 11, 9, Map::COL_RISE);
  const Vector2 prev(700, 323);  // on the rise in (10, 10)
  // X 720 is 16 px into column 11, so the surface is 312. The walker's Y of 323 lies in row 10,
  // yet the result must come from the slope one row higher.
  EXPECT_FLOAT_EQ(CharCols::GetLedgeY(prev, Vector2(720, 323)), 288 + 32 - 0.25f * 32);
  Paint(20, 10, 20, 10, Map::COL_FALL);
  Paint(19, 9, 19, 9, Map::COL_FALL);
  // The mirrored walk goes left, up a fall: 54 px into column 19 the surface is 288 + 27 = 315.
  EXPECT_FLOAT_EQ(CharCols::GetLedgeY(Vector2(1284, 323), Vector2(1270, 323)), 288 + (1270 - 1216) / 64.0f * 32);

  // Stepping onto a one-way ledge from outside it snaps onto its top.
  Character& c = Spawn("soldier", Vector2(2000, 500));
  Paint(31, 15, 31, 15, Map::COL_LEDGE);
  c.loc = Vector2(31 * 64 + 10, 485);
  // The step from 470 to 485 crosses the ledge's top at 480, and TestLedge writes that height into
  // the character's position.
  EXPECT_TRUE(CharCols::TestLedge(Vector2(31 * 64 + 10, 470), c.loc, &c));
  EXPECT_FLOAT_EQ(c.loc.Y, 480);
  // A step that starts at 482 is already under the top, so nothing is crossed and the character
  // falls on through.
  EXPECT_FALSE(CharCols::TestLedge(Vector2(31 * 64 + 10, 482), Vector2(31 * 64 + 10, 490), &c));
}

// TestEnd answers for a wall or a drop ahead, TestFalloff for a drop. Both look along the facing:
// from x 1964 a look to the right reaches 2004, past the floor's end at 1984, while a look to the
// left finds floor.
TEST_F(ColsTest, LookAheadFindsWallsAndDrops) {
  Paint(0, 20, 30, 20, Map::COL_FULL);  // floor y 640 up to column 30
  Paint(20, 15, 20, 19, Map::COL_FULL);  // a wall in column 20
  Character& c = Spawn("soldier", Vector2(500, 640), -1, 1, Character::FACE_RIGHT);
  EXPECT_FALSE(CharCols::TestEnd(&c));
  EXPECT_FALSE(CharCols::TestFalloff(&c));
  c.loc.X = 20 * 64 - 30;  // 40 px ahead is the wall
  EXPECT_TRUE(CharCols::TestEnd(&c));
  c.loc.X = 31 * 64 - 20;  // 40 px ahead the floor ends
  EXPECT_TRUE(CharCols::TestEnd(&c));
  EXPECT_TRUE(CharCols::TestFalloff(&c));
  c.face = Character::FACE_LEFT;
  EXPECT_FALSE(CharCols::TestFalloff(&c));
}

// The third row spans 54 px and passes through the whole 32 px floor, yet counts as seen because
// nearby points skip the wall test.
TEST_F(ColsTest, LineOfSight) {
  Paint(0, 20, 99, 20, Map::COL_FULL);  // a floor at y 640..672
  struct Case {
    const char* what;
    Vector2 from, to;
    bool seen;
  } cases[] = {
      {"open air", Vector2(100, 500), Vector2(600, 400), true},
      {"straight up through the floor", Vector2(500, 800), Vector2(500, 500), false},
      {"closer than 60 px through the floor", Vector2(500, 690), Vector2(500, 636), true},
  };
  for (const Case& k : cases) EXPECT_EQ(CharAI::CheckLineOfSight(k.from, k.to), k.seen) << k.what;
  // The area covers columns 0 to 5, x below 384, so the two points differ in area although nothing
  // solid stands between them.
  Area(0, 0, 5, 99, Map::LAYER_DUNGEON);
  EXPECT_FALSE(CharAI::CheckLineOfSight(Vector2(100, 500), Vector2(600, 500))) << "different areas";
}

}  // namespace
}  // namespace chartest
