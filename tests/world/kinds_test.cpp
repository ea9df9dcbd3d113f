// The program's state and the loaded content, each one value: every member,
// dirtied through the game's own calls, is what a freshly made one holds
// after the value is made fresh; and a program or content of one's own
// (a test's, a second game's) shares nothing with the one outside it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "base/BloomParams.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "base/PerfMgr.h"
#include "base/SheetIndex.h"
#include "base/SpriteTools.h"
#include "character/CharDraw.h"
#include "character/CharMgr.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "character/draw/CharDrawCosmetics.h"
#include "character/draw/CharEffects.h"
#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/SkillTree.h"
#include "dialog/HireLevels.h"
#include "hud/HUD.h"
#include "hud/MouseMgr.h"
#include "map/MapDraw.h"
#include "map/VeskStatueMgr.h"
#include "menu/BossToast.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "menu/PlayerDebug.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/PropCharMgr.h"
#include "online/Stats.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldEventsMgr.h"
#include "particles/DotsMgr.h"
#include "particles/HitManager.h"
#include "particles/fx/FxKit.h"
#include "platform/content/ContentManager.h"
#include "platform/content/Image.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/online/OnlineService.h"
#include "player/InvPicker.h"
#include "player/IvrenholdDraw.h"
#include "player/Player.h"
#include "render/GameRender.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "shell/Game1.h"
#include "shell/Loader.h"
#include "shell/Program.h"
#include "world/WorldContent.h"
#include "world/WorldProgram.h"

namespace {

// A device with no GPU: its targets and textures are plain objects, and it
// outlives every part the rows dirty.
GraphicsDevice* NoGpu() {
  // Allocated on the first call and never deleted, so a target or texture still alive when the
  // program exits can reach its device whatever order the statics are destroyed in.
  static GraphicsDevice* const device = new GraphicsDevice(nullptr);
  return device;
}

// Both profiles bind every action to the same codes.
bool SameBindings(const InputMgrState& a, const InputMgrState& b) {
  // Compares only the key codes, three to an action, for both profiles. The InputMgr row uses it
  // in place of a whole-state comparison, so a new field in InputMgrState is not covered until it
  // is added here. One code that differs ends the search with false.
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < InputProfile::TOTAL_KEYS; ++k)
      for (int s = 0; s < 3; ++s)
        if (a.inputProfile[p].inputMapping[k].keys[s] != b.inputProfile[p].inputMapping[k].keys[s]) return false;
  return true;
}

// The render passes' effects and the boot screens' textures, each a
// placeholder file in a folder of the test's own.
ContentManager& RenderFiles() {
  // The lambda runs once, on the first call, so the files are written a single time however many
  // rows and tests ask for them. The manager is never deleted, which keeps it usable for every row
  // that loads through it, in whichever test comes first.
  static ContentManager* const content = [] {
    // The folder name is fixed and nothing removes the folder, so a later run writes over the same
    // files instead of leaving a new folder each time.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vi_kinds_content";
    for (const char* fx :
         {"main", "bloomtintgrain", "refract", "mapblood", "water", "bloom/BloomExtract", "bloom/BloomCombine",
          "bloom/RedBloomCombine", "bloom/GaussianBlur", "veskchar", "gorify", "metalgorify", "hittint", "weapongore",
          "glowingdeath", "blast", "tint", "statue", "chardraw"}) {
      // A name may hold a folder of its own: "bloom/BloomExtract" becomes
      // fx/bloom/BloomExtract.glsl. That is why the parent folder is made for each file and not
      // just fx once.
      const std::filesystem::path file = root / "fx" / (std::string(fx) + ".glsl");
      std::filesystem::create_directories(file.parent_path());
      // The stream is a temporary, closed at the end of this statement, so each file is complete
      // on disk before the manager can read it. The text holds the two stage markers and no shader
      // code, because nothing is drawn with these effects.
      std::ofstream(file) << "#pragma stage vertex\n#pragma stage fragment\n";
    }
    // One white pixel is picture enough, as the rows need a texture to exist and not to look like
    // anything. The pixel list must hold width times height entries, here 1 x 1 = 1, so change all
    // three together.
    Image pixel;
    pixel.width = pixel.height = 1;
    pixel.pixels.assign(1, Color::White());
    for (const char* gfx : {"water", "kvologo", "kvologoblur", "circles", "jovlogo", "noise", "glowingdeath"}) {
      // These names have no folder part, so the one gfx folder serves them all. Making it again on
      // each pass does nothing once it exists.
      std::filesystem::create_directories(root / "gfx");
      WritePng((root / "gfx" / (std::string(gfx) + ".png")).string(), pixel);
    }
    // The root is the folder just filled, so the files must be written before this point. Rows
    // then name an effect relative to it, as "fx/main" does for fx/main.glsl.
    return new ContentManager(NoGpu(), root.string());
  }();
  return *content;
}

