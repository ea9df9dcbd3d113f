// The game's sound on the real audio backend (FAudio on SDL's heap, SDL's
// dummy audio driver) with the headless window and graphics: two games
// one after the other in one process, each on a backend of its own, as the
// render suites run them; and sound objects that outlive their backend.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "map/SmashMgr.h"
#include "menu/ClassCatalog.h"
#include "platform/audio/Audio.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/FAudioBackend.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/StorageJobMgr.h"
#include "shell/Game1.h"
#include "shell/GameStateManager.h"
#include "shell/Loader.h"
#include "shell/NewGameManager.h"
#include "shell/Program.h"
#include "tests/support/DemoWorldFolder.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace fs = std::filesystem;

namespace {

// A headless backend whose sound is FAudio's.
std::unique_ptr<Backend> WithFAudio() {
  std::unique_ptr<Backend> backend = CreateHeadlessBackend({});
  backend->audio = std::make_unique<FAudioBackend>();
  return backend;
}

std::string NoDevice(Backend& backend) { return static_cast<FAudioBackend&>(*backend.audio).Describe(); }

// Ticks `game` until `done` holds, for at most five minutes of wall time
// (a load under the sanitizers on a busy machine).
bool TickUntil(Game1& game, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) game.Tick();
  return done();
}

// Sound updates (the music's among them) until `done` holds, for at most
// a minute of wall time.
bool UpdateUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done() && std::chrono::steady_clock::now() < deadline) Sound::Update(1.0f / 60);
  return done();
}

// The positional slot that took a sound at `loc`, or null.
const Sound::Cue3D* SlotAt(Vector2 loc) {
  for (const Sound::Cue3D& slot : Sound::State().cueBank)
    if (slot.instance && slot.loc.X == loc.X && slot.loc.Y == loc.Y) return &slot;
  return nullptr;
}

// The wave the first alternative of an "sfx" cue plays, or null.
SoundEffect* WaveOf(const char* cue) {
  MgrSoundBank& bank = *Sound::Program().sound;
  BankCue* c = bank.ResolveCue(bank.GetCueIdx(cue));
  BankSound* s = c ? bank.GetCueSound(*c, 0) : nullptr;
  return s ? bank.GetEntryWave(*s, 0) : nullptr;
}

bool SomeCategorySlotPlaying() {
  for (const auto& category : Sound::State().categorySoundInstances)
    for (const Sound::CategoryInstance& slot : category)
      if (slot.instance && slot.instance->State() == SoundState::Playing) return true;
  return false;
}

bool MusicPlaying() {
  if (Music::State().currentTrack < 0) return false;
  const Music::Track& t = Music::State().library[static_cast<size_t>(Music::State().currentTrack)];
  return t.cue && t.cue->IsPlaying();
}

// What a game leaves in the program-wide sound player once it is gone.
std::string SoundLeftovers() {
  std::string left;
  if (Sound::Program().sndMgr || Sound::Program().sound || Sound::Program().voxSound) left += " the sound bank;";
  if (Sound::Program().engine) left += " the audio engine;";
  if (Music::State().waveBank || Music::State().soundBank) left += " the music banks;";
  for (const Sound::Cue3D& slot : Sound::State().cueBank)
    if (slot.instance) return left + " a positional slot's instance";
  return left;
}

