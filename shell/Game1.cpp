#include "shell/Game1.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/FileMgr.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "base/PerfMgr.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "content/SkillTree.h"
#include "dialog/HireLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "map/VeskStatueMgr.h"
#include "menu/AppearanceCatalog.h"
#include "menu/BossToast.h"
#include "menu/ClassCatalog.h"
#include "menu/Credits.h"
#include "menu/LogoRender.h"
#include "menu/MenuKeys.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "online/CharSequenceMgr.h"
#include "online/GameServicesMgr.h"
#include "online/RuneMessage.h"
#include "online/SteamServiceMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/input/Input.h"
#include "player/CharSaveList.h"
#include "player/Creeds.h"
#include "player/InvPicker.h"
#include "player/LevelMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "render/GameRender.h"
#include "render/RenderContent.h"
#include "render/Water.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "shell/GameStateManager.h"
#include "shell/Loader.h"
#include "shell/NewGameManager.h"

namespace {

int64_t WallTicks() {
  using namespace std::chrono;
  return duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch()).count();
}

// The crash report's lock: a report may come from the loader thread and the
// main thread at once, and each writes crash.log whole. It belongs to the
// process rather than to a program or a game, as the file and the message box
// it guards do.
std::mutex g_crashMutex;

// The working folder (where the content is read and crash.log written), as
// an absolute path; "." when it cannot be found out.
std::string WorkingFolder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

std::string CrashLogPath() { return (std::filesystem::path(WorkingFolder()) / "crash.log").string(); }

}  // namespace

Game1Content::Game1Content() = default;
// Here, where what it holds is a whole type.
Game1Content::~Game1Content() = default;

Game1::Game1() : graphics(this) {
  // Before anything writes (the entry point does this too, before its own
  // first log line).
  FileMgr::IgnoreFileSizeLimitSignal();
  State().instance = this;
  Window().SetTitle("Vesk and Ivrenhold");
}

Game1::~Game1() {
  // The loader thread has been released by the device's queue shutdown (at
  // the end of Run) or has finished.
  loaderCancelled_ = true;
  if (loaderThread_.joinable()) loaderThread_.join();
  // A game never stopped (a test's, dropped after its frames) still has its
  // sounds in the program-wide player: they go before their waves go with
  // this game's content, as at exit, or the next game in the process would
  // play freed sounds through the slots of this one.
  Music::Reset();
  Sound::Reset();
  // The shared batch and the render targets live on this game's device.
  GameRender::ReleaseTargs();
  // The render passes' effects and textures (the grading's parchment among
  // them) belong to this game's content: forget them with it.
  GameRender::Content().mainEffect = nullptr;
  GameRender::InitRenderEffects(nullptr, nullptr);
  LogoRender::Content().invertEffect = nullptr;
  SpriteTools::Shutdown();
  // The cape and robe mesh drawers' effects live on this device too.
  CharCapeVertexBufferDraw::Shutdown();
  CharRobeVertexBufferDraw::Shutdown();
  // So do the streamed sheets: the list and its streaming content go before
  // the device (a sheet streamed in play would otherwise be released at
  // exit, after its device).
  Textures::Reset();
  if (State().instance == this) State().instance = nullptr;
}

std::string Game1::CrashMessage(const std::string& text, const std::string& advice) {
  std::string message = "Vesk and Ivrenhold stopped: " + text + "\n\n";
  if (!advice.empty()) message += advice + "\n\n";
  return message + "This report is also in " + CrashLogPath() + ".";
}

std::string Game1::ContentAdvice() {
  const std::string folder = WorkingFolder();
  return "The content in " + folder + " is incomplete or damaged: \"demo-content --check " + folder +
         "\" lists what is wrong and \"demo-content " + folder +
         "\" builds the demo world there (both are in the build's bin folder).";
}

void Game1::UnhandledExceptionTrapper(const std::string& text, const std::string& advice) {
  Report(text, advice, State().needsQuit);
}