// Stands for a sheet, an effect or a target the content manager or the
// render passes own: only its address is kept, never drawn through.
template <class T>
T* Sentinel() {
  // Each T gets a static byte of its own, so the pointer is never null and stays the same for the
  // whole run. There is no T behind it: it may go only into members that hold a bare pointer. A
  // member that owns its object would delete it, so the rows give those a real object from
  // make_unique.
  static char at;
  return reinterpret_cast<T*>(&at);
}

// One row of a table. The two functions capture nothing and look up the current value each time
// they are called, so the same row works on whichever program or content is current at that
// moment. The side by side tests depend on this when they ask one row about two values in turn.
struct Member {
  std::string name;
  // Changes the member of the current part as the game would.
  std::function<void()> dirty;
  // Whether the current part's member holds what a fresh one holds.
  std::function<bool()> fresh;
};

// Rows for what belongs to the program. Most compare the whole state with a default-made one; the
// others go field by field. A row is run alone in one test and after all the rows before it in
// another, so its dirty step must not need an earlier row, nor put back to fresh what an earlier
// row changed.
std::vector<Member> ProgramMembers() {
  return {
      // base/
      {"developer switches and the frame counter",
       [] {
         DebugMgr::State().godMode = true;
         DebugMgr::Draw();
       },
       [] { return DebugMgr::State() == DebugMgrState{}; }},
      {"the game state's program part",
       [] {
         GameState::Saving();
         GameState::Program().coopPlayerIdx = 1;
       },
       [] { return GameState::Program() == GameStateProgram{}; }},
      {"the frame clock", [] { FrameClock::State().frameTime = 0.1f; },
       [] { return FrameClock::State() == FrameClockState{}; }},
      {"the language", [] { Locale::State().language = 3; }, [] { return Locale::State() == LocaleState{}; }},
      {"the bloom parameters", [] { BloomParams::State().bloomIntensity = 1.5f; },
       [] { return BloomParams::State() == BloomParamsState{}; }},
      {"the performance graph", [] { PerfMgr::Update(0.01f, 0.02f); },
       [] { return PerfMgr::State() == PerfMgrState{}; }},
      {"the sprite batch", [] { SpriteTools::Init(NoGpu()); },
       [] { return !SpriteTools::State().sprite && !SpriteTools::State().batch; }},
      // services/
      {"ConfigMgr",
       [] {
         // The settings go in as lines of text through the config reader, so the row covers what
         // reading a config file leaves behind and not just fields set by hand.
         ConfigMgr::ReadLines({"sfx=3", "debug=1", "online=off"});
       },
       [] { return ConfigMgr::State() == ConfigMgrState{}; }},
      {"InputMgr", [] { InputMgr::ReadConfigLine("key_p1_jump", "70|-15|-2"); },
       [] { return SameBindings(InputMgr::State(), InputMgrState{}); }},
      {"ScrollManager", [] { ScrollManager::Init(nullptr, Vector2(640, 360)); },
       [] { return ScrollManager::State() == ScrollManagerState{}; }},
      {"Textures",
       [] {
         // Changes several kinds of member at once: two hooks, an atomic device pointer and the
         // queue of sheets waiting to load. The row starts no loader thread itself, and must not,
         // since the queued sheet is only an address and cannot be loaded.
         TexturesProgram& t = Textures::Program();
         t.backOffSleep = [](int) {};
         t.streamLoad = [](const std::string&) -> Texture2D* { return nullptr; };
         t.uploadDevice.store(NoGpu());
         // The queue is shared with the loader threads, so it is touched only under threadsMutex.
         // The lock is the last thing taken and is held until the lambda returns.
         std::lock_guard<std::mutex> lock(t.threadsMutex);
         t.pending.push_back(Sentinel<XTexture>());
       },
       [] {
         // The state is not const here because taking the lock changes the mutex inside it.
         TexturesProgram& t = Textures::Program();
         std::lock_guard<std::mutex> lock(t.threadsMutex);
         // Checked member by member, since a struct with a mutex and atomics has no ready-made
         // comparison. Besides the hooks, the device and the queue, a fresh value must have no
         // threads at all and a running count of 0.
         return !t.loading && !t.backOffSleep && !t.streamLoad && !t.uploadDevice.load() && t.pending.empty() &&
                t.threads.empty() && t.running.load() == 0;
       }},
      // the storage queue
      {"StorageJobMgr",
       [] {
         // The hireSlotList hook hands back a null list, and that is what makes the scan queued
         // below fail early. The sleep and scan-finished hooks do nothing, so neither a real wait
         // nor a menu is involved.
         StorageJobMgrState& s = StorageJobMgr::State();
         s.sleepMs = [](int) {};
         s.hireSlotList = [] { return static_cast<StorageJobMgr::SlotList*>(nullptr); };
         s.titleScanFinished = [](bool) {};
         s.timeOut = StorageJobMgr::TIME_OUT_MAX;
         // A title scan with no list to fill, started on the worker: it
         // fails there (before touching the disk) and stays queued until
         // the next frame.
         StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0, 3);
         // Updated exactly once: the job is then started and still in the queue, while a second
         // update would be the next frame that takes it off. The value is therefore made fresh
         // with a worker thread still to be joined, which is the hard case for this state.
         StorageJobMgr::Update(0.0f);
       },
       [] {
         // Plain fields are compared with a default-made state instead of with written numbers, so
         // changing a default needs no edit here. A new field does need its own clause, or a value
         // left behind in it goes unnoticed.
         const StorageJobMgrState& s = StorageJobMgr::State();
         const StorageJobMgrState fresh;
         return s.storageJob.empty() && !s.worker.joinable() && s.busy == fresh.busy &&
                s.jobWorking == fresh.jobWorking && s.topJob == fresh.topJob && s.timeOut == fresh.timeOut &&
                s.failedJob == fresh.failedJob && s.failedSlot == fresh.failedSlot &&
                s.synchronous == fresh.synchronous && s.sleepMs == fresh.sleepMs &&
                s.titleSlotList == fresh.titleSlotList && s.hireSlotList == fresh.hireSlotList &&
                s.titleScanFinished == fresh.titleScanFinished;
       }},
      // world floor
      {"the mouse", [] { MouseMgr::FrameDrawn(); },
       [] {
         // The earlier mouse state is compared by its position, wheel and left and right buttons,
         // one at a time. Its other buttons are not looked at.
         const MouseMgrState& m = MouseMgr::State();
         const MouseMgrState f;
         return m.mLoc == f.mLoc && m.preState.X == f.preState.X && m.preState.Y == f.preState.Y &&
                m.preState.ScrollWheelValue == f.preState.ScrollWheelValue &&
                m.preState.LeftButton == f.preState.LeftButton && m.preState.RightButton == f.preState.RightButton &&
                m.isClick == f.isClick && m.isRightClick == f.isRightClick && m.clickLoc == f.clickLoc &&
                m.drawSeen == f.drawSeen && m.isScrollUp == f.isScrollUp && m.isScrollDown == f.isScrollDown &&
                m.activeFrame == f.activeFrame && m.isActive == f.isActive;
       }},
      {"the title's clocks", [] { LogoRender::Update(nullptr, 0.5f); },
       [] { return LogoRender::State() == LogoRenderState{}; }},
      {"the menus' hooks", [] { MenuMgr::State().loadGameHook = [](Player*, int) { return true; }; },
       [] { return MenuMgr::State() == MenuMgrState{}; }},
      {"the video mode's hook", [] { AcceptVideo::State().applyModeHook = [](int, int, int) {}; },
       [] { return AcceptVideo::State() == AcceptVideoState{}; }},
      {"the hiring's hooks, scan list and view",
       [] {
         // The scan list and the viewer are bare pointers the state does not own, so sentinels
         // will do for them. Making the state fresh has to forget them and must not delete them.
         HireMenu::State().setCoopTargsHook = [] {};
         HireMenu::State().scanList = Sentinel<CharSaveList>();
         HireMenu::State().drawViewer = Sentinel<Player>();
       },
       [] { return HireMenu::State() == HireMenuState{}; }},
      {"the vesk log's path", [] { PlayerStuff::State().veskLogPath = "elsewhere/vesklog.txt"; },
       [] { return PlayerStuff::State() == PlayerStuffState{}; }},
      {"the sound bank file and engine", [] { Sound::Program().sndMgr = std::make_unique<SoundManager>(); },
       [] {
         // Only the sound manager is set by the row, but every other pointer must be null as well.
         // The manager is a real object because the program owns it and deletes it.
         const SoundProgram& s = Sound::Program();
         return !s.sndMgr && !s.sound && !s.voxSound && !s.engine && !s.musicCategory;
       }},
      {"the music", [] { Music::SetMusic(Music::TRACK_SHRINE); },
       [] {
         // The fresh values are written out here. Both track numbers start at -1, so a state
         // merely filled with zeros would not count as fresh, and each track in the library must
         // have no name, no cue and its silent flag off.
         const MusicState& m = Music::State();
         for (const Music::Track& t : m.library)
           if (!t.name.empty() || t.cue || t.silent) return false;
         return m.currentTrack == -1 && m.goalTrack == -1 && m.vol == 0.0f && m.ambientFrame == 0.0f && !m.isInited &&
                !m.waveBank && !m.soundBank;
       }},
      {"the stats",
       [] {
         // A full run in the game's order: set up, record one boss, then close. The boss has to
         // come between the two other calls so that there is something to be left behind.
         Stats::Init();
         Stats::AddBoss("boss dread");
         Stats::Finalize();
       },
       [] {
         // Taken by plain reference because locking changes statsLock. The lock is held through
         // the return, so the list and both flags are read together.
         StatsState& s = Stats::State();
         std::lock_guard<std::mutex> hold(s.statsLock);
         return s.stats.empty() && !s.inited && !s.initRun;
       }},
      // Started with its refresh thread: making it fresh stops the thread
      // and closes the service.
      {"the online service",
       [] {
         // The store lives in memory, so no real online service is needed. The identity has a
         // number other than 0 and a name that is not empty, as 0 and empty are what the fresh
         // check expects.
         SteamServiceMgr::Start(online::CreateMemoryStore(online::NewMemoryData()), online::Identity{1, "one"});
       },
       [] {
         // The thread check is the telling one: joinable() is false only if the refresh thread was
         // joined or never started, so a thread left running fails the row.
         const SteamServiceProgram& g = SteamServiceMgr::Program();
         return !g.service && !g.storeView && !g.refreshThread.joinable() && !g.steamInitialized && g.name.empty() &&
                g.steamID == 0 && g.leaderState == SteamServiceMgr::LEADER_STATE_NONE && !g.needsCancel;
       }},
      {"what the boards brought",
       [] {
         // AddMessage answers a negative number when it fails. ASSERT_GE returns only from this
         // lambda, so after a failure the lines below are skipped while the calling test carries
         // on with its own checks.
         ASSERT_GE(BottleMessageMgr::AddMessage("someone", Vector2(100, 200), "hello", "", 0, 10), 0);
         CharSequenceMgr::State().seenSequences.push_back(Vector2(100, 200));
         PropCharMgr::SetPropChar("someone", Vector2(100, 200), "");
         SteamServiceMgr::State().ivrenSeen.push_back("2_3");
         WorldEventsMgr::OpenWindow(WorldEventsMgr::EVENT_CANDLE_TREE);
       },
       [] {
         // Five states share this row. One changed state is enough to make it false, but after the
         // program is made fresh all five must match a new one.
         return BottleMessageMgr::State() == BottleMessageMgrState{} &&
                CharSequenceMgr::State() == CharSequenceMgrState{} && PropCharMgr::State() == PropCharMgrState{} &&
                SteamServiceMgr::State() == SteamServiceMgrState{} && WorldEventsMgr::State() == WorldEventsMgrState{};
       }},
      {"the strikes", [] { HitManager::Program().strikeStatue = [](const Particle&, Vector2) {}; },
       [] { return HitManager::Program() == HitManagerProgram{}; }},
      {"the play-time clock", [] { Player::State().clockTicks = [] { return int64_t{1}; }; },
       [] { return Player::State() == PlayerState{}; }},
      {"the pool's switches", [] { CharMgr::Program().allSlotPairs = true; },
       [] { return CharMgr::Program() == CharMgrProgram{}; }},
      {"the menus' arrow pulse", [] { Text::Program().arrowHighlight = 1; },
       [] { return Text::Program() == TextProgram{}; }},
      {"the state screens' texts",
       [] {
         HUD::Program().deathLines.Get({"fallen", "for good"});
         HUD::Program().exitSource = "skip";
       },
       [] { return HUD::Program() == HUDProgram{}; }},
      {"the weather's generator", [] { DotsMgr::Program().weatherState = 7; },
       [] { return DotsMgr::Program() == DotsMgrProgram{}; }},
      {"the cape mesh",
       [] {
         // No GPU is needed, as the mesh is made on the plain device. The node number set next and
         // the vertex number in the check below, both 3, must be kept in step.
         CharCapeVertexBufferDraw::Init(NoGpu());
         CharCapeVertexBufferDraw::SetNode(3, Vector2(10, 20), 1, 1, 0, false);
       },
       [] {
         const CharCapeProgram& c = CharCapeVertexBufferDraw::Program();
         // decltype names the member's own declared type, so this compares with an empty value of
         // that type and keeps working if the type changes.
         return !c.mesh.Ready() && c.locs == decltype(c.locs){} && c.vertex[3].Col == Color{};
       }},
      {"the robe mesh",
       [] {
         // Works as the cape row does, with node 2 and vertex 2 as the pair to keep in step.
         CharRobeVertexBufferDraw::Init(NoGpu());
         CharRobeVertexBufferDraw::SetNode(2, Vector2(10, 20), 1, 1, 0, false);
       },
       [] {
         const CharRobeProgram& r = CharRobeVertexBufferDraw::Program();
         return !r.mesh.Ready() && r.point == decltype(r.point){} && r.vertex[2].Col == Color{};
       }},
      {"the statues' pictures",
       [] {
         // No content manager is passed, because the statue's effect and noise belong to the
         // loaded content and have a row of their own in ContentMembers.
         VeskStatueMgr::Init(nullptr, NoGpu());
         // The program owns this target and deletes it when made fresh, so it must be a real
         // object. 8 by 8 keeps it small.
         VeskStatueMgr::Program().target[1] = std::make_unique<RenderTarget2D>(NoGpu(), 8, 8);
       },
       [] { return VeskStatueMgr::Program() == VeskStatueMgrProgram{}; }},
      {"the ghosts' targets",
       [] {
         // As a frame's preparation leaves them: replay 2 drawn into the
         // first target.
         CharSequenceMgrProgram& g = CharSequenceMgr::Program();
         // The target and its replay number go together by index, so both are set for slot 0. The
         // number 2 differs from the slot number, which keeps the two from being mixed up.
         g.targ[0] = std::make_unique<RenderTarget2D>(NoGpu(), 8, 8);
         g.targSeq[0] = 2;
       },
       [] { return CharSequenceMgr::Program() == CharSequenceMgrProgram{}; }},
      // render/ and shell/
      {"the render passes' targets",
       [] {
         // The size is small but keeps the 16 to 9 shape, 64 / 36 being the same ratio. The other
         // rows that make targets use the same size.
         GameRender::CreateTargs(NoGpu(), 64, 36);
         // The boss card's copy of the toast target is the loaded
         // content's, not this value's: it must not outlive the target.
         BossToast::Content().toastTarg = nullptr;
       },
       [] { return GameRender::Program() == GameRenderProgram{}; }},
      {"the bloom's targets", [] { BloomComponent::CreateTargs(NoGpu(), 64, 36); },
       [] { return BloomComponent::Program() == BloomProgram{}; }},
      {"the blood's targets", [] { MapBlood::CreateTarg(NoGpu(), 64, 36); },
       [] { return MapBlood::Program() == MapBloodProgram{}; }},
      {"the refraction's target", [] { RefractDraw::CreateTarg(NoGpu(), 64, 36); },
       [] { return RefractDraw::Program() == RefractProgram{}; }},
      {"the water's target", [] { Water::CreateTarg(NoGpu(), 64, 36); },
       [] { return Water::Program() == WaterProgram{}; }},
      {"the game's window and frame switches",
       [] {
         // Plain writes stand in for a running window, and each value differs from the fresh one
         // it replaces. No Game1 object is made, so the instance pointer is not part of what the
         // row changes.
         Game1State& s = Game1::State();
         s.needsQuit = true;
         s.needsBorderChange = -1;
         s.screenWidth = 1280;
         s.screenHeight = 720;
         s.updateTicks = s.drawTicks = 5;
       },
       [] {
         // Compared one field at a time because needsQuit is an atomic, which must be read with
         // load() and keeps the struct from being copied.
         const Game1State& s = Game1::State();
         const Game1State fresh;
         return s.needsQuit.load() == fresh.needsQuit.load() && s.needsBorderChange == fresh.needsBorderChange &&
                s.MatrixTransform == fresh.MatrixTransform && s.updateTicks == fresh.updateTicks &&
                s.drawTicks == fresh.drawTicks && s.instance == fresh.instance && s.screenWidth == fresh.screenWidth &&
                s.screenHeight == fresh.screenHeight;
       }},
      {"the boot screens",
       [] {
         // Sets both flags that the boot screens wait on. They are atomics, which is why the check
         // below goes field by field and reads them with load().
         Loader::SetStringsReady();
         Loader::SetLoaded();
       },
       [] {
         const LoaderState& s = Loader::State();
         const LoaderState fresh;
         return s.loadScreen == fresh.loadScreen && s.frame == fresh.frame && s.outFrame == fresh.outFrame &&
                s.loaded.load() == fresh.loaded.load() && s.saveWarnStr.empty() &&
                s.stringsReady.load() == fresh.stringsReady.load() && s.sinceDrawn_ == fresh.sinceDrawn_ &&
                s.device_ == fresh.device_;
       }},
      {"the sandbox's start switches",
       [] {
         // The sandbox switches are reached through the current program itself. All five are given
         // values, so the single comparison below has something to find in each of them.
         SandboxStart& s = Current<::Program>::Get().sandbox;
         s.startAtSet = true;
         s.startAt = Vector2(1860, 14700);
         s.spells = {"spell_fire"};
         s.gifts = {"potion_red/3"};
         s.creed = 3;
       },
       [] { return Current<::Program>::Get().sandbox == SandboxStart{}; }},
  };
}

