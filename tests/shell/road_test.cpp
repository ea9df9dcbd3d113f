// The road a player walks from the start of the program into play and back:
// boot screens, title, press start, main menu, name, creation, class
// picker, venture forth, play with the HUD and an autosave, the bestiary
// and the pause menu inside the inventory screen, end game, the title
// again, the save list, the loaded game, and play again. The game's own loader reads the demo
// world into a temporary folder (its save folder starts empty) and the
// storage worker runs on this thread. Input goes into the headless
// devices, as a person's presses would, driven by one of three drivers:
// keyboard only, gamepad only, or the mouse wherever the menus take it.
//
// Every step of the road names what it waits for and has a frame limit: a
// road that stalls fails at the step where it stopped, saying what the
// menus were showing. A frame that never ends (a wait that cannot be met)
// is caught by a watchdog that names the step and the storage job and ends
// the program long before the test runner's time-out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharEquipment.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootDef.h"
#include "content/MonsterCatalog.h"
#include "hud/InterfaceRender.h"
#include "menu/Bestiary.h"
#include "menu/ClassCatalog.h"
#include "menu/MenuLevel.h"
#include "menu/MenuMgr.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "player/CharSaveList.h"
#include "player/Player.h"
#include "player/PlayerInv.h"
#include "player/PlayerMgr.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "shell/Game1.h"
#include "shell/GameStateManager.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "tests/support/DemoWorldFolder.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------ the watchdog

// What the road is doing, written by the main thread before each frame and
// read by the watchdog.
std::atomic<int64_t> g_framesDone{0};
std::atomic<int> g_step{-1};
std::atomic<const char*> g_stepWhat{"starting the game"};
std::atomic<int64_t> g_stepStartFrame{0};
std::atomic<int64_t> g_stepStartNs{0};
std::atomic<int> g_frontJob{-1};
std::atomic<int> g_frontSlot{-1};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Marks the start of step i (-1: the game starting).
void StartStep(int i, const char* what) {
  g_step = i;
  g_stepWhat = what;
  g_stepStartFrame = g_framesDone.load();
  g_stepStartNs = NowNs();
}

