// The options pages and the key remapping driven frame by frame through the
// headless devices: the capture level over a table of device states, the
// video trial's time-out in real time, the configuration written when a
// page is left and read back, and the music volume heard while its option
// moves (the recording audio backend's "Music" category).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/Locale.h"
#include "hud/HUD.h"
#include "hud/MouseMgr.h"
#include "menu/KeyMapping.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "services/ConfigMgr.h"
#include "services/InputMapping.h"
#include "services/InputMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/Program.h"
#include "tests/audio/AudioFixture.h"

namespace {

using MM = MenuMgr;
using IM = InputMapping;
using IP = InputProfile;

// One frame at 60 per second, so the 15 seconds of the video trial are 900 frames.
constexpr float kDt = 1.0f / 60;

// The members are public because the tables below hold lambdas that get an OptionsTest pointer and
// call Frame and Tap through it, which protected access would not allow.
class OptionsTest : public AudioFixture {
 public:
  void SetUp() override {
    AudioFixture::SetUp();
    Load();
    // Storage work is done on the calling thread when the queue is updated, so a test decides
    // through RunJobs when a file gets written, and the empty sleep hook keeps it from waiting.
    StorageJobMgr::State().synchronous = true;
    StorageJobMgr::State().sleepMs = [](int) {};
    GameState::Program().activeFocus = true;
    GameState::Program().gameState = GameState::GAME_STATE_MENU;
    GameState::Program().mainPlayerIdx = 0;
    // No co-op player unless a test sets one.
    GameState::Program().coopPlayerIdx = -1;
    FrameClock::State().frameTime = FrameClock::State().realTime = kDt;
    PlayerMgr::State().player[0]->gamepadIdx = 0;
    // Records the requested mode as width, height and window mode instead of changing a display.
    // The call count later tells a trial apart from a trial followed by a revert.
    AcceptVideo::State().applyModeHook = [](int w, int h, int mode) { Applied().emplace_back(w, h, mode); };
    Applied().clear();
  }
  void TearDown() override { AudioFixture::TearDown(); }

  // The list sits in a function so the hook, a lambda without captures, can reach it. It lives
  // across tests, which is why SetUp empties it.
  static std::vector<std::tuple<int, int, int>>& Applied() {
    static std::vector<std::tuple<int, int, int>> calls;
    return calls;
  }
  static Player& P(int i = 0) { return *PlayerMgr::State().player[i]; }
  static MenuMgr& M(int i = 0) { return P(i).menuMgr; }
  static HeadlessInput& In() { return *GetHeadlessInput(); }
  static GamePadRaw& Pad(int i) { return In().pads[i]; }
  // Returns the live binding, so a test can read what a capture stored and also change it in
  // place.
  static InputMapping& Binding(int profile, int action) {
    return InputMgr::State().inputProfile[profile].inputMapping[action];
  }

