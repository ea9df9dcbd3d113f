/*
 * Turns the configuration file into the fields of ConfigMgrState and back into text. Read loads
 * the file or picks display defaults, then calls ReadLines, even with no lines, so that the input
 * profiles are set up. One table of settings drives both ReadLines and FileText, so an entry added
 * there is read and written alike. Write only queues a storage job, and WriteData replaces the
 * file with the text it is given. ReadKey reads the file afresh and leaves the settings untouched.
 */
#include "services/ConfigMgr.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Locale.h"
#include "platform/ShownText.h"
#include "platform/graphics/GraphicsDevice.h"
#include "services/ConfigParse.h"
#include "services/InputMgr.h"
#include "services/StorageJobMgr.h"

namespace {

// How a setting's value is brought into its range when read.
enum class Range { Clamp, Flag, Any };

// One row ties a key to an int member of ConfigMgrState; lo and hi count only for Range::Clamp.
struct Setting {
  const char* key;
  int ConfigMgrState::*field;
  Range range;
  int lo, hi;
};

// The settings in file order.
const Setting kSettings[] = {
    {"display_width", &ConfigMgrState::displayWidth, Range::Clamp, ConfigMgr::MIN_DISPLAY_WIDTH,
     ConfigMgr::MAX_DISPLAY_SIZE},
    {"display_height", &ConfigMgrState::displayHeight, Range::Clamp, ConfigMgr::MIN_DISPLAY_HEIGHT,
     ConfigMgr::MAX_DISPLAY_SIZE},
    {"fullscreen", &ConfigMgrState::fullScreen, Range::Clamp, ConfigMgr::FULLSCREEN_WINDOWED,
     ConfigMgr::FULLSCREEN_BORDERLESS_WINDOWED},
    {"sfx", &ConfigMgrState::sfx, Range::Clamp, 0, ConfigMgr::MAX_VOLUME},
    {"bgm", &ConfigMgrState::bgm, Range::Clamp, 0, ConfigMgr::MAX_VOLUME},
    {"language", &ConfigMgrState::language, Range::Clamp, 0, ConfigMgr::MAX_LANGUAGE},
    // Any value but 0 means on.
    {"vibration", &ConfigMgrState::vibration, Range::Flag, 0, 1},
    {"hudsize", &ConfigMgrState::hudSize, Range::Clamp, ConfigMgr::HUD_SIZE_100, ConfigMgr::HUD_SIZE_150},
    {"hudvis", &ConfigMgrState::hudVis, Range::Clamp, ConfigMgr::HUD_VIS_ALL, ConfigMgr::HUD_VIS_NONE},
    {"mouse_control", &ConfigMgrState::mouseControl, Range::Clamp, ConfigMgr::MOUSE_CONTROL_OFF,
     ConfigMgr::MOUSE_CONTROL_ON},
    {"gamepadicons", &ConfigMgrState::gamepadIcons, Range::Clamp, ConfigMgr::GAMEPAD_ICONS_XBOX,
     ConfigMgr::GAMEPAD_ICONS_PS4},
    // Kept as read: only exactly 1 opens the debug menu, so any other value
    // must stay "off" rather than be clamped onto 1.
    {"debug", &ConfigMgrState::debug, Range::Any, 0, 0},
};

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t\v\f") == std::string::npos;
}

// An empty list gives false, which is how a start without a display ends up windowed.
bool HasMode(const std::vector<DisplayMode>& modes, int width, int height) {
  return std::any_of(modes.begin(), modes.end(),
                     [&](const DisplayMode& m) { return m.Width == width && m.Height == height; });
}

}  // namespace