// Rows for what belongs to the loaded content. Each must leave the program outside it alone: only
// a content is made fresh around these rows, so anything written to the current program would stay
// there for later tests. A row whose call also writes to the program therefore opens an OwnProgram
// first.
std::vector<Member> ContentMembers() {
  return {
      // base/, content/ and services/
      {"the loaded catalogues",
       [] {
         // The state keeps a bare pointer, so the catalogue is static and outlives the lambda.
         // Making the content fresh drops the pointer and leaves the object alone.
         static DialogMgr dialog;
         Loaded::State().dialog = &dialog;
       },
       [] { return Loaded::State() == LoadedState{}; }},
      {"the sheet name index", [] { SheetIndex::State().textures["sprites"] = 0; },
       [] { return SheetIndex::State() == SheetIndexState{}; }},
      {"the character definitions", [] { CharDefMgr::State().charDefList.emplace_back(); },
       [] { return CharDefMgr::State().charDefList.empty(); }},
      {"the skill tree", [] { SkillTree::State().nodes.emplace_back(); },
       [] { return SkillTree::State() == SkillTreeState{}; }},
      {"the consumables sheet", [] { Consumables::Init([](const std::string&) { return 7; }); },
       [] { return Consumables::State() == ConsumablesState{}; }},
      {"the texture sheets", [] { Textures::State().tex.push_back(std::make_unique<XTexture>()); },
       [] { return Textures::State().tex.empty() && !Textures::State().StreamingContent; }},
      // world floor
      {"the title logo", [] { LogoRender::Content().logoTexIdx = 3; },
       [] { return LogoRender::Content() == LogoRenderContent{}; }},
      {"the skins", [] { SkinCatalog::Init(); }, [] { return SkinCatalog::State() == SkinCatalogState{}; }},
      {"the hair styles", [] { HairCatalog::Init(); }, [] { return HairCatalog::State() == HairCatalogState{}; }},
      {"the beards", [] { BeardCatalog::Init(); }, [] { return BeardCatalog::State() == BeardCatalogState{}; }},
      {"the eye colours", [] { EyeCatalog::Init(); }, [] { return EyeCatalog::State() == EyeCatalogState{}; }},
      {"the starting classes", [] { ClassCatalog::Init(); },
       [] { return ClassCatalog::State() == ClassCatalogState{}; }},
      {"the starting supplies", [] { SuppliesCatalog::Init(); },
       [] { return SuppliesCatalog::State() == SuppliesCatalogState{}; }},
      {"the credits text", [] { Credits::InitData(); }, [] { return Credits::Content() == CreditsContent{}; }},
      {"the button hints", [] { BottomRightMessage::Init(); },
       [] { return BottomRightMessage::State() == BottomRightMessageState{}; }},
      {"the particle behaviours", [] { ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = nullptr; },
       [] { return ParticleCatalog::State() == ParticleCatalogState{}; }},
      {"the swoosh paths", [] { ParticleManager::Init(); },
       [] { return ParticleManager::Content() == ParticleManagerContent{}; }},
      {"the breakables catalogue", [] { SmashMgr::Content().catalog.smash.resize(2); },
       [] {
         // Both sheet indices start at -1 and not 0, since 0 is a usable index. The dirty step
         // changes the catalogue only, but stale indices would fail the row too.
         const SmashMgrContent& c = SmashMgr::Content();
         return c.catalog.smash.empty() && c.smashIdx == -1 && c.smashBitIdx == -1;
       }},
      {"the grading presets",
       [] { LayerTintCatalog::State().layerTintData[3].brite = 9; },  // as the preset editor writes them
       [] { return LayerTintCatalog::State() == LayerTintCatalogState{}; }},
      {"the map", [] { MapMgr::Init(); }, [] { return MapMgr::Content() == MapMgrContent{}; }},
      {"the light map's effect", [] { GlowMgr::Content().lightEffect = Sentinel<Effect>(); },
       [] { return GlowMgr::Content() == GlowMgrContent{}; }},
      {"the boss card's target", [] { BossCard::Content().toastTarg = Sentinel<RenderTarget2D>(); },
       [] { return BossCard::Content() == BossCardContent{}; }},
      {"the interface sheets",
       [] {
         // The texture and the loaded flag are set as a pair, the way a finished load leaves them.
         // The flag is an atomic, hence store here and load() in the check.
         InterfaceRender::State().interfaceTex = Sentinel<Texture2D>();
         InterfaceRender::State().loaded.store(true);
       },
       [] {
         const InterfaceRenderState& s = InterfaceRender::State();
         return !s.interfaceTex && !s.itemsTex && !s.fastTravelTex && s.controlsTex == std::array<Texture2D*, 2>{} &&
                !s.loaded.load();
       }},
      {"the font",
       [] {
         Text::State().texture = Sentinel<Texture2D>();
         Text::State().loaded.store(true);
       },
       [] {
         const TextState& s = Text::State();
         return !s.texture && !s.jpTexture && !s.glyphData && !s.ownGlyphs && !s.loaded.load();
       }},
      {"the release notes", [] { ReleaseNotes::Read("no-such-folder/release.txt"); },
       [] { return ReleaseNotes::State() == ReleaseNotesState{}; }},
      {"the creeds", [] { Creeds::Init(); }, [] { return Creeds::State() == CreedsState{}; }},
      {"the level costs", [] { LevelMgr::Init(); }, [] { return LevelMgr::State() == LevelMgrState{}; }},
      {"the stats labels", [] { PlayerStats::Init(); }, [] { return PlayerStats::Content() == PlayerStatsContent{}; }},
      {"the overlay indices", [] { CharOverlayIndex::State().shared.resize(3); },
       [] { return CharOverlayIndex::State().shared.empty(); }},
      {"the item descriptions",
       [] {
         // The definition is empty and static: its address stays good for the whole run, so
         // nothing the cache may keep about it can dangle after the call.
         static const LootDef def{};
         InvPicker::GetDescLines(def);
       },
       [] { return InvPicker::Content() == InvPickerContent{}; }},
      {"the bottles' sheet", [] { BottleMessageMgr::Content().consumables.Idx(); },
       [] { return BottleMessageMgr::Content() == BottleMessageMgrContent{}; }},
      {"the characters' effects", [] { CharEffects::Init(&RenderFiles()); },
       [] { return CharEffects::Content() == CharEffectsContent{}; }},
      {"the statue's effect and noise",
       [] {
         // Init also keeps the device, in a program of its own here.
         OwnProgram program;
         // The program object lasts until the lambda returns, then the outer program is current
         // again. The effect and noise stay, because they went into the current content, which
         // OwnProgram does not replace. Without it the device would be left in the outer program.
         VeskStatueMgr::Init(&RenderFiles(), NoGpu());
       },
       [] { return VeskStatueMgr::Content() == VeskStatueMgrContent{}; }},
      {"the ghosts' effect",
       [] {
         // Must be declared before Init, as the device goes into whichever program is current at
         // the time of the call.
         OwnProgram program;
         CharSequenceMgr::Init(NoGpu(), &RenderFiles());
       },
       [] { return CharSequenceMgr::Content() == CharSequenceMgrContent{}; }},
      // What the draws look up once in the sheets: a lookup made (the list
      // has no such sheet here) or a sheet scanned.
      {"the characters' sheets", [] { CharDraw::Content().sprites.Idx(); },
       [] { return CharDraw::Content() == CharDrawContent{}; }},
      {"the cosmetics' sheet scans",
       [] {
         // The sheet is static for the same reason as the item definition above: its address must
         // outlast the scan that is remembered for it. It has no picture, so the scan finds no
         // cells, yet having scanned already counts as a change.
         static const XTexture sheet;
         CharDrawCosmetics::FindCapeCells(&sheet);
       },
       [] { return CharDrawCosmetics::Content() == CharDrawCosmeticsContent{}; }},
      {"the map draws' sheets", [] { MapDraw::Content().smashables.Idx(); },
       [] { return MapDraw::Content() == MapDrawContent{}; }},
      {"the logo pieces' sheet", [] { fx::LogoSheetIdx(); }, [] { return fx::Content() == fx::KitContent{}; }},
      {"the shrine dressing's sheet", [] { IvrenholdDraw::Content().dressing.Idx(); },
       [] { return IvrenholdDraw::Content() == IvrenholdDrawContent{}; }},
      {"the rune dictionary",
       [] {
         RuneMessage::Build({{"door", "door"}, {"hero", "hero"}}, 0);
       },
       [] { return RuneMessage::State() == RuneMessageState{}; }},
      // render/ and shell/
      {"the colour grading's effect", [] { GameRender::Content().mainEffect = RenderFiles().LoadEffect("fx/main"); },
       [] { return GameRender::Content() == GameRenderContent{}; }},
      {"the bloom's effects", [] { BloomComponent::Init(&RenderFiles(), BloomComponent::Content()); },
       [] { return BloomComponent::Content() == BloomContent{}; }},
      {"the blood's effect", [] { MapBlood::Init(&RenderFiles(), MapBlood::Content()); },
       [] { return MapBlood::Content() == MapBloodContent{}; }},
      {"the refraction's effect", [] { RefractDraw::Init(&RenderFiles(), RefractDraw::Content()); },
       [] { return RefractDraw::Content() == RefractContent{}; }},
      {"the water's effect and texture", [] { Water::Init(&RenderFiles(), Water::Content()); },
       [] { return Water::Content() == WaterContent{}; }},
      {"the game's catalogues and the title's save list",
       [] { Game1::Catalogues().dialog = std::make_unique<DialogMgr>(); },
       [] {
         // Four owned catalogues, all null when fresh. The row fills just the dialog one, which is
         // enough to show that the content lets go of what it owns.
         const Game1Content& c = Game1::Catalogues();
         return !c.dialog && !c.lootCatalog && !c.monsterCatalog && !c.charSaveList;
       }},
      {"the boot screens' textures",
       [] {
         // Init also keeps the device, in a program of its own here.
         OwnProgram program;
         Loader::Init(NoGpu(), &RenderFiles());
       },
       [] { return Loader::Content() == LoaderContent{}; }},
  };
}

