/*
 * Turns raw pad readings into the framework's pad state and manages rumble. GetState polls the
 * installed input backend and passes the reading to FromRaw, which applies dead zones and derives
 * the button flags. Rumble takes two steps: SetVibration only stores the wanted speeds, and
 * Update, which must be called regularly, sends them to the backend. The stored speeds are shared
 * by the whole process and have no lock here.
 */
#include <algorithm>
#include <cmath>

#include "platform/Backend.h"
#include "platform/input/Input.h"

namespace {

// Motor speeds asked for, and whether the device was last told to run.
struct Vibration {
  float left = 0, right = 0;
  bool running = false;
};
Vibration vibration[GamePad::MaxPads];

// How long each renewal runs; Update renews every frame, so the rumble
// stops on its own shortly after the game stops renewing it (a crash, a
// hang), and the explicit stop ends it at once.
constexpr int kRumbleRenewMs = 250;

// Leaves out the trigger and thumbstick-direction flags, which FromRaw works out itself from the
// axes.
constexpr uint32_t kRawButtonMask = DPadUp | DPadDown | DPadLeft | DPadRight | Start | Back | LeftStick |
                                    RightStick | LeftShoulder | RightShoulder | BigButton | A | B | X | Y;

// The clamp matters at one end: -32768 / 32767 falls just below -1.
float Axis(int16_t raw) { return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f); }

ButtonState Down(uint32_t flags, uint32_t b) { return (flags & b) ? ButtonState::Pressed : ButtonState::Released; }

IInputBackend* Input() {
  Backend* backend = PlatformLayer::Current();
  return backend ? backend->input.get() : nullptr;
}

}  // namespace

// Rescales what lies beyond the dead zone so the output rises from 0 instead of jumping. With a
// dead zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The dead zone must be below 1,
// and NaN reads as 0.
float GamePad::ApplyDeadZone(float value, float deadZone) {
  if (std::isnan(value)) return 0.0f;
  const float v = std::clamp(value, -1.0f, 1.0f);
  const float a = std::fabs(v);
  if (a < deadZone) return 0.0f;
  const float scaled = std::min((a - deadZone) / (1.0f - deadZone), 1.0f);
  return v < 0 ? -scaled : scaled;
}

GamePadState GamePad::FromRaw(const GamePadRaw& raw) { return FromRaw(raw, GamePadDeadZone::IndependentAxes); }

GamePadState GamePad::FromRaw(const GamePadRaw& raw, GamePadDeadZone deadZone) {
  GamePadState s;
  if (!raw.connected) return s;
  s.IsConnected = true;
  // Every mode other than None is treated the same way, with each axis filtered by itself.
  const bool dz = deadZone != GamePadDeadZone::None;
  const float leftDz = dz ? LeftStickDeadZone : 0.0f, rightDz = dz ? RightStickDeadZone : 0.0f;
  const float triggerDz = dz ? TriggerDeadZone : 0.0f;
  // The device reports +Y down; the framework's sticks are +Y up.
  s.ThumbSticks.Left = Vector2(ApplyDeadZone(Axis(raw.leftX), leftDz), -ApplyDeadZone(Axis(raw.leftY), leftDz));
  s.ThumbSticks.Right = Vector2(ApplyDeadZone(Axis(raw.rightX), rightDz), -ApplyDeadZone(Axis(raw.rightY), rightDz));
  s.Triggers.Left = ApplyDeadZone(std::max(Axis(raw.leftTrigger), 0.0f), triggerDz);
  s.Triggers.Right = ApplyDeadZone(std::max(Axis(raw.rightTrigger), 0.0f), triggerDz);

  uint32_t f = raw.buttons & kRawButtonMask;
  // The trigger values have already passed the dead zone, so with one in force any remaining pull
  // counts as pressed.
  if (s.Triggers.Left > 0) f |= LeftTrigger;
  if (s.Triggers.Right > 0) f |= RightTrigger;
  const Vector2 l = s.ThumbSticks.Left, r = s.ThumbSticks.Right;
  // Directions need more than half travel; exactly 0.5 sets nothing. A diagonal sets two flags:
  // (0.7, 0.7) is both right and up.
  if (l.X < -0.5f) f |= LeftThumbstickLeft;
  if (l.X > 0.5f) f |= LeftThumbstickRight;
  if (l.Y > 0.5f) f |= LeftThumbstickUp;
  if (l.Y < -0.5f) f |= LeftThumbstickDown;
  if (r.X < -0.5f) f |= RightThumbstickLeft;
  if (r.X > 0.5f) f |= RightThumbstickRight;
  if (r.Y > 0.5f) f |= RightThumbstickUp;
  if (r.Y < -0.5f) f |= RightThumbstickDown;
  s.buttonFlags = f;

  s.Buttons.A = Down(f, A);
  s.Buttons.B = Down(f, B);
  s.Buttons.X = Down(f, X);
  s.Buttons.Y = Down(f, Y);
  s.Buttons.Back = Down(f, Back);
  s.Buttons.Start = Down(f, Start);
  s.Buttons.LeftShoulder = Down(f, LeftShoulder);
  s.Buttons.RightShoulder = Down(f, RightShoulder);
  s.Buttons.LeftStick = Down(f, LeftStick);
  s.Buttons.RightStick = Down(f, RightStick);
  s.Buttons.BigButton = Down(f, BigButton);
  s.DPad.Up = Down(f, DPadUp);
  s.DPad.Down = Down(f, DPadDown);
  s.DPad.Left = Down(f, DPadLeft);
  s.DPad.Right = Down(f, DPadRight);
  return s;
}

GamePadState GamePad::GetState(int index) {
  IInputBackend* input = Input();
  if (!input || index < 0 || index >= MaxPads) return {};
  return FromRaw(input->GetGamePad(index));
}

GamePadState GamePad::GetState(int index, GamePadDeadZone deadZone) {
  IInputBackend* input = Input();
  if (!input || index < 0 || index >= MaxPads) return {};
  return FromRaw(input->GetGamePad(index), deadZone);
}

// The speeds are stored even if the pad is not connected; the result only tells whether it is
// connected now.
bool GamePad::SetVibration(int index, float leftMotor, float rightMotor) {
  IInputBackend* input = Input();
  if (!input || index < 0 || index >= MaxPads) return false;
  // NaN is tested first because clamp would let it through.
  auto motor = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
  vibration[index].left = motor(leftMotor);
  vibration[index].right = motor(rightMotor);
  return input->GetGamePad(index).connected;
}

void GamePad::Update() {
  IInputBackend* input = Input();
  if (!input) return;
  for (int i = 0; i < MaxPads; ++i) {
    Vibration& v = vibration[i];
    if (v.left > 0 || v.right > 0) {
      input->Rumble(i, v.left, v.right, kRumbleRenewMs);
      v.running = true;
    } else if (v.running) {
      // Sent once, when both speeds have dropped to 0 after a run, so idle pads cause no calls.
      input->Rumble(i, 0, 0, 0);
      v.running = false;
    }
  }
}

// Also forgets that a motor was running, so the next Update sends no stop and a rumble already
// sent lasts for its own duration.
void GamePad::ResetVibration() {
  for (Vibration& v : vibration) v = Vibration();
}
