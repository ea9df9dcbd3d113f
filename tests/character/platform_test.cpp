// The map's moving parts: building them from the mid layers, elevators,
// spin arms, wheel planks and skiffs with their riders, the blink clock,
// rune blocks and rot wood.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/GameConsole.h"
#include "map/BlinkPlatMgr.h"
#include "map/MapEntityMgr.h"
#include "player/PlayerMgr.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "tests/character/CharFixture.h"
#include "tests/character/PlatformWorld.h"
#include "tests/support/AllocCounter.h"

namespace chartest {
namespace {

using F = XSpriteFlags;
constexpr float PI = 3.14159265358979f;
// Frame counts in the tests are written against this step: 120 frames are the elevator's 2 s wait,
// 54 frames are 0.9 s on rot wood. A different step needs those counts worked out again.
constexpr float DT = 1.0f / 60;

using namespace platworld;

// The list is a function-local static, so it outlives each test and a sink without captures can
// reach it. SetUp empties it, or lines from an earlier test would satisfy Logged.
std::vector<std::string>& Console() {
  static std::vector<std::string> lines;
  return lines;
}

// Each test lays out markers with Paint and Add, calls MapEntityMgr::Init to build the moving
// parts from them, then steps them and reads the pools. Pieces added after Init have no part until
// Init runs again.
class PlatformTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    InstallSheet();
    Console().clear();
    // The sink gets a view, so emplace_back builds a string of its own that stays valid after the
    // console call returns.
    GameConsole::SetSink([](std::string_view l) { Console().emplace_back(l); });
  }
  void TearDown() override {
    // Unhooks the sink before the base fixture is taken down, so lines logged from then on do not
    // land in the shared list.
    GameConsole::SetSink(nullptr);
    CharTest::TearDown();
  }

  int Add(int l, int cell, Vector2 loc, std::optional<std::string> text = std::nullopt) {
    return platworld::Add(*map_, l, cell, loc, std::move(text));
  }
  // Matches any part of a logged line, so a test can look for one word of a longer message.
  bool Logged(const std::string& line) const {
    for (const std::string& l : Console())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
  // Steps the map's parts and nothing else. Characters do not run their own update here, so a test
  // that needs a rider carried calls UpdateCharacter or Move itself.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) MapEntityMgr::Update(*map_, DT);
  }
  Platform& Plat(int i) { return MapEntityMgr::State().platform[static_cast<size_t>(i)]; }
  // One spin arm, built and held at `at` (the clock at 0 puts arm 0 350 px
  // right of its hub).
  void ArmAt(Vector2 at) {
    Add(Layer::O_MID, C_SPIN_BASE, at - Vector2(350, 0));
    Add(Layer::O_MID, C_SPIN_PLAT, at);
    MapEntityMgr::Init(*map_);
    // The arm's angle follows map_->delta, which the tests set by hand. The frame after it is
    // needed too: CheckPlatform finds nothing before the first update.
    map_->delta = 0;
    Frames(1);
  }
};

