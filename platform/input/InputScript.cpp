/*
 * Turns a text script into a frame-ordered list of events and plays them over an optional real
 * input backend. Parse cuts the text into lines, LineReader cuts a line into words, and ParseLine
 * checks those against the name tables, throwing at the first mistake. InputReplay then walks the
 * sorted list with a single cursor: Play, called with an advancing frame number, folds the due
 * events into the held keys, buttons, pointer, wheel and pads. The Get methods combine that held
 * state with what the devices report, or replace it, so Play has to run before the frame's input
 * is read.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FileRead.h"
#include "platform/ShownText.h"

#include "platform/input/Input.h"

namespace {

// Folds a name to its lookup form, so "Left Shift" and "LEFTSHIFT" both become "leftshift". The
// cast to unsigned char is needed because std::tolower is undefined for negative char values.
std::string Lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s)
    if (ch != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Key names as the game shows them, spaces left out, lower case. Numbers
// that have no key of their own ("Key 0x07") are reached by number only.
const std::unordered_map<std::string, int>& KeyNames() {
  static const std::unordered_map<std::string, int> names = [] {
    std::unordered_map<std::string, int> m;
    // Starting at 1 leaves out number 0, so a script cannot press "None".
    for (int vk = 1; vk < 256; ++vk) {
      const std::string_view name = Keyboard::KeyName(vk);
      if (name.rfind("Key ", 0) == 0) continue;
      // emplace keeps the entry already there: if two names fold to the same text, the lower
      // number wins.
      m.emplace(Lower(name), vk);
    }
    return m;
  }();
  return names;
}

// The mouse's buttons have virtual-key numbers too, but the mouse is read
// from its own state: a key line naming one would never be seen.
bool IsMouseKey(int vk) { return vk == 0x01 || vk == 0x02 || vk == 0x04 || vk == 0x05 || vk == 0x06; }

struct NamedCode {
  const char* name;
  uint32_t code;
};

constexpr NamedCode kMouseButtons[] = {{"left", InputEvent::MouseLeft},     {"right", InputEvent::MouseRight},
                                       {"middle", InputEvent::MouseMiddle}, {"x1", InputEvent::MouseX1},
                                       {"x2", InputEvent::MouseX2}};
constexpr NamedCode kPadButtons[] = {
    {"a", A},
    {"b", B},
    {"x", X},
    {"y", Y},
    {"back", Back},
    {"start", Start},
    {"bigbutton", BigButton},
    {"leftshoulder", LeftShoulder},
    {"rightshoulder", RightShoulder},
    {"leftstick", LeftStick},
    {"rightstick", RightStick},
    {"dpadup", DPadUp},
    {"dpaddown", DPadDown},
    {"dpadleft", DPadLeft},
    {"dpadright", DPadRight},
};
constexpr NamedCode kPadAxes[] = {{"leftx", InputEvent::LeftX},          {"lefty", InputEvent::LeftY},
                                  {"rightx", InputEvent::RightX},        {"righty", InputEvent::RightY},
                                  {"lefttrigger", InputEvent::LeftTrigger}, {"righttrigger", InputEvent::RightTrigger}};

// Only the searched word is folded, so table names must be lower case without spaces. Null means
// no match, which lets ParseLine try the pad axes after the pad buttons.
template <size_t N>
const NamedCode* Find(const NamedCode (&table)[N], std::string_view word) {
  const std::string w = Lower(word);
  for (const NamedCode& n : table)
    if (w == n.name) return &n;
  return nullptr;
}

// A word of the script as an error line quotes it: printable and short.
std::string Quoted(std::string_view word) { return "\"" + ShownText(word) + "\""; }

// One line being read: its words and the error helper.
class LineReader {
 public:
  // The words are views into the caller's text and file_ is a reference, so both must outlive the
  // reader.
  LineReader(std::string_view line, const std::string& file, int number) : file_(file), number_(number) {
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      // Blanks at the end of the line leave j equal to i, and no empty word is stored for them.
      if (j > i) words_.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  bool Empty() const { return words_.empty(); }
  size_t Count() const { return words_.size(); }
  std::string_view Word(size_t i) const { return i < words_.size() ? words_[i] : std::string_view(); }

  // Being noreturn lets value-returning callers such as DownUp end in a call to it.
  [[noreturn]] void Fail(const std::string& what) const {
    throw InputScriptError(file_ + ":" + std::to_string(number_) + ": " + what);
  }
  std::string_view Need(size_t i, const char* what) const {
    if (i >= words_.size()) Fail(std::string("expected ") + what);
    return words_[i];
  }
  // count is how many words the line may have, so words_[count] is the first surplus one: "5 key A
  // down now" with count 4 fails at "now".
  void End(size_t count) const {
    if (words_.size() > count) Fail("unexpected " + Quoted(words_[count]) + " at the end of the line");
  }
  // The number must fill the whole word, so "12a" and "1.5" fail, and from_chars takes no leading
  // plus sign. A value too big for int64_t comes back as an error code instead of wrapping.
  int64_t Whole(size_t i, const char* what, int64_t lo, int64_t hi) const {
    const std::string_view w = Need(i, what);
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi)
      Fail(std::string("expected ") + what + ", not " + Quoted(w));
    return v;
  }
  float Real(size_t i, const char* what, float lo, float hi) const {
    // strtof needs a terminated string, which a view into the script is not, hence the copy.
    const std::string w(Need(i, what));
    char* end = nullptr;
    const float v = std::strtof(w.c_str(), &end);
    // strtof also accepts "nan", which would slip through both range comparisons; isfinite stops
    // it.
    if (!end || *end || w.empty() || !std::isfinite(v) || v < lo || v > hi)
      Fail(std::string("expected ") + what + ", not " + Quoted(w));
    return v;
  }
  bool DownUp(size_t i) const {
    const std::string w = Lower(Need(i, "down or up"));
    if (w == "down") return true;
    if (w == "up") return false;
    Fail("expected down or up, not " + Quoted(Word(i)));
  }

 private:
  const std::string& file_;
  int number_;
  std::vector<std::string_view> words_;
};

int KeyCode(const LineReader& l, std::string_view word) {
  int vk = -1;
  // Without the prefix a digit is a key name: "5" is the digit key, number 0x35, while "0x5" is
  // number 5 and is turned down below as a mouse button. A bare "0x" goes to the name lookup and
  // fails there.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    // from_chars does not take the "0x" prefix itself, so reading starts after it: "0xA0" gives
    // 160.
    const auto [end, ec] = std::from_chars(word.data() + 2, word.data() + word.size(), vk, 16);
    if (ec != std::errc() || end != word.data() + word.size() || vk < 1 || vk > 255) vk = -1;
  } else {
    const auto& names = KeyNames();
    const auto it = names.find(Lower(word));
    if (it != names.end()) vk = it->second;
  }
  if (vk < 0) l.Fail("unknown key " + Quoted(word));
  if (IsMouseKey(vk)) l.Fail(Quoted(word) + " is a mouse button: write \"mouse left down\" and the like");
  return vk;
}

// Word 0 is the frame and word 1 the device, which decides how the rest is read. Each form ends
// with End, so surplus words are errors rather than ignored.
InputEvent ParseLine(const LineReader& l) {
  InputEvent e;
  e.frame = l.Whole(0, "a frame number (0 or more)", 0, INT64_MAX);
  const std::string device = Lower(l.Need(1, "key, mouse or pad after the frame"));
  if (device == "key") {
    e.kind = InputEvent::Kind::Key;
    e.code = static_cast<uint32_t>(KeyCode(l, l.Need(2, "a key name")));
    e.down = l.DownUp(3);
    l.End(4);
  } else if (device == "mouse") {
    const std::string_view what = l.Need(2, "a mouse button, move or wheel");
    const std::string w = Lower(what);
    if (w == "move") {
      e.kind = InputEvent::Kind::MouseMove;
      e.x = static_cast<int>(l.Whole(3, "the pointer's X", -100000, 100000));
      e.y = static_cast<int>(l.Whole(4, "the pointer's Y", -100000, 100000));
      l.End(5);
    } else if (w == "wheel") {
      e.kind = InputEvent::Kind::MouseWheel;
      e.x = static_cast<int>(l.Whole(3, "a number of wheel notches", -10000, 10000));
      l.End(4);
    } else {
      const NamedCode* b = Find(kMouseButtons, what);
      if (!b) l.Fail("unknown mouse button " + Quoted(what) + " (left, right, middle, x1, x2, move, wheel)");
      e.kind = InputEvent::Kind::MouseButton;
      e.code = b->code;
      e.down = l.DownUp(3);
      l.End(4);
    }
  } else if (device == "pad") {
    // This range check is what keeps the pad number inside pads_, since InputReplay::Pad indexes
    // without a check of its own.
    e.pad = static_cast<int>(l.Whole(2, "a pad number 0..3", 0, 3));
    const std::string_view what = l.Need(3, "a pad button or axis");
    if (const NamedCode* b = Find(kPadButtons, what)) {
      e.kind = InputEvent::Kind::PadButton;
      e.code = b->code;
      e.down = l.DownUp(4);
    } else if (const NamedCode* a = Find(kPadAxes, what)) {
      e.kind = InputEvent::Kind::PadAxis;
      e.code = a->code;
      const bool trigger = a->code == InputEvent::LeftTrigger || a->code == InputEvent::RightTrigger;
      e.value = trigger ? l.Real(4, "a trigger value 0..1", 0, 1) : l.Real(4, "a stick value -1..1", -1, 1);
    } else {
      l.Fail("unknown pad button or axis " + Quoted(what));
    }
    l.End(5);
  } else {
    l.Fail("expected key, mouse or pad after the frame, not " + Quoted(l.Word(1)));
  }
  return e;
}

// Scales to -32767..32767, rounding halves away from zero: 0.5 gives 16383.5 and so 16384. -32768
// is never produced, so a flipped axis has the same reach both ways.
int16_t RawAxis(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& name) {
  InputScript script;
  int number = 0;
  size_t start = 0;
  // A text ending in a newline gives one last empty line, which is skipped like any blank one.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++number;
    // Cutting the comment also drops a carriage return behind it. On a line without a comment the
    // next step removes it, or it would stick to the last word and spoil "down".
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const LineReader reader(line, name, number);
    if (!reader.Empty()) {
      InputEvent e = ParseLine(reader);
      e.line = number;
      script.events_.push_back(e);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // The sort must be stable so that events of one frame keep their file order; LastFrame and Play
  // both rely on the frame order.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  const FileReadResult read = ReadRegularFile(path, bytes, MAX_FILE_BYTES);
  if (read != FileReadResult::Ok) throw InputScriptError(path + ": " + FileReadProblem(read, MAX_FILE_BYTES));
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

InputReplay::InputReplay(InputScript script, std::unique_ptr<IInputBackend> devices)
    : script_(std::move(script)), devices_(std::move(devices)) {}

InputReplay* InputReplay::Install(Backend& backend, InputScript script) {
  // The old input moves into the replay before the replay takes its place, so the devices stay
  // alive behind it. The returned pointer does not own the replay and is good only while the
  // backend holds it.
  auto replay = std::make_unique<InputReplay>(std::move(script), std::move(backend.input));
  InputReplay* raw = replay.get();
  backend.input = std::move(replay);
  return raw;
}

// The cursor only moves forward: a skipped frame's events are caught up on the next call, and an
// earlier frame number does nothing. A key's down and up applied in the same call leave no trace
// for readers.
void InputReplay::Play(int64_t frame) {
  const std::vector<InputEvent>& events = script_.Events();
  while (next_ < events.size() && events[next_].frame <= frame) Apply(events[next_++]);
}

void InputReplay::Apply(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Key:
      keys_.down[e.code] = e.down;
      break;
    case InputEvent::Kind::MouseButton:
      mouseButtons_[e.code] = e.down;
      break;
    case InputEvent::Kind::MouseMove:
      pointerMoved_ = true;
      pointerX_ = e.x;
      pointerY_ = e.y;
      break;
    case InputEvent::Kind::MouseWheel:
      // Two notches toward the user, -2, take 240 off the running total.
      wheel_ += e.x * 120;
      break;
    case InputEvent::Kind::PadButton: {
      GamePadRaw& p = Pad(e.pad);
      if (e.down)
        p.buttons |= e.code;
      else
        p.buttons &= ~e.code;
      break;
    }
    case InputEvent::Kind::PadAxis: {
      GamePadRaw& p = Pad(e.pad);
      // The device's sticks are +Y down; the script's +Y up.
      switch (e.code) {
        case InputEvent::LeftX: p.leftX = RawAxis(e.value); break;
        case InputEvent::LeftY: p.leftY = RawAxis(-e.value); break;
        case InputEvent::RightX: p.rightX = RawAxis(e.value); break;
        case InputEvent::RightY: p.rightY = RawAxis(-e.value); break;
        case InputEvent::LeftTrigger: p.leftTrigger = RawAxis(e.value); break;
        // Of the axis codes ParseLine stores, only RightTrigger is left here.
        default: p.rightTrigger = RawAxis(e.value); break;
      }
      break;
    }
  }
}

// The first event for a pad marks it connected, with untouched sticks and buttons at their
// defaults; from then on GetGamePad stops asking the devices for that index.
GamePadRaw& InputReplay::Pad(int index) {
  GamePadRaw& p = pads_[index];
  if (!p.connected) {
    p.connected = true;
    std::snprintf(p.name, sizeof p.name, "Scripted pad");
  }
  return p;
}

void InputReplay::GetKeyboard(KeyboardState& out) {
  // Cleared first, so that without devices the caller's old key bits do not survive into the
  // result.
  out = KeyboardState();
  if (devices_) devices_->GetKeyboard(out);
  // Because the sets are joined, a scripted "up" ends only the script's own hold; a key held on
  // the device stays down.
  out.down |= keys_.down;
}

MouseState InputReplay::GetMouse() {
  MouseState m = devices_ ? devices_->GetMouse() : MouseState();
  // Until the script's first move event the device position passes through.
  if (pointerMoved_) {
    m.X = pointerX_;
    m.Y = pointerY_;
  }
  m.ScrollWheelValue += wheel_;
  auto merge = [](ButtonState& s, bool scripted) {
    if (scripted) s = ButtonState::Pressed;
  };
  merge(m.LeftButton, mouseButtons_[InputEvent::MouseLeft]);
  merge(m.RightButton, mouseButtons_[InputEvent::MouseRight]);
  merge(m.MiddleButton, mouseButtons_[InputEvent::MouseMiddle]);
  merge(m.XButton1, mouseButtons_[InputEvent::MouseX1]);
  merge(m.XButton2, mouseButtons_[InputEvent::MouseX2]);
  return m;
}

// Once the script owns the pointer, a move by the game must change the scripted position too, or
// GetMouse would keep returning the old one.
void InputReplay::SetMousePosition(int x, int y) {
  if (pointerMoved_) {
    pointerX_ = x;
    pointerY_ = y;
  }
  if (devices_) devices_->SetMousePosition(x, y);
}

GamePadRaw InputReplay::GetGamePad(int index) {
  // Guards the array access below; an index outside 0..3 gives a default pad.
  if (index < 0 || index >= 4) return {};
  if (pads_[index].connected) return pads_[index];
  return devices_ ? devices_->GetGamePad(index) : GamePadRaw();
}

void InputReplay::Rumble(int index, float lowFrequency, float highFrequency, int durationMs) {
  if (devices_) devices_->Rumble(index, lowFrequency, highFrequency, durationMs);
}
