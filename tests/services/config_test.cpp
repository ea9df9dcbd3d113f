// The configuration file: reading (defaults, clamping, skipped lines,
// bindings), the first-start display defaults and file, and the exact bytes
// written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Locale.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "services/ConfigMgr.h"
#include "services/ConfigParse.h"
#include "services/InputMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "tests/support/temp_work_dir.h"

namespace {

// A window whose display offers exactly the given modes.
class ModesWindow : public IWindowBackend {
 public:
  explicit ModesWindow(std::vector<DisplayMode> modes) : modes_(std::move(modes)) {}
  bool PumpEvents() override { return true; }
  bool IsActive() override { return true; }
  void ApplyMode(int, int, bool, bool) override {}
  void SetBorder(bool) override {}
  void SetPosition(int, int) override {}
  void SetTitle(const std::string&) override {}
  void SetMouseVisible(bool) override {}
  std::vector<DisplayMode> DisplayModes() override { return modes_; }
  // front() on an empty vector is undefined, so a display without modes answers a default
  // DisplayMode instead.
  DisplayMode DesktopMode() override { return modes_.empty() ? DisplayMode{} : modes_.front(); }
  void ShowMessageBox(const std::string&, const std::string&, MessageBoxIcon) override {}

 private:
  // The order counts: the first entry also serves as the desktop mode.
  std::vector<DisplayMode> modes_;
};

// The file a first start writes on a display that offers 1920 x 1080.
const char kDefaultFile[] =
    "display_width=1920\r\ndisplay_height=1080\r\nfullscreen=1\r\nsfx=10\r\nbgm=10\r\n"
    "language=0\r\nvibration=1\r\nhudsize=0\r\nhudvis=0\r\nmouse_control=0\r\n"
    "gamepadicons=0\r\ndebug=0\r\n"
    "key_p0_left=65|-6|0\r\nkey_p0_right=68|-7|0\r\nkey_p0_up=87|-8|0\r\n"
    "key_p0_down=83|-9|0\r\nkey_p0_attack=-2|-16|0\r\nkey_p0_strong=-1|-17|0\r\n"
    "key_p0_jump=32|-14|0\r\nkey_p0_use=67|-15|0\r\nkey_p0_dodge=160|-19|0\r\n"
    "key_p0_offhand=162|-21|0\r\nkey_p0_switch_loadout=9|-20|0\r\n"
    "key_p0_inventory=27|-22|0\r\nkey_p0_use_item=70|-18|0\r\nkey_p0_item_left=81|-10|0\r\n"
    "key_p0_item_right=69|-11|0\r\nkey_p0_torch=82|-13|0\r\nkey_p0_look_left=37|-24|0\r\n"
    "key_p0_look_right=39|-25|0\r\nkey_p0_look_up=38|-26|0\r\nkey_p0_look_down=40|-27|0\r\n"
    "key_p0_accept=32|-14|-2\r\nkey_p0_cancel=27|-15|0\r\nkey_p0_y_option=9|-17|-1\r\n"
    "key_p0_x_option=8|-16|8\r\n"
    "key_p1_left=65|-6|0\r\nkey_p1_right=68|-7|0\r\nkey_p1_up=87|-8|0\r\n"
    "key_p1_down=83|-9|0\r\nkey_p1_attack=-2|-16|0\r\nkey_p1_strong=-1|-17|0\r\n"
    "key_p1_jump=32|-14|0\r\nkey_p1_use=67|-15|0\r\nkey_p1_dodge=160|-19|0\r\n"
    "key_p1_offhand=162|-21|0\r\nkey_p1_switch_loadout=9|-20|0\r\n"
    "key_p1_inventory=27|-22|0\r\nkey_p1_use_item=70|-18|0\r\nkey_p1_item_left=81|-10|0\r\n"
    "key_p1_item_right=69|-11|0\r\nkey_p1_torch=82|-13|0\r\nkey_p1_look_left=37|-24|0\r\n"
    "key_p1_look_right=39|-25|0\r\nkey_p1_look_up=38|-26|0\r\nkey_p1_look_down=40|-27|0\r\n"
    "key_p1_accept=32|-14|-2\r\nkey_p1_cancel=27|-15|0\r\nkey_p1_y_option=9|-17|-1\r\n"
    "key_p1_x_option=8|-16|8\r\n";

// googletest builds a new fixture for each test, so a test begins with its own program state, its
// own work directory and a window offering 1920 x 1080 and 1280 x 720. Tests that play a restart
// put a further OwnProgram on the stack, which gives fresh state while the files in dir_ stay.
class ConfigTest : public ::testing::Test {
 protected:
  // The window backend goes in before GameStateManager::Init runs. The storage manager is then set
  // to synchronous and its sleep function replaced by one that does nothing, so a wait requested
  // through sleepMs costs a test no time.
  void SetUp() override {
    UseModes({{1920, 1080, 60}, {1280, 720, 60}});
    GameStateManager::Init();
    StorageJobMgr::State().synchronous = true;
    StorageJobMgr::State().sleepMs = [](int) {};
  }
  void TearDown() override { headless_.reset(); }
  // Replaces the whole headless scope, so a test can change displays halfway. The old scope is
  // ended before the new backend is even created, so two scopes never overlap, and the window is
  // swapped in while the backend is still owned here, before it is moved into the scope.
  void UseModes(std::vector<DisplayMode> modes) {
    headless_.reset();
    auto backend = CreateHeadlessBackend();
    backend->window = std::make_unique<ModesWindow>(std::move(modes));
    headless_.emplace(std::move(backend), HeadlessDeviceOptions{.device = false});
  }
  // Reads a configuration file holding `text`.
  void ReadFile(const std::string& text) {
    // The text replaces the file that ConfigMgr::Read then opens. This helper resets no program
    // state, so a test that reads several files in a row and needs the defaults each time must
    // create an OwnProgram first.
    TempWorkDir::WriteText(ConfigMgr::CONFIG_PATH, text);
    ConfigMgr::Read();
  }
  // Frames of the storage manager until its queue is empty.
  void RunStorage() {
    // The cap of 10 frames turns a job that never finishes into a failed check instead of an
    // endless loop. The ASSERT below leaves only this helper, so the calling test still runs on
    // after a failure.
    for (int i = 0; i < 10 && !StorageJobMgr::State().storageJob.empty(); ++i) StorageJobMgr::Update(1.0f / 60);
    ASSERT_TRUE(StorageJobMgr::State().storageJob.empty());
  }
  // Refers to the live InputMgr state and checks neither index. Take the reference after the
  // reading it is meant to check, because a reading starts from fresh profiles.
  static const InputMapping& Binding(int profile, int action) {
    return InputMgr::State().inputProfile[profile].inputMapping[action];
  }