TEST_F(PlatformTest, BuildsLayer15ThenLayer5AndWritesTheCodes) {
  Paint(10, 20, 10, 20, Map::COL_PLAT_TOP_LIMIT);
  Paint(10, 40, 10, 40, Map::COL_PLAT_BOTTOM_LIMIT);
  Paint(12, 25, 12, 25, Map::COL_PLAT_TOP_LIMIT);
  Paint(12, 45, 12, 45, Map::COL_PLAT_BOTTOM_LIMIT);
  Paint(14, 30, 14, 30, Map::COL_PLAT_TOP_LIMIT);  // no bottom below it
  // Layer 5 is listed first but built second.
  Add(Layer::O_MID, C_SKIFF_L, Vector2(3000, 2000));
  Add(Layer::O_MID, C_SKIFF_R, Vector2(3500, 2000));
  // This one is placed at its top stop and so starts in MODE_WAIT_TOP; the next sits on the bottom
  // stop, row 45, and starts in MODE_WAIT_BOTTOM. The stops are found by looking along the
  // elevator's own column.
  Add(Layer::I_MID, C_VERT, CellLoc(10, 20));
  Add(Layer::I_MID, C_VERT, CellLoc(12, 45), "plat lift");
  Add(Layer::I_MID, C_VERT, CellLoc(14, 30));
  Add(Layer::I_MID, C_HORIZ, CellLoc(16, 30));
  Add(Layer::O_MID, C_ROT, CellLoc(20, 50));
  Add(Layer::O_MID, C_ROT, CellLoc(21, 50));
  Add(Layer::O_MID, C_RED, CellLoc(30, 50));
  Add(Layer::O_MID, C_BLUE, CellLoc(31, 50));
  Add(Layer::O_MID, C_BLINK_MAIN_1, CellLoc(40, 50));
  Add(Layer::O_MID, C_BLINK_MAIN_1 + 7, CellLoc(41, 50));
  MapEntityMgr::Init(*map_);

  // Two elevators and two skiffs. The elevator in column 14 and the horizontal one are logged and
  // take no slot, so the skiffs follow directly at 2 and 3.
  ASSERT_EQ(MapEntityMgr::State().platformCount, 4);
  EXPECT_EQ(Plat(0).type, Platform::TYPE_VERTICAL);
  // The stops are kept as grid rows, not pixels.
  EXPECT_EQ(Plat(0).minY, 20);
  EXPECT_EQ(Plat(0).maxY, 40);
  EXPECT_EQ(Plat(0).mode, Platform::MODE_WAIT_TOP);
  EXPECT_TRUE(Plat(0).active);
  EXPECT_EQ(Plat(1).minY, 25);
  EXPECT_EQ(Plat(1).maxY, 45);
  EXPECT_EQ(Plat(1).mode, Platform::MODE_WAIT_BOTTOM);
  EXPECT_FALSE(Plat(1).active) << "a named elevator waits for its sequence";
  EXPECT_EQ(Plat(1).platName, "lift");
  EXPECT_EQ(Plat(2).type, Platform::TYPE_SKIFF_LEFT);
  EXPECT_EQ(Plat(3).type, Platform::TYPE_SKIFF_RIGHT);
  EXPECT_FALSE(Plat(3).active);
  EXPECT_EQ(Plat(3).mode, Platform::MODE_SAIL_WAIT);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Plat(i).ID, i);
  EXPECT_TRUE(Logged("Can't init platform.")) << "the elevator without a bottom stop";
  EXPECT_TRUE(Logged("horizontal")) << "the horizontal elevator says why it was not built";

  EXPECT_EQ(MapEntityMgr::State().rotWoodCount, 2);
  // A rot wood cell holds 100 plus the piece's index in the pool, which leads from the grid back
  // to the piece.
  EXPECT_EQ(map_->GetCol(20, 50), 100);
  EXPECT_EQ(map_->GetCol(21, 50), 101);
  EXPECT_EQ(map_->GetCol(30, 50), Map::COL_RED_BLOCK);
  EXPECT_EQ(map_->GetCol(31, 50), Map::COL_BLUE_EMPTY);
  EXPECT_EQ(map_->GetCol(40, 50), Map::COL_BLINK_MAIN_1);
  // The blink cells run on from main 1: two main blocks, then six quick ones. Seven past the first
  // is therefore the eighth, quick block 6.
  EXPECT_EQ(map_->GetCol(41, 50), Map::COL_BLINK_QUICK_6);

  // Firing the sequence by the name after "plat " is what sets the waiting elevator going.
  MapMgr::FireSequence("lift");
  EXPECT_TRUE(Plat(1).active);
}

TEST_F(PlatformTest, ArmsGoToTheNearestHubWithRoom) {
  Add(Layer::O_MID, C_SPIN_BASE, Vector2(1000, 1000));
  Add(Layer::O_MID, C_SPIN_BASE, Vector2(3000, 1000));
  // All five arms are 100 px from the first hub and 1900 px from the second, so distance alone
  // would give them all to the first. A hub takes four, and the fifth has to go to the far one.
  for (int k = 0; k < 5; ++k) Add(Layer::O_MID, C_SPIN_PLAT, Vector2(1100, 1000));
  Add(Layer::O_MID, C_WHEEL_BASE, Vector2(5000, 1000));
  for (int k = 0; k < 7; ++k) Add(Layer::O_MID, C_WHEEL_PLAT, Vector2(5000, 1000));
  MapEntityMgr::Init(*map_);
  ASSERT_EQ(MapEntityMgr::State().platformCount, 11) << "five arms and six planks; the seventh plank has no wheel";
  for (int k = 0; k < 4; ++k) {
    // The hub is stored as its index in the layer's list, here 0 and 1 because the hubs were added
    // first. spinCountIdx is the arm's place on its own hub and starts at 0 again on the next hub.
    EXPECT_EQ(Plat(k).spinBaseSegIdx, 0);
    EXPECT_EQ(Plat(k).spinCountIdx, k);
  }
  EXPECT_EQ(Plat(4).spinBaseSegIdx, 1) << "the near hub is full";
  EXPECT_EQ(Plat(4).spinCountIdx, 0);
  for (int k = 5; k < 11; ++k) EXPECT_EQ(Plat(k).type, Platform::TYPE_WHEEL);
}

