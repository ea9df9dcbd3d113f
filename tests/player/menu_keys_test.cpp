// The menu key edges every menu reads, frame by frame from given pad and
// keyboard states, and the player manager's key and pad queries.
#include <gtest/gtest.h>

#include <vector>

#include "base/GameState.h"
#include "hud/MouseMgr.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"

namespace {

// Feeds UpdateGamepad a chosen pad state, keyboard state and frame time, one call per frame, and
// reads the key flags it leaves on the player. Most flags are edges against the call before, so a
// test releases a button or key before pressing it again. Holding adds up frame time, which some
// inputs turn into repeats. Who is served depends on the global GameState values, which SetUp puts
// at one main player in play, with focus and no partner. Two later tests set flags or pads by hand
// and ask PlayerMgr which player answers.
class MenuKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerMgr::Init();
    InputMgr::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    GameState::Program().activeFocus = true;
  }
  void TearDown() override { WorldReset::Unload(); }
  static Player& P(int i) { return *PlayerMgr::State().player[i]; }
  static GamePadState Pad() {
    GamePadState s;
    s.IsConnected = true;
    return s;
  }
  // 0.03 s frames keep the hold clocks clear of their 0.5 s threshold.
  static constexpr float kDt = 0.03f;
  OwnProgram program_;
};

TEST_F(MenuKeysTest, StickHeldDownLeftStepsOnceLeftAndRepeatsDownAfterHalfASecond) {
  GamePadState pad = Pad();
  pad.ThumbSticks.Left = Vector2(-0.31f, -0.31f);
  std::vector<int> downs, lefts;
  // Down repeats when its hold clock passes 0.5 s. From the restart at 0.4 that takes four frames
  // (0.43, 0.46, 0.49, 0.52), hence 17, 21, 25; after 37 the next would be frame 41, past the
  // loop.
  for (int frame = 1; frame <= 40; ++frame) {
    P(0).UpdateGamepad(pad, KeyboardState(), kDt);
    if (P(0).keyDown) downs.push_back(frame);
    if (P(0).keyLeft) lefts.push_back(frame);
  }
  // The crossing, then past 0.5 s (frame 17, 0.51 s) and every 0.1 s
  // after (the clock restarts at 0.4).
  EXPECT_EQ(downs, (std::vector<int>{1, 17, 21, 25, 29, 33, 37}));
  // Left gives its edge at the crossing only, however long the stick stays there.
  EXPECT_EQ(lefts, (std::vector<int>{1}));
  // keyHoldLAnalog keeps the stick's position while it is held, whereas keyLAnalog carries it for
  // a single frame.
  EXPECT_EQ(P(0).keyHoldLAnalog, Vector2(-0.31f, -0.31f));
  EXPECT_FLOAT_EQ(P(0).keyScroll, -0.31f);

  // Let go and push again: a new crossing, and the analog edge with it.
  P(0).UpdateGamepad(Pad(), KeyboardState(), kDt);
  EXPECT_FALSE(P(0).keyDown);
  EXPECT_EQ(P(0).keyLAnalog, Vector2());
  P(0).UpdateGamepad(pad, KeyboardState(), kDt);
  EXPECT_TRUE(P(0).keyDown && P(0).keyLeft);
  EXPECT_EQ(P(0).keyLAnalog, Vector2(-0.31f, -0.31f));
  P(0).UpdateGamepad(pad, KeyboardState(), kDt);
  EXPECT_EQ(P(0).keyLAnalog, Vector2()) << "only on the frame the stick leaves the centre";
}

TEST_F(MenuKeysTest, ButtonsGiveEdgesAndHeldXRepeats) {
  GamePadState pad = Pad();
  pad.Buttons.A = pad.Buttons.X = ButtonState::Pressed;
  pad.Triggers.Right = 0.5f;
  P(0).UpdateGamepad(pad, KeyboardState(), kDt);
  EXPECT_TRUE(P(0).keyAccept && P(0).keyXInfo && P(0).keyStatsRight);
  int xs = 0, accepts = 0;
  for (int frame = 0; frame < 16; ++frame) {  // 0.48 s more, 0.51 s held
    P(0).UpdateGamepad(pad, KeyboardState(), kDt);
    // The flags add up as 0 or 1. The one X repeat falls on the last pass, when 17 x 0.03 = 0.51 s
    // have been held.
    xs += P(0).keyXInfo;
    accepts += P(0).keyAccept;
  }
  EXPECT_EQ(accepts, 0) << "A held is one press";
  EXPECT_EQ(xs, 1) << "X held past half a second repeats";
  EXPECT_FALSE(P(0).keyStatsRight);
  P(0).UpdateGamepad(pad, KeyboardState(), kDt);
  EXPECT_TRUE(P(0).keyXInfo) << "and then every frame (about every 0.01 s)";
}