class TwoGames : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    world_ = std::make_unique<demoworld::Copy>("vi_two_games");
    if (HasFatalFailure()) return;
    fs::current_path(world_->Dir());
    StorageJobMgr::State().synchronous = true;
  }
  void TearDown() override {
    fs::current_path(old_);
    world_.reset();
  }

  // A new game of the knight for player 0, as the title's menus start one.
  static Player& NewKnight() {
    Player& p = *PlayerMgr::State().player[0];
    GameState::Program().mainPlayerIdx = 0;
    GameState::Program().coopPlayerIdx = -1;
    p.Activate(0);
    p.menuMgr.createCharacter.Init(&p);
    p.menuMgr.createCharacter.startingClass = ClassCatalog::CLASS_KNIGHT;
    NewGameManager::NewGame(&p);
    return p;
  }
  // Where the hero stands.
  static Vector2 Hero() {
    const Character* c = CharMgr::GetPlayerCharacter(PlayerMgr::State().player[0]);
    EXPECT_NE(c, nullptr) << "no hero";
    return c ? c->loc : Vector2{};
  }

  // Plays a sound of every kind the game makes, each checked where it
  // lands: a plain cue, an outdoor ambience cross-faded by category,
  // positional sounds and voices, an ambient loop of each form, and a
  // music track.
  static void PlayEveryKind(Vector2 at) {
    ASSERT_NE(Sound::Program().sound, nullptr) << "the demo's bank has no \"sfx\"";
    ASSERT_NE(Sound::Program().voxSound, nullptr) << "the demo's bank has no \"vox\"";
    Sound::PlaySnd("select");
    Sound::PlaySnd("waves");
    EXPECT_TRUE(SomeCategorySlotPlaying()) << "the outdoor ambience took no category slot";
    Sound::PlayVox("herojab");
    struct Positional {
      const char* what;
      std::function<void(Vector2)> play;
    } positional[] = {
        {"a blow", [](Vector2 loc) { Sound::Play3DSound("hit", loc, Sound::RANGE_FAR); }},
        {"a voice", [](Vector2 loc) { Sound::Play3DVox("soldiergrowl", loc, Sound::RANGE_FAR); }},
        {"an ambient loop", [](Vector2 loc) { Sound::PlaySpre(Sound::SPRE_TORCH, loc, Sound::RANGE_FAR); }},
    };
    for (const Positional& p : positional) {
      at.X += 10;
      p.play(at);
      EXPECT_NE(SlotAt(at), nullptr) << p.what << " took no positional slot";
    }
    Sound::PlaySpre(Sound::SPRE_CHIMES);
    // A mood piece is due once the first minute of play has passed.
    Music::State().ambientFrame = Music::AMBIENT_START + 1;
    EXPECT_TRUE(UpdateUntil(MusicPlaying)) << "no music track started";
  }

  // Places a crate at `at` and strikes it: it breaks with its sound.
  static void StrikeACrate(Vector2 at) {
    int crate = -1;
    for (size_t i = 0; i < SmashMgr::Content().catalog.smash.size(); ++i)
      if (SmashMgr::Content().catalog.smash[i].name == "crate") crate = static_cast<int>(i);
    ASSERT_GE(crate, 0) << "the demo has no crate";
    const int slot = SmashMgr::AddSmashable(at, crate);
    ASSERT_GE(slot, 0);
    SmashMgr::DoHit(at - Vector2(0, 40), Vector2(500, 0));
    EXPECT_FALSE(SmashMgr::State().smashable[static_cast<size_t>(slot)].exists) << "the crate did not break";
    const Sound::Cue3D* sound = SlotAt(at);
    ASSERT_NE(sound, nullptr) << "the crate broke without a sound";
    EXPECT_EQ(sound->instance->Sound(), WaveOf("wood"));
  }

  OwnProgram program_;
  fs::path old_;
  std::unique_ptr<demoworld::Copy> world_;
};