TEST_F(PlatformTest, FullPoolsLogAndIgnoreTheRest) {
  // Platforms and rot wood have separate pools, so one Init can overfill both, each by a single
  // piece.
  for (int k = 0; k < MapEntityMgr::MAX_PLATFORMS + 1; ++k) Add(Layer::O_MID, C_SKIFF_L, Vector2(3000, 100.0f + k));
  for (int k = 0; k < MapEntityMgr::MAX_ROT_WOOD + 1; ++k) Add(Layer::O_MID, C_ROT, CellLoc(k % 100, 60 + k / 100));
  MapEntityMgr::Init(*map_);
  EXPECT_EQ(MapEntityMgr::State().platformCount, MapEntityMgr::MAX_PLATFORMS);
  EXPECT_EQ(MapEntityMgr::State().rotWoodCount, MapEntityMgr::MAX_ROT_WOOD);
  EXPECT_TRUE(Logged("Out of platforms!"));
  EXPECT_TRUE(Logged("Rotwood overrun!"));
  // Cell (20, 63) is the place of k = 320: 320 % 100 is 20 and 60 + 320 / 100 is 63. The check
  // meets the extra piece as long as MAX_ROT_WOOD is 320; another pool size needs another cell
  // here.
  EXPECT_EQ(map_->GetCol(20, 63), 0) << "the extra piece writes no code";
}

TEST_F(PlatformTest, ElevatorSpeedRampsNearTheStopsAndWaitsTwoSeconds) {
  // Stops at rows 10 and 60: top y 320, bottom y 1952.
  Paint(5, 10, 5, 10, Map::COL_PLAT_TOP_LIMIT);
  // The top stop counts from the upper side of its cell, 10 * 32 = 320, and the bottom stop from
  // the lower side of its cell, 60 * 32 + 32 = 1952.
  Paint(5, 60, 5, 60, Map::COL_PLAT_BOTTOM_LIMIT);
  Add(Layer::O_MID, C_VERT, Vector2(352, 320));
  MapEntityMgr::Init(*map_);
  Platform& p = Plat(0);
  Seg& s = map_->layer[Layer::O_MID].seg[0];

  // The wait is 120 frames. One frame short of it the elevator has not moved, and two frames later
  // it is under way, which leaves a frame for rounding.
  Frames(119);
  EXPECT_EQ(s.loc.Y, 320) << "still waiting at the top";
  Frames(2);
  EXPECT_EQ(p.mode, Platform::MODE_DOWN);

  struct Case {
    const char* what;
    float y;
    int mode;
    // Expected speed in px/s: 120 at a stop, rising evenly to 800 at 300 px from it. At 150 px
    // that is 120 + 680 * 150 / 300 = 460.
    float speed;
  } cases[] = {
      {"leaving the top", 320, Platform::MODE_DOWN, 120},
      {"150 below the top", 470, Platform::MODE_DOWN, 460},
      {"300 below the top", 620, Platform::MODE_DOWN, 800},
      {"mid-way", 1100, Platform::MODE_DOWN, 800},
      {"leaving the bottom", 1952, Platform::MODE_UP, 120},
      {"300 above the bottom", 1652, Platform::MODE_UP, 800},
  };
  for (const Case& k : cases) {
    s.loc.Y = k.y;
    p.mode = k.mode;
    // A step of a millisecond keeps the elevator almost in place, so distance over time gives the
    // speed at k.y itself and not an average along the ramp.
    const float dt = 1e-3f;
    MapEntityMgr::Update(*map_, dt);
    EXPECT_NEAR(std::fabs(s.loc.Y - k.y) / dt, k.speed, 1.0f) << k.what;
  }

  s.loc.Y = 1900;
  p.mode = Platform::MODE_DOWN;
  // 52 px are left. Even at 120 px/s half a second covers 60 px, so the stop is reached within
  // these frames and the overshoot must be cut off at 1952.
  Frames(30);
  EXPECT_EQ(s.loc.Y, 1952) << "stops exactly at the bottom";
  EXPECT_EQ(p.mode, Platform::MODE_WAIT_BOTTOM);
  // Longer than the 120-frame wait, so the elevator has left again whichever of the 30 frames it
  // arrived in.
  Frames(125);
  EXPECT_EQ(p.mode, Platform::MODE_UP);
  EXPECT_LT(s.loc.Y, 1952);

  // Inactive, it is held at its stop.
  p.active = false;
  // The elevator is still far below, so reaching 320 in a single frame shows that it is set onto
  // the stop its mode names and does not travel there.
  p.mode = Platform::MODE_WAIT_TOP;
  Frames(1);
  EXPECT_EQ(s.loc.Y, 320);
}