  // One frame as the menu screens run it (the frame clock as set).
  void Frame(int n = 1) {
    for (int k = 0; k < n; ++k) {
      for (Player* p : PlayerMgr::State().player)
        if (p && p->active) p->UpdateGamepad(FrameClock::State().realTime);
      for (Player* p : PlayerMgr::State().player)
        if (p && p->active) p->menuMgr.Update(FrameClock::State().frameTime);
      HUD::UpdateModalDialog();
      // Has to be qualified: this class's own Frame hides the base one, and a plain call would
      // recurse.
      AudioFixture::Frame();
    }
  }
  void Tap(Keys k) {
    In().keyboard.Set(k, true);
    Frame();
    In().keyboard.Set(k, false);
    Frame();
  }
  static void Settle(int level, int who = 0) {
    MenuMgr& m = M(who);
    m.curLev = m.transLevel = level;
    m.transMode = MM::TRANS_NONE;
    m.transFrame = 0;
  }
  // The fade mode matters as much as the level, because the level already changes at the middle of
  // a transition, while the new one is still fading in and takes no keys.
  static bool Resting(int level, int who = 0) { return M(who).curLev == level && M(who).transMode == MM::TRANS_NONE; }
  // Up to `limit` frames until the menus rest on `level`.
  bool RunTo(int level, int who = 0, int limit = 240) {
    for (int i = 0; i < limit && !Resting(level, who); ++i) Frame();
    return Resting(level, who);
  }
  // The key-mapping table of `profile` for player `who`, its line `line`
  // and column accepted: the capture level, settled.
  void OpenCapture(int profile, int line, int column, int who = 0) {
    Settle(MM::LEVEL_KEY_MAPPING, who);
    KeyMapping& table = M(who).LevelAs<KeyMapping>(MM::LEVEL_KEY_MAPPING);
    // Init comes first because it builds the table; the line and column chosen afterwards are the
    // ones the accept acts on.
    table.Init(&P(who), profile);
    table.selected = line;
    table.item[size_t(line)].selX = column;
    // The accept is queued directly instead of pressing a key, so no key is down when the capture
    // level opens and could be taken as the new binding.
    P(who).keyQueueAccept = true;
    Frame();
    // A failing ASSERT in a helper returns from the helper only, so tests that call this in a loop
    // check HasFatalFailure before going on.
    ASSERT_TRUE(RunTo(MM::LEVEL_REMAP_KEY, who))
        << "the capture level did not open: level " << M(who).curLev << " fade " << M(who).transMode;
  }
  static void RunJobs() {
    // Stops as soon as the queue is empty. The cap of 16 updates keeps a job that does not finish
    // from hanging the test.
    for (int i = 0; i < 16 && !StorageJobMgr::State().storageJob.empty(); ++i) StorageJobMgr::Update(kDt);
  }
};

// --- capturing a key ------------------------------------------------------------

// What a capture ends in, after the device states of a row.
struct CaptureRow {
  const char* what;
  int profile, action, column;
  // Sets the devices, frame by frame (the test runs frames between).
  std::function<void(OptionsTest*)> input;
  int level;         // where the menus rest afterwards
  // Positive codes are keys, such as 32 for Space, 13 for Enter and 27 for Escape; the pad inputs
  // here are negative. A refused or cancelled capture is expected to show the default again.
  int bound;         // the action's code in the column afterwards
  bool box = false;  // the invalid-key box came up
};

// Each row opens the capture level for one action and column, plays a device input and checks
// where the menus end, whether the refusal box is up and what the column holds. An input that
// another action already has leads to the question, and the old code stays until that is answered.
TEST_F(OptionsTest, CaptureTable) {
  const int jump = IP::KEY_JUMP, inv = IP::KEY_INVENTORY;
  // Returns a function that holds the key for two frames and then waits 30 with it up, long enough
  // for the menus to move on to the next level.
  auto key = [](Keys k) {
    return [k](OptionsTest* t) {
      In().keyboard.Set(k, true);
      t->Frame(2);
      In().keyboard.Set(k, false);
      t->Frame(30);
    };
  };
  auto pad = [](int idx, uint32_t button, int frames) {
    // Captures by copy, because the returned function runs long after the parameters are gone.
    return [=](OptionsTest* t) {
      Pad(idx).connected = true;
      // Sets and later clears just this bit, leaving other buttons of the pad as they are.
      Pad(idx).buttons |= button;
      t->Frame(frames);
      Pad(idx).buttons &= ~button;
      t->Frame(30);
    };
  };
  auto leftButton = [](OptionsTest* t) {
    In().mouse.LeftButton = ButtonState::Pressed;
    t->Frame(2);
    In().mouse.LeftButton = ButtonState::Released;
    t->Frame(30);
  };
  const CaptureRow rows[] = {
      {"K binds jump's first column", 0, jump, 0, key(Keys::K), MM::LEVEL_KEY_MAPPING, 'K'},
      {"Escape leaves it as it was", 0, jump, 0, key(Keys::Escape), MM::LEVEL_KEY_MAPPING, 32},
      {"the left Windows key is refused", 0, jump, 0, key(Keys::LeftWindows), MM::LEVEL_REMAP_KEY, 32, true},
      {"the right Windows key is refused", 0, jump, 0, key(Keys::RightWindows), MM::LEVEL_REMAP_KEY, 32, true},
      {"Enter is refused for the inventory", 0, inv, 0, key(Keys::Enter), MM::LEVEL_REMAP_KEY, 27, true},
      {"Enter binds jump", 0, jump, 0, key(Keys::Enter), MM::LEVEL_KEY_MAPPING, 13},
      {"pad A is refused for the inventory", 0, inv, 1, pad(0, Buttons::A, 2), MM::LEVEL_REMAP_KEY, -22, true},
      {"pad Y binds jump's second column", 0, jump, 1, pad(0, Buttons::Y, 2), MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE, -14},
      {"the left button is refused for the inventory", 0, inv, 0, leftButton, MM::LEVEL_REMAP_KEY, 27, true},
      {"the left button is taken by attack: jump asks first", 0, jump, 0, leftButton,
       MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE, 32},
      {"a stick past 0.3 binds its direction", 0, jump, 1,
       [](OptionsTest* t) {
         Pad(0).connected = true;
         Pad(0).rightX = 0;
         // Raw stick values run to 32767, so this is 60 percent to the left, well past the
         // threshold.
         Pad(0).leftX = int16_t(-0.6f * 32767);
         t->Frame(2);
         Pad(0).leftX = 0;
         t->Frame(30);
       },
       MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE, -14},
  };
  for (const CaptureRow& r : rows) {
    SCOPED_TRACE(r.what);
    // Restores the default bindings. The second row depends on it: it expects Space on jump after
    // the first row has bound K.
    InputMgr::Init();
    // A box left over from a refused key would hold the next row's menus.
    HUD::State().modalDialog.clear();
    OpenCapture(r.profile, KeyMapping::ActionLine(r.action), r.column);
    // The helper's ASSERT does not end this test by itself; without this line the row would go on
    // with a capture level that is not open.
    if (HasFatalFailure()) return;
    r.input(this);
    EXPECT_EQ(M().curLev, r.level);
    EXPECT_EQ(HUD::IsDialogActive(0), r.box);
    EXPECT_EQ(Binding(r.profile, r.action).keys[r.column], r.bound);
    // A refused key leaves the capture waiting for another once the box is
    // closed (its accept is not taken as the new key).
    if (r.box) {
      // Space is an accept key and would also be a bindable one, which makes it a good probe: it
      // has to close the box without being captured.
      Tap(Keys::Space);
      for (int i = 0; i < 120 && HUD::IsDialogActive(0); ++i) Frame();
      EXPECT_FALSE(HUD::IsDialogActive(0));
      Frame(2);
      EXPECT_EQ(M().curLev, MM::LEVEL_REMAP_KEY);
      // J is not taken by another action, so it binds without a question and proves that the
      // capture was still listening.
      key(Keys::J)(this);
      EXPECT_EQ(Binding(r.profile, r.action).keys[r.column], 'J');
    }
    // Clears the stick, buttons and connection, so the next row starts with nothing held.
    Pad(0) = GamePadRaw{};
  }
}

// A stick held past the threshold is one press: it must come back below
// 0.3 before it is captured again.
TEST_F(OptionsTest, AHeldStickIsCapturedOnceAndMustReturnBelowTheThreshold) {
  Pad(0).connected = true;
  // Pushed before the table opens, so the capture level finds the stick already held.
  Pad(0).leftX = int16_t(0.6f * 32767);  // past 0.3 after the dead zone
  OpenCapture(0, KeyMapping::ActionLine(IP::KEY_USE_ITEM), 0);
  // (The stick pushed right on the table also turned the line's column.)
  const int column = M().LevelAs<RemapKey>(MM::LEVEL_REMAP_KEY).mapIdx;
  // A whole second in which the held stick must not count.
  Frame(60);
  EXPECT_EQ(M().curLev, MM::LEVEL_REMAP_KEY) << "held since before the capture opened: not a new input";
  // 0.3 of the raw range is not 0.3 to the game: the dead zone takes its part first, so this value
  // lies below the threshold and releases the input.
  Pad(0).leftX = int16_t(0.3f * 32767);  // below 0.3 after the dead zone
  Frame(2);
  EXPECT_EQ(M().curLev, MM::LEVEL_REMAP_KEY);
  Pad(0).leftX = int16_t(0.6f * 32767);
  // The result is not used here because the ASSERT below makes the same check after its
  // explanation.
  RunTo(MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE);
  // Left stick right belongs to "right": the question comes up, and yes
  // leaves both actions on it.
  ASSERT_TRUE(Resting(MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE));
  EXPECT_EQ(M().LevelAs<AcceptSameKeyYouSure>(MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE).keyEnter,
            IM::KEY_GAMEPAD_L_ANALOG_RIGHT);
  // Centred before answering, since right moves the answer from yes to no.
  Pad(0).leftX = 0;
  Frame(2);
  Tap(Keys::Enter);  // yes
  ASSERT_TRUE(RunTo(MM::LEVEL_KEY_MAPPING));
  // The column is the one read from the capture level, not the 0 passed to OpenCapture, because
  // the held stick had changed it.
  EXPECT_EQ(Binding(0, IP::KEY_USE_ITEM).keys[column], IM::KEY_GAMEPAD_L_ANALOG_RIGHT);
  // Yes does not take the input away from its first owner; both actions now answer to it.
  EXPECT_EQ(Binding(0, IP::KEY_RIGHT).keys[1], IM::KEY_GAMEPAD_L_ANALOG_RIGHT);
}

TEST_F(OptionsTest, AConflictAnsweredNoChangesNothing) {
  // Attack starts on the left mouse button, so both the refused new key and the unchanged old one
  // can be told apart at the end.
  OpenCapture(0, KeyMapping::ActionLine(IP::KEY_ATTACK), 0);
  Tap(Keys::Space);  // jump's key
  ASSERT_TRUE(RunTo(MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE));
  const auto& question = M().LevelAs<AcceptSameKeyYouSure>(MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE);
  ASSERT_FALSE(question.info.empty());
  // The question has to name the action that already uses the key, here jump, by the same label
  // the table shows for its line.
  EXPECT_NE(question.info[0].find(KeyMapping::LineLabel(KeyMapping::ActionLine(IP::KEY_JUMP))), std::string::npos);
  // The answer starts on yes, as Enter alone accepts in the stick test, so one step right selects
  // no.
  Tap(Keys::Right);  // no
  Tap(Keys::Enter);
  ASSERT_TRUE(RunTo(MM::LEVEL_KEY_MAPPING));
  EXPECT_EQ(Binding(0, IP::KEY_ATTACK).keys[0], IM::KEY_LEFT_MOUSE);
  EXPECT_EQ(Binding(0, IP::KEY_JUMP).keys[0], 32);
}

// The co-op player's table binds pad inputs only, in column 1; holding B
// or Back, Escape and a pad that goes away all leave it.
TEST_F(OptionsTest, TheCoopPlayersCaptureCanBeLeft) {
  // The co-op player has to be active for Frame to run its pad and menus, and it reads pad 1,
  // leaving pad 0 to the main player.
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  GameState::Program().coopPlayerIdx = 1;
  P(1).active = true;
  P(1).gamepadIdx = 1;
  // The main player is in its pause menu meanwhile (its start screen would
  // take the partner's accept).
  Settle(MM::LEVEL_PAUSE, 0);
  struct Row {
    const char* what;
    std::function<void(OptionsTest*)> input;
    int level;
    int bound;
  };
  // The difference between leaving and binding B is time: 70 frames are 1.17 seconds and leave the
  // capture, 10 frames are 0.17 seconds and count as a press of B. Jump's code stays -14 in all
  // rows, because those that reach the question have not answered it.
  const Row rows[] = {
      {"B held for a second",
       [](OptionsTest* t) {
         Pad(1).buttons |= Buttons::B;
         t->Frame(70);
         Pad(1).buttons &= ~Buttons::B;
         t->Frame(30);
       },
       MM::LEVEL_KEY_MAPPING, -14},
      {"Back held for a second",
       [](OptionsTest* t) {
         Pad(1).buttons |= Buttons::Back;
         t->Frame(70);
         Pad(1).buttons &= ~Buttons::Back;
         t->Frame(30);
       },
       MM::LEVEL_KEY_MAPPING, -14},
      {"Escape",
       [](OptionsTest* t) {
         t->Tap(Keys::Escape);
         t->Frame(30);
       },
       MM::LEVEL_KEY_MAPPING, -14},
      {"the pad disconnects",
       [](OptionsTest* t) {
         // The pad is gone for good in this row; the loop connects it again for the next.
         Pad(1).connected = false;
         t->Frame(30);
       },
       MM::LEVEL_KEY_MAPPING, -14},
      {"a short press of B binds B (use has it: the question)",
       [](OptionsTest* t) {
         Pad(1).buttons |= Buttons::B;
         t->Frame(10);
         Pad(1).buttons &= ~Buttons::B;
         t->Frame(30);
       },
       MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE, -14},
      {"X binds X",
       [](OptionsTest* t) {
         Pad(1).buttons |= Buttons::X;
         t->Frame(2);
         Pad(1).buttons &= ~Buttons::X;
         t->Frame(30);
       },
       MM::LEVEL_ACCEPT_SAME_KEY_YOU_SURE, -14},
      {"Y on another pad is not this player's",
       [](OptionsTest* t) {
         // This pad belongs to nobody here, so the capture of player 1 has to keep waiting.
         Pad(2).connected = true;
         Pad(2).buttons |= Buttons::Y;
         t->Frame(2);
         Pad(2).buttons = 0;
         t->Frame(30);
       },
       MM::LEVEL_REMAP_KEY, -14},
      {"a key is not a pad input",
       [](OptionsTest* t) {
         t->Tap(Keys::K);
         t->Frame(30);
       },
       MM::LEVEL_REMAP_KEY, -14},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from default bindings and a fresh, connected pad 1, whatever the row before
    // did to them.
    InputMgr::Init();
    Pad(1) = GamePadRaw{};
    Pad(1).connected = true;
    OpenCapture(1, KeyMapping::ActionLine(IP::KEY_JUMP), 0, 1);
    if (HasFatalFailure()) return;
    // Column 0 was asked for, yet the capture goes to column 1, since this profile binds pad
    // inputs there.
    EXPECT_EQ(M(1).LevelAs<RemapKey>(MM::LEVEL_REMAP_KEY).mapIdx, 1) << "profile 1 binds column 1";
    r.input(this);
    EXPECT_EQ(M(1).curLev, r.level);
    EXPECT_EQ(Binding(1, IP::KEY_JUMP).keys[1], r.bound);
    // Column 1 of the same action exists in both profiles, so a capture written to the wrong
    // profile would show here.
    EXPECT_EQ(Binding(0, IP::KEY_JUMP).keys[1], -14) << "profile 0 untouched";
    Pad(2) = GamePadRaw{};
  }
}

// --- the video trial ------------------------------------------------------------

TEST_F(OptionsTest, TheVideoTrialRevertsAfterFifteenSecondsOfRealTime) {
  // The mode to come back to. The revert is expected to apply exactly these values, with windowed
  // as 0.
  ConfigMgr::State().displayWidth = 1280;
  ConfigMgr::State().displayHeight = 720;
  ConfigMgr::State().fullScreen = ConfigMgr::FULLSCREEN_WINDOWED;
  struct Row {
    const char* what;
    float frameTime;  // the scaled time the menus are updated with
  };
  // Slow motion is the telling row: the 14 seconds waited below are just 1.4 seconds of scaled
  // time, so a trial counted in scaled time would not run out.
  for (const Row& r : {Row{"at normal speed", kDt}, Row{"under slow motion (x 0.1)", kDt / 10}}) {
    SCOPED_TRACE(r.what);
    Applied().clear();
    Settle(MM::LEVEL_OPTIONS_VIDEO);
    auto& video = M().LevelAs<VideoOptions>(MM::LEVEL_OPTIONS_VIDEO);
    video.Init(&P());
    ASSERT_FALSE(video.displayModes.empty());
    for (const VideoOptions::Size& s : video.displayModes) EXPECT_GE(s.width, VideoOptions::MIN_WIDTH);
    // The first mode of the list goes with option 0 of the resolution entry, so the tuple expected
    // from the hook is known in advance.
    const VideoOptions::Size wanted = video.displayModes.front();
    video.item[VideoOptions::ENTRY_RESOLUTION].selX = 0;
    video.item[VideoOptions::ENTRY_WINDOW_MODE].selX = ConfigMgr::FULLSCREEN_BORDERLESS_WINDOWED;
    video.selected = VideoOptions::ENTRY_APPLY;
    P().keyQueueAccept = true;
    FrameClock::State().frameTime = r.frameTime;
    FrameClock::State().realTime = kDt;
    Frame();
    // The mode is applied in the same frame as the accept, before the question has faded in.
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_EQ(Applied()[0], std::make_tuple(wanted.width, wanted.height, 2));
    EXPECT_EQ(M().curLev, MM::LEVEL_OPTIONS_ACCEPT_VIDEO);
    // 840 frames, 14 seconds. The 62 that follow bring it to a little over 15, so the revert has
    // to fall between these two checks.
    Frame(14 * 60);
    EXPECT_EQ(M().curLev, MM::LEVEL_OPTIONS_ACCEPT_VIDEO) << "still asking after 14 s";
    EXPECT_EQ(Applied().size(), 1u);
    Frame(62);
    ASSERT_EQ(Applied().size(), 2u) << "no answer in 15 s of real time";
    // The second call is the revert: the old size and window mode, although the configuration had
    // been changed for the trial.
    EXPECT_EQ(Applied()[1], std::make_tuple(1280, 720, 0));
    EXPECT_EQ(ConfigMgr::State().displayWidth, 1280);
    EXPECT_EQ(ConfigMgr::State().fullScreen, 0);
    // Fades run on scaled time and take ten times as many frames in slow motion, so the default
    // limit of 240 is raised.
    EXPECT_TRUE(RunTo(MM::LEVEL_OPTIONS_VIDEO, 0, 600));
  }
  // The clock is shared state, so the ordinary step is put back.
  FrameClock::State().frameTime = kDt;
}

// The page lists the display's modes and nothing else, starting on the size
// the game runs at when the display offers it and on the first mode when it
// does not (a window larger than a small display's modes, or a size between
// the display's).
TEST_F(OptionsTest, TheVideoPageListsTheDisplaysModesFromTheConfiguredSize) {
  struct Case {
    const char* what;
    VideoOptions::Size desktop, running;
    // Whether the running size is among the display's modes. It decides both the expected count in
    // the list and the expected starting entry.
    bool offered;
  };
  const Case cases[] = {
      {"a mode of the display", {1920, 1080}, {1280, 720}, true},
      {"a window larger than the display", {1024, 768}, {1920, 1080}, false},
      {"a size between the display's", {1920, 1080}, {1500, 900}, false},
  };
  Backend* backend = PlatformLayer::Current();
  ASSERT_TRUE(backend && backend->window);
  // The original window is held here while each case installs its own, and it goes back into the
  // backend at the end.
  std::unique_ptr<IWindowBackend> own = std::move(backend->window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The desktop size given to the headless window decides which modes it offers, so Init has to
    // run after the swap.
    backend->window = std::make_unique<HeadlessWindow>(c.desktop.width, c.desktop.height);
    ConfigMgr::State().displayWidth = c.running.width;
    ConfigMgr::State().displayHeight = c.running.height;
    auto& video = M().LevelAs<VideoOptions>(MM::LEVEL_OPTIONS_VIDEO);
    video.Init(&P());
    const std::vector<VideoOptions::Size>& modes = video.displayModes;
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes, VideoOptions::GetResolutions()) << "the list is the display's modes";
    // One means the configured size is listed without a duplicate; zero means it was not added to
    // the list on its own account.
    EXPECT_EQ(std::count(modes.begin(), modes.end(), c.running), c.offered ? 1 : 0);
    const int sel = video.item[VideoOptions::ENTRY_RESOLUTION].selX;
    ASSERT_GE(sel, 0);
    ASSERT_LT(sel, static_cast<int>(modes.size()));
    // For 1500 x 900 on a 1920 x 1080 display there is no match, so the page starts on the first
    // mode and not on the nearest.
    EXPECT_EQ(modes[static_cast<size_t>(sel)], c.offered ? c.running : modes.front());
  }
  backend->window = std::move(own);
}