  // Declared first, so it is built before the work directory and the headless scope and destroyed
  // after both.
  OwnProgram program_;
  TempWorkDir dir_;
  // Optional, so that UseModes and the tests can end one scope and build another in its place.
  std::optional<HeadlessDeviceScope> headless_;
};

TEST_F(ConfigTest, LanguageOnlyFileKeepsEveryOtherDefault) {
  ReadFile("language=3\r\n");
  EXPECT_EQ(ConfigMgr::State().language, 3);
  // The language has two holders: reading must pass it on to Locale as well as store it in
  // ConfigMgr.
  EXPECT_EQ(Locale::State().language, 3);
  EXPECT_EQ(ConfigMgr::State().displayWidth, 1920);
  EXPECT_EQ(ConfigMgr::State().displayHeight, 1080);
  EXPECT_EQ(ConfigMgr::State().fullScreen, ConfigMgr::FULLSCREEN_FULL);
  EXPECT_EQ(ConfigMgr::State().sfx, 10);
  EXPECT_EQ(ConfigMgr::State().bgm, 10);
  EXPECT_EQ(ConfigMgr::State().vibration, 1);
  EXPECT_EQ(ConfigMgr::State().hudSize, 0);
  EXPECT_EQ(ConfigMgr::State().hudVis, 0);
  EXPECT_EQ(ConfigMgr::State().mouseControl, 0);
  EXPECT_EQ(ConfigMgr::State().gamepadIcons, 0);
  EXPECT_EQ(ConfigMgr::State().debug, 0);
  // A file was found, so this is no first start and no write of the defaults is due.
  EXPECT_FALSE(ConfigMgr::State().newConfig);
  // Nothing but the language changed: writing gives the defaults back.
  std::string expected = kDefaultFile;
  // The 10 is the length of "language=0". The replacement is just as long, so the rest of the
  // expected text stays byte for byte the same.
  expected.replace(expected.find("language=0"), 10, "language=3");
  EXPECT_EQ(ConfigMgr::FileText(), expected);
}

// Each row is a file of one line, with the field it should reach and the value expected there. A
// skipped line shows as the default: "sfx=abc" leaves 10. A clamped one shows as the nearest
// limit: "language=9" gives 6 rather than the default 0, and "display_width=639" gives 640.
TEST_F(ConfigTest, SettingLinesParseClampOrAreSkipped) {
  struct Case {
    const char* line;
    // A pointer to member lets one loop check a different setting in each row.
    int ConfigMgrState::*field;
    int expected;
  } cases[] = {
      {"sfx=7", &ConfigMgrState::sfx, 7},
      {"sfx= -0 ", &ConfigMgrState::sfx, 0},
      {"sfx=\t+4 ", &ConfigMgrState::sfx, 4},
      {"sfx=99", &ConfigMgrState::sfx, 10},          // clamped
      {"bgm=-3", &ConfigMgrState::bgm, 0},           // clamped
      {"sfx=abc", &ConfigMgrState::sfx, 10},         // skipped
      {"sfx=", &ConfigMgrState::sfx, 10},            // skipped
      {"sfx=4.5", &ConfigMgrState::sfx, 10},         // skipped
      {"sfx=2147483648", &ConfigMgrState::sfx, 10},  // overflow: skipped
      {"sfx=+-3", &ConfigMgrState::sfx, 10},         // skipped
      {"SFX=3", &ConfigMgrState::sfx, 10},           // keys are case-sensitive
      {" sfx=3", &ConfigMgrState::sfx, 10},          // and exact
      {"sfx 3", &ConfigMgrState::sfx, 10},           // no "="
      {"sfx=3=9", &ConfigMgrState::sfx, 3},          // further pieces ignored
      {"language=9", &ConfigMgrState::language, 6},
      {"language=-1", &ConfigMgrState::language, 0},
      {"fullscreen=2", &ConfigMgrState::fullScreen, 2},
      {"fullscreen=7", &ConfigMgrState::fullScreen, 2},
      {"hudsize=6", &ConfigMgrState::hudSize, 5},
      {"hudvis=4", &ConfigMgrState::hudVis, 3},
      {"mouse_control=5", &ConfigMgrState::mouseControl, 1},
      {"gamepadicons=-1", &ConfigMgrState::gamepadIcons, 0},
      {"vibration=0", &ConfigMgrState::vibration, 0},
      {"vibration=-2", &ConfigMgrState::vibration, 1},  // anything but 0 is on
      {"display_width=2560", &ConfigMgrState::displayWidth, 2560},
      {"display_height=0", &ConfigMgrState::displayHeight, 360},  // the smallest window
      {"display_width=-1920", &ConfigMgrState::displayWidth, 640},
      {"display_width=639", &ConfigMgrState::displayWidth, 640},
      {"display_height=359", &ConfigMgrState::displayHeight, 360},
      {"display_width=640", &ConfigMgrState::displayWidth, 640},
      {"display_height=99999", &ConfigMgrState::displayHeight, 16384},
      {"debug=1", &ConfigMgrState::debug, 1},
      {"debug=2", &ConfigMgrState::debug, 2},
  };
  for (const Case& c : cases) {
    // Fresh state for each row, so that no value carries over from the row before and a skipped
    // line is compared with the real default.
    OwnProgram start;
    ReadFile(std::string(c.line) + "\r\n");
    EXPECT_EQ(ConfigMgr::State().*c.field, c.expected) << c.line;
  }
}

// Collects what the console sink receives. It is global because the sinks are lambdas without
// captures, which can reach no local variable. emplace_back makes a std::string of each line, so
// the text outlives the string_view handed to the sink. Tests clear it before they install a sink.
std::vector<std::string> g_logged;

// What is left out of a file is logged with its line number, at most
// MAX_LOGGED_LINES lines and then a count; blank lines and lines that are
// read (extra "=" pieces included) are not.
TEST_F(ConfigTest, LinesLeftOutAreLoggedTheFirstFewThenCounted) {
  std::string file = "sfx=3=9\r\n\r\n \t \r\nkey_p0_jump=32|-14\r\nkey_p0_jump=x|y\r\n";  // lines 1-5 are used
  for (int i = 0; i < ConfigMgr::MAX_LOGGED_LINES + 3; ++i) file += "junk" + std::to_string(i) + "\r\n";
  file += "bgm=4\r\n";
  g_logged.clear();
  GameConsole::SetSink([](std::string_view line) { g_logged.emplace_back(line); });
  ReadFile(file);
  // The sink is removed before the checks, since a failing ASSERT returns at once and would leave
  // it installed for later tests.
  GameConsole::SetSink(nullptr);
  EXPECT_EQ(ConfigMgr::State().sfx, 3);
  // This line comes after the logging limit is passed: the limit ends the messages, not the
  // reading.
  EXPECT_EQ(ConfigMgr::State().bgm, 4);
  ASSERT_EQ(g_logged.size(), size_t(ConfigMgr::MAX_LOGGED_LINES) + 1);
  // The malformed binding is named too: it unbinds its action.
  EXPECT_EQ(g_logged.front(),
            "./config/config.ini line 5 unbinds its action (not a binding such as 32|-14|0): \"key_p0_jump=x|y\"");
  EXPECT_EQ(g_logged[1], "./config/config.ini line 6 skipped (no \"=\"): \"junk0\"");
  const std::string last = std::to_string(ConfigMgr::MAX_LOGGED_LINES - 2);
  EXPECT_EQ(g_logged[ConfigMgr::MAX_LOGGED_LINES - 1], "./config/config.ini line " +
                                                           std::to_string(4 + ConfigMgr::MAX_LOGGED_LINES) +
                                                           " skipped (no \"=\"): \"junk" + last + "\"");
  EXPECT_EQ(g_logged.back(), "./config/config.ini: 4 more lines skipped");

  // A clean file logs nothing; a long line is shown cut short.
  g_logged.clear();
  GameConsole::SetSink([](std::string_view line) { g_logged.emplace_back(line); });
  // The default file has 12 settings and 24 bindings for each of two profiles, 60 lines in all, so
  // the added line is number 61. A new line in the defaults moves that number. Of the 100 letters
  // the log shows 60 and then "...".
  ReadFile(std::string(kDefaultFile) + std::string(100, 'z') + "\r\n");
  GameConsole::SetSink(nullptr);
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0], "./config/config.ini line 61 skipped (no \"=\"): \"" + std::string(60, 'z') + "...\"");
}