TEST_F(PlatformTest, LandingCrossesTheLineFromEitherSide) {
  Add(Layer::O_MID, C_SPIN_BASE, Vector2(2000, 2000));
  Add(Layer::O_MID, C_SPIN_PLAT, Vector2(2350, 2000));
  Add(Layer::O_MID, C_SKIFF_R, Vector2(4000, 2000));
  MapEntityMgr::Init(*map_);
  Character& h = Hero(Vector2(0, 0));
  EXPECT_EQ(MapEntityMgr::CheckPlatform(h, Vector2(2350, 1990), Vector2(2350, 2010)), -1)
      << "nothing before the first update";
  map_->delta = 0;
  Frames(1);
  const Vector2 arm = Plat(0).segLoc;
  ASSERT_NEAR(arm.X, 2350, 1e-3f);
  ASSERT_NEAR(arm.Y, 2000, 1e-3f);
  struct Case {
    const char* what;
    Vector2 from, to;
    // The platform's index in the pool, or -1 for no landing: 0 is the arm, 1 the skiff. The arm
    // reaches 96 px to each side of its centre and the skiff 288 px.
    int plat;
  } cases[] = {
      {"falling through", {2350, 1990}, {2350, 2005}, 0},
      {"rising through", {2350, 2010}, {2350, 1995}, 0},
      {"staying above", {2350, 1980}, {2350, 1990}, -1},
      {"95 px aside", {2445, 1990}, {2445, 2005}, 0},
      {"97 px aside", {2447, 1990}, {2447, 2005}, -1},
      {"on the skiff 280 px aside", {4280, 1990}, {4280, 2005}, 1},
      {"290 px off the skiff", {4290, 1990}, {4290, 2005}, -1},
  };
  for (const Case& k : cases) {
    // CheckPlatform writes both the platform index and the height of the character it is given, so
    // both are put back before each case.
    h.platform = -1;
    h.loc = k.to;
    EXPECT_EQ(MapEntityMgr::CheckPlatform(h, k.from, k.to), k.plat) << k.what;
    EXPECT_EQ(h.platform, k.plat) << k.what;
    if (k.plat > -1) {
      EXPECT_NEAR(h.loc.Y, 2000, 1e-3f) << k.what;
    }
  }
}

TEST_F(PlatformTest, JumpingUpThroughASpinPlatformLandsOnItAndRides) {
  ArmAt(Vector2(2350, 1500));
  Character& h = Hero(Vector2(2350, 1700));
  h.state = Character::STATE_AIR;
  h.traj = Vector2(0, -1400);
  h.update.lastGroundedLoc = h.loc;
  float highest = h.loc.Y;
  // CheckPlatform on its own also accepts a rising crossing, as the landing test shows. Here the
  // whole move runs, and it must let the hero pass on the way up and catch it on the way down. The
  // frame limit ends the loop if no landing comes.
  for (int i = 0; i < 120 && h.state == Character::STATE_AIR; ++i) {
    MapEntityMgr::Update(*map_, DT);
    h.traj.Y += Character::GRAVITY * DT;
    h.update.movement.Move(h.loc, h.traj * DT);
    highest = std::min(highest, h.loc.Y);
  }
  EXPECT_LT(highest, 1500) << "the jump passes up through the platform";
  EXPECT_EQ(h.state, Character::STATE_GROUND);
  EXPECT_EQ(h.platform, 0);
  EXPECT_NEAR(h.loc.Y, 1500, 1e-3f);

  // The turning arm carries its rider.
  const float x0 = h.loc.X;
  map_->delta = 0.05f;
  Frames(1);
  // This must follow the frame, because the rider is shifted by the platform's latest step, segLoc
  // minus pSegLoc. Passing h.loc as the earlier position means the rider took no step of its own.
  Plat(0).UpdateCharacter(h, h.loc, map_, false);
  EXPECT_NEAR(h.loc.X - x0, Plat(0).segLoc.X - Plat(0).pSegLoc.X, 1e-3f);
  EXPECT_NEAR(h.loc.Y, Plat(0).segLoc.Y, 1e-3f);
}

TEST_F(PlatformTest, RidersAreHeldAtTheEdgeUnlessTheyWalkOff) {
  Paint(5, 10, 5, 10, Map::COL_PLAT_TOP_LIMIT);
  Paint(5, 60, 5, 60, Map::COL_PLAT_BOTTOM_LIMIT);
  Add(Layer::O_MID, C_VERT, Vector2(352, 320));
  Add(Layer::O_MID, C_SKIFF_R, Vector2(3000, 1500));
  MapEntityMgr::Init(*map_);
  Frames(1);
  Character& h = Hero(Vector2(0, 0));
  struct Case {
    const char* what;
    int plat;
    // Also written to the platform's active flag. A moored skiff lets its rider walk off, a
    // sailing one holds it at the edge.
    bool sailing;
    // The two positions tell walking from pushing. The elevator's edge is 352 + 96 = 448: going
    // from 440 to 450 crosses it by the rider's own step and lets go, while 450 to 450 is no step,
    // so the rider is pulled back to 448.
    float from, to;  // the rider's X before and after its own step
    bool stays;
    float x;  // where it is held
  } cases[] = {
      {"inside the elevator", 0, false, 352, 400, true, 400},
      {"walking off the elevator", 0, false, 440, 450, false, 450},
      {"pushed past the elevator's edge", 0, false, 450, 450, true, 448},
      {"walking off the moored skiff", 1, false, 3280, 3290, false, 3290},
      {"walking off the sailing skiff", 1, true, 3280, 3290, true, 3288},
  };
  for (const Case& k : cases) {
    Platform& p = Plat(k.plat);
    p.active = k.sailing;
    p.pSegLoc = p.segLoc;  // the platform stands still this frame
    h.platform = k.plat;
    h.loc = Vector2(k.to, 0);
    p.UpdateCharacter(h, Vector2(k.from, 0), map_, false);
    EXPECT_EQ(h.platform >= 0, k.stays) << k.what;
    EXPECT_NEAR(h.loc.X, k.x, 1e-3f) << k.what;
  }
  // Drawing only places the rider: it never lets it go.
  h.platform = 0;
  h.loc = Vector2(460, 0);
  // With the last argument false, the same step from 440 to 460 would walk off the edge at 448.
  // With it true the platform is kept, X is not pulled back and Y alone is set.
  Plat(0).UpdateCharacter(h, Vector2(440, 0), map_, true);
  EXPECT_EQ(h.platform, 0);
  EXPECT_EQ(h.loc, Vector2(460, Plat(0).segLoc.Y));
}