void Game1::Report(const std::string& text, const std::string& advice, std::atomic<bool>& needsQuit) {
  std::lock_guard<std::mutex> lock(g_crashMutex);
  // crash.log holds the last report only, as plain text: the cause, then
  // what to do about it.
  const std::string report = text + "\n" + (advice.empty() ? "" : advice + "\n");
  FILE* f = std::fopen("crash.log", "wb");
  bool written = f && std::fwrite(report.data(), 1, report.size(), f) == report.size();
  if (f && std::fclose(f) != 0) written = false;
  if (!written) GameConsole::WriteLine("The report could not be written to " + CrashLogPath() + ".");
  needsQuit = true;
  if (PlatformLayer::Current()) {
    PlatformLayer::ShowMessageBox("Error", CrashMessage(text, advice), MessageBoxIcon::Error);
  } else {
    GameConsole::WriteLine(text);
    if (!advice.empty()) GameConsole::WriteLine(advice);
    if (written) GameConsole::WriteLine("This report is also in " + CrashLogPath() + ".");
  }
}

float Game1::ScaleFrameTime(float elapsed) {
  float ft = elapsed;
  if (GameState::State().flashingEndFrame > 0) ft *= 0.1f;
  if (DebugMgr::State().slowmo) {
    for (int i = 0; i < GamePad::MaxPads; ++i) {
      if (GamePad::GetState(i).Buttons.LeftStick == ButtonState::Pressed) {
        ft *= 0.1f;
        break;
      }
    }
  }
  if (DebugMgr::State().vidMode == DebugMgr::VID_MODE_SLOW) ft *= 0.5f;
  if (FastForwarding()) ft *= 10.0f;
  return ft;
}

bool Game1::FastForwarding() {
  return GameState::Program().gameState == GameState::GAME_STATE_PLAYING && !BossToast::HoldsWorld() &&
         GameStateManager::SkippingWords();
}

void Game1::SetFrameClock(float elapsed) {
  FrameClock::State().realTime = elapsed;
  FrameClock::State().fastForwardMode = FastForwarding();
  FrameClock::State().frameTime = ScaleFrameTime(elapsed);
}

void Game1::SetBorder(int p) {
  Window().SetBorder(p > 0);
  if (p == -1) Window().SetPosition(0, 0);
}

void Game1::SetResolution(int width, int height, int fullScreen) {
  State().screenWidth = width;
  State().screenHeight = height;
  graphics.PreferredBackBufferWidth = width;
  graphics.PreferredBackBufferHeight = height;
  graphics.IsFullScreen = fullScreen == 1;
  if (fullScreen == 0) State().needsBorderChange = 1;
  if (fullScreen == 2) State().needsBorderChange = -1;
  // The render targets follow the screen size; the render passes re-create
  // them when they exist.
  graphics.ApplyChanges();
  ScrollManager::Init(GetGraphicsDevice(), Vector2(float(width), float(height)));
  // Every render target follows the new size before the next draw.
  if (GameRender::Program().renderDevice) GameRender::CreateTargs(GetGraphicsDevice(), width, height);
}

void Game1::SetCoopTargs() {
  // Co-op players share one screen framed by the main player's camera: the
  // view is the whole back buffer whatever the player count, and so are the
  // render targets (kept as they are when they already have that size).
  ScrollManager::SetViewSize(ScrollManager::State().totalScreenSize);
  if (GameRender::Program().renderDevice)
    GameRender::CreateTargs(GetGraphicsDevice(), static_cast<int>(ScrollManager::State().totalScreenSize.X),
                            static_cast<int>(ScrollManager::State().totalScreenSize.Y));
}

