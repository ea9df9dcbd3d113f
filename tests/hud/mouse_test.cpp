// The mouse layer: what makes it active and what takes it away, press edges
// and wheel notches, the keyboard-and-mouse flags of input profile 0, which
// player it serves, and where the cursor is drawn.
#include <cmath>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "platform/math/MathHelper.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "tests/hud/HudFixture.h"

namespace hudtest {
namespace {

class MouseTest : public HudTest {
 protected:
  // One update: the mouse layer reads the scripted devices.
  static void UpdateOnly(float dt = 1.0f / 60) {
    FrameClock::State().realTime = dt;
    FrameClock::State().frameTime = 0;  // the layer runs on real time
    MouseMgr::Update();
  }
  // One frame: an update, then a draw.
  static void Frame(float dt = 1.0f / 60) {
    UpdateOnly(dt);
    MouseMgr::FrameDrawn();
  }
  // Each case of a table starts from the mouse the program starts with.
  static void FreshMouse() { MouseMgr::State() = MouseMgrState{}; }
  static void MoveTo(int x, int y) {
    Input().mouse.X = x;
    Input().mouse.Y = y;
  }
};

TEST_F(MouseTest, MovingEvenOnlySidewaysActivatesUntilTenSecondsPass) {
  MoveTo(100, 200);
  Frame();
  MouseMgr::State().activeFrame = 0;
  Frame();  // resting: nothing
  EXPECT_FALSE(MouseMgr::State().isActive);

  InputMgr::State().inputProfile[0].mouseEnable = false;
  MoveTo(101, 200);  // horizontal only
  Frame();
  EXPECT_TRUE(MouseMgr::State().isActive);
  EXPECT_TRUE(InputMgr::State().inputProfile[0].mouseEnable);
  EXPECT_FLOAT_EQ(MouseMgr::State().activeFrame, 10);
  EXPECT_EQ(MouseMgr::State().mLoc, Vector2(101, 200));

  Frame(9.5f);
  EXPECT_TRUE(MouseMgr::State().isActive);
  Frame(0.6f);
  EXPECT_FALSE(MouseMgr::State().isActive);
  EXPECT_FLOAT_EQ(MouseMgr::State().activeFrame, 0);
}

TEST_F(MouseTest, AGamepadInUseTakesTheMouseAway) {
  struct Case {
    const char* what;
    bool connected;
    int16_t leftX;
    uint32_t buttons;
    bool active;
  } cases[] = {
      // 1000 / 32767 is well inside the game's dead zone, yet the mouse
      // reads the pad without one.
      {"stick resting slightly off centre", true, 1000, 0, false},
      {"A held", true, 0, A, false},
      {"shoulder held does not count", true, 0, LeftShoulder, true},
      {"pad at rest", true, 0, 0, true},
      {"disconnected pad", false, 20000, A, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshMouse();
    Input().pads[2] = GamePadRaw{};
    Input().pads[2].connected = c.connected;
    Input().pads[2].leftX = c.leftX;
    Input().pads[2].buttons = c.buttons;
    MoveTo(50, 60);  // moved this frame
    Frame();
    EXPECT_EQ(MouseMgr::State().isActive, c.active);
    MoveTo(0, 0);
  }
}

TEST_F(MouseTest, PressEdgesAndWheelNotchesNeedFocus) {
  Input().mouse.LeftButton = ButtonState::Pressed;
  Frame();
  EXPECT_TRUE(MouseMgr::State().isClick);
  Frame();  // still held: no new edge
  EXPECT_FALSE(MouseMgr::State().isClick);
  Input().mouse.LeftButton = ButtonState::Released;
  Input().mouse.RightButton = ButtonState::Pressed;
  Frame();
  EXPECT_TRUE(MouseMgr::State().isRightClick);
  EXPECT_FALSE(MouseMgr::State().isClick);

  Input().mouse.ScrollWheelValue = 120;  // the value rises
  Frame();
  EXPECT_FLOAT_EQ(MouseMgr::State().isScrollDown, 0.3f);
  EXPECT_FLOAT_EQ(MouseMgr::State().isScrollUp, 0);
  Input().mouse.ScrollWheelValue = 0;  // and falls
  Frame(0.1f);
  EXPECT_FLOAT_EQ(MouseMgr::State().isScrollUp, 0.3f);
  EXPECT_NEAR(MouseMgr::State().isScrollDown, 0.2f, 1e-6f);

  GameState::Program().activeFocus = false;
  Input().mouse.LeftButton = ButtonState::Pressed;
  Input().mouse.ScrollWheelValue = 240;
  Frame(0.4f);
  EXPECT_FALSE(MouseMgr::State().isClick);
  EXPECT_FLOAT_EQ(MouseMgr::State().isScrollDown, 0);
  // Focus regained while the button is still held: no edge either.
  GameState::Program().activeFocus = true;
  Frame();
  EXPECT_FALSE(MouseMgr::State().isClick);
}

TEST_F(MouseTest, AHeldKeyKeepsKeyboardPlayButStopsThePointerSelecting) {
  Input().keyboard.Set(Keys::A, true);
  Frame();
  EXPECT_FALSE(InputMgr::State().inputProfile[0].mouseEnable);
  EXPECT_TRUE(MouseMgr::State().isActive);
  EXPECT_FLOAT_EQ(MouseMgr::State().activeFrame, 10);
}

TEST_F(MouseTest, MenusTakeLastFramesActivityAsKeyboardAndMouseMode) {
  Input().pads[0].connected = true;  // a pad at rest could be the input in use
  struct Case {
    int state;
    bool follows;
  } cases[] = {{GameState::GAME_STATE_MENU, true},
               {GameState::GAME_STATE_MENU_INTRO, true},
               {GameState::GAME_STATE_PLAYING, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    GameState::Program().gameState = c.state;
    FreshMouse();
    InputMgr::State().inputProfile[0].keyMouseEnable = true;
    MoveTo(c.state * 10 + 5, 5);
    Frame();
    // The flag took last frame's (inactive) state, though the mouse is
    // active now.
    EXPECT_TRUE(MouseMgr::State().isActive);
    EXPECT_EQ(InputMgr::State().inputProfile[0].keyMouseEnable, !c.follows);
    Frame();
    EXPECT_TRUE(InputMgr::State().inputProfile[0].keyMouseEnable);
  }
}

// A keyboard-only machine shows keys on the first prompt, before anything
// was pressed; once a pad is connected, the pad's glyphs until the mouse or
// keyboard is used.
TEST_F(MouseTest, WithNoPadTheMenusShowTheKeyboardBeforeAnyInput) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  InputMgr::State().inputProfile[0].keyMouseEnable = false;
  Frame();
  Frame();
  EXPECT_FALSE(MouseMgr::State().isActive);
  EXPECT_TRUE(InputMgr::State().inputProfile[0].keyMouseEnable);
  Input().pads[1].connected = true;
  Frame();
  EXPECT_FALSE(InputMgr::State().inputProfile[0].keyMouseEnable);
}

// Menus test clicks while drawing: a click stays set through every update
// until a draw has run, and goes at the first update after it. Until then
// the pointer reads where the button went down, though the hand has moved
// on (a slow frame runs up to 30 updates before it draws); then it follows
// the hand again.
TEST_F(MouseTest, AClickAndItsPlaceLastUntilADrawHasSeenThem) {
  struct Case {
    const char* what;
    int updatesBeforeDraw;
    bool right;
  } cases[] = {{"one update per draw", 1, false},
               {"two updates per draw", 2, false},
               {"four updates per draw", 4, false},
               {"half a second of updates per draw", 30, false},
               {"a right click, two updates per draw", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshMouse();
    Input().mouse = {};
    MoveTo(300, 200);
    Frame();
    (c.right ? Input().mouse.RightButton : Input().mouse.LeftButton) = ButtonState::Pressed;
    for (int i = 0; i < c.updatesBeforeDraw; ++i) {
      UpdateOnly();
      EXPECT_EQ(c.right ? MouseMgr::State().isRightClick : MouseMgr::State().isClick, true) << "update " << i;
      EXPECT_EQ(c.right ? MouseMgr::State().isClick : MouseMgr::State().isRightClick, false) << "update " << i;
      EXPECT_EQ(MouseMgr::State().mLoc, Vector2(300, 200)) << "update " << i;
      // Released and gone elsewhere before any draw.
      Input().mouse = {};
      MoveTo(900 + i, 700);
    }
    MouseMgr::FrameDrawn();
    UpdateOnly();
    EXPECT_FALSE(MouseMgr::State().isClick);
    EXPECT_FALSE(MouseMgr::State().isRightClick);
    EXPECT_EQ(MouseMgr::State().mLoc, Vector2(float(900 + c.updatesBeforeDraw - 1), 700));
  }
  // A held button makes no new edge after the draw; the pointer follows the
  // hand at once.
  FreshMouse();
  Input().mouse = {};
  Frame();
  Input().mouse.LeftButton = ButtonState::Pressed;
  Frame();
  MoveTo(40, 50);
  UpdateOnly();
  EXPECT_FALSE(MouseMgr::State().isClick);
  EXPECT_EQ(MouseMgr::State().mLoc, Vector2(40, 50));
  Input().mouse = {};
}

TEST_F(MouseTest, ServesTheMainPlayerOnlyAndTestsStrictlyInside) {
  MouseMgr::State().isActive = true;
  MouseMgr::State().isClick = true;
  const Rectangle r(100, 200, 50, 20);
  struct Case {
    Vector2 at;
    bool inside;
  } cases[] = {{{125, 210}, true}, {{100, 210}, false}, {{150, 210}, false}, {{125, 200}, false},
               {{125, 220}, false}, {{100.5f, 200.5f}, true}, {{149.5f, 219.5f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.X << ", " << c.at.Y);
    MouseMgr::State().mLoc = c.at;
    EXPECT_EQ(MouseMgr::IsMouseInRect(0, r), c.inside);
    EXPECT_FALSE(MouseMgr::IsMouseInRect(1, r));
  }
  EXPECT_TRUE(MouseMgr::IsClick(0));
  EXPECT_FALSE(MouseMgr::IsClick(1));
  GameState::Program().mainPlayerIdx = 1;
  EXPECT_TRUE(MouseMgr::IsClick(1));
  EXPECT_FALSE(MouseMgr::IsClick(0));
  MouseMgr::State().isActive = false;
  MouseMgr::State().mLoc = Vector2(125, 210);
  EXPECT_FALSE(MouseMgr::IsClick(1));
  EXPECT_FALSE(MouseMgr::IsMouseInRect(1, r));
}

TEST_F(MouseTest, CursorPlacementAndFade) {
  MouseMgr::State().isActive = true;
  MouseMgr::State().activeFrame = 0.4f;  // fading over the last second
  MouseMgr::State().mLoc = Vector2(300, 400);
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  ClearDraws();
  MouseMgr::Draw();
  auto q = Quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].Source(), InterfaceRender::CURSOR_CELL);
  EXPECT_EQ(q[0].color, Color(1.0f, 1.0f, 1.0f, 0.4f));
  EXPECT_NEAR(q[0].Angle(), MathHelper::PiOver4, 1e-4f);
  // Origin (0, 32): the pointer is the middle of the cell's left edge.
  const Vector2 leftMid = (q[0].corner[0] + q[0].corner[2]) / 2;
  EXPECT_NEAR(leftMid.X, 300, 1e-3f);
  EXPECT_NEAR(leftMid.Y, 400, 1e-3f);
  EXPECT_FALSE(SpriteTools::State().sprite->InBegin());

  // Playing without mouse control and no menu open: no cursor; with the
  // inventory open it shows.
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  ConfigMgr::State().mouseControl = ConfigMgr::MOUSE_CONTROL_OFF;
  ClearDraws();
  MouseMgr::Draw();
  EXPECT_TRUE(Quads().empty());
  PlayerMgr::State().player[0]->playerInv.active = true;
  MouseMgr::Draw();
  EXPECT_EQ(Quads().size(), 1u);

  // Inactive: nothing.
  MouseMgr::State().isActive = false;
  ClearDraws();
  MouseMgr::Draw();
  EXPECT_TRUE(Quads().empty());
}

TEST_F(MouseTest, AimingCursorPointsFromTheCharacter) {
  Character& c = CharMgr::State().character[5];
  c.exists = true;
  c.aiming = true;
  c.draw.drawCenter = Vector2(200, 300);
  PlayerMgr::State().player[0]->charIdx = 5;
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  ConfigMgr::State().mouseControl = ConfigMgr::MOUSE_CONTROL_ON;
  MouseMgr::State().isActive = true;
  MouseMgr::State().activeFrame = 5;
  MouseMgr::State().mLoc = Vector2(200, 400);  // straight below the character
  ClearDraws();
  MouseMgr::Draw();
  const auto q = Quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_NEAR(q[0].Angle(), MathHelper::PiOver2, 1e-4f);
  const Vector2 centre = (q[0].corner[0] + q[0].corner[3]) / 2;
  EXPECT_NEAR(centre.X, 200, 1e-3f);
  EXPECT_NEAR(centre.Y, 400, 1e-3f);
  ConfigMgr::State().mouseControl = ConfigMgr::MOUSE_CONTROL_OFF;
}

}  // namespace
}  // namespace hudtest
