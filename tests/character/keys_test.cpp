// The player's fill of the virtual keys: walk and run by analogue value,
// both directions at once, press edges, focus, mouse facing; and the voice
// throttle.
#include <cmath>
#include <optional>

#include "base/GameState.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "services/ConfigMgr.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace chartest {
namespace {

// Exact in binary: four frames are 0.25 s.
constexpr float kDt = 0.0625f;

// Each string is traced with the wait adding up before it is tested. At 0.0625 s a frame, a half
// tilt has waited 0.0625, 0.125 and then 0.1875 s, so the third frame is the first past 0.15 s and
// gives "--w". Changing kDt shifts these strings.
TEST(WalkOrRunTest, AnalogueValueTable) {
  struct Case {
    const char* what;
    std::vector<float> values;  // one per frame
    const char* expected;       // per frame: r run, w walk, - nothing
  } cases[] = {
      {"half tilt from rest waits 0.15 s, then walks", {0.4f, 0.4f, 0.4f, 0.4f}, "--ww"},
      {"full tilt runs at once", {1.0f, 1.0f}, "rr"},
      {"full to half keeps running for 0.15 s", {1.0f, 0.4f, 0.4f, 0.4f, 0.4f}, "rrrww"},
      {"exactly 0.5 is a half tilt", {0.5f, 0.5f, 0.5f}, "--w"},
      {"0.3 and below is nothing and restarts the wait", {0.4f, 0.4f, 0.3f, 0.4f, 0.4f, 0.4f}, "-----w"},
      {"back to half after a release waits again", {0.4f, 0.4f, 0.4f, 0.0f, 0.4f, 0.4f, 0.4f}, "--w---w"},
  };
  for (const Case& c : cases) {
    // The caller carries the timer and flags from frame to frame, so each case starts with fresh
    // ones at rest.
    float timer = 0;
    bool run = false, walk = false;
    std::string got;
    for (float v : c.values) {
      // run is last frame's answer and also this frame's output, so the old value is copied before
      // the call.
      const bool wasRunning = run;
      CharKeys::WalkOrRun(v, wasRunning, kDt, timer, run, walk);
      got += run ? 'r' : (walk ? 'w' : '-');
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// The left value comes first and counts as negative. The result is the stronger side whole, not
// the difference: 0.4 against 0.2 gives -0.4, not -0.2.
TEST(WalkOrRunTest, AxisTakesTheStrongerSideAndCancelsOnATie) {
  EXPECT_EQ(CharKeys::Axis(1, 1), 0);
  EXPECT_EQ(CharKeys::Axis(0.4f, 0.2f), -0.4f);
  EXPECT_EQ(CharKeys::Axis(0.2f, 0.9f), 0.9f);
  EXPECT_EQ(CharKeys::Axis(0, 0), 0);
}

class KeysTest : public CharTest {
 protected:
  // The headless scope is set up before the input pointer is fetched and before the base fixture
  // starts; TearDown undoes this in reverse. Focus is switched on because Update clears the keys
  // without it.
  void SetUp() override {
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    input_ = GetHeadlessInput();
    CharTest::SetUp();
    GameState::Program().activeFocus = true;
    hero_ = &Hero(Vector2(1000, 1000));
  }
  void TearDown() override {
    CharTest::TearDown();
    headless_.reset();
  }
  // The key keeps this state over later updates until it is set again.
  void Key(Keys k, bool down) { input_->keyboard.Set(k, down); }
  // Raw stick value that reads as `v` after the dead zone.
  static int16_t Stick(float v) {
    // Inverts the dead zone rescaling, (raw - dz) / (1 - dz), on the magnitude, then restores the
    // sign. With a dead zone of 0.25, 0.4 would become 0.4 * 0.75 + 0.25 = 0.55, stored as 18022.
    // Keep v within -1 to 1, or the result won't fit in int16_t.
    const float dz = GamePad::LeftStickDeadZone;
    const float raw = std::copysign(std::fabs(v) * (1 - dz) + dz, v);
    return static_cast<int16_t>(std::lround(raw * 32767.0f));
  }
  CharKeys& K() { return hero_->keys; }

  OwnProgram program_;
  std::optional<HeadlessDeviceScope> headless_;
  HeadlessInput* input_ = nullptr;
  Character* hero_ = nullptr;
};

// The first argument of Update is -1 in the keyboard and mouse tests and 0 where pads[0] is used.
TEST_F(KeysTest, BothDirectionsPressedRunBothWaysWithNoMove) {
  Key(Keys::A, true);
  Key(Keys::D, true);
  K().Update(-1, kDt, kDt);
  EXPECT_TRUE(K().keyLeftRun);
  EXPECT_TRUE(K().keyRightRun);
  EXPECT_EQ(K().keyMove.X, 0);
  EXPECT_TRUE(K().keyTapLeft);
  K().Update(-1, kDt, kDt);
  EXPECT_FALSE(K().keyTapLeft) << "a tap is the frame of the press only";
  EXPECT_TRUE(K().keyLeftRun);
}

TEST_F(KeysTest, HalfTiltedStickWalksAfterTheDelay) {
  input_->pads[0].connected = true;
  input_->pads[0].leftX = Stick(-0.4f);
  std::string got;
  for (int i = 0; i < 4; ++i) {
    K().Update(0, kDt, kDt);
    got += K().keyLeftRun ? 'r' : (K().keyLeftWalk ? 'w' : '-');
  }
  EXPECT_EQ(got, "--ww");
  // The stick value was rounded to a whole number, so it comes back only nearly equal.
  EXPECT_NEAR(K().keyMove.X, -0.4f, 0.001f);
  // Full tilt to the other side runs on the very next update, with no wait, and the left walk must
  // end in that same frame.
  input_->pads[0].leftX = Stick(1.0f);
  K().Update(0, kDt, kDt);
  EXPECT_TRUE(K().keyRightRun);
  EXPECT_FALSE(K().keyLeftWalk);
}

TEST_F(KeysTest, PressesAreEdgesAndHoldsAreLevels) {
  input_->mouse.LeftButton = ButtonState::Pressed;  // attack
  Key(Keys::Space, true);                           // jump
  K().Update(-1, kDt, kDt);
  EXPECT_TRUE(K().keyAttack);
  EXPECT_TRUE(K().keyHoldX);
  EXPECT_TRUE(K().keyJump);
  EXPECT_TRUE(K().keyJumpHold);
  // Nothing was released in between, so the press flags drop while the hold flags stay.
  K().Update(-1, kDt, kDt);
  EXPECT_FALSE(K().keyAttack);
  EXPECT_TRUE(K().keyHoldX);
  EXPECT_FALSE(K().keyJump);
  EXPECT_TRUE(K().keyJumpHold);
}

TEST_F(KeysTest, NothingIsReadWithoutFocusOrDuringStoryText) {
  Key(Keys::D, true);
  struct Case {
    const char* what;
    void (*set)();
  } cases[] = {
      {"window not focused", [] { GameState::Program().activeFocus = false; }},
      {"story text", [] { GameState::State().wordsFrame = 2.5f; }},
      {"quit countdown", [] { GameState::State().quitGameFrame = 1; }},
  };
  for (const Case& c : cases) {
    // Clears all three blocking conditions first, so that each case tests its own alone.
    GameState::Program().activeFocus = true;
    GameState::State().wordsFrame = 0;
    GameState::State().quitGameFrame = 0;
    c.set();
    // Set by hand, as Space is never pressed here: a false value afterwards shows that Update
    // cleared it.
    K().keyJump = true;
    K().Update(-1, kDt, kDt);
    EXPECT_FALSE(K().keyRightRun) << c.what;
    EXPECT_FALSE(K().keyJump) << c.what << ": the keys are cleared";
  }
}

TEST_F(KeysTest, MouseControlTurnsTowardTheCursorToStrike) {
  ConfigMgr::State().mouseControl = ConfigMgr::MOUSE_CONTROL_ON;
  hero_->draw.drawCenter = Vector2(960, 540);
  struct Case {
    int mouseX;
    bool right;
  } cases[] = {{1300, true}, {600, false}};
  for (const Case& c : cases) {
    // The cursor is compared with drawCenter at x = 960: 1300 lies to the right, 600 to the left.
    input_->mouse.X = c.mouseX;
    input_->mouse.Y = 540;
    // An attack needs a fresh press, so a frame with the button up comes first; without it the
    // second case would see only a hold.
    input_->mouse.LeftButton = ButtonState::Released;
    K().Update(-1, kDt, kDt);
    input_->mouse.LeftButton = ButtonState::Pressed;
    Key(Keys::A, true);  // run left held: the press overrides it
    K().Update(-1, kDt, kDt);
    EXPECT_TRUE(K().keyAttack);
    EXPECT_EQ(K().keyRightRun, c.right) << c.mouseX;
    EXPECT_EQ(K().keyLeftRun, !c.right) << c.mouseX;
  }
  // Aiming steers keyMove at the cursor and releases the run keys.
  hero_->aiming = true;
  // From (960, 540) to (960, 140) is (0, -400), which normalizes to (0, -1), straight up. A is
  // still held from the loop, yet the left run must be off.
  input_->mouse.X = 960;
  input_->mouse.Y = 140;
  K().Update(-1, kDt, kDt);
  EXPECT_NEAR(K().keyMove.X, 0, 1e-4f);
  EXPECT_NEAR(K().keyMove.Y, -1, 1e-4f);
  EXPECT_FALSE(K().keyLeftRun);
}

// --- voice --------------------------------------------------------------------------

using VoxTest = CharTest;

TEST_F(VoxTest, ACueWithinHalfASecondIsSilentAndAnEmptySoundNeverBlocks) {
  Kind("soldier").jabSnd = "jab";
  Kind("soldier").hitSnd = "";
  Character& c = Spawn("soldier", Vector2(100, 100));
  EXPECT_FALSE(c.vox.Hit());  // no such sound: silent, blocks nothing
  EXPECT_TRUE(c.vox.Jab());
  // 0.49 s is still inside the half second; 0.02 more makes 0.51 s. The refused Jab in between
  // must not restart the wait, or the last one would be silent too.
  c.vox.Update(0.49f);
  EXPECT_FALSE(c.vox.Jab());
  c.vox.Update(0.02f);
  EXPECT_TRUE(c.vox.Jab());
}

}  // namespace
}  // namespace chartest
