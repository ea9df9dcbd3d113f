// Input profiles: code names, device polling (keyboard, mouse, gamepads with
// the 0.3 threshold), the co-op pad rule, prompt names and remapping
// conflicts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "base/GameState.h"
#include "character/CharKeys.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

using IM = InputMapping;
using IP = InputProfile;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_.emplace(HeadlessDeviceOptions{.device = false});
    input_ = GetHeadlessInput();
    ASSERT_NE(input_, nullptr);
    GameStateManager::Init();
    GameState::Program().activeFocus = true;
  }
  void TearDown() override { headless_.reset(); }
  IP& P(int i) { return InputMgr::State().inputProfile[i]; }
  const IM& Action(int profile, int action) { return InputMgr::State().inputProfile[profile].inputMapping[action]; }

  OwnProgram program_;
  // The test's own world: fresh for each test and dropped after it.
  OwnWorld ownWorld_;
  std::optional<HeadlessDeviceScope> headless_;
  HeadlessInput* input_ = nullptr;
};

TEST(InputMappingTest, CodeNames) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {0, ""},
      {32, "[Space]"},
      {65, "[A]"},
      {-1, "[Right Mouse]"},
      {-2, "[Left Mouse]"},
      {-3, "[Middle Mouse]"},
      {-4, "[Mouse 4]"},
      {-5, "[Mouse 5]"},
      {-6, "\xCB\xA7"},    // glyph 743
      {-9, "\xCB\xA6"},    // glyph 742
      {-10, "\xC9\x86"},   // glyph 582
      {-14, "\xC9\x80"},   // glyph 576
      {-19, "\xC8\xBB"},   // glyph 571
      {-23, "\xC9\x82"},   // glyph 578
      {-27, "\xC9\x88"},   // glyph 584
      {-29, "\xC9\x85"},   // glyph 581
      {-30, "I am error"},
      {-1000, "I am error"},
  };
  for (const Case& c : cases) EXPECT_EQ(IM::IntKeyToName(c.code), c.name) << "code " << c.code;
  // Every key number has a bracketed name.
  for (int vk = 1; vk < 256; ++vk) {
    const std::string n = IM::IntKeyToName(vk);
    ASSERT_GE(n.size(), 3u);
    EXPECT_EQ(n.front(), '[');
    EXPECT_EQ(n.back(), ']');
  }
}

TEST(InputMappingTest, GamepadCodesThresholdAndValues) {
  GamePadState pad;
  pad.ThumbSticks.Left = Vector2(-0.5f, 0.29f);
  pad.ThumbSticks.Right = Vector2(0.31f, -0.8f);
  pad.Triggers.Left = 0.3f;
  pad.Triggers.Right = 0.75f;
  pad.Buttons.A = ButtonState::Pressed;
  pad.Buttons.RightStick = ButtonState::Pressed;
  pad.DPad.Down = ButtonState::Pressed;
  struct Case {
    int code;
    bool pressed;
    float value;
  } cases[] = {
      {IM::KEY_GAMEPAD_L_ANALOG_LEFT, true, 0.5f},    {IM::KEY_GAMEPAD_L_ANALOG_RIGHT, false, -0.5f},
      {IM::KEY_GAMEPAD_L_ANALOG_UP, false, 0.29f},    {IM::KEY_GAMEPAD_L_ANALOG_DOWN, false, -0.29f},
      {IM::KEY_GAMEPAD_R_ANALOG_RIGHT, true, 0.31f},  {IM::KEY_GAMEPAD_R_ANALOG_LEFT, false, -0.31f},
      {IM::KEY_GAMEPAD_R_ANALOG_DOWN, true, 0.8f},    {IM::KEY_GAMEPAD_R_ANALOG_UP, false, -0.8f},
      {IM::KEY_GAMEPAD_BUTTON_L2, false, 0.3f},       {IM::KEY_GAMEPAD_BUTTON_R2, true, 0.75f},
      {IM::KEY_GAMEPAD_BUTTON_A, true, 1.0f},         {IM::KEY_GAMEPAD_BUTTON_B, false, 0.0f},
      {IM::KEY_GAMEPAD_BUTTON_R3, true, 1.0f},        {IM::KEY_GAMEPAD_BUTTON_L3, false, 0.0f},
      {IM::KEY_GAMEPAD_DPAD_DOWN, true, 1.0f},        {IM::KEY_GAMEPAD_DPAD_UP, false, 0.0f},
      {IM::KEY_LEFT_MOUSE, false, 0.0f},              {65, false, 0.0f},
  };
  for (const Case& c : cases) {
    bool pressed = !c.pressed;
    const float v = IM::GamepadValue(pad, c.code, pressed);
    EXPECT_EQ(pressed, c.pressed) << "code " << c.code;
    EXPECT_FLOAT_EQ(v, c.value) << "code " << c.code;
  }
}