void Game1::Initialize() {
  world_ = std::make_unique<OwnWorld>();
  ScriptCommandParser::Init();
  Rand::Init();
  IsFixedTimeStep = true;
  TargetElapsedTime = 1.0 / 60.0;
  // Start-up defaults; the configuration file overrides them.
  ConfigMgr::State().displayWidth = 1920;
  ConfigMgr::State().displayHeight = 1080;
  ConfigMgr::State().fullScreen = ConfigMgr::FULLSCREEN_FULL;
  ConfigMgr::State().language = 0;
  Locale::State().language = 0;
  ConfigMgr::Read();
  Game1State& s = State();
  s.screenWidth = ConfigMgr::State().displayWidth;
  s.screenHeight = ConfigMgr::State().displayHeight;
  graphics.PreferredBackBufferWidth = s.screenWidth;
  graphics.PreferredBackBufferHeight = s.screenHeight;
  graphics.IsFullScreen = ConfigMgr::State().fullScreen == ConfigMgr::FULLSCREEN_FULL;
  if (ConfigMgr::State().fullScreen == ConfigMgr::FULLSCREEN_BORDERLESS_WINDOWED) s.needsBorderChange = -1;
  graphics.ApplyChanges();
  static const char* const kModeNames[] = {"windowed", "full screen", "borderless window"};
  const std::string mode = std::to_string(s.screenWidth) + " x " + std::to_string(s.screenHeight) + ", " +
                           kModeNames[std::clamp(ConfigMgr::State().fullScreen, 0, 2)];
  // Headless, nothing is shown: the line says what the configuration asks for.
  GameConsole::WriteLine(PlatformLayer::IsHeadless() ? "Video mode: none, headless (configured " + mode + ")"
                                                     : "Video mode: " + mode);
  ScrollManager::Init(GetGraphicsDevice(), Vector2(float(s.screenWidth), float(s.screenHeight)));
  ParticleCatalog::Init();
  fx::addMapBlood = &MapBlood::Add;
  GameStateManager::Init();
  PerfMgr::Init();
  // The menus' white fades start games through the shell.
  MenuMgr::State().newGameHook = &NewGameManager::NewGame;
  MenuMgr::State().loadGameHook = &NewGameManager::LoadGame;
  // A partner hired in play joins through the shell.
  HireMenu::State().addCoopCharacterHook = &NewGameManager::AddCoopCharacter;
  HireMenu::State().setCoopTargsHook = [] {
    if (Game1* game = State().instance) game->SetCoopTargs();
  };
  // The video options try and restore modes through the game.
  AcceptVideo::State().applyModeHook = [](int width, int height, int mode) {
    if (Game1* game = State().instance) game->SetResolution(width, height, mode);
  };
  GameState::Program().gameState = GameState::GAME_STATE_LOADING;
}

void Game1::LoadContent() {
  SpriteTools::Init(GetGraphicsDevice());
  // This game's boot starts at the first screen with nothing loaded. The
  // loader thread keeps to the parts current now.
  Loader::Reset();
  shell_ = &State();
  loader_ = &Loader::State();
  renderContent_ = &Current<RenderContent>::Get();
  catalogues_ = &Catalogues();
  // The loader starts first: its first steps (the large images decoding, the
  // string table) need nothing of the main thread, so they go on while the
  // boot screens' images and the screen-sized render targets are made here.
  loaderThread_ = std::thread(&Game1::ThreadedContentLoad, this);
  try {
    Loader::Init(GetGraphicsDevice(), &Content());
    GameRender::CreateTargs(GetGraphicsDevice(), State().screenWidth, State().screenHeight);
  } catch (...) {
    // The game does not start: a loader waiting on the main thread is let
    // go, so closing does not wait for it forever.
    bootFailed_ = true;
    loaderCancelled_ = true;
    bootOver_ = true;
    GetGraphicsDevice()->ShutdownQueue();
    throw;
  }
  bootOver_ = true;
}