// Ends the program with a report naming the step and what it waits on
// when no frame has finished for `kHungSeconds` of wall time (a frame that
// never returns), or when one step has run for `kStepSeconds` (a step whose
// frames wait on something that never comes: its frame bound stretches
// while a sheet streams). Both come well before ctest's time-out of the
// whole road.
class Watchdog {
 public:
  static constexpr int kHungSeconds = 90;
  static constexpr int kStepSeconds = 150;
  Watchdog() : thread_([this] { Watch(); }) { StartStep(-1, "starting the game"); }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    int64_t seen = g_framesDone;
    auto since = std::chrono::steady_clock::now();
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
      const int64_t now = g_framesDone;
      if (now != seen) {
        seen = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(kHungSeconds)) {
        Report("frame " + std::to_string(now + 1) + " has not ended after " + std::to_string(kHungSeconds) + " s");
      }
      const int64_t stepNs = NowNs() - g_stepStartNs.load();
      if (stepNs > int64_t{kStepSeconds} * 1'000'000'000)
        Report("the step has run " + std::to_string(now - g_stepStartFrame.load()) + " frames in " +
               std::to_string(kStepSeconds) + " s");
    }
  }

  // The road's state at the stall, then the end of the program.
  [[noreturn]] static void Report(const std::string& what) {
    std::fprintf(stderr,
                 "road stalled: %s, in step %d (\"%s\"); first storage job: kind %d for slot %d, storage %s, "
                 "texture streaming %s\n",
                 what.c_str(), g_step.load() + 1, g_stepWhat.load(), g_frontJob.load(), g_frontSlot.load(),
                 StorageJobMgr::State().busy ? "busy" : "idle", Textures::Streaming() ? "under way" : "idle");
    std::fflush(stderr);
    std::_Exit(3);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// ------------------------------------------------------------ the game run

// The game started headless in the current folder, `updatesPerDraw`
// updates and one draw per frame (more than one: a slow machine's frames,
// where a press lands on an update that no draw follows), with its devices'
// state in reach.
class RoadGame {
 public:
  explicit RoadGame(int updatesPerDraw = 1) {
    StorageJobMgr::State().synchronous = true;
    game_ = std::make_unique<Game1>();
    game_->updatesPerDraw = updatesPerDraw;
    game_->Start();
    in_ = GetHeadlessInput();
  }
  ~RoadGame() {
    game_->Stop();
    game_.reset();
  }

  HeadlessInput& In() { return *in_; }
  int64_t Frames() const { return frames_; }
  int64_t Updates() const { return game_->UpdateCount(); }
  // The game asked to end the program.
  bool Exiting() const { return game_->ExitRequested(); }

  void Frame() {
    const auto& jobs = StorageJobMgr::State().storageJob;
    g_frontJob = jobs.empty() ? -1 : jobs.front()->job;
    g_frontSlot = jobs.empty() ? -1 : jobs.front()->dataIdx;
    game_->Tick();
    ++frames_;
    ++g_framesDone;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until `reached` holds (checked after every frame); false
  // when `limit` frames ran without it. Sheets stream in wall time on their
  // own threads, which a busy machine slows while the frames race on: the
  // limit waits while a sheet is streaming (the watchdog bounds the wait).
  bool RunUntil(const std::function<bool()>& reached, int limit) {
    for (int i = 0;; ++i) {
      if (reached()) return true;
      if (i >= limit) {
        if (!Textures::Streaming()) return false;
        usleep(2000);
      }
      Frame();
    }
  }

  // One press of a key, a pad button, the left mouse button: down for a
  // frame, up for a frame (the game reads press edges).
  void TapKey(Keys k) {
    in_->keyboard.Set(k, true);
    Frame();
    in_->keyboard.Set(k, false);
    Frame();
  }
  void TapPad(uint32_t button) {
    GamePadRaw& pad = in_->pads[0];
    pad.connected = true;
    pad.buttons |= button;
    Frame();
    pad.buttons &= ~button;
    Frame();
  }
  void MoveMouse(Vector2 at) {
    in_->mouse.X = static_cast<int>(std::lround(at.X));
    in_->mouse.Y = static_cast<int>(std::lround(at.Y));
    Frame();
  }
  void Click(Vector2 at) {
    MoveMouse(at);
    in_->mouse.LeftButton = ButtonState::Pressed;
    Frame();
    in_->mouse.LeftButton = ButtonState::Released;
    Frame();
  }
  // Types on the keyboard's letter row: letters (Shift for capitals) and
  // blanks.
  void Type(const std::string& text) {
    for (char ch : text) {
      if (ch == ' ') {
        TapKey(Keys::Space);
        continue;
      }
      const bool upper = ch >= 'A' && ch <= 'Z';
      const char letter = upper ? ch : static_cast<char>(ch - 'a' + 'A');
      if (upper) in_->keyboard.Set(Keys::LeftShift, true);
      TapKey(static_cast<Keys>(letter));
      if (upper) in_->keyboard.Set(Keys::LeftShift, false);
    }
  }

 private:
  std::unique_ptr<Game1> game_;
  HeadlessInput* in_ = nullptr;
  int64_t frames_ = 0;
};

// The main player and its menus (the player who pressed start).
Player* Main() { return GameStateManager::GetMainPlayer(); }
MenuMgr& Menus() { return Main()->menuMgr; }
// The menus rest on `level` (no fade running).
bool Resting(int level) {
  const Player* p = Main();
  return p && p->menuMgr.curLev == level && p->menuMgr.transMode == MenuMgr::TRANS_NONE;
}

// ------------------------------------------------------------ the drivers

constexpr int kMenuRowFirst = PlayerInv::ITEM_MENU_INVENTORY, kMenuRowBestiary = PlayerInv::ITEM_MENU_BESTIARY,
              kMenuRowSettings = PlayerInv::ITEM_MENU_SETTINGS;

// How a person gets through the menus. The name is always typed on the
// keyboard row (the name field takes typed keys only).
class Driver {
 public:
  virtual ~Driver() = default;
  virtual const char* Name() const = 0;
  // The start screen's accept.
  virtual void PressStart(RoadGame& g) = 0;
  // Moves the current level's selection to `entry` and accepts it.
  virtual void Choose(RoadGame& g, int entry) = 0;
  // The name screen: the typed name accepted (the field, then accept).
  virtual void AcceptName(RoadGame& g) = 0;
  // The accept button where no entry is chosen (the story screen's skip).
  virtual void Accept(RoadGame& g) = 0;
  // The cancel button: one level back.
  virtual void Cancel(RoadGame& g) = 0;
  // Opens the inventory screen in play.
  virtual void OpenInventory(RoadGame& g) = 0;
  // On the equipment page: an item of the menu row (the bestiary, or the
  // settings, which open the pause menu).
  virtual void OpenMenuRow(RoadGame& g, int item) = 0;
};

// Keys or pad buttons: direction presses until the entry is selected, then
// accept.
class ButtonDriver : public Driver {
 public:
  void PressStart(RoadGame& g) override { Accept(g); }
  void Choose(RoadGame& g, int entry) override {
    MenuLevel& level = Menus().Level(Menus().curLev);
    const bool sideways = level.horizontalButtons;
    for (int i = 0; i < 40 && level.selected != entry; ++i) {
      const bool forward = entry > level.selected;
      Direction(g, sideways ? (forward ? kRight : kLeft) : (forward ? kDown : kUp));
    }
    Accept(g);
  }
  void AcceptName(RoadGame& g) override {
    Accept(g);  // the field: on to accept
    Accept(g);
  }
  void OpenMenuRow(RoadGame& g, int item) override {
    const PlayerInv& inv = Main()->playerInv;
    for (int i = 0; i < 8 && inv.selItem < kMenuRowFirst; ++i) Direction(g, kUp);
    for (int i = 0; i < 8 && inv.selItem >= kMenuRowFirst && inv.selItem != item; ++i)
      Direction(g, inv.selItem < item ? kRight : kLeft);
    Accept(g);
  }

 protected:
  static constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
  virtual void Direction(RoadGame& g, int dir) = 0;
};

class KeyboardDriver : public ButtonDriver {
 public:
  const char* Name() const override { return "keyboard"; }
  void Accept(RoadGame& g) override { g.TapKey(Keys::Enter); }
  void Cancel(RoadGame& g) override { g.TapKey(Keys::Escape); }
  void OpenInventory(RoadGame& g) override { g.TapKey(Keys::Escape); }

 protected:
  void Direction(RoadGame& g, int dir) override {
    static constexpr Keys kKeys[] = {Keys::Up, Keys::Down, Keys::Left, Keys::Right};
    g.TapKey(kKeys[dir]);
  }
};

class GamepadDriver : public ButtonDriver {
 public:
  const char* Name() const override { return "gamepad"; }
  void Accept(RoadGame& g) override { g.TapPad(Buttons::A); }
  void Cancel(RoadGame& g) override { g.TapPad(Buttons::B); }
  void OpenInventory(RoadGame& g) override { g.TapPad(Buttons::Start); }

 protected:
  void Direction(RoadGame& g, int dir) override {
    static constexpr uint32_t kButtons[] = {Buttons::DPadUp, Buttons::DPadDown, Buttons::DPadLeft,
                                            Buttons::DPadRight};
    g.TapPad(kButtons[dir]);
  }
};

// The mouse wherever the menus take it: the pointer goes to the entry's
// hit box as the level lays it out, must select the entry by hovering, and
// clicks. Where the levels take no mouse (the inventory key), keys.
class MouseDriver : public Driver {
 public:
  const char* Name() const override { return "mouse"; }
  void PressStart(RoadGame& g) override { Choose(g, 0); }
  void Choose(RoadGame& g, int entry) override {
    // As a player waits while the storage spinner turns: the pointer moves
    // only once the saves are written and the slots read.
    g.RunUntil([] { return StorageIdle(); }, 60 * 10);
    const int lev = Menus().curLev;
    MenuLevel& level = Menus().Level(lev);
    Vector2 at = EntryPoint(lev, entry);
    // A scrolling list shows only the entries near its centre line: hover
    // the neighbours toward the entry until it comes close.
    for (int i = 0; i < 12 && ScrollsFar(at) && level.selected != entry; ++i) {
      const int toward = level.selected + (entry > level.selected ? 1 : -1);
      g.MoveMouse(EntryPoint(lev, toward));
      g.Frames(45);
      at = EntryPoint(lev, entry);
    }
    g.MoveMouse(at);
    // Hovering selects: search near the computed point when the layout is
    // a little off.
    if (lev != MenuMgr::LEVEL_CHAR_LIST_LEVEL) {
      for (int r = 8; r <= 40 && level.selected != entry; r += 8)
        for (int dy = -r; dy <= r && level.selected != entry; dy += 8)
          for (int dx = -r; dx <= r && level.selected != entry; dx += 8)
            g.MoveMouse(at + Vector2(float(dx), float(dy)));
    }
    const Vector2 click = Pointer(g);
    g.Click(click);
    // Where a click only selects (the save list's cells), a second accepts.
    g.Frames(2);
    if (Resting(lev) && level.selected == entry) g.Click(click);
  }
  void AcceptName(RoadGame& g) override { Choose(g, 1); }
  // The story screen, the inventory key, the equipment page and going back
  // take no mouse: keys.
  void Accept(RoadGame& g) override { keys_.Accept(g); }
  void Cancel(RoadGame& g) override { keys_.Cancel(g); }
  void OpenInventory(RoadGame& g) override { keys_.OpenInventory(g); }
  void OpenMenuRow(RoadGame& g, int item) override { keys_.OpenMenuRow(g, item); }

 private:
  KeyboardDriver keys_;
  static Vector2 Centre() { return Vector2(Game1::ScreenWidth() / 2.0f, Game1::ScreenHeight() / 2.0f); }
  static bool StorageIdle() {
    return StorageJobMgr::State().storageJob.empty() && !StorageJobMgr::State().busy.load() &&
           (!Loaded::State().charSaveList || Loaded::State().charSaveList->ScanDone());
  }
  static Vector2 Pointer(RoadGame& g) { return Vector2(float(g.In().mouse.X), float(g.In().mouse.Y)); }
  static bool ScrollsFar(Vector2 at) {
    return GameState::Program().gameState != GameState::GAME_STATE_PLAYING && std::fabs(at.Y - Centre().Y) > 70;
  }
  // Inside entry `entry`'s hit box on level `lev`, as the level lays it
  // out on the screen.
  static Vector2 EntryPoint(int lev, int entry) {
    const Vector2 c = Centre();
    const float e = static_cast<float>(entry);
    switch (lev) {
      case MenuMgr::LEVEL_NAME_CHARACTER:  // 400 x 200 panel: field, accept, back
        if (entry == 0) return c + Vector2(0, -100 + 78 + 18);
        return c + Vector2(-200 + 400 * e / 3, -100 + 142);
      case MenuMgr::LEVEL_CREATE_CHARACTER: {  // 960 x 500 panel
        const Vector2 panel = c - Vector2(480, 250);
        if (entry == 10) return panel + Vector2(200, 455);
        return panel + Vector2(100, 83 + 33 * e + 19);
      }
      case MenuMgr::LEVEL_SELECT_CLASS:  // rows of 36 px
        return c + Vector2(-288 + 100, -35 + 36 * e + 18);
      case MenuMgr::LEVEL_VENTURE_FORTH:  // 260 x 108 box: yes, no
        return c + Vector2(-130 + 260 * (e + 1) / 3, -54 + 72);
      case MenuMgr::LEVEL_CHAR_LIST_LEVEL: {  // 640 x 480 panel, two columns of five 290 x 78 cells
        const Vector2 panel(std::floor(c.X - 320), std::floor(c.Y - 240));
        return panel + Vector2(16 + 310 * float(entry / 5) + 145, 56 + 80 * float(entry % 5) + 39);
      }
      default:
        return FrameworkEntry(Menus().Level(lev), entry);
    }
  }
  // The menus' own entry layout: a centred, scrolling list on the title and
  // menu screens, rows in the inventory frame in play.
  static Vector2 FrameworkEntry(const MenuLevel& level, int entry) {
    const float sw = static_cast<float>(Game1::ScreenWidth()), sh = static_cast<float>(Game1::ScreenHeight());
    const float infoShift = level.infos.empty() ? 0 : 20 + 20 * static_cast<float>(level.infos.size());
    float y = 100 + infoShift + 40 * static_cast<float>(entry);
    if (GameState::Program().gameState == GameState::GAME_STATE_PLAYING) {
      const Rectangle dest = PauseFrame();
      return Vector2(static_cast<float>(dest.X) + 35 + 100, static_cast<float>(dest.Y) + y - 16 + 1);
    }
    y = y - level.scroll + sh / 2;
    if (GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO)
      return Vector2(sw / 2 - 0.26f * sw - 6, y - 16 + 1);
    return Vector2(sw / 2 + 200 + 6, y + 1);
  }
  // Where the inventory screen draws the menus in play: the item picker's
  // frame on the inventory panel.
  static Rectangle PauseFrame() {
    const Player& p = *Main();
    const float scale = p.draw.scale;
    return p.playerInv.invPicker.GetFrameRect(scale, PlayerInv::GetPanelRect(scale));
  }
};

std::unique_ptr<Driver> MakeDriver(const std::string& name) {
  if (name == "keyboard") return std::make_unique<KeyboardDriver>();
  if (name.rfind("mouse", 0) == 0) return std::make_unique<MouseDriver>();
  return std::make_unique<GamepadDriver>();
}

// ------------------------------------------------------------ the road

// One step: what the driver does, then what must follow within `limit`
// frames.
struct Step {
  const char* what;
  std::function<void()> act;
  std::function<bool()> reached;
  int limit = 600;
};

// What the menus show, for the report of a stall.
std::string MenuReport() {
  std::ostringstream out;
  out << "game state " << GameState::Program().gameState;
  if (const Player* p = Main()) {
    const MenuMgr& m = p->menuMgr;
    out << ", main player " << p->ID << ", menu level " << m.curLev << " (fade " << m.transMode << " at "
        << m.transFrame << " to " << m.transLevel << "), selected " << m.menuLevel[size_t(m.curLev)]->selected
        << ", inventory " << (p->playerInv.active ? "open" : "closed") << " on item " << p->playerInv.selItem;
  }
  return out.str();
}

// The catalogue names of what a character's equipment slots hold, in slot
// order ("" for an empty slot).
std::vector<std::string> Outfit(const CharEquipment& eq) {
  std::vector<const EquippedLoot*> slots = {&eq.helm, &eq.armor, &eq.gloves, &eq.boots};
  for (const auto& loadout : eq.loadout)
    for (const EquippedLoot& e : loadout) slots.push_back(&e);
  for (const EquippedLoot& e : eq.ring) slots.push_back(&e);
  for (const EquippedLoot& e : eq.consumable) slots.push_back(&e);
  std::vector<std::string> names;
  for (const EquippedLoot* e : slots) {
    const LootDef* def = e->catalogIdx >= 0 ? e->GetDef() : nullptr;
    names.push_back(def ? def->name : "");
  }
  return names;
}

// The inventory's items as "name xcount", in slot order.
std::vector<std::string> Pack(const PlayerInv& inv) {
  std::vector<std::string> items;
  for (const InvLoot& item : inv.inventory)
    if (!item.Empty()) items.push_back(item.name + " x" + std::to_string(item.count));
  return items;
}

// Reads save slot `slot` from the save folder into `list`'s entry, as the
// save list's scan reads it; false when the file is missing.
bool ReadSaveFile(CharSaveList& list, int slot) {
  std::ifstream in(StorageJobMgr::SlotPath(slot), std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  StorageJobMgr::ReadSlotFile(list, slot, std::move(bytes), StorageJobMgr::SlotPath(slot));
  return true;
}

// The status bars and their frames are dozens of sprites; the frame before
// the HUD shows draws one or none there.
constexpr int kHudSprites = 20;

// Sprites drawn from the interface atlas in the HUD's corner (the status
// bars) during one frame.
int HudCornerSprites(RoadGame& g) {
  HeadlessGraphics* gfx = GetHeadlessGraphics();
  gfx->spriteDraws.clear();
  gfx->recordDraws = true;
  g.Frame();
  gfx->recordDraws = false;
  int n = 0;
  for (const auto& draw : gfx->spriteDraws) {
    if (!draw.texture || draw.texture != InterfaceRender::State().interfaceTex) continue;
    for (size_t v = 0; v + 3 < draw.vertices.size(); v += 4) {
      const Vector3 at = draw.vertices[v].Position;
      if (at.X < Game1::ScreenWidth() / 2.0f && at.Y < Game1::ScreenHeight() / 3.0f) ++n;
    }
  }
  gfx->spriteDraws.clear();
  return n;
}

// A copy of the demo world for the suite (the roads save and configure in
// its folder).
class Road : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    world_ = std::make_unique<demoworld::Copy>("vi_road");
    root_ = world_->Dir();
  }
  static void TearDownTestSuite() { world_.reset(); }
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(root_);
    // Each road starts with no saves and no configuration.
    fs::remove_all(root_ / "savedata");
    fs::remove_all(root_ / "config");
    headless_.emplace(HeadlessDeviceOptions{.device = false});
  }
  void TearDown() override {
    game_.reset();
    headless_.reset();
    fs::current_path(old_);
  }

  int UpdatesPerDraw() const { return std::string(GetParam()).find("two_updates") != std::string::npos ? 2 : 1; }
  // Walks the steps in order; the first that is not reached within its
  // limit ends the road. Returns how many were reached.
  size_t Walk(RoadGame& g, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      StartStep(static_cast<int>(i), s.what);
      if (s.act) s.act();
      if (!g.RunUntil(s.reached, s.limit)) {
        ADD_FAILURE() << GetParam() << " road stalled at step " << i + 1 << " of " << steps.size() << ", \""
                      << s.what << "\", after " << g.Frames() << " frames: " << MenuReport();
        return i;
      }
    }
    return steps.size();
  }

  static inline std::unique_ptr<demoworld::Copy> world_;
  static inline fs::path root_;
  OwnProgram program_;
  fs::path old_;
  std::optional<HeadlessDeviceScope> headless_;
  Watchdog watchdog_;
  std::unique_ptr<RoadGame> game_;
};