// The value 2 is kept as read, as the setting rows above show, yet it does not open the menu: the
// test is for exactly 1, not for anything but 0. "debug=x" is skipped and an empty file sets
// nothing, so both leave the default 0.
TEST_F(ConfigTest, OnlyDebugOneOpensTheDebugMenu) {
  const struct {
    const char* file;
    bool enabled;
  } cases[] = {{"debug=1\r\n", true}, {"debug=2\r\n", false}, {"debug=0\r\n", false},
               {"debug=-1\r\n", false}, {"debug=x\r\n", false}, {"", false}};
  for (const auto& c : cases) {
    OwnProgram start;
    ReadFile(c.file);
    EXPECT_EQ(ConfigMgr::DebugMenuEnabled(), c.enabled) << c.file;
  }
}

TEST_F(ConfigTest, BindingLineVariants) {
  const struct {
    const char* line;
    int a, b, c;
  } cases[] = {
      {"key_p1_jump=32|-14", 32, -14, 0},
      {"key_p1_jump=32", 1, 2, 3},          // no "|": ignored
      {"key_p1_jump=x|y", 0, 0, 0},         // malformed: unbound
      {"key_p1_jump=5|x|7", 0, 0, 0},
      {"key_p1_jump=1|2|3|4", 0, 0, 0},     // wrong count
      {"key_p1_jump=5||7", 0, 0, 0},
      {"key_p1_jump=|", 0, 0, 0},
      {"key_p1_jump= 5 | -6 |7 ", 5, -6, 7},
      {"key_p1_jump=70|-15|-2", 70, -15, -2},
      {"key_P1_jump=70|-15|-2", 1, 2, 3},   // unknown key
  };
  for (const auto& c : cases) {
    // The first line gives the action a known binding and the second is the variant, so the result
    // tells three outcomes apart: 1, 2, 3 means the variant was ignored, 0, 0, 0 that it unbound
    // the action, and other numbers that it was taken. "32|-14" ends as 32, -14, 0: a missing
    // third number clears the slot and does not keep the 3.
    ReadFile(std::string("key_p1_jump=1|2|3\r\n") + c.line + "\r\n");
    const InputMapping& jump = Binding(1, InputProfile::KEY_JUMP);
    EXPECT_EQ(jump.keys[0], c.a) << c.line;
    EXPECT_EQ(jump.keys[1], c.b) << c.line;
    EXPECT_EQ(jump.keys[2], c.c) << c.line;
    // Keys and their displayed names are stored side by side, so a reading that changes one must
    // update the other, also when the action is unbound.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(jump.keyName[s], InputMapping::IntKeyToName(jump.keys[s])) << c.line;
    // Profile 0's jump is another key.
    EXPECT_EQ(Binding(0, InputProfile::KEY_JUMP).keys[0], 32) << c.line;
    EXPECT_EQ(Binding(0, InputProfile::KEY_JUMP).keys[1], -14) << c.line;
  }
  // The loop compares names with IntKeyToName itself; here two are compared with fixed text, the
  // space key and the empty name of an unused slot.
  ReadFile("key_p1_jump=32|-14\r\n");
  EXPECT_EQ(Binding(1, InputProfile::KEY_JUMP).keyName[0], "[Space]");
  EXPECT_EQ(Binding(1, InputProfile::KEY_JUMP).keyName[1], InputMapping::IntKeyToName(-14));
  EXPECT_EQ(Binding(1, InputProfile::KEY_JUMP).keyName[2], "");
}