TEST_F(InputTest, ProfilesStartWithTheirDefaultBindings) {
  EXPECT_EQ(Action(0, IP::KEY_LEFT).configName, "key_p0_left");
  EXPECT_EQ(Action(1, IP::KEY_X_OPTION).configName, "key_p1_x_option");
  EXPECT_EQ(Action(1, IP::KEY_SWITCH_LOADOUT).configName, "key_p1_switch_loadout");
  for (int p = 0; p < 2; ++p) {
    const IM& accept = Action(p, IP::KEY_ACCEPT);
    EXPECT_EQ(accept.keys[0], 32);
    EXPECT_EQ(accept.keys[1], -14);
    EXPECT_EQ(accept.keys[2], -2);
    EXPECT_EQ(accept.keyName[2], "[Left Mouse]");
    EXPECT_EQ(Action(p, IP::KEY_DODGE).keys[0], 160);
    EXPECT_EQ(Action(p, IP::KEY_DODGE).keys[1], IM::KEY_GAMEPAD_BUTTON_R2);
  }
  // Reset undoes a remapping.
  P(0).inputMapping[IP::KEY_JUMP].SetKey(0, 77);
  P(0).Reset();
  EXPECT_EQ(Action(0, IP::KEY_JUMP).keys[0], 32);
  EXPECT_EQ(Action(0, IP::KEY_JUMP).keyName[0], "[Space]");
}

TEST_F(InputTest, KeyboardSetsPressedOnlyForProfileZero) {
  input_->keyboard.Set(Keys::A, true);
  P(0).keyMouseEnable = false;
  P(0).Update(-1);
  P(1).Update(-1);
  EXPECT_TRUE(Action(0, IP::KEY_LEFT).pressed);
  EXPECT_FLOAT_EQ(Action(0, IP::KEY_LEFT).pressedVal, 1.0f);
  EXPECT_TRUE(Action(0, IP::KEY_LEFT).IsPress());
  EXPECT_TRUE(P(0).keyMouseEnable);
  EXPECT_FALSE(Action(0, IP::KEY_RIGHT).pressed);
  EXPECT_FALSE(Action(1, IP::KEY_LEFT).pressed);

  // Held: still pressed, no longer a fresh press; released: not pressed.
  P(0).Update(-1);
  EXPECT_TRUE(Action(0, IP::KEY_LEFT).pressed);
  EXPECT_FALSE(Action(0, IP::KEY_LEFT).IsPress());
  input_->keyboard.Set(Keys::A, false);
  P(0).Update(-1);
  EXPECT_FALSE(Action(0, IP::KEY_LEFT).pressed);
  EXPECT_TRUE(Action(0, IP::KEY_LEFT).prevPressed);

  // The third slot is only a name: x_option's third code (Backspace) is also
  // its first, so bind a key in the third slot alone.
  P(0).inputMapping[IP::KEY_TORCH].SetKey(2, 77);
  input_->keyboard.Set(Keys::M, true);
  P(0).Update(-1);
  EXPECT_FALSE(Action(0, IP::KEY_TORCH).pressed);
}

TEST_F(InputTest, MouseButtonsPressWithoutStrengthWhileTheWindowIsActive) {
  input_->mouse.LeftButton = ButtonState::Pressed;
  input_->mouse.X = 300;
  input_->mouse.Y = 200;
  P(0).Update(-1);
  EXPECT_TRUE(Action(0, IP::KEY_ATTACK).pressed);
  EXPECT_FLOAT_EQ(Action(0, IP::KEY_ATTACK).pressedVal, 0.0f);
  // accept has the left button in its third slot, which is not polled.
  EXPECT_FALSE(Action(0, IP::KEY_ACCEPT).pressed);
  EXPECT_FLOAT_EQ(P(0).mouseVec.X, 300.0f);
  EXPECT_FLOAT_EQ(P(0).mouseVec.Y, 200.0f);
  EXPECT_TRUE(P(0).showMouse);  // it moved from (0, 0)
  P(1).Update(-1);
  EXPECT_FALSE(Action(1, IP::KEY_ATTACK).pressed);

  GameState::Program().activeFocus = false;
  input_->mouse.X = 10;
  P(0).Update(-1);
  EXPECT_FALSE(Action(0, IP::KEY_ATTACK).pressed);
  EXPECT_FLOAT_EQ(P(0).mouseVec.X, 300.0f);  // not taken while inactive
}