TEST_F(OptionsTest, KeepingTheTrialModeWritesItAndRevertRestoresTheOldOne) {
  ConfigMgr::State().displayWidth = 1280;
  ConfigMgr::State().displayHeight = 720;
  ConfigMgr::State().fullScreen = ConfigMgr::FULLSCREEN_FULL;
  // Revert runs first on purpose: it checks that no configuration file exists, and the keep round
  // writes one. It also leaves the old mode in place, so both rounds start from full screen.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keep" : "revert");
    Applied().clear();
    Settle(MM::LEVEL_OPTIONS_VIDEO);
    auto& video = M().LevelAs<VideoOptions>(MM::LEVEL_OPTIONS_VIDEO);
    video.Init(&P());
    EXPECT_EQ(video.item[VideoOptions::ENTRY_WINDOW_MODE].selX, ConfigMgr::FULLSCREEN_FULL)
        << "starts on the configured mode";
    // Differs from the configured mode, so keeping and reverting end in different settings.
    video.item[VideoOptions::ENTRY_WINDOW_MODE].selX = ConfigMgr::FULLSCREEN_WINDOWED;
    video.selected = VideoOptions::ENTRY_APPLY;
    P().keyQueueAccept = true;
    // Half a second lets the question settle so it can take keys, and stays far below the 15
    // seconds after which it would answer itself.
    Frame(30);
    ASSERT_TRUE(Resting(MM::LEVEL_OPTIONS_ACCEPT_VIDEO));
    // Right moves from keep to revert; Enter then confirms whichever is chosen.
    if (!keep) Tap(Keys::Right);
    Tap(Keys::Enter);
    // The write is only queued by the answer, so the queue has to run before the file can be
    // looked for.
    RunJobs();
    ASSERT_TRUE(RunTo(MM::LEVEL_OPTIONS_VIDEO));
    if (keep) {
      // Keeping does not apply the mode a second time: the one call is the trial itself.
      EXPECT_EQ(Applied().size(), 1u);
      EXPECT_EQ(ConfigMgr::State().fullScreen, ConfigMgr::FULLSCREEN_WINDOWED);
      EXPECT_TRUE(std::filesystem::exists(ConfigMgr::CONFIG_PATH));
    } else {
      ASSERT_EQ(Applied().size(), 2u);
      EXPECT_EQ(Applied()[1], std::make_tuple(1280, 720, 1));
      EXPECT_EQ(ConfigMgr::State().fullScreen, ConfigMgr::FULLSCREEN_FULL);
      EXPECT_FALSE(std::filesystem::exists(ConfigMgr::CONFIG_PATH)) << "nothing written for a revert";
    }
  }
}

