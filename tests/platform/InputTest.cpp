/*
 * Checks how raw device input becomes the state the game reads, and how rumble travels the other
 * way. The dead zone tests need no backend: they fill a raw pad and convert it directly. The
 * rumble and state tests run on a headless backend, setting its device fields and reading them
 * back through the static Keyboard, Mouse and GamePad calls. Rumble takes two steps there:
 * SetVibration records the wanted speeds and the next Update sends them to the device. The last
 * test covers the names shown for all 256 key codes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/input/Input.h"
#include "tests/platform/HeadlessFixture.h"

namespace {

// A connected pad at rest, so that a test sets only the fields it is about. The connected flag
// matters, because FromRaw gives an empty state without it.
GamePadRaw Pad() {
  GamePadRaw raw;
  raw.connected = true;
  return raw;
}

TEST(GamePadDeadZones, IndependentAxes) {
  // 7849/32768 of the stick's travel is dead on each axis separately.
  const float dz = GamePad::LeftStickDeadZone;
  // Stretches what lies beyond the dead zone back over the full range, so d maps to 0 and 1 stays
  // 1. For raw 16384 that is (0.50002 - 0.23953) / (1 - 0.23953), about 0.3425.
  auto rescaled = [](float v, float d) { return (v - d) / (1 - d); };
  struct Case {
    int16_t raw;
    float expected;
  };
  // Raw values are divided by 32767 but the dead zone is 7849/32768, so raw 7849 already lies just
  // outside it and gives about 0.00001 rather than 0. Raw -32768 divides to slightly below -1 and
  // has to be clamped.
  const Case cases[] = {
      {0, 0.0f},
      {7848, 0.0f},                                    // just below the dead zone
      {7849, rescaled(7849 / 32767.0f, dz)},           // just past it: barely moving
      {-7848, 0.0f},
      {16384, rescaled(16384 / 32767.0f, dz)},
      {-16384, -rescaled(16384 / 32767.0f, dz)},
      {32767, 1.0f},
      {-32767, -1.0f},
      {-32768, -1.0f},                                 // one past full scale still reads -1
  };
  // The same raw value goes to both axes, so one table covers X and the flipped Y.
  for (const Case& c : cases) {
    GamePadRaw raw = Pad();
    raw.leftX = c.raw;
    raw.leftY = c.raw;
    const GamePadState s = GamePad::FromRaw(raw);
    EXPECT_NEAR(s.ThumbSticks.Left.X, c.expected, 1e-6f) << "raw " << c.raw;
    EXPECT_NEAR(s.ThumbSticks.Left.Y, -c.expected, 1e-6f) << "raw " << c.raw << ": +Y is up";
    EXPECT_GE(s.ThumbSticks.Left.X, -1.0f);
    EXPECT_LE(s.ThumbSticks.Left.X, 1.0f);
  }
  EXPECT_GT(GamePad::FromRaw([] { auto r = Pad(); r.leftX = 7849; return r; }()).ThumbSticks.Left.X, 0.0f);

  // One axis inside its dead zone does not hold back the other.
  GamePadRaw diag = Pad();
  // 8000 would pass the left stick's 7849, so a zero here also shows that the right stick uses its
  // own dead zone. A round dead zone, measured on the stick's distance from the centre, would let
  // this X through because Y is at full travel.
  diag.rightX = 8000;  // inside the right stick's 8689
  diag.rightY = -32768;
  GamePadState s = GamePad::FromRaw(diag);
  EXPECT_EQ(s.ThumbSticks.Right.X, 0.0f);
  EXPECT_FLOAT_EQ(s.ThumbSticks.Right.Y, 1.0f);

  // A value exactly at the edge still counts as dead. Beyond full scale the result is held at 1 or
  // -1, and inside the range (0.6 - 0.2) / 0.8 gives 0.5.
  EXPECT_EQ(GamePad::ApplyDeadZone(GamePad::RightStickDeadZone, GamePad::RightStickDeadZone), 0.0f);
  EXPECT_EQ(GamePad::ApplyDeadZone(5.0f, 0.2f), 1.0f);
  EXPECT_EQ(GamePad::ApplyDeadZone(-5.0f, 0.2f), -1.0f);
  EXPECT_NEAR(GamePad::ApplyDeadZone(0.6f, 0.2f), 0.5f, 1e-6f);
}

TEST(GamePadDeadZones, TriggersAndFlags) {
  struct Case {
    int16_t raw;
    bool pressed;
  };
  // 30/255 of the trigger's travel is dead: 3855 of 32767.
  const Case cases[] = {{0, false}, {3854, false}, {3856, true}, {32767, true}, {-5, false}};
  // 3854 and 3856 lie on either side of the threshold. The analogue value and the button flag must
  // agree in each case, since the flag is derived from the trigger's travel. A negative reading
  // counts as released.
  for (const Case& c : cases) {
    GamePadRaw raw = Pad();
    raw.leftTrigger = c.raw;
    const GamePadState s = GamePad::FromRaw(raw);
    EXPECT_EQ(s.Triggers.Left > 0, c.pressed) << c.raw;
    EXPECT_EQ(s.IsButtonDown(LeftTrigger), c.pressed) << c.raw;
    EXPECT_FALSE(s.IsButtonDown(RightTrigger));
  }
  GamePadRaw full = Pad();
  full.rightTrigger = 32767;
  EXPECT_FLOAT_EQ(GamePad::FromRaw(full).Triggers.Right, 1.0f);

  GamePadRaw raw = Pad();
  raw.buttons = A | Start | DPadLeft | LeftTrigger;  // a stray derived flag is not believed
  raw.leftX = 32767;                                 // far right
  raw.leftY = 2000;                                  // slightly down: inside the dead zone
  raw.rightY = -32768;                               // far up
  raw.rightX = 12000;                                // processed ~0.14: not a direction
  GamePadState s = GamePad::FromRaw(raw);
  EXPECT_TRUE(s.IsConnected);
  EXPECT_EQ(s.Buttons.A, ButtonState::Pressed);
  EXPECT_EQ(s.Buttons.Start, ButtonState::Pressed);
  EXPECT_EQ(s.Buttons.B, ButtonState::Released);
  EXPECT_EQ(s.DPad.Left, ButtonState::Pressed);
  // Comparing the whole flag word also catches flags that should not be there. LeftTrigger is gone
  // because the trigger itself reads 0, and the two stick directions were added from the axes.
  EXPECT_EQ(s.buttonFlags, uint32_t(A | Start | DPadLeft | LeftThumbstickRight | RightThumbstickUp));

  // A stick just past 0.5 after the dead zone gives the direction flag.
  GamePadRaw half = Pad();
  // Solving (v - d) / (1 - d) = 0.5 gives v = 0.5 + d / 2, about raw 20308. Two counts more
  // truncates to 20309 and processes to just over 0.5; forty less gives about 0.498, and no
  // direction.
  half.leftX = -int16_t(32767 * (0.5f + GamePad::LeftStickDeadZone / 2) + 2);
  EXPECT_TRUE(GamePad::FromRaw(half).IsButtonDown(LeftThumbstickLeft));
  half.leftX = -int16_t(32767 * (0.5f + GamePad::LeftStickDeadZone / 2) - 40);
  EXPECT_FALSE(GamePad::FromRaw(half).IsButtonDown(LeftThumbstickLeft));

  // The copy keeps its buttons and stick positions, so the zeros below show that a disconnected
  // pad's leftover input is dropped.
  GamePadRaw gone = raw;
  gone.connected = false;
  GamePadState d = GamePad::FromRaw(gone);
  EXPECT_FALSE(d.IsConnected);
  EXPECT_EQ(d.buttonFlags, 0u);
  EXPECT_EQ(d.ThumbSticks.Left, Vector2());
}

using InputTest = HeadlessTest;

// Follows one pad's rumble through its life: requested, sent, renewed, stopped, then left alone.
// The device's call count shows when something was really sent.
TEST_F(InputTest, RumbleIsRenewedEveryFrameAndStoppedOnce) {
  In().pads[0].connected = true;
  EXPECT_TRUE(GamePad::SetVibration(0, 0.5f, 0.25f));
  EXPECT_FALSE(GamePad::SetVibration(2, 1, 1)) << "pad 2 is not connected";
  GamePad::SetVibration(2, 0, 0);
  // Pad numbers run from 0 to 3, so 4 and -1 are just outside and must be refused rather than used
  // as an index.
  EXPECT_FALSE(GamePad::SetVibration(4, 1, 1));
  EXPECT_FALSE(GamePad::SetVibration(-1, 1, 1));
  EXPECT_EQ(In().rumble[0].count, 0) << "nothing reaches the device before the frame's update";

  // A reference, not a copy, so every check below sees the device's current values.
  const auto& r = In().rumble[0];
  GamePad::Update();
  EXPECT_EQ(r.count, 1);
  EXPECT_FLOAT_EQ(r.low, 0.5f);
  EXPECT_FLOAT_EQ(r.high, 0.25f);
  // Each send carries a limited duration, which is why a rumble that stays on has to be sent again
  // by every Update.
  EXPECT_GT(r.durationMs, 0);
  GamePad::Update();
  EXPECT_EQ(r.count, 2) << "renewed while on";

  GamePad::SetVibration(0, 0, 0);
  GamePad::Update();
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.low, 0.0f);
  EXPECT_EQ(r.high, 0.0f);
  EXPECT_EQ(r.durationMs, 0) << "explicit stop";
  GamePad::Update();
  GamePad::Update();
  // The stop was the third send. The two updates after it add nothing, so an idle pad causes no
  // device traffic.
  EXPECT_EQ(r.count, 3) << "stopped once, then left alone";
  EXPECT_EQ(In().rumble[1].count, 0);
  EXPECT_EQ(In().rumble[2].count, 0);

  GamePad::SetVibration(0, 3.0f, -1.0f);  // out of range motor speeds are clamped
  GamePad::Update();
  EXPECT_FLOAT_EQ(r.low, 1.0f);
  EXPECT_FLOAT_EQ(r.high, 0.0f);
}

TEST_F(InputTest, StatesComeFromTheBackend) {
  In().keyboard.Set(Keys::Space, true);
  In().pads[1] = Pad();
  In().pads[1].buttons = B;
  In().mouse.ScrollWheelValue = 240;
  EXPECT_TRUE(Keyboard::GetState().IsKeyDown(Keys::Space));
  EXPECT_TRUE(Keyboard::GetState().IsKeyUp(Keys::Enter));
  EXPECT_TRUE(GamePad::GetState(1).IsButtonDown(B));
  EXPECT_FALSE(GamePad::GetState(0).IsConnected);
  // An index beyond the four pads reads as a pad that is not connected.
  EXPECT_FALSE(GamePad::GetState(7).IsConnected);
  Mouse::SetPosition(12, 34);
  EXPECT_EQ(Mouse::GetState().X, 12);
  EXPECT_EQ(Mouse::GetState().Y, 34);
  // Moving the pointer must leave the wheel total as it was.
  EXPECT_EQ(Mouse::GetState().ScrollWheelValue, 240);

  // With no backend installed the same calls still answer, with nothing held, no pad and a wheel
  // at 0. In() is not used after this point, since it dereferences whatever backend input there
  // is.
  PlatformLayer::Install(nullptr);
  EXPECT_TRUE(Keyboard::GetState().down.none());
  EXPECT_FALSE(GamePad::GetState(1).IsConnected);
  EXPECT_EQ(Mouse::GetState().ScrollWheelValue, 0);
}

TEST(KeyNames, EveryKeyHasAReadableName) {
  struct Case {
    int vk;
    const char* name;
  };
  // The last three codes have no name of their own and fall back to "Key 0x" with two upper case
  // hex digits. 0x88 comes right after F24, so it also shows that the function key names stop
  // where they should.
  const Case cases[] = {
      {int(Keys::A), "A"},          {int(Keys::Z), "Z"},           {int(Keys::D7), "7"},
      {int(Keys::Space), "Space"},  {int(Keys::LeftShift), "Left Shift"}, {int(Keys::NumPad5), "Num 5"},
      {int(Keys::F11), "F11"},      {int(Keys::F24), "F24"},       {int(Keys::Escape), "Escape"},
      {int(Keys::OemTilde), "Tilde"}, {0x07, "Key 0x07"},          {0xFF, "Key 0xFF"},
      {0x88, "Key 0x88"},
  };
  for (const Case& c : cases) EXPECT_EQ(Keyboard::KeyName(c.vk), c.name) << c.vk;

  std::set<std::string> seen;
  for (int vk = 0; vk < 256; ++vk) {
    const std::string_view name = Keyboard::KeyName(vk);
    EXPECT_FALSE(name.empty()) << vk;
    // insert reports false in second when the name is already in the set. Codes without a name
    // stay distinct because the fallback text contains the code itself.
    EXPECT_TRUE(seen.insert(std::string(name)).second) << "two keys named " << name;
  }

  const Keys named[] = {
      Keys::None, Keys::Back, Keys::Tab, Keys::Enter, Keys::Pause, Keys::CapsLock, Keys::Kana, Keys::Kanji,
      Keys::Escape, Keys::ImeConvert, Keys::ImeNoConvert, Keys::Space, Keys::PageUp, Keys::PageDown, Keys::End,
      Keys::Home, Keys::Left, Keys::Up, Keys::Right, Keys::Down, Keys::Select, Keys::Print, Keys::Execute,
      Keys::PrintScreen, Keys::Insert, Keys::Delete, Keys::Help, Keys::D0, Keys::D9, Keys::A, Keys::Z,
      Keys::LeftWindows, Keys::RightWindows, Keys::Apps, Keys::Sleep, Keys::NumPad0, Keys::NumPad9,
      Keys::Multiply, Keys::Add, Keys::Separator, Keys::Subtract, Keys::Decimal, Keys::Divide, Keys::F1,
      Keys::F12, Keys::F13, Keys::F24, Keys::NumLock, Keys::Scroll, Keys::LeftShift, Keys::RightShift,
      Keys::LeftControl, Keys::RightControl, Keys::LeftAlt, Keys::RightAlt, Keys::BrowserBack,
      Keys::BrowserForward, Keys::BrowserRefresh, Keys::BrowserStop, Keys::BrowserSearch, Keys::BrowserFavorites,
      Keys::BrowserHome, Keys::VolumeMute, Keys::VolumeDown, Keys::VolumeUp, Keys::MediaNextTrack,
      Keys::MediaPreviousTrack, Keys::MediaStop, Keys::MediaPlayPause, Keys::LaunchMail, Keys::SelectMedia,
      Keys::LaunchApplication1, Keys::LaunchApplication2, Keys::OemSemicolon, Keys::OemPlus, Keys::OemComma,
      Keys::OemMinus, Keys::OemPeriod, Keys::OemQuestion, Keys::OemTilde, Keys::OemOpenBrackets, Keys::OemPipe,
      Keys::OemCloseBrackets, Keys::OemQuotes, Keys::Oem8, Keys::OemBackslash, Keys::ProcessKey, Keys::Attn,
      Keys::Crsel, Keys::Exsel, Keys::EraseEof, Keys::Play, Keys::Zoom, Keys::Pa1, Keys::OemClear,
  };
  // The digit keys and the function keys have consecutive codes, so a loop covers each range and
  // the list above needs only some of them.
  for (int k = int(Keys::D0); k <= int(Keys::D9); ++k) EXPECT_EQ(Keyboard::KeyName(k).find("Key 0x"), std::string::npos);
  for (int k = int(Keys::F1); k <= int(Keys::F24); ++k) EXPECT_EQ(Keyboard::KeyName(k).find("Key 0x"), std::string::npos);
  // Every listed key must have a real name. The loop over all 256 codes cannot show that, because
  // the fallback is also neither empty nor repeated.
  for (Keys k : named)
    EXPECT_EQ(Keyboard::KeyName(int(k)).find("Key 0x"), std::string::npos) << "vk " << int(k);
}

}  // namespace