// The road in stretches, each a list of steps for one driver.
class RoadSteps {
 public:
  static constexpr const char* kName = "Rhea";
  static constexpr int kClass = ClassCatalog::CLASS_PALADIN;

  RoadSteps(RoadGame& g, Driver& drive) : g_(g), drive_(drive) {}

  // Boot screens, title, press start: the main menu.
  std::vector<Step> ToTheMainMenu() {
    const auto loadDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    return {
        {"the boot screens give way to the title once the world is loaded", nullptr,
         [loadDeadline] {
           // The loader thread reads the world meanwhile, in real time.
           if (!Loader::IsLoaded() && std::chrono::steady_clock::now() < loadDeadline) usleep(20000);
           return GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO;
         },
         60 * 60},
        {"the title shows the press-start screen", nullptr,
         [] { return Resting(MenuMgr::LEVEL_PRESSSTART) && Menus().Level(MenuMgr::LEVEL_PRESSSTART).alpha == 1; }},
        {"press start opens the main menu", [this] { drive_.PressStart(g_); },
         [] { return Resting(MenuMgr::LEVEL_MAIN); }},
    };
  }

  // New game: the name screen.
  std::vector<Step> NewGame() {
    return {
        {"new game opens the name screen", [this] { drive_.Choose(g_, 0); },
         [] { return Resting(MenuMgr::LEVEL_NAME_CHARACTER); }},
    };
  }