TEST_F(InputTest, GamepadSticksAndButtonsSetPressedAndStrength) {
  GamePadRaw& raw = input_->pads[0];
  raw.connected = true;
  raw.leftX = -32768;  // full left
  raw.buttons = Buttons::A;
  raw.rightTrigger = 32767;
  P(0).Update(0);
  const GamePadState state = GamePad::GetState(0);
  EXPECT_TRUE(Action(0, IP::KEY_LEFT).pressed);
  EXPECT_FLOAT_EQ(Action(0, IP::KEY_LEFT).pressedVal, -state.ThumbSticks.Left.X);
  EXPECT_GT(Action(0, IP::KEY_LEFT).pressedVal, 0.9f);
  // The opposite direction reads negative and is held at 0.
  EXPECT_FALSE(Action(0, IP::KEY_RIGHT).pressed);
  EXPECT_FLOAT_EQ(Action(0, IP::KEY_RIGHT).pressedVal, 0.0f);
  EXPECT_TRUE(Action(0, IP::KEY_JUMP).pressed);
  EXPECT_TRUE(Action(0, IP::KEY_ACCEPT).pressed);
  EXPECT_TRUE(Action(0, IP::KEY_DODGE).pressed);
  EXPECT_FLOAT_EQ(Action(0, IP::KEY_DODGE).pressedVal, state.Triggers.Right);
  EXPECT_FALSE(P(0).keyMouseEnable);

  // A stick inside the threshold is not pressed but reports its strength.
  raw = GamePadRaw{};
  raw.connected = true;
  raw.leftX = 12000;
  P(0).Update(0);
  const float x = GamePad::GetState(0).ThumbSticks.Left.X;
  ASSERT_GT(x, 0.0f);
  ASSERT_LE(x, 0.3f);
  EXPECT_FALSE(Action(0, IP::KEY_RIGHT).pressed);
  EXPECT_FLOAT_EQ(Action(0, IP::KEY_RIGHT).pressedVal, x);

  // No pad given: the pad is not read.
  raw.leftX = -32768;
  P(0).Update(-1);
  EXPECT_FALSE(Action(0, IP::KEY_LEFT).pressed);
  // A keyboard key and the pad together: the key's strength 1 holds.
  input_->keyboard.Set(Keys::D, true);
  raw.leftX = 12000;
  P(0).Update(0);
  EXPECT_FLOAT_EQ(Action(0, IP::KEY_RIGHT).pressedVal, 1.0f);
}

TEST_F(InputTest, CoopPlayersPadIsIgnoredByProfileZero) {
  PlayerMgr::Init();
  ASSERT_NE(PlayerMgr::State().player[1], nullptr);
  PlayerMgr::State().player[1]->gamepadIdx = 1;
  GameState::Program().coopPlayerIdx = 1;
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  input_->pads[1].connected = true;
  input_->pads[1].buttons = Buttons::A;

  // A character's keys poll its profile and tell it whether the pad is the
  // partner's (keys of no character poll profile 0).
  CharKeys keys;
  keys.Update(1, 0.0f, 0.0f);
  EXPECT_FALSE(Action(0, IP::KEY_JUMP).pressed);
  EXPECT_FALSE(keys.keyJump);
  EXPECT_TRUE(P(0).keyMouseEnable);
  P(1).Update(1);
  EXPECT_TRUE(Action(1, IP::KEY_JUMP).pressed);

  // Outside play the rule does not hold.
  GameState::Program().gameState = GameState::GAME_STATE_MENU;
  keys.Update(1, 0.0f, 0.0f);
  EXPECT_TRUE(Action(0, IP::KEY_JUMP).pressed);
  // The profile leaves a pad it is told is the partner's unread.
  P(0).Update(1, true);
  EXPECT_FALSE(Action(0, IP::KEY_JUMP).pressed);

  EXPECT_EQ(InputMgr::GetProfIdx(1), 1);
  EXPECT_EQ(InputMgr::GetProfIdx(0), 0);
  EXPECT_EQ(InputMgr::GetProfIdx(2), 0);
}