// Takes each row through four steps in a value of its own: fresh at the start, changed, made
// fresh, fresh again. For the frame clock, frameTime becomes 0.1, the comparison with a new state
// fails, and after MakeFresh it must hold again. The ASSERTs stop the whole run of rows, since the
// last check means nothing without them; the EXPECT only records a failure and goes on to the next
// row.
template <class Top>
void EachDirtiedAndMadeFreshIsFresh(const std::vector<Member>& members) {
  // An empty table would run the loop zero times and pass without testing anything.
  ASSERT_FALSE(members.empty());
  for (const Member& m : members) {
    // Puts the row's name on any failure in this pass, also on one raised inside the row's own
    // dirty step.
    SCOPED_TRACE(m.name);
    // Made inside the loop, so each row starts from a new value and cannot see what the row before
    // it did. It is the current value until the end of the pass.
    Own<Top> own;
    ASSERT_TRUE(m.fresh()) << "a new value does not start fresh";
    m.dirty();
    ASSERT_FALSE(m.fresh()) << "dirtying changed nothing, so making it fresh is not tested";
    // Acts on the current value, which is the one made above, and not on the value outside the
    // test.
    MakeFresh<Top>();
    EXPECT_TRUE(m.fresh());
  }
}

// The first value is dirtied in full, then a second one is made current inside it. The rows look
// at whichever value is current, so the same checks must say fresh for the second and not fresh
// for the first. A member kept in a plain static, outside the value, would show up as a leak.
template <class Top>
void TwoSideBySideShareNothing(const std::vector<Member>& members) {
  Own<Top> first;
  // All rows are applied to one value here, unlike in the test above, so this also shows that no
  // row undoes another.
  for (const Member& m : members) m.dirty();
  {
    // From here to the closing brace the second value is the current one. It is never dirtied, so
    // anything found in it came from the first.
    Own<Top> second;
    for (const Member& m : members) EXPECT_TRUE(m.fresh()) << m.name << " leaked into a second value";
  }
  // The second value is gone by now and the first is current again. This catches a member that was
  // swapped out and not put back, or one that was cleared when the second value was destroyed.
  for (const Member& m : members) EXPECT_FALSE(m.fresh()) << m.name << " lost by the first value";
}

// Each of the four tests builds its table anew, and the rows hold no state, so the tests can run
// in any order or alone.
TEST(KindsTest, EachProgramMemberDirtiedAndMadeFreshIsFresh) {
  EachDirtiedAndMadeFreshIsFresh<Program>(ProgramMembers());
}

// Only the content is owned and made fresh here. The rows still run against whatever program is
// current.
TEST(KindsTest, EachContentMemberDirtiedAndMadeFreshIsFresh) {
  EachDirtiedAndMadeFreshIsFresh<Content>(ContentMembers());
}

TEST(KindsTest, TwoProgramsSideBySideShareNothing) { TwoSideBySideShareNothing<Program>(ProgramMembers()); }

// The placeholder files and the device are shared by both contents, which is no leak: the contents
// hold pointers to them, and it is those pointers that must not cross over.
TEST(KindsTest, TwoContentsSideBySideShareNothing) { TwoSideBySideShareNothing<Content>(ContentMembers()); }

}  // namespace