  // The name typed, the creation screen, the class picker, venture forth:
  // the white fade into a new game.
  std::vector<Step> Creation() {
    return {
        {"the name is typed on the keyboard row",
         [this] {
           for (int i = 0; i < 20; ++i) g_.TapKey(Keys::Back);
           g_.Type(kName);
         },
         [] { return Menus().createCharacter.name == kName; }},
        {"the name accepted opens the creation screen", [this] { drive_.AcceptName(g_); },
         [] { return Resting(MenuMgr::LEVEL_CREATE_CHARACTER) && Menus().createCharacter.name == kName; }},
        {"the class row opens the class picker", [this] { drive_.Choose(g_, 8); },
         [] { return Resting(MenuMgr::LEVEL_SELECT_CLASS); }},
        {"the paladin picked returns to the creation screen", [this] { drive_.Choose(g_, kClass); },
         [] {
           return Resting(MenuMgr::LEVEL_CREATE_CHARACTER) && Menus().createCharacter.startingClass == kClass;
         }},
        {"venture forth asks", [this] { drive_.Choose(g_, 10); },
         [] { return Resting(MenuMgr::LEVEL_VENTURE_FORTH); }},
        {"yes fades to white", [this] { drive_.Choose(g_, 0); },
         [] { return Menus().transMode == MenuMgr::TRANS_ALL_OUT; }},
    };
  }