TEST_F(ConfigTest, ReadingStartsFromFreshProfiles) {
  // The file below mentions no binding, so the defaults 65 and -6 can only come back if reading
  // resets the profiles before it applies any line.
  InputMgr::State().inputProfile[0].inputMapping[InputProfile::KEY_LEFT].SetKey(1, 2, 3);
  ReadFile("sfx=4\r\n");
  EXPECT_EQ(Binding(0, InputProfile::KEY_LEFT).keys[0], 65);
  EXPECT_EQ(Binding(0, InputProfile::KEY_LEFT).keys[1], -6);
}

TEST_F(ConfigTest, LineBreaksAndByteOrderMarkAreAccepted) {
  // One text mixes a lone line feed, a lone carriage return, the pair of both, a blank line and a
  // last line without a break. The three leading bytes are the UTF-8 byte order mark; left in
  // place they would become part of the first key, and since keys must match exactly, sfx would
  // stay at 10.
  ReadFile("\xEF\xBB\xBFsfx=3\nbgm=4\rlanguage=5\r\n\r\nhudvis=2");
  EXPECT_EQ(ConfigMgr::State().sfx, 3);
  EXPECT_EQ(ConfigMgr::State().bgm, 4);
  EXPECT_EQ(ConfigMgr::State().language, 5);
  EXPECT_EQ(ConfigMgr::State().hudVis, 2);
}

