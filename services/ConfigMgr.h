#pragma once
// The program's settings and the configuration file ./config/config.ini.
//
// The file is text, one "key=value" line per setting and per action binding,
// lines ended by CR LF, UTF-8. It is read once at start-up (main thread) and
// written by a storage job whenever an options page is left. Values are
// clamped to their ranges when read; a line whose number does not parse is
// skipped, unknown keys and lines without "=" are ignored, a malformed
// binding unbinds its action, and each such line is logged (the first
// MAX_LOGGED_LINES of a start, then a count). A file larger than
// MAX_FILE_BYTES, or one that is not a regular file (a FIFO, a device), is
// not read at all: it is left as it is and the defaults hold.
#include <cstddef>
#include <string>
#include <vector>

struct ConfigMgrState;

class ConfigMgr {
 public:
  static constexpr const char* CONFIG_PATH = "./config/config.ini";

  static constexpr int FULLSCREEN_WINDOWED = 0;
  static constexpr int FULLSCREEN_FULL = 1;
  static constexpr int FULLSCREEN_BORDERLESS_WINDOWED = 2;
  static constexpr int HUD_SIZE_100 = 0;
  static constexpr int HUD_SIZE_110 = 1;
  static constexpr int HUD_SIZE_120 = 2;
  static constexpr int HUD_SIZE_130 = 3;
  static constexpr int HUD_SIZE_140 = 4;
  static constexpr int HUD_SIZE_150 = 5;
  static constexpr int HUD_VIS_ALL = 0;
  static constexpr int HUD_VIS_NO_TRIM = 1;
  static constexpr int HUD_VIS_MINIMAL = 2;
  static constexpr int HUD_VIS_NONE = 3;
  static constexpr int MOUSE_CONTROL_OFF = 0;
  static constexpr int MOUSE_CONTROL_ON = 1;
  static constexpr int GAMEPAD_ICONS_XBOX = 0;
  static constexpr int GAMEPAD_ICONS_PS4 = 1;
  static constexpr int DEBUG_OFF = 0;
  static constexpr int DEBUG_ON = 1;
  static constexpr int MAX_VOLUME = 10;
  static constexpr int MAX_LANGUAGE = 6;
  static constexpr int MAX_DISPLAY_SIZE = 16384;
  // The smallest window the screens are laid out for.
  static constexpr int MIN_DISPLAY_WIDTH = 640;
  static constexpr int MIN_DISPLAY_HEIGHT = 360;
  // A whole file is under 2 KB; anything far larger is not a configuration.
  static constexpr size_t MAX_FILE_BYTES = 64 * 1024;
  static constexpr int MAX_LOGGED_LINES = 8;

  // Reads the file (or, when there is none, picks the display defaults from
  // the display's modes and sets newConfig), and the input bindings.
  static void Read();
  // The reading steps after the file: fresh input profiles, then every line.
  static void ReadLines(const std::vector<std::string>& lines);
  // Sets the storage time-out to its maximum and queues a configuration write.
  static void Write();
  // The whole file as it is written now (settings, then both profiles).
  static std::string FileText();
  // On the storage worker: replaces the file with `text` (temporary file,
  // flush, rename). False when the disk failed. (The storage manager shows
  // the "saving" icon when it starts the job.)
  static bool WriteData(const std::string& text);

  // The developer debug menu opens only for a debug value of exactly 1.
  static bool DebugMenuEnabled();

  // The value of `key` in the configuration file, empty when the file or the
  // key is missing (the online service reads its keys before the game reads
  // the file).
  static std::string ReadKey(const std::string& key);

  // The settings as read (the running program's; services/ServicesProgram.h).
  static ConfigMgrState& State();
};

// The settings: made fresh, every one at its preset.
struct ConfigMgrState {
  // Presets: 1920 x 1080 full screen, full volumes, English.
  int displayWidth = 1920;
  int displayHeight = 1080;
  int fullScreen = ConfigMgr::FULLSCREEN_FULL;
  int sfx = 10;
  int bgm = 10;
  int language = 0;
  int vibration = 1;
  int hudSize = ConfigMgr::HUD_SIZE_100;
  int hudVis = ConfigMgr::HUD_VIS_ALL;
  int mouseControl = ConfigMgr::MOUSE_CONTROL_OFF;
  int gamepadIcons = ConfigMgr::GAMEPAD_ICONS_XBOX;
  int debug = ConfigMgr::DEBUG_OFF;
  // No file existed at start: the storage manager writes one in its first update.
  bool newConfig = false;

  // The online store ("off", "sqlite", "sqlite:PATH", "redis://HOST:PORT";
  // empty: the SQLite file) and the online profile; kept as read and written
  // back only when set.
  std::string online;
  std::string profile;

  bool operator==(const ConfigMgrState&) const = default;
};

inline bool ConfigMgr::DebugMenuEnabled() { return State().debug == DEBUG_ON; }