TEST_F(MenuKeysTest, KeyboardEdgesServeOnlyTheMainPlayer) {
  KeyboardState keys;
  keys.Set(Keys::Enter, true);
  keys.Set(Keys::Escape, true);
  // Both players get the same keyboard, but player 1 is not mainPlayerIdx and must ignore it.
  for (int who : {0, 1}) P(who).UpdateGamepad(GamePadState(), keys, kDt);
  EXPECT_TRUE(P(0).keyAccept);
  EXPECT_TRUE(P(0).keyBCancel && P(0).keyEscape);
  EXPECT_TRUE(GameState::State().mainPlayerAccept);
  EXPECT_FALSE(P(1).keyAccept || P(1).keyBCancel || P(1).keyEscape);
  P(0).UpdateGamepad(GamePadState(), keys, kDt);
  EXPECT_FALSE(P(0).keyAccept) << "a held key is one press";

  // Without focus nothing is read.
  GameState::Program().activeFocus = false;
  P(0).UpdateGamepad(GamePadState(), KeyboardState(), kDt);
  // Enter and Escape are still set in keys. After the empty keyboard above, Enter and Space would
  // both be new accept presses, so only the missing focus holds accept back.
  keys.Set(Keys::Space, true);
  P(0).UpdateGamepad(GamePadState(), keys, kDt);
  EXPECT_FALSE(P(0).keyAccept);
}

TEST_F(MenuKeysTest, NameScreenLeavesTypedKeysAlone) {
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  P(0).menuMgr.curLev = MenuMgr::LEVEL_NAME_CHARACTER;
  KeyboardState keys;
  keys.Set(Keys::Space, true);
  keys.Set(Keys::C, true);
  P(0).UpdateGamepad(GamePadState(), keys, kDt);
  EXPECT_FALSE(P(0).keyAccept || P(0).keyBCancel) << "space and C are letters of the name";
  // Space and C stay down, so the accept can only come from Enter.
  keys.Set(Keys::Enter, true);
  P(0).UpdateGamepad(GamePadState(), keys, kDt);
  EXPECT_TRUE(P(0).keyAccept) << "Enter still accepts";

  // Once the name is confirmed, a single Tab press gives three edges at once.
  P(0).menuMgr.nameConfirmed = true;
  KeyboardState tab;
  tab.Set(Keys::Tab, true);
  P(0).UpdateGamepad(GamePadState(), tab, kDt);
  EXPECT_TRUE(P(0).keyXInfo && P(0).keyYToggle && P(0).keyCatRight);
}

TEST_F(MenuKeysTest, APadSharedByACoopPairServesThePartnerWhilePlaying) {
  GameState::Program().coopPlayerIdx = 1;
  P(0).Activate(2);
  P(1).Activate(2);
  GamePadState pad = Pad();
  pad.Buttons.A = ButtonState::Pressed;
  for (int who : {0, 1}) P(who).UpdateGamepad(pad, KeyboardState(), kDt);
  EXPECT_FALSE(P(0).keyAccept);
  EXPECT_TRUE(P(1).keyAccept);

  // On the menus the main player reads its pad.
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  // A is released for both players first, since a button still held would give no new edge on the
  // menu.
  for (int who : {0, 1}) P(who).UpdateGamepad(Pad(), KeyboardState(), kDt);
  for (int who : {0, 1}) P(who).UpdateGamepad(pad, KeyboardState(), kDt);
  EXPECT_TRUE(P(0).keyAccept);
}

TEST_F(MenuKeysTest, QueuedPressesBecomeEdgesOnce) {
  // With a default pad state and no key down, the queue is the only source. UpdateGamepad uses
  // each queued press up as it turns it into an edge, so the second call finds nothing.
  P(0).keyQueueAccept = P(0).keyQueueCancel = P(0).keyQueueLeft = P(0).keyQueueRight = true;
  P(0).keyQueueXOption = P(0).keyQueueYOption = P(0).keyQueueL3 = true;
  P(0).UpdateGamepad(GamePadState(), KeyboardState(), kDt);
  EXPECT_TRUE(P(0).keyAccept && P(0).keyBCancel && P(0).keyLeft && P(0).keyRight && P(0).keyXInfo &&
              P(0).keyYToggle && P(0).keyL3Toggle);
  P(0).UpdateGamepad(GamePadState(), KeyboardState(), kDt);
  EXPECT_FALSE(P(0).keyAccept || P(0).keyBCancel || P(0).keyLeft || P(0).keyRight || P(0).keyXInfo ||
               P(0).keyYToggle || P(0).keyL3Toggle);
}