TEST_F(ConfigTest, MissingFilePicksTheDisplayDefaults) {
  const struct {
    std::vector<DisplayMode> modes;
    // The choice goes by size, not by list order or refresh rate. In the second row the desktop is
    // 2560 x 1440, but 1280 x 720 is picked, at 75 Hz. In the third, 1920 x 1080 counts at 144 Hz
    // too.
    int width, height, fullScreen;
  } cases[] = {
      {{{1920, 1080, 60}, {1280, 720, 60}}, 1920, 1080, 1},
      {{{2560, 1440, 60}, {1280, 720, 75}, {800, 600, 60}}, 1280, 720, 1},
      {{{1920, 1080, 144}}, 1920, 1080, 1},
      {{{1024, 768, 60}}, 1920, 1080, 0},  // neither: the preset size, windowed
      {{}, 1920, 1080, 0},
  };
  for (const auto& c : cases) {
    UseModes(c.modes);
    OwnProgram start;
    // No row writes a file, so every reading in this loop finds none and takes the first-start
    // path.
    ConfigMgr::Read();
    EXPECT_EQ(ConfigMgr::State().displayWidth, c.width);
    EXPECT_EQ(ConfigMgr::State().displayHeight, c.height);
    EXPECT_EQ(ConfigMgr::State().fullScreen, c.fullScreen);
    EXPECT_TRUE(ConfigMgr::State().newConfig);
  }
  EXPECT_FALSE(std::filesystem::exists(ConfigMgr::CONFIG_PATH));  // reading never writes

  // Headless, the made-up desktop of 1920 x 1080 is no display: the same
  // choice as a window on a display offering neither mode.
  headless_.reset();
  headless_.emplace(CreateHeadlessBackend(), HeadlessDeviceOptions{.device = false});
  OwnProgram start;
  ConfigMgr::Read();
  EXPECT_EQ(ConfigMgr::State().displayWidth, 1920);
  EXPECT_EQ(ConfigMgr::State().displayHeight, 1080);
  EXPECT_EQ(ConfigMgr::State().fullScreen, ConfigMgr::FULLSCREEN_WINDOWED);
}