  // Quit from the main menu: the question, then the program ends.
  std::vector<Step> Quit() {
    return {
        {"quit asks", [this] { drive_.Choose(g_, 4); }, [] { return Resting(MenuMgr::LEVEL_QUIT_YOU_SURE); }},
        {"yes fades out and ends the program", [this] { drive_.Choose(g_, 0); },
         [this] { return g_.Exiting(); }, 60 * 3},
    };
  }

  // The new game in play with its HUD and autosave, the bestiary and the
  // pause menu in the inventory screen, end game, the title, the save list, the loaded game.
  std::vector<Step> PlayAndBack() {
    return {
        {"the fade ends in a new game", nullptr,
         [] { return GameState::Program().gameState == GameState::GAME_STATE_PLAYING && Hero(); }},
        {"the HUD draws in the demo world once the new game's fade is over", nullptr,
         [this] { return GameState::State().newGameFrame <= 0 && HudCornerSprites(g_) >= kHudSprites; }, 60 * 5},
        {"the story screen offers its skip", nullptr,
         [] { return GameState::State().wordsFrame > 0 && GameState::State().wordsFrame < 21; }},
        {"accept shows the skip prompt", [this] { drive_.Accept(g_); },
         [] { return GameState::State().wordsExitFrame >= 2; }},
        {"accept again runs the story to its end", [this] { drive_.Accept(g_); },
         [] { return GameState::State().wordsFrame <= 0; }},
        {"the autosave reads back with the name, the class's outfit and the Vesk", nullptr,
         [this] {
           slot_ = Main()->dataIdx;
           // Made here, on the main thread with the world loaded: its players'
           // menus read the string table as they are built.
           if (!saved_) saved_ = std::make_unique<CharSaveList>();
           if (!ReadSaveFile(*saved_, slot_)) return false;
           const CharSaveChar& e = *saved_->charSaveChar[size_t(slot_)];
           outfit_ = Outfit(Hero()->equipment);
           return e.exists && e.p.name == kName && Outfit(e.c.equipment) == outfit_ && e.p.vesk == Main()->vesk &&
                  outfit_[0] == "paladin_helm";
         }},
        {"the inventory opens", [this] { drive_.OpenInventory(g_); }, [] { return Main()->playerInv.active; }},
        {"the menu row's bestiary lists the kinds, the one met open to choose",
         [this] {
           MeetABeast();
           drive_.OpenMenuRow(g_, kMenuRowBestiary);
         },
         [this] {
           if (!Main()->playerInv.active || !Resting(MenuMgr::LEVEL_BESTIARY)) return false;
           const auto& rows = Menus().Level(MenuMgr::LEVEL_BESTIARY).item;
           return beastRow_ >= 0 && size_t(beastRow_) < rows.size() && !rows[size_t(beastRow_)].locked;
         }},
        {"the met kind's row opens its page", [this] { drive_.Choose(g_, beastRow_); },
         [this] {
           return Resting(MenuMgr::LEVEL_BESTIARY_BEAST) &&
                  Menus().LevelAs<BestiaryBeast>(MenuMgr::LEVEL_BESTIARY_BEAST).monsterDefIdx == beastKind_;
         }},
        {"back to the list", [this] { drive_.Cancel(g_); }, [] { return Resting(MenuMgr::LEVEL_BESTIARY); }},
        {"back to the equipment page", [this] { drive_.Cancel(g_); },
         [] { return Main()->playerInv.active && Main()->playerInv.selCategory == PlayerInv::CATEGORY_EQUIP; }},
        {"the menu row's settings open the pause menu", [this] { drive_.OpenMenuRow(g_, kMenuRowSettings); },
         [] { return Main()->playerInv.active && Resting(MenuMgr::LEVEL_PAUSE); }},
        {"end game asks", [this] { drive_.Choose(g_, 3); }, [] { return Resting(MenuMgr::LEVEL_END_GAME_YOU_SURE); }},
        {"yes saves and returns to the title with the menus on the start screen", [this] { drive_.Choose(g_, 0); },
         [] {
           if (GameState::Program().gameState != GameState::GAME_STATE_MENU_INTRO) return false;
           for (const Player* p : PlayerMgr::State().player)
             if (p && p->menuMgr.curLev != MenuMgr::LEVEL_PRESSSTART) return false;
           return Resting(MenuMgr::LEVEL_PRESSSTART);
         },
         60 * 8},
        {"press start opens the main menu again", [this] { drive_.PressStart(g_); },
         [] { return Resting(MenuMgr::LEVEL_MAIN); }},
        {"load opens the save list with the slot", [this] { drive_.Choose(g_, 1); },
         [this] {
           return Resting(MenuMgr::LEVEL_CHAR_LIST_LEVEL) && Loaded::State().charSaveList->ScanDone() &&
                  Loaded::State().charSaveList->charSaveChar[size_t(slot_)]->exists;
         }},
        {"the slot fades into the loaded game", [this] { drive_.Choose(g_, slot_); },
         [] { return GameState::Program().gameState == GameState::GAME_STATE_PLAYING && Hero(); }},
        {"the hero is the saved one, at its respawn point", nullptr,
         [this] {
           const Character& c = *Hero();
           const CharSaveChar& e = *Loaded::State().charSaveList->charSaveChar[size_t(slot_)];
           return Main()->name == kName && Outfit(c.equipment) == outfit_ && Outfit(e.c.equipment) == outfit_ &&
                  Main()->vesk == e.p.vesk && Pack(Main()->playerInv) == Pack(e.p.playerInv) &&
                  c.loc == Main()->respawnLoc;
         }},
        {"play goes on", [this] { g_.Frames(120); },
         [] { return GameState::Program().gameState == GameState::GAME_STATE_PLAYING && Hero() && Hero()->hp > 0; }},
    };
  }