TEST_F(InputTest, PromptNamesFollowTheInputInUse) {
  IP& p = P(0);
  p.keyMouseEnable = true;
  EXPECT_EQ(p.GetKeyName(IP::KEY_JUMP), "[Space]");
  EXPECT_EQ(p.GetKeyName(IP::KEY_ATTACK), "[Left Mouse]");
  EXPECT_EQ(p.GetKeyName(IP::KEY_ACCEPT), "[Left Mouse]");  // third code, mouse enabled
  p.mouseEnable = false;
  EXPECT_EQ(p.GetKeyName(IP::KEY_ACCEPT), "[Space]");
  // First code a pad input, second a key: the key's name.
  p.inputMapping[IP::KEY_USE].SetKey(-15, 67, 0);
  EXPECT_EQ(p.GetKeyName(IP::KEY_USE), "[C]");
  // Both pad inputs: the first one.
  p.inputMapping[IP::KEY_USE].SetKey(-15, -16, 0);
  EXPECT_EQ(p.GetKeyName(IP::KEY_USE), IM::IntKeyToName(-15));

  p.keyMouseEnable = false;
  EXPECT_EQ(p.GetKeyName(IP::KEY_JUMP), IM::IntKeyToName(-14));
  p.inputMapping[IP::KEY_TORCH].SetKey(-13, 82, 0);
  EXPECT_EQ(p.GetKeyName(IP::KEY_TORCH), IM::IntKeyToName(-13));
  p.inputMapping[IP::KEY_TORCH].SetKey(82, 83, 0);  // no pad input: the first code
  EXPECT_EQ(p.GetKeyName(IP::KEY_TORCH), "[R]");

  // Profile 1 always names pad inputs, whatever its flags say.
  P(1).keyMouseEnable = true;
  EXPECT_EQ(P(1).GetKeyName(IP::KEY_JUMP), IM::IntKeyToName(-14));
  EXPECT_EQ(p.GetKeyName(-1), "");
  EXPECT_EQ(p.GetKeyName(IP::TOTAL_KEYS), "");

  EXPECT_FALSE(InputMgr::IsMouseKeyboardActive(0));
  p.keyMouseEnable = true;
  EXPECT_TRUE(InputMgr::IsMouseKeyboardActive(0));
  GameState::Program().coopPlayerIdx = 0;  // player 0 on profile 1
  EXPECT_FALSE(InputMgr::IsMouseKeyboardActive(0));
}

TEST_F(InputTest, RemappingConflicts) {
  const IP& p = P(0);
  // attack's first slot to Space: jump has it.
  EXPECT_EQ(p.CheckConflict(32, IP::KEY_ATTACK, 0), IP::KEY_JUMP);
  // Pad A is jump's second code.
  EXPECT_EQ(p.CheckConflict(-14, IP::KEY_ATTACK, 1), IP::KEY_JUMP);
  // The slot being remapped does not conflict with itself ...
  EXPECT_EQ(p.CheckConflict(-2, IP::KEY_ATTACK, 0), -1);
  // ... but the action's other slot does.
  EXPECT_EQ(p.CheckConflict(-2, IP::KEY_ATTACK, 1), IP::KEY_ATTACK);
  // Backspace is used only by x_option (action 23, and its third code).
  EXPECT_EQ(p.CheckConflict(8, IP::KEY_ATTACK, 0), -1);
  // A code only in some action's third slot is no conflict.
  InputMgr::State().inputProfile[0].inputMapping[IP::KEY_TORCH].SetKey(2, 77);
  EXPECT_EQ(p.CheckConflict(77, IP::KEY_ATTACK, 0), -1);
  // Escape: inventory (11) comes before cancel (21, never in conflict).
  EXPECT_EQ(p.CheckConflict(27, IP::KEY_ATTACK, 0), IP::KEY_INVENTORY);
  // The first of several: Tab is switch_loadout (10) and y_option (22).
  EXPECT_EQ(p.CheckConflict(9, IP::KEY_LEFT, 0), IP::KEY_SWITCH_LOADOUT);
}

}  // namespace
