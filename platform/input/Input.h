#pragma once
// Keyboard, mouse and gamepad states with the framework's shapes. Keys are
// Windows virtual-key numbers (the numbers the configuration file stores).
#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/math/Vector.h"

enum class Keys : uint8_t {
  None = 0,
  Back = 8, Tab = 9, Enter = 13, Pause = 19, CapsLock = 20, Kana = 21, Kanji = 25, Escape = 27,
  ImeConvert = 28, ImeNoConvert = 29, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36,
  Left = 37, Up = 38, Right = 39, Down = 40, Select = 41, Print = 42, Execute = 43, PrintScreen = 44,
  Insert = 45, Delete = 46, Help = 47,
  D0 = 48, D1, D2, D3, D4, D5, D6, D7, D8, D9,
  A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  LeftWindows = 91, RightWindows = 92, Apps = 93, Sleep = 95,
  NumPad0 = 96, NumPad1, NumPad2, NumPad3, NumPad4, NumPad5, NumPad6, NumPad7, NumPad8, NumPad9,
  Multiply = 106, Add = 107, Separator = 108, Subtract = 109, Decimal = 110, Divide = 111,
  F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20, F21,
  F22, F23, F24,
  NumLock = 144, Scroll = 145,
  LeftShift = 160, RightShift = 161, LeftControl = 162, RightControl = 163, LeftAlt = 164, RightAlt = 165,
  BrowserBack = 166, BrowserForward = 167, BrowserRefresh = 168, BrowserStop = 169, BrowserSearch = 170,
  BrowserFavorites = 171, BrowserHome = 172, VolumeMute = 173, VolumeDown = 174, VolumeUp = 175,
  MediaNextTrack = 176, MediaPreviousTrack = 177, MediaStop = 178, MediaPlayPause = 179, LaunchMail = 180,
  SelectMedia = 181, LaunchApplication1 = 182, LaunchApplication2 = 183,
  OemSemicolon = 186, OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190, OemQuestion = 191,
  OemTilde = 192, OemOpenBrackets = 219, OemPipe = 220, OemCloseBrackets = 221, OemQuotes = 222, Oem8 = 223,
  OemBackslash = 226, ProcessKey = 229, Attn = 246, Crsel = 247, Exsel = 248, EraseEof = 249, Play = 250,
  Zoom = 251, Pa1 = 253, OemClear = 254,
};

enum class ButtonState : uint8_t { Released = 0, Pressed = 1 };

struct KeyboardState {
  std::bitset<256> down;
  bool IsKeyDown(Keys k) const { return down[size_t(k)]; }
  bool IsKeyUp(Keys k) const { return !down[size_t(k)]; }
  bool IsKeyDown(int vk) const { return vk >= 0 && vk < 256 && down[size_t(vk)]; }
  void Set(Keys k, bool isDown) { down[size_t(k)] = isDown; }
};

class Keyboard {
 public:
  // The state as of the last event pump; all keys up while no backend is
  // installed.
  static KeyboardState GetState();
  // A readable name for every virtual-key number 0..255 ("A", "Space",
  // "Left Shift", "Num 5", "F11", ...; "Key 0xNN" for numbers with no key).
  static std::string_view KeyName(int vk);
};

struct MouseState {
  int X = 0, Y = 0;
  int ScrollWheelValue = 0;  // cumulative, 120 per notch
  ButtonState LeftButton = ButtonState::Released;
  ButtonState MiddleButton = ButtonState::Released;
  ButtonState RightButton = ButtonState::Released;
  ButtonState XButton1 = ButtonState::Released;
  ButtonState XButton2 = ButtonState::Released;
};

class Mouse {
 public:
  static MouseState GetState();
  static void SetPosition(int x, int y);
};

// The framework's button flags (also used for the raw pad's buttons).
enum Buttons : uint32_t {
  DPadUp = 1, DPadDown = 2, DPadLeft = 4, DPadRight = 8, Start = 16, Back = 32, LeftStick = 64,
  RightStick = 128, LeftShoulder = 256, RightShoulder = 512, BigButton = 2048, A = 4096, B = 8192,
  X = 16384, Y = 32768, LeftThumbstickLeft = 2097152, RightTrigger = 4194304, LeftTrigger = 8388608,
  RightThumbstickUp = 16777216, RightThumbstickDown = 33554432, RightThumbstickRight = 67108864,
  RightThumbstickLeft = 134217728, LeftThumbstickUp = 268435456, LeftThumbstickDown = 536870912,
  LeftThumbstickRight = 1073741824
};

struct GamePadButtons {
  ButtonState A{}, B{}, X{}, Y{}, Back{}, Start{}, LeftShoulder{}, RightShoulder{}, LeftStick{}, RightStick{},
      BigButton{};
};
struct GamePadDPad {
  ButtonState Up{}, Down{}, Left{}, Right{};
};
struct GamePadThumbSticks {
  Vector2 Left, Right;  // -1..1, +Y is up
};
struct GamePadTriggers {
  float Left = 0, Right = 0;  // 0..1
};

struct GamePadState {
  bool IsConnected = false;
  GamePadButtons Buttons;
  GamePadDPad DPad;
  GamePadThumbSticks ThumbSticks;
  GamePadTriggers Triggers;
  uint32_t buttonFlags = 0;  // every Buttons flag that is down, sticks and triggers included
  bool IsButtonDown(uint32_t b) const { return (buttonFlags & b) == b; }
  bool IsButtonUp(uint32_t b) const { return !IsButtonDown(b); }
};

struct GamePadRaw;

// How the sticks and triggers are read: with the per-axis dead zones below,
// or as the device reports them.
enum class GamePadDeadZone : uint8_t { IndependentAxes, None };

class GamePad {
 public:
  static constexpr int MaxPads = 4;
  // Dead zones, per axis (the framework's independent-axes mode).
  static constexpr float LeftStickDeadZone = 7849.0f / 32768.0f;
  static constexpr float RightStickDeadZone = 8689.0f / 32768.0f;
  static constexpr float TriggerDeadZone = 30.0f / 255.0f;

  // index 0..3; a pad that is not there reads as disconnected.
  static GamePadState GetState(int index);
  static GamePadState GetState(int index, GamePadDeadZone deadZone);
  // Motor speeds 0..1. The rumble is renewed every frame while it is on and
  // stopped explicitly when it goes to zero.
  static bool SetVibration(int index, float leftMotor, float rightMotor);
  // Called once per frame by the game loop: renews running rumbles.
  static void Update();
  // Converts a raw pad to the framework state (dead zones, +Y up, flags).
  static GamePadState FromRaw(const GamePadRaw& raw);
  static GamePadState FromRaw(const GamePadRaw& raw, GamePadDeadZone deadZone);
  // Applies an independent-axis dead zone to one value in -1..1.
  static float ApplyDeadZone(float value, float deadZone);
  static void ResetVibration();  // tests
};