void ConfigMgr::Read() {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  std::error_code ec;
  const bool exists = fs::exists(CONFIG_PATH, ec);
  if (exists) {
    std::vector<uint8_t> bytes;
    const FileReadResult read = FileMgr::ReadFile(CONFIG_PATH, bytes, MAX_FILE_BYTES);
    if (read == FileReadResult::Ok) {
      // Lines returns owned strings, so they stay valid after `bytes` goes out of scope.
      lines = config_parse::Lines(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else if (read == FileReadResult::TooLarge) {
      GameConsole::WriteLine(std::string(CONFIG_PATH) + " is over " + std::to_string(MAX_FILE_BYTES / 1024) +
                             " KB, too large for a configuration file: it is left as it is and the default settings "
                             "are used.");
    } else if (read == FileReadResult::NotAFile) {
      // A FIFO or a device is never waited on.
      GameConsole::WriteLine(std::string(CONFIG_PATH) +
                             " is not a regular file: it is left as it is and the default settings are used.");
    } else {
      // Left alone rather than overwritten: the player may be able to fix it.
      GameConsole::WriteLine(std::string("Cannot read ") + CONFIG_PATH + "; using the default settings.");
    }
  } else {
    // A first start: a window unless the display offers one of the two
    // usual full-screen modes (1920 x 1080 preferred), and a file soon after.
    // Headless there is no display to offer either: the same file as a
    // window on a display without them.
    ConfigMgrState& config = State();
    // The preset is full screen, so the window is set first and a listed mode turns it back. The
    // 1920 x 1080 test comes last so that it wins when both modes are offered.
    config.fullScreen = FULLSCREEN_WINDOWED;
    const std::vector<DisplayMode> modes =
        GraphicsAdapter::HasDisplay() ? GraphicsAdapter::SupportedDisplayModes() : std::vector<DisplayMode>{};
    if (HasMode(modes, 1280, 720)) {
      config.displayWidth = 1280;
      config.displayHeight = 720;
      config.fullScreen = FULLSCREEN_FULL;
    }
    if (HasMode(modes, 1920, 1080)) {
      config.displayWidth = 1920;
      config.displayHeight = 1080;
      config.fullScreen = FULLSCREEN_FULL;
    }
    config.newConfig = true;
  }
  ReadLines(lines);
}

void ConfigMgr::ReadLines(const std::vector<std::string>& lines) {
  // Comes before the first line is read, so that bindings from the file are laid over fresh
  // profiles.
  InputMgr::Init();
  ConfigMgrState& config = State();
  int skipped = 0;
  // A line the game could not use as it stands, named in the log.
  const auto note = [&](size_t index, const std::string& what) {
    // The count goes on past the limit: with 11 bad lines, 8 are logged and the closing message
    // reports 3 more.
    if (++skipped > MAX_LOGGED_LINES) return;
    GameConsole::WriteLine(std::string(CONFIG_PATH) + " line " + std::to_string(index + 1) + " " + what + ": \"" +
                           ShownText(lines[index]) + "\"");
  };
  const auto skip = [&](size_t index, const char* why) { note(index, std::string("skipped (") + why + ")"); };
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::string& line = lines[index];
    if (line.find('=') == std::string::npos) {
      if (!IsBlank(line)) skip(index, "no \"=\"");
      continue;
    }
    // The line holds a "=", so there are at least two pieces. Text after a second "=" is dropped:
    // "sfx=5=3" reads as 5. Keys are not trimmed, so " sfx=5" matches no setting.
    const std::vector<std::string_view> pieces = config_parse::Split(line, '=');
    const std::string key(pieces[0]);
    const std::string value(pieces[1]);
    // These two are free text, cut to 256 bytes, and skip both the number parsing and the
    // bindings.
    if (std::string* text = key == "online" ? &config.online : key == "profile" ? &config.profile : nullptr) {
      *text = value.substr(0, 256);
      continue;
    }
    bool setting = false;
    bool bad = false;
    for (const Setting& s : kSettings) {
      if (key != s.key) continue;
      setting = true;
      int v = 0;
      // On failure the field keeps the value it had. The break leaves only the table loop, so
      // `bad` carries the result out to the check below.
      if (!config_parse::ParseInt(value, v)) {
        bad = true;
        break;
      }
      switch (s.range) {
        // For example, sfx=25 becomes 10 and display_width=100 becomes 640.
        case Range::Clamp: v = std::clamp(v, s.lo, s.hi); break;
        case Range::Flag: v = v != 0 ? 1 : 0; break;
        case Range::Any: break;
      }
      config.*s.field = v;
      // Locale holds its own language value, which gets the number after clamping.
      if (s.field == &ConfigMgrState::language) Locale::State().language = v;
      break;
    }
    if (bad) {
      skip(index, "not a number");
      continue;
    }
    // Asked for settings too, so a key is unknown only when neither the table nor InputMgr takes
    // it. ParseBinding just chooses the message here and its codes are dropped: "32" is logged as
    // skipped, "32|x|0" as unbinding, and "32|-14|0" not at all.
    if (InputMgr::ReadConfigLine(key, value)) {
      int codes[3];
      if (value.find('|') == std::string::npos) {
        skip(index, "not a binding such as 32|-14|0");
      } else if (!config_parse::ParseBinding(value, codes)) {
        note(index, "unbinds its action (not a binding such as 32|-14|0)");
      }
    } else if (!setting) {
      skip(index, "unknown key");
    }
  }
  if (skipped > MAX_LOGGED_LINES)
    GameConsole::WriteLine(std::string(CONFIG_PATH) + ": " + std::to_string(skipped - MAX_LOGGED_LINES) +
                           " more lines skipped");
}

// Keeps the table's order, then adds the two texts when set, then the bindings. The last line ends
// in CR LF too, which config_parse::Lines reads back without an extra empty line.
std::string ConfigMgr::FileText() {
  const ConfigMgrState& config = State();
  std::vector<std::string> lines;
  for (const Setting& s : kSettings) lines.push_back(std::string(s.key) + "=" + std::to_string(config.*s.field));
  if (!config.online.empty()) lines.push_back("online=" + config.online);
  if (!config.profile.empty()) lines.push_back("profile=" + config.profile);
  InputMgr::WriteConfig(lines);
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

void ConfigMgr::Write() {
  StorageJobMgr::State().timeOut = StorageJobMgr::TIME_OUT_MAX;
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_CONFIG, -1, -1);
}

bool ConfigMgr::WriteData(const std::string& text) {
  return FileMgr::WriteFileAtomic(CONFIG_PATH, text.data(), text.size());
}

std::string ConfigMgr::ReadKey(const std::string& key) {
  std::vector<uint8_t> bytes;
  // A file that is too large or unreadable gives the same empty result as a missing key.
  if (FileMgr::ReadFile(CONFIG_PATH, bytes, MAX_FILE_BYTES) != FileReadResult::Ok) return {};
  std::string value;
  for (const std::string& line :
       config_parse::Lines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    const std::vector<std::string_view> pieces = config_parse::Split(line, '=');
    // A line without "=" arrives here as a single piece, hence the size test. The loop runs to the
    // end, so the last of repeated keys wins, as in ReadLines. The value stays raw: sfx=25 gives
    // "25", not 10.
    if (pieces.size() >= 2 && pieces[0] == key) value = std::string(pieces[1]).substr(0, 256);
  }
  return value;
}