TEST_F(ConfigTest, FirstStartWritesTheDefaultsOnce) {
  ConfigMgr::Read();
  ASSERT_TRUE(ConfigMgr::State().newConfig);
  // Reading only raises newConfig. The storage manager sees the flag on its next frame, queues the
  // write and lowers the flag, so the defaults are queued once.
  StorageJobMgr::Update(1.0f / 60);  // first frame: the write is queued
  EXPECT_FALSE(ConfigMgr::State().newConfig);
  // An ASSERT, because front() below needs a queue that is not empty.
  ASSERT_EQ(StorageJobMgr::State().storageJob.size(), 1u);
  EXPECT_EQ(StorageJobMgr::State().storageJob.front()->job, StorageJob::JOB_WRITE_CONFIG);
  RunStorage();
  EXPECT_EQ(TempWorkDir::ReadText(ConfigMgr::CONFIG_PATH), kDefaultFile);
  EXPECT_GT(GameState::Program().savingFrame, 0.0f);  // the saving icon shows

  // The next start finds the file: nothing is queued.
  OwnProgram next;
  ConfigMgr::Read();
  EXPECT_FALSE(ConfigMgr::State().newConfig);
  // This is the same frame that queued the write above; with newConfig false it must add nothing.
  StorageJobMgr::Update(1.0f / 60);
  EXPECT_TRUE(StorageJobMgr::State().storageJob.empty());
}

