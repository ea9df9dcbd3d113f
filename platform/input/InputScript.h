#pragma once
// Scripted input: a small text file of input events, each at a frame number,
// replayed into the platform's input, so that everything that reads
// Keyboard, Mouse and GamePad (input profiles, menus, the cursor) sees them
// as if a person had pressed them. The program that replays counts the
// frames (the sandbox counts from its first frame of play).
//
// One event per line; '#' starts a comment; blank lines are skipped; words
// are separated by spaces or tabs; names match in any case:
//
//   FRAME key KEY down|up        KEY as the game shows it with the spaces left
//                                out ("D", "Space", "LeftShift", "LeftCtrl",
//                                "Num5", "F5"), or a virtual-key number "0xA0"
//   FRAME mouse BUTTON down|up   left, right, middle, x1, x2
//   FRAME mouse move X Y         pointer position in window pixels
//   FRAME mouse wheel N          N notches (positive: away from the user)
//   FRAME pad P BUTTON down|up   pad 0..3; A, B, X, Y, Back, Start, BigButton,
//                                LeftShoulder, RightShoulder, LeftStick,
//                                RightStick, DPadUp, DPadDown, DPadLeft,
//                                DPadRight
//   FRAME pad P AXIS VALUE       LeftX, LeftY, RightX, RightY in -1..1 (+Y up),
//                                LeftTrigger, RightTrigger in 0..1
//
// FRAME is a whole number from 0. Lines need not be in frame order; the
// events of one frame apply in file order.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Backend.h"

// A script that cannot be read or has a bad line: the message names the file
// (and the line: "file:12: ...").
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputEvent {
  enum class Kind : uint8_t { Key, MouseButton, MouseMove, MouseWheel, PadButton, PadAxis };
  enum MouseButton : uint8_t { MouseLeft, MouseRight, MouseMiddle, MouseX1, MouseX2 };
  enum Axis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

  int64_t frame = 0;
  Kind kind = Kind::Key;
  // Key: the virtual-key number; MouseButton: MouseButton; PadButton: the
  // Buttons flag; PadAxis: Axis.
  uint32_t code = 0;
  int pad = 0;
  bool down = false;
  // PadAxis: the value (sticks +Y up).
  float value = 0;
  // MouseMove: the position; MouseWheel: x = notches.
  int x = 0, y = 0;
  int line = 0;  // where it was written
};

class InputScript {
 public:
  // Throws InputScriptError "name:line: problem" at the first bad line.
  static InputScript Parse(std::string_view text, const std::string& name);
  // The largest script file Load reads: an event every frame for hours of
  // play is a few megabytes.
  static constexpr size_t MAX_FILE_BYTES = size_t{16} << 20;
  // Reads and parses a file; throws InputScriptError naming the file. Only
  // a regular file up to MAX_FILE_BYTES is read (a FIFO or device is refused
  // without waiting on it).
  static InputScript Load(const std::string& path);

  // In frame order, file order within a frame.
  const std::vector<InputEvent>& Events() const { return events_; }
  // The last frame with an event, -1 for an empty script.
  int64_t LastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

 private:
  std::vector<InputEvent> events_;
};

// Replays a script in front of the devices' own input: keys and buttons are
// down when the devices or the script hold them; the pointer is the script's
// once it has moved it; wheel notches add up; a pad the script uses reports
// the script's state alone (and is connected from its first event on).
// Rumble and pointer moves by the game go to the devices.
class InputReplay : public IInputBackend {
 public:
  // `devices` may be null (nothing but the script).
  InputReplay(InputScript script, std::unique_ptr<IInputBackend> devices);

  // Puts a replay of `script` in front of the backend's input (the backend
  // owns it from then on) and returns it.
  static InputReplay* Install(Backend& backend, InputScript script);

  // Applies every event up to and including `frame` not applied yet.
  void Play(int64_t frame);
  // Every event has been applied.
  bool Done() const { return next_ >= script_.Events().size(); }
  IInputBackend* Devices() { return devices_.get(); }

  void GetKeyboard(KeyboardState& out) override;
  MouseState GetMouse() override;
  void SetMousePosition(int x, int y) override;
  GamePadRaw GetGamePad(int index) override;
  void Rumble(int index, float lowFrequency, float highFrequency, int durationMs) override;

 private:
  void Apply(const InputEvent& e);
  // Scripted pad `index`, connected from now on.
  GamePadRaw& Pad(int index);

  InputScript script_;
  std::unique_ptr<IInputBackend> devices_;
  size_t next_ = 0;
  KeyboardState keys_;
  bool mouseButtons_[5] = {};
  bool pointerMoved_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  int wheel_ = 0;
  GamePadRaw pads_[4];
};