TEST_F(PlatformTest, RisingWithUpHeldTakesAPlatformOverhead) {
  ArmAt(Vector2(2350, 1500));
  for (bool up : {false, true}) {
    Character& h = Hero(Vector2(2350, 1615));
    h.state = Character::STATE_AIR;
    h.traj = Vector2(0, -600);
    h.keys.keyUp = up;
    // The feet go from 115 px to 100 px below the platform at 1500. The first pass, without up,
    // also shows that the step itself is free and ends at 1600.
    h.update.movement.Move(h.loc, Vector2(0, -15));  // one sub-step: the hands pass the platform's line
    if (up) {
      EXPECT_EQ(h.platform, 0);
      EXPECT_EQ(h.state, Character::STATE_GROUND);
      EXPECT_EQ(h.anim.animName, "mledgeup");
      EXPECT_NEAR(h.loc.Y, 1500, 1e-3f);
    } else {
      EXPECT_EQ(h.platform, -1) << "without up held the platform is passed";
      EXPECT_NEAR(h.loc.Y, 1600, 1e-3f);
    }
    h.exists = false;
  }
}

TEST_F(PlatformTest, WheelPlanksAreSteepOnTheBottomLoopToo) {
  Add(Layer::O_MID, C_WHEEL_BASE, Vector2(2000, 1000));
  Add(Layer::O_MID, C_WHEEL_PLAT, Vector2(2000, 1000));
  MapEntityMgr::Init(*map_);
  Character& h = Hero(Vector2(0, 0));
  // Plank 0 runs theta = clock: the bottom half-loop lies at 2pi..3pi,
  // where the raw tilt theta + 2pi is above 2pi.
  struct Case {
    const char* what;
    // The first and third angles, and the second and fourth, are a full turn of 2pi apart, so each
    // pair must give the same answer.
    float theta;
    bool lands;
  } cases[] = {
      {"top loop, flat", 0.15f * PI, true},
      {"top loop, steep", 0.35f * PI, false},
      {"bottom loop, flat", 2.15f * PI, true},
      {"bottom loop, steep", 2.35f * PI, false},
      {"bottom loop, steep the other way", 2.7f * PI, false},
  };
  for (const Case& k : cases) {
    // Two frames 0.01 apart make pSegLoc and segLoc neighbouring positions. With one frame,
    // pSegLoc would still be where the case before left the plank.
    map_->delta = k.theta - 0.01f;
    Frames(1);
    map_->delta = k.theta;
    Frames(1);
    const Platform& p = Plat(0);
    EXPECT_GE(p.rotation, 0) << k.what;
    EXPECT_LT(p.rotation, 2 * PI) << k.what;
    // Cross the middle of the plank from 20 px above to 20 px below.
    const Vector2 mid = p.segLoc + Vector2(std::cos(p.rotation), std::sin(p.rotation)) * 96.0f;
    const Vector2 pmid = p.pSegLoc + Vector2(std::cos(p.rotation), std::sin(p.rotation)) * 96.0f;
    h.platform = -1;
    EXPECT_EQ(MapEntityMgr::CheckPlatform(h, pmid - Vector2(0, 20), mid + Vector2(0, 20)) == 0, k.lands) << k.what;
  }
}

TEST_F(PlatformTest, ASkiffSailsToTheEdgeAndLandsItsRider) {
  Add(Layer::O_MID, C_SKIFF_R, Vector2(6000, 2000));
  MapEntityMgr::Init(*map_);
  Character& h = Hero(Vector2(6000, 2000));
  Player* p = PlayerMgr::GetMainPlayer();
  ASSERT_NE(p, nullptr);
  Frames(1);
  h.keys.keyDown = true;
  EXPECT_TRUE(h.update.JumpDrop()) << "open air below";
  h.platform = 0;
  // The same key press that dropped through open air is refused once h.platform names a skiff.
  EXPECT_FALSE(h.update.JumpDrop()) << "a skiff holds its rider";
  h.keys.keyDown = false;
  Plat(0).active = true;
  Frames(60);
  EXPECT_NEAR(Plat(0).prog, 1, 1e-3f);
  EXPECT_NEAR(Plat(0).segLoc.X - Plat(0).pSegLoc.X, 30 * DT, 0.05f) << "30 px/s after a second";
  // The grid is 6400 px wide, so the trip ends near x 6300, some 300 px from the start. At 30 px/s
  // that takes about 10 s, which the 600 frames allow for.
  for (int i = 0; i < 600 && Plat(0).active; ++i) Frames(1);
  EXPECT_FALSE(Plat(0).active) << "back home within 100 px of the map's edge";
  EXPECT_EQ(Plat(0).segLoc, Vector2(6000, 2000));
  EXPECT_EQ(h.platform, -1);
  // The rider is let go and set down at a fixed place, not beside the skiff, which is back at x
  // 6000.
  EXPECT_EQ(h.loc.X, 1933);
  EXPECT_EQ(p->camMgr.boatInFrame, 1);
}