// What a player changes in the options survives a write and the next start.
TEST_F(ConfigTest, ChangesSurviveWritingAndReadingAgain) {
  // Starting from an existing file keeps newConfig false, so the only write in the queue is the
  // one this test asks for.
  ReadFile(kDefaultFile);
  ConfigMgr::State().language = 4;
  ConfigMgr::State().sfx = 3;
  ConfigMgr::State().bgm = 0;
  ConfigMgr::State().mouseControl = 1;
  ConfigMgr::State().fullScreen = ConfigMgr::FULLSCREEN_BORDERLESS_WINDOWED;
  ConfigMgr::State().displayWidth = 1280;
  ConfigMgr::State().displayHeight = 720;
  // With two arguments SetKey changes one slot: slot 0 becomes 74 and the default -16 in slot 1
  // stays, which gives the 74|-16|0 looked for below. The next line sets all three slots at once.
  InputMgr::State().inputProfile[0].inputMapping[InputProfile::KEY_ATTACK].SetKey(0, 74);  // J
  InputMgr::State().inputProfile[1].inputMapping[InputProfile::KEY_DODGE].SetKey(-18, -20, 0);
  ConfigMgr::Write();
  EXPECT_FLOAT_EQ(StorageJobMgr::State().timeOut, StorageJobMgr::TIME_OUT_MAX);
  // Changes after queuing belong to the next write.
  ConfigMgr::State().sfx = 9;
  RunStorage();
  const std::string written = TempWorkDir::ReadText(ConfigMgr::CONFIG_PATH);
  EXPECT_NE(written.find("sfx=3\r\n"), std::string::npos);
  EXPECT_NE(written.find("key_p0_attack=74|-16|0\r\n"), std::string::npos);
  EXPECT_NE(written.find("key_p1_dodge=-18|-20|0\r\n"), std::string::npos);

  // A restart.
  OwnProgram restarted;
  ConfigMgr::Read();
  EXPECT_EQ(ConfigMgr::State().language, 4);
  EXPECT_EQ(Locale::State().language, 4);
  EXPECT_EQ(ConfigMgr::State().sfx, 3);
  EXPECT_EQ(ConfigMgr::State().bgm, 0);
  EXPECT_EQ(ConfigMgr::State().mouseControl, 1);
  EXPECT_EQ(ConfigMgr::State().fullScreen, 2);
  EXPECT_EQ(ConfigMgr::State().displayWidth, 1280);
  EXPECT_EQ(ConfigMgr::State().displayHeight, 720);
  EXPECT_EQ(Binding(0, InputProfile::KEY_ATTACK).keys[0], 74);
  EXPECT_EQ(Binding(0, InputProfile::KEY_ATTACK).keyName[0], "[J]");
  EXPECT_EQ(Binding(1, InputProfile::KEY_DODGE).keys[0], -18);
  EXPECT_EQ(Binding(1, InputProfile::KEY_DODGE).keys[1], -20);
  // Only profile 1's dodge was changed, so profile 0 must still have its default key.
  EXPECT_EQ(Binding(0, InputProfile::KEY_DODGE).keys[0], 160);
  // Reading a written file and producing its text again must give the same bytes, so nothing is
  // lost or altered on the way.
  EXPECT_EQ(ConfigMgr::FileText(), written);
}