// --- the configuration file -----------------------------------------------------

// Leaving a page writes the file (cancel too), and the file reads back to
// the same settings and bindings.
TEST_F(OptionsTest, LeavingAPageWritesTheConfigurationThatReadsBack) {
  struct Row {
    const char* what;
    int level;
    std::function<void(OptionsTest*)> change;
  };
  // The changes are chosen to leave the defaults, so they show in the file: two steps right make
  // the HUD size 2, one step left makes the effects volume 9. The last row sets its binding
  // directly, because leaving the table is what is tested, not the capture.
  const Row rows[] = {
      {"game options left by cancel", MM::LEVEL_GAME_OPTIONS,
       [](OptionsTest* t) {
         auto& level = M().LevelAs<GameOptions>(MM::LEVEL_GAME_OPTIONS);
         level.selected = GameOptions::ENTRY_HUD_SIZE;
         t->Tap(Keys::Right);
         t->Tap(Keys::Right);
         level.selected = GameOptions::ENTRY_VIBRATION;
         t->Tap(Keys::Left);
       }},
      {"audio left by cancel", MM::LEVEL_AUDIO,
       [](OptionsTest* t) {
         M().Level(MM::LEVEL_AUDIO).selected = AudioOptions::ENTRY_SFX;
         t->Tap(Keys::Left);
       }},
      {"controls left by cancel", MM::LEVEL_KEY_CONTROLS,
       [](OptionsTest* t) {
         M().Level(MM::LEVEL_KEY_CONTROLS).selected = KeyControls::ENTRY_MOUSE;
         t->Tap(Keys::Right);
         M().Level(MM::LEVEL_KEY_CONTROLS).selected = KeyControls::ENTRY_ICONS;
         t->Tap(Keys::Right);
       }},
      {"the key table left by cancel", MM::LEVEL_KEY_MAPPING,
       [](OptionsTest*) { Binding(0, IP::KEY_TORCH).SetKey(0, 'T'); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Removes what the row before wrote, so the file found later has to come from leaving this
    // page.
    std::filesystem::remove_all("config");
    Settle(r.level);
    // Each page has its own type, and Init is reached through that type; the key table also needs
    // the profile to show.
    switch (r.level) {
      case MM::LEVEL_GAME_OPTIONS:
        M().LevelAs<GameOptions>(r.level).Init(&P());
        break;
      case MM::LEVEL_AUDIO:
        M().LevelAs<AudioOptions>(r.level).Init(&P());
        break;
      case MM::LEVEL_KEY_CONTROLS:
        M().LevelAs<KeyControls>(r.level).Init(&P());
        break;
      default:
        M().LevelAs<KeyMapping>(r.level).Init(&P(), 0);
        break;
    }
    r.change(this);
    Frame();
    // Taken before Escape, so it is the text the file should hold if leaving writes the settings
    // as they stand.
    const std::string before = ConfigMgr::FileText();
    Tap(Keys::Escape);
    // The target is set as soon as the key is taken, so there is no need to wait for the fade.
    EXPECT_NE(M().transLevel, r.level) << "the page is left";
    RunJobs();
    ASSERT_TRUE(std::filesystem::exists(ConfigMgr::CONFIG_PATH));
    {
      OwnProgram nextStart;
      ConfigMgr::Read();
      // The text is produced again from what Read loaded and compared as a whole, so a new setting
      // is covered without a line of its own here.
      EXPECT_EQ(ConfigMgr::FileText(), before);
    }
  }
  // The settings are not reset between rows, so the changes made on all four pages have to be
  // present together at the end.
  EXPECT_EQ(ConfigMgr::State().hudSize, 2);
  EXPECT_EQ(ConfigMgr::State().vibration, 0);
  EXPECT_EQ(ConfigMgr::State().sfx, 9);
  EXPECT_EQ(ConfigMgr::State().mouseControl, 1);
  EXPECT_EQ(ConfigMgr::State().gamepadIcons, 1);
  EXPECT_EQ(Binding(0, IP::KEY_TORCH).keys[0], 'T');
}

TEST_F(OptionsTest, ChangingTheLanguageIsStoredForTheNextStart) {
  Settle(MM::LEVEL_LANGUAGE_OPTIONS);
  auto& languages = M().Level(MM::LEVEL_LANGUAGE_OPTIONS);
  languages.selected = 1;  // a locked language: only the accept sound
  // The accept neither opens the question nor starts a fade, which is how a locked language
  // differs from the one chosen next.
  Tap(Keys::Enter);
  EXPECT_EQ(M().curLev, MM::LEVEL_LANGUAGE_OPTIONS);
  EXPECT_EQ(M().transMode, MM::TRANS_NONE);
  languages.selected = 3;
  Tap(Keys::Enter);
  ASSERT_TRUE(RunTo(MM::LEVEL_CHANGE_LANGUAGE));
  Tap(Keys::Enter);  // yes
  RunJobs();
  // The choice is stored at once, but the text in use keeps its language, so the two values differ
  // until the next start.
  EXPECT_EQ(ConfigMgr::State().language, 3);
  EXPECT_EQ(Locale::State().language, 0) << "the text changes at the next start";
  ASSERT_TRUE(RunTo(MM::LEVEL_GAME_OPTIONS));
  {
    // Reads the file as a later start would, to show that the choice reached the file and not just
    // the settings in memory.
    OwnProgram nextStart;
    ConfigMgr::Read();
    EXPECT_EQ(ConfigMgr::State().language, 3);
  }
  // The language is shared state, and later tests compare texts.
  Locale::State().language = 0;
}

// --- the music volume -----------------------------------------------------------

TEST_F(OptionsTest, TheMusicVolumeIsHeardWhileItsOptionMoves) {
  // The heard volume depends on the music's own level as well as on the option. With the level at
  // 1, what the category shows is the option alone.
  Music::State().vol = 1;
  Music::UpdateMusicVolume();
  // With the option at its default the category is at full volume, which fixes the scale: each
  // step left takes away a tenth.
  ASSERT_FLOAT_EQ(audio_->categoryVolume["Music"], 1.0f);
  Settle(MM::LEVEL_AUDIO);
  auto& audio = M().LevelAs<AudioOptions>(MM::LEVEL_AUDIO);
  audio.Init(&P());
  audio.selected = AudioOptions::ENTRY_BGM;
  Tap(Keys::Left);
  EXPECT_EQ(ConfigMgr::State().bgm, 9);
  // Checked right after the key, without leaving the page: 9 steps of 10 give 0.9, and two more
  // steps left give 0.7.
  EXPECT_NEAR(audio_->categoryVolume["Music"], 0.9f, 1e-5);
  Tap(Keys::Left);
  Tap(Keys::Left);
  EXPECT_NEAR(audio_->categoryVolume["Music"], 0.7f, 1e-5);
  // The effects volume is only stored.
  audio.selected = AudioOptions::ENTRY_SFX;
  Tap(Keys::Left);
  EXPECT_EQ(ConfigMgr::State().sfx, 9);
  // The effects option moved from 10 to 9 and the music category kept its 0.7, so the two settings
  // do not mix.
  EXPECT_NEAR(audio_->categoryVolume["Music"], 0.7f, 1e-5);
}

// --- where back leads -----------------------------------------------------------

TEST_F(OptionsTest, BackLeadsToThePauseMenuInPlayAndToTheHubOtherwise) {
  struct Row {
    int state, from, to;
  };
  // The options are reached from the title's main menu (its fade-ins wait
  // for the logo, which has assembled here).
  constexpr int PLAY = GameState::GAME_STATE_PLAYING, MENU = GameState::GAME_STATE_MENU_INTRO;
  LogoRender::State().drawFrame = 5;
  // The first eight rows pair each page with both states. The last three are deeper pages, checked
  // in play, where back climbs one page at a time instead of going straight to the pause menu.
  const Row rows[] = {
      {MENU, MM::LEVEL_OPTIONS, MM::LEVEL_MAIN},
      {PLAY, MM::LEVEL_OPTIONS, MM::LEVEL_PAUSE},
      {MENU, MM::LEVEL_OPTIONS_VIDEO, MM::LEVEL_OPTIONS},
      {PLAY, MM::LEVEL_OPTIONS_VIDEO, MM::LEVEL_PAUSE},
      {MENU, MM::LEVEL_AUDIO, MM::LEVEL_OPTIONS},
      {PLAY, MM::LEVEL_AUDIO, MM::LEVEL_PAUSE},
      {MENU, MM::LEVEL_GAME_OPTIONS, MM::LEVEL_OPTIONS},
      {PLAY, MM::LEVEL_GAME_OPTIONS, MM::LEVEL_PAUSE},
      {PLAY, MM::LEVEL_LANGUAGE_OPTIONS, MM::LEVEL_GAME_OPTIONS},
      {PLAY, MM::LEVEL_KEY_CONTROLS, MM::LEVEL_GAME_OPTIONS},
      {PLAY, MM::LEVEL_KEY_MAPPING, MM::LEVEL_KEY_CONTROLS},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + " in state " + std::to_string(r.state));
    GameState::Program().gameState = r.state;
    Settle(r.from);
    Tap(Keys::Escape);
    // Checked before the fade is over, because the target is fixed when Escape is taken. The line
    // below then makes sure the transition really ends there.
    EXPECT_EQ(M().transLevel, r.to);
    EXPECT_TRUE(RunTo(r.to));
  }
}

}  // namespace