TEST_F(PlatformTest, BlinkBlocksFollowTheClock) {
  // Main block i is on while 3i < clock < 3i + 3; quick block i while
  // (int)(clock + i) mod 6 is 0, 4 or 5; the clock runs 1.5 units a second.
  struct Case {
    float time;
    const char* main;   // '1' on
    const char* quick;
  } cases[] = {
      {0.1f, "10", "100011"},
      {1.0f, "10", "000111"},
      {2.1f, "01", "011100"},
      {3.5f, "01", "110001"},
      {4.1f, "10", "100011"},
  };
  for (const Case& k : cases) {
    // A new world starts the clock at 0, so one update of k.time seconds sets it to 1.5 * k.time.
    // At 2.1 s it reads 3.15: main block 1 is on, and quick block 1 is on since (int)4.15 is 4. At
    // 4.1 s it reads 6.15 and has wrapped, giving the first row again.
    NewWorld();
    MapEntityMgr::Update(*map_, k.time);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(BlinkPlatMgr::State().mainBlinkPhase[i] != BlinkPlatMgr::BLINK_OFF, k.main[i] == '1')
          << "main " << i << " at " << k.time << " s";
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(BlinkPlatMgr::State().quickBlinkPhase[i] != BlinkPlatMgr::BLINK_OFF, k.quick[i] == '1')
          << "quick " << i << " at " << k.time << " s";
  }
}

TEST_F(PlatformTest, QuickBlocksComeOnTwoThirdsOfASecondApartForTwoSeconds) {
  std::array<float, 6> onAt{-1, -1, -1, -1, -1, -1};
  std::array<int, 6> onFrames{};
  std::array<bool, 6> wasOn{};
  for (int f = 1; f <= 240; ++f) {
    MapEntityMgr::Update(*map_, DT);
    for (size_t i = 0; i < 6; ++i) {
      const bool on = BlinkPlatMgr::State().quickBlinkPhase[i] != BlinkPlatMgr::BLINK_OFF;
      if (on) ++onFrames[i];
      // Blocks that are on from the start would count as coming on in frame 1, so f > 1 leaves
      // them out and waits for their next turn. BLINK_NEWLY_ON must show in the very frame of the
      // change.
      if (on && !wasOn[i] && f > 1 && onAt[i] < 0) {
        onAt[i] = f * DT;
        EXPECT_EQ(BlinkPlatMgr::State().quickBlinkPhase[i], BlinkPlatMgr::BLINK_NEWLY_ON) << "quick " << i;
      }
      wasOn[i] = on;
    }
  }
  // Quick 4 is on from the start and comes on again only at 4 s.
  const float expected[6] = {8 / 3.0f, 2, 4 / 3.0f, 2 / 3.0f, 4, 10 / 3.0f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(onFrames[static_cast<size_t>(i)], 120, 1) << "quick " << i << " is on 2 s of 4";
    // Its next turn falls on the last frame of the run, where rounding decides whether it is seen.
    if (i == 4) continue;
    EXPECT_NEAR(onAt[static_cast<size_t>(i)], expected[i], 1.5f * DT) << "quick " << i;
  }
}