// Blanks around the number and one sign are accepted; anything else beside the digits makes the
// whole text fail. The limits are those of a 32-bit int: 2147483647 passes and 2147483648 is
// refused, not wrapped or clamped. The last row is a digit outside ASCII, which is refused too.
TEST(ConfigParseTest, Integers) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},           {"42", true, 42},       {"-42", true, -42},
      {"+42", true, 42},        {"  7\t", true, 7},     {"\r\n8\v", true, 8},
      {"2147483647", true, 2147483647},                 {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},           {" ", false, 0},        {"-", false, 0},
      {"1 2", false, 0},        {"0x10", false, 0},     {"1e3", false, 0},
      {"- 1", false, 0},        {"١", false, 0},
  };
  for (const auto& c : cases) {
    // A start value found in no row: if parsing fails it must still be there, which shows that the
    // output is left alone on failure.
    int v = 12345;
    EXPECT_EQ(config_parse::ParseInt(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : 12345) << "'" << c.text << "'";
  }
}

// Every binding the reader cannot use is named in the log, however it is
// malformed; well-formed ones are not.
TEST_F(ConfigTest, MalformedBindingsAreNamed) {
  const struct {
    const char* line;
    bool named;
  } cases[] = {
      {"key_p1_jump=32|-14", false},
      {"key_p1_jump= 5 | -6 |7 ", false},
      {"key_p1_jump=32", true},
      {"key_p1_jump=x|y", true},
      {"key_p1_jump=5|x|7", true},
      {"key_p1_jump=1|2|3|4", true},
      {"key_p1_jump=5||7", true},
      {"key_p1_jump=|", true},
      {"key_p1_jump=9|99999999999", true},
  };
  for (const auto& c : cases) {
    g_logged.clear();
    GameConsole::SetSink([](std::string_view line) { g_logged.emplace_back(line); });
    ReadFile(std::string(c.line) + "\r\n");
    GameConsole::SetSink(nullptr);
    // An ASSERT, because the checks below read g_logged[0]. The exact count also rules out a
    // second message for the same line.
    ASSERT_EQ(g_logged.size(), c.named ? 1u : 0u) << c.line;
    if (c.named) {
      EXPECT_EQ(g_logged[0].rfind("./config/config.ini line 1 ", 0), 0u) << g_logged[0];
      EXPECT_NE(g_logged[0].find(std::string("\"") + c.line + "\""), std::string::npos) << g_logged[0];
    }
  }
}

// A FIFO in the configuration's place is refused at once (opening it for
// reading would wait for a writer), left as it is, and the defaults hold.
TEST_F(ConfigTest, AFifoConfigurationIsNotWaitedOn) {
  // mkfifo does not create parent directories, so the folder has to exist first.
  std::filesystem::create_directories("config");
  // If no FIFO could be made, the reading would find no file and take the first-start path, so the
  // test stops here.
  ASSERT_EQ(mkfifo(ConfigMgr::CONFIG_PATH, 0600), 0);
  g_logged.clear();
  GameConsole::SetSink([](std::string_view line) { g_logged.emplace_back(line); });
  // Differs from the default 10, so the check below can tell a kept value from a reset one.
  ConfigMgr::State().sfx = 3;
  // Opening the FIFO for reading would block here, since nothing ever writes to it: such a mistake
  // shows as a hanging test, not as a failed check.
  ConfigMgr::Read();
  GameConsole::SetSink(nullptr);
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0],
            "./config/config.ini is not a regular file: it is left as it is and the default settings are used.");
  EXPECT_EQ(ConfigMgr::State().sfx, 3) << "a key the file does not set keeps its value";
  // A missing file sets newConfig and leads to a write on the next storage frame; a refused one
  // must not.
  EXPECT_FALSE(ConfigMgr::State().newConfig) << "nothing is written over it";
  EXPECT_EQ(std::filesystem::status(ConfigMgr::CONFIG_PATH).type(), std::filesystem::file_type::fifo);
}

}  // namespace