void Game1::DressTitleHero(Player& p, Character& c) {
  (void)p;  // the items go to the inventory of the character's own player
  CharEquipment& eq = c.equipment;
  // Each item goes into the inventory and its slot points at it; an item the
  // content lacks leaves its slot empty.
  const auto equip = [&c](EquippedLoot& slot, int category, const char* id) {
    slot.SetAndAddToInventory(category, id, &c, false);
  };
  equip(eq.boots, LootCatalog::CATEGORY_ARMOR, "cleric_boots");
  equip(eq.armor, LootCatalog::CATEGORY_ARMOR, "knight_armor");
  equip(eq.gloves, LootCatalog::CATEGORY_ARMOR, "shroud_gloves");
  equip(eq.loadout[0][CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, "sword");
  equip(eq.loadout[0][CharEquipment::LOADOUT_SHIELD], LootCatalog::CATEGORY_SHIELD, "shield_tower");
  equip(eq.loadout[1][CharEquipment::LOADOUT_WEAPON], LootCatalog::CATEGORY_WEAPON, "halberd");
  equip(eq.consumable[0], LootCatalog::CATEGORY_CONSUMABLE, "vesk1");
  equip(eq.consumable[1], LootCatalog::CATEGORY_CONSUMABLE, "vesk2");
  equip(eq.consumable[2], LootCatalog::CATEGORY_CONSUMABLE, "icon_three");
  eq.SetTwoHandeds();
  c.hp = c.stats.GetMaxHP();
  c.mp = c.stats.GetMaxMP();
  c.stamina = c.stats.GetMaxSP();
  eq.hair = 3;
  eq.hairColor = 0;
  eq.skinIdx = 2;
  eq.skinClass = 1;
  eq.eyeColor = 2;
}

int Game1::PlaceTitleHero() {
  const int hero = CharMgr::AddCharacter("hero", Vector2(700, -700), Character::FACE_LEFT, 0,
                                         Character::TEAM_GOOD_GUYS);
  if (hero < 0) throw std::runtime_error("the title hero (monster kind \"hero\") cannot be created");
  Character& c = CharMgr::State().character[hero];
  // Standing there, ready to move: the drop is a placement, not a fall from
  // the start point (which would be a fatal landing on the first update).
  c.StandAt(CharCols::GetGround(c.loc));
  c.SetPlayerIdx(0);
  if (Player* p0 = PlayerMgr::State().player[0]) {
    p0->active = true;
    p0->respawnLoc = c.loc;
    DressTitleHero(*p0, c);
  }
  return hero;
}

std::vector<std::string> Game1::TexturesToPrefetch() {
  // The item sheet goes first: the decodes' memory lets the two next largest
  // run together after it, but neither beside it.
  std::vector<std::string> names = {"gfx/items",  "gfx/interface",      "gfx/text",      "gfx/fasttravel",
                                    "gfx/jptext", "gfx/xbox360gamepad", "gfx/ps4gamepad"};
  for (std::string& name : Textures::AtStartNames()) names.push_back(std::move(name));
  for (std::string& name : MapMgr::TextureNames()) names.push_back(std::move(name));
  return names;
}

void Game1::ThreadedContentLoad() {
  // The sound set-up runs here: however the load ends, the sound library
  // lets go of what it keeps for this thread.
  struct SoundThread {
    ~SoundThread() {
      Backend* backend = PlatformLayer::Current();
      if (backend && backend->audio) backend->audio->ThreadEnding();
    }
  } soundThread;
  // What the loader is busy with, for the line that says where a closing
  // game stopped it.
  const char* step = "the start";
  try {
    ContentManager& content = Content();
    GameConsole::WriteLine("Beginning load...");
    // The images decode beside the string table, the effects and the rest,
    // rather than each holding up the step that needs it (most were queued
    // before the window opened; those are skipped here).
    content.PrefetchTextures(TexturesToPrefetch());
    step = "the string table";
    catalogues_->dialog = std::make_unique<DialogMgr>();
    Loaded::State().dialog = catalogues_->dialog.get();
    Loaded::State().dialog->ReadLocText();
    // The menus' button hints are made of these strings.
    BottomRightMessage::Init();
    loader_->SetStringsReady();
    // What needs neither a picture nor the main thread comes first, while
    // the sheets decode and the main thread makes the render targets.
    step = "the sound";
    Sound::Init(&content);
    Music::Init();
    step = "the characters";
    CharDefMgr::Init();
    step = "the effects";
    renderContent_->render.mainEffect = content.LoadEffect("fx/main");
    content.LoadEffect("fx/coopcircle");
    content.LoadEffect("fx/bloomtintgrain");
    GameState::Program().detailRenderMode = 0;
    content.LoadEffect("fx/pma");
    content.LoadEffect("fx/pmagrain");
    step = "the interface and text";
    InterfaceRender::Init(&content);
    Text::Init(&content);
    step = "the render effects";
    GameRender::InitRenderEffects(&content, GetGraphicsDevice(), *renderContent_);
    step = "the texture sheets";
    Textures::Init(&content);
    CharRobeVertexBufferDraw::Init(GetGraphicsDevice());
    CharCapeVertexBufferDraw::Init(GetGraphicsDevice());
    step = "the character pool, map manager and particles";
    Creeds::Init();
    MapMgr::Init(&content);
    ParticleManager::Init();
    SmashMgr::Init(&content);
    LogoRender::Init(&content);
    SkillTree::Init();
    step = "the appearance catalogues";
    HairCatalog::Init();
    BeardCatalog::Init();
    ClassCatalog::Init();
    SkinCatalog::Init();
    EyeCatalog::Init();
    SuppliesCatalog::Init();
    Consumables::Init();
    LevelMgr::Init();
    PlayerStats::Init();
    InvPicker::Init();
    RuneMessage::Init();
    step = "the item and monster catalogues";
    catalogues_->lootCatalog = std::make_unique<LootCatalog>();
    catalogues_->lootCatalog->ReadMaster();
    Loaded::State().lootCatalog = catalogues_->lootCatalog.get();
    catalogues_->monsterCatalog = std::make_unique<MonsterCatalog>();
    catalogues_->monsterCatalog->ReadMaster();
    Loaded::State().monsterCatalog = catalogues_->monsterCatalog.get();
    Loaded::State().dialog->ReadMaster();
    // The map backdrops and the world map came with the map manager.
    Loaded::State().nullTex = content.LoadTexture("gfx/1x1");
    step = "the players";
    PlayerMgr::Init();
    catalogues_->charSaveList = std::make_unique<CharSaveList>();
    Loaded::State().charSaveList = catalogues_->charSaveList.get();
    CharSaveList::InstallTitleList();
    HireMenu::InstallList();
    CharSequenceMgr::Init(GetGraphicsDevice(), &content);
    step = "the draw warm-up";
    {
      // Every effect is loaded: the driver prepares each way the game
      // draws now rather than at its first use in play (the main thread
      // issues the draws; the driver's own thread builds the programs).
      GraphicsDevice* device = GetGraphicsDevice();
      device->RunOnMainThread([&] {
        BasicEffect meshEffect(device);
        device->WarmUp(GameRender::DrawCombinations(&content, &meshEffect));
      });
    }
    step = "the world map";
    MapMgr::Content().map->Read("fortress");
    step = "the title hero";
    const Character& heroChar = CharMgr::State().character[PlaceTitleHero()];
    ScrollManager::State().scroll = heroChar.loc;
    // The map manager places live what the main camera watches and parks the
    // rest.
    if (Player* p = PlayerMgr::GetMainPlayer()) p->camMgr.scroll = heroChar.loc;
    MapMgr::ProcessEntities();
    GameConsole::WriteLine("Done");
    loader_->SetLoaded();
  } catch (const std::exception& e) {
    // The main thread's boot failing too (a missing content folder fails
    // both at once) is the one report: its start-up says what is missing
    // first.
    while (!bootOver_ && !loaderCancelled_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The start-up failed (its report names what is missing): nothing to
    // add, and the player closed nothing.
    if (bootFailed_) return;
    if (loaderCancelled_) {
      GameConsole::WriteLine(std::string("Loading stopped at ") + step + ": the game closed before loading finished.");
      return;
    }
    Report(std::string("Loading failed: ") + e.what(), ContentAdvice(), shell_->needsQuit);
  }
}

void Game1::OnExiting() {
  SteamServiceMgr::Shutdown();
  // Let a loader still waiting on the main thread go, wait for it, then stop
  // the sound before its waves are unloaded with the content.
  loaderCancelled_ = true;
  GetGraphicsDevice()->ShutdownQueue();
  if (loaderThread_.joinable()) loaderThread_.join();
  // Sheets streamed in on first use hold textures of the device: release
  // them (joining any streaming thread) while the device still exists.
  Textures::Reset();
  Music::Reset();
  Sound::Reset();
  // Saves queued or being written finish before the program ends.
  StorageJobMgr::FinishAll();
  StorageJobMgr::Reset();
}

void Game1::Update(const GameTime& gameTime) {
  if (State().needsQuit) {
    Exit();
    return;
  }
  // The frame clock, once, before anything updates: every update of this
  // frame reads these values.
  SetFrameClock(float(gameTime.ElapsedGameTime));
  SteamServiceMgr::Update();
  GameState::Program().activeFocus = IsActive();
  if (Loader::IsLoaded()) Sound::Update(FrameClock::State().frameTime);
  if (State().needsBorderChange != 0) {
    SetBorder(State().needsBorderChange);
    State().needsBorderChange = 0;
  }
  GameState::Program().savingFrame -= FrameClock::State().frameTime;
  if (GameState::Program().savingFrame < 0) GameState::Program().savingFrame = 0;
  if (StorageJobMgr::State().busy) {
    GameState::Program().storageFrame += FrameClock::State().frameTime;
    if (GameState::Program().storageFrame > MathHelper::TwoPi) GameState::Program().storageFrame -= MathHelper::TwoPi;
  }
  DebugMgr::Update(FrameClock::State().realTime);

  switch (GameState::Program().gameState) {
    case GameState::GAME_STATE_LOADING:
      Loader::Update();
      break;
    case GameState::GAME_STATE_MENU_INTRO:
      UpdateMenu();
      LogoRender::Update(GameStateManager::GetMainPlayer(), FrameClock::State().frameTime);
      break;
    case GameState::GAME_STATE_PLAYING:
      UpdateGame();
      break;
    case GameState::GAME_STATE_MENU:
      UpdateMenu();
      // The title camera keeps circling behind the creation screens.
      LogoRender::Update(GameStateManager::GetMainPlayer(), FrameClock::State().frameTime);
      break;
    case GameState::GAME_STATE_CREDITS:
      Credits::Update();
      break;
    default:
      break;
  }
  StorageJobMgr::Update(FrameClock::State().realTime);
  MouseMgr::Update();
  HUD::UpdateModalDialog();
}

void Game1::UpdateMenu() {
  if (GameState::Program().quitFrame > 0) {
    GameState::Program().quitFrame -= FrameClock::State().frameTime;
    if (GameState::Program().quitFrame <= 0) {
      Exit();
      return;
    }
  }
  GameState::State().simulationGravity = {0, 10};
  ScrollManager::State().zoom = -10.0f;
  ScrollManager::UpdateCannedValues();
  if (GameState::Program().gameState == GameState::GAME_STATE_MENU) Sound::PlaySpre(0);
  Water::Update();
  MapMgr::UpdateDelta(FrameClock::State().frameTime);
  PlayerMgr::Update();
  // Every active player's menus (a second player's start press on the
  // title goes through them); the main player's are drawn.
  for (Player* p : PlayerMgr::State().player)
    if (p && p->active) p->menuMgr.Update(FrameClock::State().frameTime);
}

void Game1::UpdateGame() {
  const int64_t start = WallTicks();
  if (BossToast::IsActive()) BossToast::Update();
  if (!BossToast::HoldsWorld()) {
    GameStateManager::Update();
    GameServicesMgr::Update();
    CharMgr::Update(FrameClock::State().frameTime, FrameClock::State().realTime);
    MapMgr::Update();
    VeskStatueMgr::Update();
  }
  ParticleManager::UpdateParticles();
  Water::Update();
  MapBlood::Update();
  PlayerMgr::Update();
  CharMgr::ReleaseUnshownHolds();
  if (DebugMgr::State().perfMode) PerfMgr::Update(float(State().updateTicks) / 1e7f, float(State().drawTicks) / 1e7f);
  State().updateTicks = WallTicks() - start;
}

void Game1::Draw(const GameTime&) {
  if (GameState::Program().gameState == GameState::GAME_STATE_LOADING && !Loader::DrawDue()) {
    SuppressDraw();  // the window keeps the boot screen last drawn
    return;
  }
  const int64_t start = WallTicks();
  GraphicsDevice* device = GetGraphicsDevice();
  const Viewport& vp = device->GetViewport();
  State().MatrixTransform = Matrix::CreateTranslation(-0.5f, -0.5f, 0) *
                            Matrix::CreateOrthographicOffCenter(0, float(vp.Width), float(vp.Height), 0, 0, 1);
  DebugMgr::Draw();

  switch (GameState::Program().gameState) {
    case GameState::GAME_STATE_LOADING:
      device->Clear(Color::Black());
      Loader::Draw();
      break;
    case GameState::GAME_STATE_CREDITS:
      Credits::Draw(device);
      break;
    case GameState::GAME_STATE_MENU_INTRO:
      GameRender::DrawMenu(GameStateManager::GetMainPlayer(), true);
      break;
    case GameState::GAME_STATE_MENU:
      GameRender::DrawMenu(GameStateManager::GetMainPlayer(), false);
      break;
    case GameState::GAME_STATE_PLAYING:
      GameRender::DrawGame(GameStateManager::GetMainPlayer(), nullptr, GameState::Program().coopPlayerIdx >= 0);
      break;
    default:
      break;
  }

  HUD::DrawModalDialog();
  if (Loader::IsLoaded()) {
    MouseMgr::Draw();
    const Vector2 iconLoc(float(State().screenWidth - 100), 100.0f);
    if (GameState::Program().savingFrame > 0) HUD::DrawSaving(GameState::Program().savingFrame, iconLoc, 1.0f);
    if (StorageJobMgr::State().busy) HUD::DrawStorage(GameState::Program().storageFrame, iconLoc);
  }
  MouseMgr::FrameDrawn();
  State().drawTicks = WallTicks() - start;
}

// The render passes are in render/GameRender.cpp.