 private:
  static Character* Hero() { return CharMgr::GetPlayerCharacter(Main()); }

  // The hero meets the second kind of the bestiary's list (a kill, as a
  // fight records it): its row, below the first, is the one to choose.
  void MeetABeast() {
    const auto& catalog = Loaded::State().monsterCatalog->catalog;
    int row = 0;
    for (size_t i = 0; i < catalog.size(); ++i) {
      if (!catalog[i].bestiary) continue;
      beastRow_ = row;
      beastKind_ = static_cast<int>(i);
      if (row++ == 1) break;
    }
    ASSERT_GE(beastKind_, 0) << "no kind in the bestiary";
    Main()->playerBeasts.AddKill(catalog[size_t(beastKind_)]);
  }

  RoadGame& g_;
  Driver& drive_;
  // The autosave read back from the save folder, its slot and the outfit
  // the hero wore then.
  std::unique_ptr<CharSaveList> saved_;
  int slot_ = -1;
  std::vector<std::string> outfit_;
  int beastRow_ = -1, beastKind_ = -1;
};

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_P(Road, FromTheBootScreensIntoPlayAndBack) {
  game_ = std::make_unique<RoadGame>(UpdatesPerDraw());
  const std::unique_ptr<Driver> drive = MakeDriver(GetParam());
  RoadSteps steps(*game_, *drive);
  const std::vector<Step> road = Join({steps.ToTheMainMenu(), steps.NewGame(), steps.Creation(), steps.PlayAndBack()});
  EXPECT_EQ(Walk(*game_, road), road.size());
  // The boot screens alone take 15 s.
  EXPECT_GE(game_->Updates(), 15 * 60);
}

TEST_P(Road, FromTheTitleToQuitting) {
  game_ = std::make_unique<RoadGame>(UpdatesPerDraw());
  const std::unique_ptr<Driver> drive = MakeDriver(GetParam());
  RoadSteps steps(*game_, *drive);
  const std::vector<Step> road = Join({steps.ToTheMainMenu(), steps.Quit()});
  EXPECT_EQ(Walk(*game_, road), road.size());
}

// "mouse_two_updates_per_draw": every menu of the road clicked on frames
// that run two updates before they draw; the press comes on the first.
INSTANTIATE_TEST_SUITE_P(Drivers, Road, ::testing::Values("keyboard", "gamepad", "mouse", "mouse_two_updates_per_draw"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