TEST_F(PlatformTest, RotWoodShakesBreaksAlongTheRowAndRegrows) {
  for (int x = 10; x <= 13; ++x) Add(Layer::O_MID, C_ROT, CellLoc(x, 50));
  MapEntityMgr::Init(*map_);
  auto& w = MapEntityMgr::State().rotWood;
  // Asks the characters' collision test and not the piece's phase, so it shows whether the cell
  // really carries someone.
  auto floor = [&](int x) { return CharCols::TestCol(CellLoc(x, 50), true, 0); };

  // Stood on for 0.9 s: the piece shakes, keeps shaking a while after the
  // step off, then settles.
  for (int f = 0; f < 54; ++f) {
    w[1].Press();
    Frames(1);
  }
  EXPECT_EQ(w[1].phase, RotWood::PHASE_SHAKY);
  Frames(30);
  EXPECT_EQ(w[1].phase, RotWood::PHASE_SHAKY) << "still shaking after the step off";
  Frames(30);
  EXPECT_EQ(w[1].phase, RotWood::PHASE_INTACT) << "left in time, the piece is saved";

  // Standing on it: it breaks a second after the first step, its
  // neighbours 0.1 s later, and their neighbours 0.1 s after that.
  float broke[4] = {-1, -1, -1, -1};
  for (int f = 1; f <= 120; ++f) {
    // Only piece 1 is pressed, so the other three can break through the chain alone. Piece 3 is
    // two cells away and goes about 0.2 s after piece 1.
    if (broke[1] < 0) w[1].Press();
    Frames(1);
    for (int i = 0; i < 4; ++i)
      if (broke[i] < 0 && w[static_cast<size_t>(i)].phase == RotWood::PHASE_DESTROYED) broke[i] = f * DT;
  }
  EXPECT_NEAR(broke[1], 1.0f, 2.5f * DT) << "a second of standing";
  EXPECT_NEAR(broke[0] - broke[1], 0.1f, 1.5f * DT);
  EXPECT_NEAR(broke[2] - broke[1], 0.1f, 1.5f * DT);
  EXPECT_NEAR(broke[3] - broke[2], 0.1f, 1.5f * DT);
  EXPECT_FALSE(floor(11)) << "a broken piece is no floor";

  // Regrown 10 s after breaking.
  const int toRegrow = static_cast<int>((10.0f - (2.0f - broke[1])) / DT);
  Frames(toRegrow - 3);
  EXPECT_EQ(w[1].phase, RotWood::PHASE_DESTROYED);
  Frames(6);
  EXPECT_EQ(w[1].phase, RotWood::PHASE_INTACT);
  EXPECT_TRUE(floor(11));
}

// A player standing on a piece through its own update: stepping off at
// 0.9 s saves it, standing a whole second breaks it.
TEST_F(PlatformTest, RotWoodBreaksAfterASecondOfStandingAndNotWhenLeftBefore) {
  Paint(0, 51, 99, 51, Map::COL_FULL);  // ground beside and below the piece
  Add(Layer::O_MID, C_ROT, CellLoc(20, 50));
  MapEntityMgr::Init(*map_);
  const RotWood& w = MapEntityMgr::State().rotWood[0];
  struct Case {
    // 54 frames are 0.9 s and 63 are 1.05 s, one on each side of the second that breaks a piece.
    int standFrames;
    int phaseAfter;
  } cases[] = {{54, RotWood::PHASE_INTACT}, {63, RotWood::PHASE_DESTROYED}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.standFrames);
    // Builds the piece anew in slot 0, which w refers to, so the second case does not start from
    // worn wood.
    MapEntityMgr::Init(*map_);
    Character& h = Hero(Vector2(20 * 64 + 32, 50 * 32));
    // Two more seconds let a shaking piece settle, but are far fewer than the 10 s of regrowth, so
    // a broken piece still reads as broken.
    for (int f = 0; f < k.standFrames + 120; ++f) {
      if (f == k.standFrames) h.loc.X = 30 * 64 + 32;  // steps off onto firm ground
      // Nothing here calls Press: the character's own update has to do it, and it runs before the
      // wood's update in each frame.
      h.update.Update(DT);
      MapEntityMgr::Update(*map_, DT);
    }
    EXPECT_EQ(w.phase, k.phaseAfter);
    h.exists = false;
  }
}

TEST_F(PlatformTest, RotWoodAtTheGridEdgeBreaksAlone) {
  // Pieces in the first and last columns look for neighbours off the grid.
  Add(Layer::O_MID, C_ROT, CellLoc(0, 50));
  Add(Layer::O_MID, C_ROT, CellLoc(99, 50));
  MapEntityMgr::Init(*map_);
  // 70 frames pass the one-second limit. The neighbours looked for are columns -1 and 100, which
  // must be passed over.
  for (int f = 0; f < 70; ++f) {
    MapEntityMgr::State().rotWood[0].Press();
    MapEntityMgr::State().rotWood[1].Press();
    Frames(1);
  }
  EXPECT_EQ(MapEntityMgr::State().rotWood[0].phase, RotWood::PHASE_DESTROYED);
  EXPECT_EQ(MapEntityMgr::State().rotWood[1].phase, RotWood::PHASE_DESTROYED);
}

TEST_F(PlatformTest, BreakingWoodDropsWhoStandsOnIt) {
  Add(Layer::O_MID, C_ROT, CellLoc(20, 40));
  MapEntityMgr::Init(*map_);
  Character& h = Hero(Vector2(20 * 64 + 32, 40 * 32));
  for (int f = 0; f < 70 && MapEntityMgr::State().rotWood[0].phase != RotWood::PHASE_DESTROYED; ++f) {
    MapEntityMgr::State().rotWood[0].Press();
    // State and animation are set again before each frame and the hero's own update never runs, so
    // the change to air and "fly" must come from the frame in which the wood breaks.
    h.state = Character::STATE_GROUND;
    h.anim.SetAnimation("idle");
    Frames(1);
  }
  ASSERT_EQ(MapEntityMgr::State().rotWood[0].phase, RotWood::PHASE_DESTROYED);
  EXPECT_EQ(h.state, Character::STATE_AIR);
  EXPECT_EQ(h.anim.animName, "fly");
}