// Each game: loaded, a new game with sounds of every kind, back to the
// title, a new game again and a crate struck. The first game is dropped
// unstopped, as a render suite drops its game, and the next game's sound
// must neither find its sounds nor play them; the second stops as the
// program does at exit.
TEST_F(TwoGames, EachPlaysEverySoundAndBreaksACrateOnItsOwnBackend) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "the first game" : "the second game");
    std::unique_ptr<Backend> backend = WithFAudio();
    ASSERT_TRUE(backend->audio->IsAvailable()) << NoDevice(*backend);
    HeadlessDeviceScope scope(std::move(backend), HeadlessDeviceOptions{.device = false});
    GameState::Program().gameState = GameState::GAME_STATE_LOADING;
    auto game = std::make_unique<Game1>();
    game->Start();
    ASSERT_TRUE(TickUntil(*game, [] { return Loader::IsLoaded(); })) << "the demo world never loaded";

    NewKnight();
    ASSERT_EQ(GameState::Program().gameState, GameState::GAME_STATE_PLAYING);
    const Vector2 hero = Hero();
    ASSERT_NO_FATAL_FAILURE(PlayEveryKind(hero));
    for (int i = 0; i < 10; ++i) game->Tick();

    // Back to the title, and a new game again: the slots are emptied and
    // filled anew under sounds still playing.
    GameState::State().quitGameFrame = 0.01f;
    FrameClock::State().frameTime = FrameClock::State().realTime = 1.0f / 60;
    GameStateManager::Update();
    ASSERT_EQ(GameState::Program().gameState, GameState::GAME_STATE_MENU_INTRO);
    NewKnight();
    // The camera settles on the hero, so that the crate is in view.
    for (int i = 0; i < 10; ++i) game->Tick();
    ASSERT_NO_FATAL_FAILURE(StrikeACrate(Hero()));
    for (int i = 0; i < 10; ++i) game->Tick();

    if (round == 0) {
      game.reset();
      EXPECT_EQ(SoundLeftovers(), "") << "the dropped game left its sounds behind";
      // What a render suite after it does: play with nothing loaded.
      Sound::Play3DSound("wood", hero, Sound::RANGE_FAR);
      Sound::PlaySnd("select");
    } else {
      game->Stop();
      game.reset();
    }
  }
}

// Sound objects kept past their backend (a game's sounds after the render
// suite that played them ended) name nothing on the next backend: they stop,
// pause or release none of its voices, whichever backend it is.
struct BackendCase {
  const char* name;
  std::function<std::unique_ptr<Backend>()> make;
  friend void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }
};

class OutlivedBackend : public ::testing::TestWithParam<BackendCase> {};

TEST_P(OutlivedBackend, SoundsOfAnEarlierBackendLeaveTheNextOnesVoicesAlone) {
  // Long enough to be playing still when checked (two seconds of silence).
  SoundEffect earlier(1, 22050, 16, std::vector<uint8_t>(88200), "earlier");
  SoundEffect later(1, 22050, 16, std::vector<uint8_t>(88200), "later");
  std::unique_ptr<SoundEffectInstance> kept = earlier.CreateInstance();
  std::unique_ptr<SoundEffectInstance> dropped = earlier.CreateInstance();
  {
    std::unique_ptr<Backend> backend = GetParam().make();
    ASSERT_TRUE(backend->audio->IsAvailable());
    PlatformDeviceScope first(std::move(backend), HeadlessDeviceOptions{.device = false});
    kept->Play();
    dropped->Play();
    ASSERT_EQ(kept->State(), SoundState::Playing);
  }
  std::unique_ptr<Backend> backend = GetParam().make();
  ASSERT_TRUE(backend->audio->IsAvailable());
  PlatformDeviceScope second(std::move(backend), HeadlessDeviceOptions{.device = false});
  std::unique_ptr<SoundEffectInstance> a = later.CreateInstance();
  std::unique_ptr<SoundEffectInstance> b = later.CreateInstance();
  a->Play();
  b->Play();
  ASSERT_EQ(a->State(), SoundState::Playing);
  ASSERT_EQ(b->State(), SoundState::Playing);

  EXPECT_EQ(kept->State(), SoundState::Stopped) << "a voice of the earlier backend reads as one of this one";
  kept->Pause();
  kept->Stop();
  dropped.reset();
  EXPECT_EQ(a->State(), SoundState::Playing) << "the earlier backend's sound reached this one's voice";
  EXPECT_EQ(b->State(), SoundState::Playing) << "the earlier backend's sound reached this one's voice";
}

INSTANTIATE_TEST_SUITE_P(Backends, OutlivedBackend,
                         ::testing::Values(BackendCase{"headless", [] { return CreateHeadlessBackend({}); }},
                                           BackendCase{"faudio", WithFAudio}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