// Owner -1 takes the lowest player with accept set, so {true, false, true, false} answers 0. An
// owner from 0 to 3 asks that player alone, and 4 or -2 answers -1 even with all four set.
TEST_F(MenuKeysTest, GetAcceptAndTheOtherKeyQueries) {
  struct Case {
    bool accept[4];
    int owner, expected;
  } cases[] = {
      {{false, false, false, false}, -1, -1}, {{false, false, true, true}, -1, 2}, {{true, false, true, false}, -1, 0},
      {{false, true, false, false}, 1, 1},    {{true, false, false, false}, 1, -1}, {{true, true, true, true}, 4, -1},
      {{true, true, true, true}, -2, -1},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) P(i).keyAccept = c.accept[i];
    EXPECT_EQ(PlayerMgr::GetAccept(c.owner), c.expected) << "owner " << c.owner;
  }
  P(3).keyBCancel = P(3).keyDown = true;
  EXPECT_EQ(PlayerMgr::GetCancel(3), 3);
  EXPECT_EQ(PlayerMgr::GetDown(3), 3);
  EXPECT_EQ(PlayerMgr::GetUp(3), -1);
  EXPECT_EQ(PlayerMgr::GetCancel(-1), -1) << "only accept answers for any player";
}

// An active player on the pad answers for it; failing that, the first inactive player does. A pad
// shared by a co-op pair answers with the partner in play and with the main player on the menus.
// When every player is taken and none is on the pad, the answer is -1.
TEST_F(MenuKeysTest, GetPlayerFromGamepad) {
  struct Case {
    const char* what;
    int state;
    int coop;
    bool active[4];
    int pads[4];
    int pad, expected;
    int boundPad;  // the pad the answer is bound to afterwards
  } cases[] = {
      {"the active player on the pad", GameState::GAME_STATE_PLAYING, -1, {true, true, false, false}, {0, 3, -1, -1}, 3, 1, 3},
      {"a free pad claims the first inactive player", GameState::GAME_STATE_PLAYING, -1, {true, false, false, false},
       {0, -1, -1, -1}, 2, 1, 2},
      {"a shared pad speaks for the co-op player", GameState::GAME_STATE_PLAYING, 1, {true, true, false, false},
       {1, 1, -1, -1}, 1, 1, 1},
      {"on the menus the shared pad is the main player's", GameState::GAME_STATE_MENU, 1, {true, true, false, false},
       {1, 1, -1, -1}, 1, 0, 1},
      {"every player taken", GameState::GAME_STATE_PLAYING, -1, {true, true, true, true}, {0, 1, 2, 3}, -1, -1, -1},
  };
  for (const Case& c : cases) {
    GameState::Program().gameState = c.state;
    GameState::Program().coopPlayerIdx = c.coop;
    for (int i = 0; i < 4; ++i) {
      P(i).active = c.active[i];
      P(i).gamepadIdx = c.pads[i];
    }
    // The lookup can also bind the pad: in the second row player 1 goes in with -1 and comes out
    // with pad 2.
    const int got = PlayerMgr::GetPlayerFromGamepad(c.pad);
    EXPECT_EQ(got, c.expected) << c.what;
    if (got >= 0) {
      EXPECT_EQ(P(got).gamepadIdx, c.boundPad) << c.what;
    }
  }
}

// The ___empty___ flag stays beside real ones, so setting bull twice leaves two flags in all.
// Reset drops bull and leaves the list as it was at the start.
TEST_F(MenuKeysTest, AFreshPlayerHoldsTheEmptyFlag) {
  EXPECT_EQ(P(2).flags, (std::vector<std::string>{"___empty___"}));
  P(2).SetFlag("bull");
  P(2).SetFlag("bull");
  EXPECT_EQ(P(2).flags.size(), 2u) << "a flag is added once";
  P(2).Reset();
  EXPECT_EQ(P(2).flags, (std::vector<std::string>{"___empty___"}));
}

}  // namespace