TEST_F(PlatformTest, RuneBlocksSwitchWithDrawingOff) {
  // With drawing off, the switch has to come from the update itself.
  DebugMgr::State().disableMapDraw = true;
  Add(Layer::O_MID, C_RED, CellLoc(30, 40));
  Add(Layer::O_MID, C_BLUE, CellLoc(40, 40));
  MapEntityMgr::Init(*map_);
  Character& h = Hero(Vector2(0, 0));
  Player* p = PlayerMgr::GetMainPlayer();
  ASSERT_NE(p, nullptr);
  struct Case {
    const char* what;
    bool redRune, blueRune;
    Vector2 at;
    float torch;
    int red, blue;
  } cases[] = {
      {"no runes, close", false, false, CellLoc(30, 40), 1, Map::COL_RED_BLOCK, Map::COL_BLUE_EMPTY},
      {"red rune, close, torch lit", true, false, CellLoc(30, 40), 1, Map::COL_RED_EMPTY, Map::COL_BLUE_EMPTY},
      {"red rune, close, no torch", true, false, CellLoc(30, 40), 0, Map::COL_RED_BLOCK, Map::COL_BLUE_EMPTY},
      {"red rune, far", true, false, CellLoc(30, 40) + Vector2(600, 0), 1, Map::COL_RED_BLOCK, Map::COL_BLUE_EMPTY},
      {"blue rune, close", false, true, CellLoc(40, 40), 1, Map::COL_RED_BLOCK, Map::COL_BLUE_ETHER},
      {"blue rune, far", false, true, CellLoc(40, 40) + Vector2(600, 0), 1, Map::COL_RED_BLOCK,
       Map::COL_BLUE_EMPTY},
  };
  // The rows share one world and run in order, so each also tests the way back: the row without a
  // torch finds the red block open from the row before and must close it.
  for (const Case& k : cases) {
    p->runes[BlinkPlatMgr::RUNE_RED] = k.redRune;
    p->runes[BlinkPlatMgr::RUNE_BLUE] = k.blueRune;
    h.loc = k.at + Vector2(0, 50);
    h.buffs.torch = k.torch;
    Frames(1);
    EXPECT_EQ(map_->GetCol(30, 40), k.red) << k.what;
    EXPECT_EQ(map_->GetCol(40, 40), k.blue) << k.what;
  }
}

TEST_F(PlatformTest, ABusyWorldUpdatesWithoutAllocating) {
  // Every platform moving, riders on them, rot wood breaking and regrowing,
  // blocks blinking and rune blocks switching next to a rune owner.
  world_.map = std::make_unique<Map>();
  world_.map->AllocGrid(kCols, kRows);
  // The map was replaced, so the fixture's pointer and the one in MapMgr's content must both move
  // to the new one before Build and the updates use them.
  map_ = world_.map.get();
  MapMgr::Content().map = map_;
  Build(*map_);
  ASSERT_EQ(MapEntityMgr::State().platformCount, MapEntityMgr::MAX_PLATFORMS);
  ASSERT_EQ(MapEntityMgr::State().rotWoodCount, MapEntityMgr::MAX_ROT_WOOD);
  Character& h = Hero(CellLoc(120, 110));
  PlayerMgr::GetMainPlayer()->runes[BlinkPlatMgr::RUNE_RED] = true;
  h.buffs.torch = 1;
  for (int plat : {0, 16, 24, 30}) {  // an elevator, a spin arm, a plank, a skiff
    Character& rider = Spawn("soldier", Vector2());
    // Riders are tied to a platform by its index alone; no landing is needed.
    rider.platform = plat;
  }
  int broke = 0;
  // Two seconds of warm-up stay outside the count, so storage that grows on first use does not
  // fail the test.
  for (int f = 0; f < 120; ++f) {
    KeepBusy(*map_, f);
    MapEntityMgr::Update(*map_, DT);
  }
  AllocScope scope;
  // 1380 frames are 23 s, more than two regrowth times of 10 s, so wood both breaks and grows back
  // while allocations are counted.
  for (int f = 120; f < 1500; ++f) {
    KeepBusy(*map_, f);
    MapEntityMgr::Update(*map_, DT);
    for (int i = 0; i < MapEntityMgr::State().rotWoodCount; ++i)
      broke += MapEntityMgr::State().rotWood[static_cast<size_t>(i)].phase == RotWood::PHASE_DESTROYED ? 1 : 0;
  }
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_GT(broke, 0) << "the rot wood was never broken";
  EXPECT_EQ(map_->GetCol(120, 110), Map::COL_RED_EMPTY) << "the rune owner opened the block beside it";
}

}  // namespace
}  // namespace chartest
