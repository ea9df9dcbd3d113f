#pragma once
// A small world for the sound and music tests, in a temporary working
// folder: a bank file written by the format writer, short WAV files under
// Content/sfx/, dummy music banks, a headless backend whose audio is a
// RecordingAudio, the players, the character pool and a one-area map.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "menu/BossToast.h"
#include "platform/content/ContentManager.h"
#include "platform/headless/Headless.h"
#include "player/IvrenholdMgr.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/audio/RecordingAudio.h"
#include "tests/platform/WavBuilder.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "tests/support/temp_work_dir.h"
#include "tools/formats/SoundBankWriter.h"
#include "world/World.h"

// Builds bank models for the writer.
inline BankSound MakeSound(const std::string& name, std::vector<std::string> waves, float volume = 1.0f,
                           float pitch = 0.0f, int category = BankSound::CAT_NONE,
                           const std::string& waveBank = "sfx") {
  BankSound s;
  s.name = name;
  s.wav = std::move(waves);
  s.wavBank.assign(s.wav.size(), waveBank);
  s.volume = volume;
  s.pitch = pitch;
  s.category = category;
  return s;
}

inline BankCue MakeCue(const std::string& name, std::vector<std::string> sounds) {
  BankCue c;
  c.name = name;
  c.bankSnd = std::move(sounds);
  return c;
}

// Log lines seen through the console sink.
inline std::vector<std::string>& LoggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

class AudioFixture : public ::testing::Test {
 protected:
  // Waves of the test bank (seconds of 8 kHz mono audio).
  struct WaveFile {
    const char* name;
    double seconds;
  };

  void SetUp() override {
    LoggedLines().clear();
    GameConsole::SetSink([](std::string_view line) { LoggedLines().emplace_back(line); });
    GameStateManager::Init();
    Rand::Seed(1234);
    FrameClock::State().frameTime = 1.0f / 60.0f;
    FrameClock::State().realTime = 1.0f / 60.0f;
    Loaded::State().monsterCatalog = nullptr;
    ScrollManager::State().tL = {-960, -540};
    ScrollManager::State().bR = {960, 540};

    auto backend = CreateHeadlessBackend();
    if (recordingAudio_) {
      audio_ = new RecordingAudio(backend->clock.get(), audioAvailable_);
      backend->audio.reset(audio_);
    }
    headless_.emplace(std::move(backend), HeadlessDeviceOptions{.device = false});

    PlayerMgr::Init();
    PlayerMgr::State().player[0]->active = true;
    map_.AllocGrid(200, 400);
    MapMgr::Content().map = &map_;
    content_ = std::make_unique<ContentManager>(nullptr, "Content");
  }

  void TearDown() override {
    WorldReset::Unload();
    content_.reset();
    headless_.reset();
    GameConsole::SetSink(nullptr);
  }

  // The default bank: "sfx" and "vox" with the sounds the tests use.
  static std::unique_ptr<SoundManager> DefaultBanks() {
    auto banks = std::make_unique<SoundManager>();
    SoundManager& m = *banks;
    m.soundBank.resize(2);
    MgrSoundBank& sfx = m.soundBank[0];
    sfx.title = "sfx";
    sfx.bankSound = {
        MakeSound("layered", {"hit_a", "hit_b"}),
        MakeSound("torch", {"torch"}),
        MakeSound("long", {"long"}),
        MakeSound("wind", {"wind"}, 0.8f, 0.0f, BankSound::CAT_OUTDOORS),
        MakeSound("drip", {"drip"}, 0.6f, 0.0f, BankSound::CAT_INDOORS),
        MakeSound("pitched", {"long"}, 0.5f, 0.25f),
    };
    sfx.bankCue = {
        MakeCue("layered", {"layered"}), MakeCue("torch", {"torch"}),     MakeCue("long", {"long"}),
        MakeCue("wind", {"wind"}),       MakeCue("drip", {"drip"}),       MakeCue("pitched", {"pitched"}),
        MakeCue("smallwaves", {"torch"}),
    };
    MgrSoundBank& vox = m.soundBank[1];
    vox.title = "vox";
    vox.bankSound = {MakeSound("growl", {"growl"})};
    vox.bankCue = {MakeCue("growl", {"growl"})};
    m.waveBank.resize(1);
    m.waveBank[0].title = "sfx";
    for (const char* w : {"hit_a", "hit_b", "torch", "long", "wind", "drip", "growl"})
      m.waveBank[0].bankWave.push_back({w, std::string("fx\\") + w + ".wav"});
    return banks;
  }

  // Writes the bank file, the waves and the music banks, then loads sound
  // and music as the loader does.
  void Load(const SoundManager& banks) {
    ASSERT_TRUE(SoundBankWriter::WriteFile(SoundManager::PATH, banks));
    for (const WaveFile& w : waves_) WriteWave(std::string("Content/sfx/fx/") + w.name + ".wav", w.seconds);
    for (const char* f : {"Content/sfx/sfxproj.xgs", "Content/sfx/music.xwb", "Content/sfx/music.xsb"})
      TempWorkDir::WriteText(f, "bank");
    Sound::Init(content_.get());
    Music::Init();
  }
  void Load() { Load(*DefaultBanks()); }

  // A negative length writes a file that is not a WAV.
  static void WriteWave(const std::string& path, double seconds) {
    if (seconds < 0) {
      TempWorkDir::WriteText(path, "RIFF....WAVEjunk");
      return;
    }
    const int frames = int(seconds * 8000);
    std::vector<uint8_t> bytes = WavBuilder::Simple(8000, frames);
    TempWorkDir::WriteText(path, std::string(bytes.begin(), bytes.end()));
  }

  // One frame of the loop's sound step, then the clock moves on a frame.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Sound::Update(FrameClock::State().frameTime);
      headless_->GetBackend().clock->SleepTicks(int64_t(double(FrameClock::State().frameTime) * 1e7));
    }
  }

  // The main player's character, standing at `loc`.
  Character& MainChar(Vector2 loc) {
    Character& c = CharMgr::State().character[0];
    c.exists = true;
    c.playerIdx = 0;
    PlayerMgr::State().player[0]->charIdx = 0;
    c.hp = 100;
    c.loc = loc;
    return c;
  }
  // Every cell of the map in area `layer`.
  void FillLayer(int layer) {
    for (Col& cell : map_.col) cell.layer = layer;
  }
  CamMgr& MainCam() { return PlayerMgr::State().player[0]->camMgr; }

  OwnProgram program_;
  // The test's own world: fresh for each test and dropped after it.
  OwnWorld ownWorld_;
  TempWorkDir dir_;
  bool audioAvailable_ = true;
  // False: the headless backend's own audio plays (audio_ stays null).
  bool recordingAudio_ = true;
  std::optional<HeadlessDeviceScope> headless_;
  RecordingAudio* audio_ = nullptr;
  std::unique_ptr<ContentManager> content_;
  Map map_;
  // The world's shrines.
  IvrenholdMgr& shrines_ = MapMgr::Shrines();
  std::vector<WaveFile> waves_ = {{"hit_a", 0.5}, {"hit_b", 0.5}, {"torch", 0.5}, {"long", 20.0},
                                  {"wind", 20.0}, {"drip", 20.0}, {"growl", 1.0}};
};
