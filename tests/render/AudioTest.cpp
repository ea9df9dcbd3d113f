// FAudio behind the audio seam: sound effect voices, the XACT objects
// through FACT on banks written by the tests, the checks that keep damaged
// banks away from FACT, and the no-device path. The suite runs with
// SDL_AUDIODRIVER=dummy (the test sets other drivers where it needs them).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <SDL.h>

#include "platform/Backend.h"
#include "platform/audio/Audio.h"
#include "platform/sdl/FAudioBackend.h"
#include "platform/sdl/SdlMemory.h"
#include "platform/sdl/XactCheck.h"
#include "tests/render/RenderSupport.h"
#include "tests/support/AllocCounter.h"
#include "tools/formats/XactBanks.h"

namespace {

using namespace std::chrono_literals;

// Sets an environment variable for the scope of a test.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> pcm;
  for (int16_t s : samples) {
    pcm.push_back(uint8_t(s & 0xFF));
    pcm.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return pcm;
}

template <class F>
bool WaitFor(F done, std::chrono::milliseconds limit, const std::function<void()>& each = {}) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (each) each();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// The music files of a small XACT project in a folder of their own.
struct Banks {
  std::string dir, settings, waves, streamed, sounds;
  explicit Banks(const std::string& name) {
    dir = RenderOutputDir() + "/" + name;
    std::filesystem::create_directories(dir);
    settings = dir + "/music.xgs";
    waves = dir + "/music.xwb";
    streamed = dir + "/stream.xwb";
    sounds = dir + "/music.xsb";
    WriteFile(settings, xact::Settings({"Global", "Music"}));
    // 0.1 s and 2 s tones.
    WriteFile(waves, xact::WaveBank("music", {xact::Tone(22050, 2205), xact::Tone(22050, 44100)}, false));
    WriteFile(streamed, xact::WaveBank("stream", {xact::Tone(22050, 4410)}, true));
    WriteFile(sounds, xact::SoundBank("music", {"music", "stream", "absent"},
                                          {{"short", 0, 0, 1},
                                           {"long", 0, 1, 1},
                                           {"streamed", 1, 0, 1},
                                           {"lost", 2, 0, 1},
                                           {"overrun", 0, 9, 1}}));
  }
};

// The audio seam with only the FAudio backend installed.
class AudioSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_.name = "sdl";
    backend_.audio = std::make_unique<FAudioBackend>();
    PlatformLayer::Install(&backend_);
  }
  void TearDown() override {
    PlatformLayer::Install(nullptr);
    backend_.audio.reset();
  }
  FAudioBackend& Audio() { return *static_cast<FAudioBackend*>(backend_.audio.get()); }
  Backend backend_;
};

}  // namespace

TEST(FAudioPan, MatrixFollowsThePan) {
  struct Case {
    int in, out;
    float pan;
    std::vector<float> matrix;  // [out * in + in]
  } cases[] = {
      {1, 2, 0.0f, {1, 1}},          {1, 2, -1.0f, {1, 0}},        {1, 2, 1.0f, {0, 1}},
      {1, 2, 0.5f, {0.5f, 1}},       {2, 2, 0.0f, {1, 0, 0, 1}},   {2, 2, -0.25f, {1, 0, 0, 0.75f}},
      {1, 1, 1.0f, {1}},             {2, 1, 0.0f, {0.5f, 0.5f}},   {1, 6, 1.0f, {0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    float m[16];
    FAudioBackend::PanMatrix(c.in, c.out, c.pan, m);
    for (size_t i = 0; i < c.matrix.size(); ++i)
      EXPECT_FLOAT_EQ(m[i], c.matrix[i]) << c.in << "->" << c.out << " pan " << c.pan << " at " << i;
  }
}

TEST_F(AudioSeam, SoundEffectVoicesPlayPauseStopAndEnd) {
  ASSERT_TRUE(Audio().IsAvailable()) << "the dummy audio driver should open";
  SoundEffect sound(1, 22050, 16, Pcm16(xact::Tone(22050, 2205).samples), "blip");  // 0.1 s
  auto inst = sound.CreateInstance();
  EXPECT_EQ(inst->State(), SoundState::Stopped);
  inst->SetVolume(0.5f);
  inst->SetPitch(1.0f);  // an octave up: 0.05 s
  inst->SetPan(-1.0f);
  inst->Play();
  EXPECT_EQ(inst->State(), SoundState::Playing);
  inst->Pause();
  EXPECT_EQ(inst->State(), SoundState::Paused);
  inst->Resume();
  EXPECT_EQ(inst->State(), SoundState::Playing);
  inst->Stop();
  EXPECT_EQ(inst->State(), SoundState::Stopped);
  inst->Play();
  EXPECT_TRUE(WaitFor([&] { return inst->State() == SoundState::Stopped; }, 2000ms)) << "played to its end";
  inst->SetIsLooped(true);
  inst->Play();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(inst->State(), SoundState::Playing) << "a looped voice keeps playing";
  inst->Stop();
  EXPECT_TRUE(sound.Play(1.0f, -1.0f, 0.5f));  // fire and forget
}

TEST_F(AudioSeam, XactCuesPlayFromInMemoryAndStreamingBanks) {
  Banks files("xact_play");
  AudioEngine engine(files.settings);
  ASSERT_TRUE(engine.IsAvailable());
  WaveBank waves(engine, files.waves);
  WaveBank streamed(engine, files.streamed, 0, 64);
  SoundBank sounds(engine, files.sounds);
  ASSERT_TRUE(waves.IsLoaded());
  ASSERT_TRUE(streamed.IsLoaded());
  ASSERT_TRUE(sounds.IsLoaded());

  auto cue = sounds.GetCue("short");
  EXPECT_TRUE(cue->IsPrepared());
  cue->Play();
  EXPECT_TRUE(cue->IsPlaying());
  EXPECT_TRUE(WaitFor([&] { return cue->IsStopped(); }, 3000ms, [&] { engine.Update(); }));

  auto stream = sounds.GetCue("streamed");
  stream->Play();
  EXPECT_TRUE(stream->IsPlaying());
  EXPECT_TRUE(WaitFor([&] { return stream->IsStopped(); }, 3000ms, [&] { engine.Update(); }));

  auto music = sounds.GetCue("long");
  music->Play();
  music->Pause();
  EXPECT_TRUE(music->IsPaused());
  music->Resume();
  EXPECT_TRUE(music->IsPlaying());
  engine.GetCategory("Music").SetVolume(0.25f);
  EXPECT_TRUE(Audio().EngineSetCategoryVolume(engine.Handle(), "Music", 0.25f));
  EXPECT_FALSE(Audio().EngineSetCategoryVolume(engine.Handle(), "Nope", 0.25f));
  engine.GetCategory("Music").Stop(AudioStopOptions::Immediate);
  EXPECT_TRUE(WaitFor([&] { return music->IsStopped(); }, 1000ms, [&] { engine.Update(); }));
  music->Play();  // a stopped cue is done; playing it again does nothing harmful
  sounds.PlayCue("short");  // fire and forget
  engine.Update();
}

TEST_F(AudioSeam, CuesWhoseWavesAreMissingStaySilentWithOneLogLine) {
  Banks files("xact_missing");
  AudioEngine engine(files.settings);
  WaveBank waves(engine, files.waves);
  SoundBank sounds(engine, files.sounds);
  ASSERT_TRUE(sounds.IsLoaded());
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    auto lost = sounds.GetCue("lost");        // its wave bank is not loaded
    auto overrun = sounds.GetCue("overrun");  // its wave is past the bank's end
    auto unknown = sounds.GetCue("no such cue");
    lost->Play();
    overrun->Play();
    unknown->Play();
    EXPECT_TRUE(lost->IsStopped());
    EXPECT_TRUE(overrun->IsStopped());
    EXPECT_TRUE(unknown->IsStopped());
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("cue lost"), 1u) << log;
  EXPECT_EQ(count("cue overrun"), 1u) << log;
}

// A wave bank going away first takes its cues with it (FACT frees them);
// the handles stay safe to use and read as stopped.
TEST_F(AudioSeam, WaveBankDestroyedUnderAPlayingCue) {
  Banks files("xact_order");
  std::vector<uint8_t> settings = xact::Settings({"Global", "Music"});
  const uint32_t engine = Audio().EngineCreate(settings);
  ASSERT_NE(engine, 0u);
  const uint32_t wb = Audio().WaveBankCreate(engine, files.waves, false);
  std::ifstream in(files.sounds, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint32_t sb = Audio().SoundBankCreate(engine, bytes);
  ASSERT_NE(wb, 0u);
  ASSERT_NE(sb, 0u);
  const uint32_t cue = Audio().CueCreate(sb, "long");
  ASSERT_NE(cue, 0u);
  Audio().CuePlay(cue);
  EXPECT_TRUE(Audio().CueState(cue) & uint32_t(CueStateFlags::Playing));
  Audio().WaveBankDestroy(wb);
  EXPECT_EQ(Audio().CueState(cue), uint32_t(CueStateFlags::Stopped));
  Audio().CuePlay(cue);
  Audio().CueStop(cue, true);
  // Destroying the engine first releases the bank and the cue it still has.
  const uint32_t cue2 = Audio().CueCreate(sb, "short");
  EXPECT_EQ(cue2, 0u) << "its wave bank is gone";
  Audio().EngineDestroy(engine);
  EXPECT_EQ(Audio().CueState(cue), uint32_t(CueStateFlags::Stopped));
  Audio().CueDestroy(cue);
  Audio().SoundBankDestroy(sb);  // already gone with the engine: ignored
}

// Sounds as play makes them, again and again: once each kind has run a
// while, neither our code (operator new) nor FAudio and FACT (through SDL's
// heap, on the main thread and the mixer's) allocate for a blow landing in
// a sound slot, footsteps of two formats taking turns in the same slots, a
// fire-and-forget voice, or a music track that ended and starts again.
TEST_F(AudioSeam, PlayingEachKindOfSoundAgainAllocatesNothingAfterWarmUp) {
  ASSERT_TRUE(Audio().IsAvailable());
  // SDL's heap goes through the pool: a block too large for its classes is
  // the C library's, and counted.
  const int64_t before = SdlMemory::HeapAllocations();
  SDL_free(SDL_malloc(size_t(8) << 20));
  ASSERT_EQ(SdlMemory::HeapAllocations(), before + 1);
  Banks files("xact_again");
  AudioEngine engine(files.settings);
  WaveBank streamed(engine, files.streamed, 0, 64);
  SoundBank sounds(engine, files.sounds);
  ASSERT_TRUE(sounds.IsLoaded());
  // 0.02 s each: a mono and a stereo wave.
  SoundEffect blow(1, 22050, 16, Pcm16(xact::Tone(22050, 441).samples), "blow");
  SoundEffect step(2, 44100, 16, Pcm16(xact::Tone(44100, 1764).samples), "step");
  std::vector<std::unique_ptr<SoundEffectInstance>> slots;
  for (int i = 0; i < 8; ++i) slots.push_back(blow.CreateInstance());
  std::unique_ptr<Cue> track = sounds.GetCue("streamed");

  struct Case {
    const char* kind;
    std::function<void(int)> play;
    std::function<bool()> ended;
  } cases[] = {
      {"hit",
       [&](int round) {
         for (auto& slot : slots) {
           slot->Reset(&blow);
           slot->SetVolume(0.8f);
           slot->SetPitch(0.1f * float(round % 3));
           slot->SetPan(-0.5f);
           slot->Play();
         }
       },
       [&] { return slots.back()->State() == SoundState::Stopped; }},
      {"footstep",
       [&](int round) {
         for (size_t i = 0; i < slots.size(); ++i) {
           slots[i]->Reset((i + size_t(round)) % 2 ? &step : &blow);
           slots[i]->Play();
         }
       },
       [&] {
         return std::all_of(slots.begin(), slots.end(), [](auto& s) { return s->State() == SoundState::Stopped; });
       }},
      // Fire and forget; the last slot plays the same wave after them, so
      // once it has ended so have they.
      {"voice",
       [&](int) {
         for (int i = 0; i < 4; ++i) EXPECT_TRUE(blow.Play(0.5f, 0.0f, 0.25f));
         slots.back()->Reset(&blow);
         slots.back()->Play();
       },
       [&] { return slots.back()->State() == SoundState::Stopped; }},
      {"music restart",
       [&](int) {
         track = sounds.GetCue("streamed", std::move(track));
         track->Play();
         EXPECT_TRUE(track->IsPlaying());
       },
       [&] { return track->IsStopped(); }},
  };
  for (const Case& c : cases) {
    auto round = [&](int i) {
      c.play(i);
      EXPECT_TRUE(WaitFor(c.ended, 3000ms, [&] { engine.Update(); })) << c.kind;
      std::this_thread::sleep_for(30ms);  // the mixer gives the buffers back
    };
    for (int i = 0; i < 12; ++i) round(i);
    const int64_t heap0 = SdlMemory::HeapAllocations();
    const AllocScope scope;
    for (int i = 0; i < 12; ++i) round(i);
    EXPECT_EQ(scope.Count(), 0) << c.kind;
    EXPECT_EQ(SdlMemory::HeapAllocations() - heap0, 0) << c.kind << ": FAudio took from the heap";
  }
}

TEST(XactCheck, AcceptsTheTestBanksAndReportsWhatTheyHold) {
  const auto settings = xact::Settings({"Global", "Music"});
  xact::SettingsInfo engine;
  std::string error;
  ASSERT_TRUE(xact::CheckSettings(settings.data(), settings.size(), &engine, &error)) << error;
  EXPECT_EQ(engine.categories, (std::vector<std::string>{"Global", "Music"}));

  const auto bank = xact::SoundBank("sb", {"a", "b"}, {{"one", 0, 3, 1}, {"two", 1, 0, 0xFFFF}});
  xact::SoundBankInfo sb;
  ASSERT_TRUE(xact::CheckSoundBank(bank.data(), bank.size(), engine, &sb, &error)) << error;
  EXPECT_EQ(sb.cues, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(sb.waveBanks, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(sb.cueWaves.size(), 2u);
  EXPECT_EQ(sb.cueWaves[0], (std::set<xact::WaveRef>{{0, 3}}));
  EXPECT_EQ(sb.cueWaves[1], (std::set<xact::WaveRef>{{1, 0}}));

  const auto waves = xact::WaveBank("w", {xact::Tone(8000, 16), xact::Tone(8000, 8)}, false);
  xact::WaveBankInfo wb;
  ASSERT_TRUE(xact::CheckWaveBank(waves.data(), waves.size(), false, &wb, &error)) << error;
  EXPECT_EQ(wb.name, "w");
  EXPECT_EQ(wb.entryCount, 2);
  EXPECT_FALSE(xact::CheckWaveBank(waves.data(), waves.size(), true, &wb, &error)) << "in-memory bank as streaming";
}

TEST(XactCheck, RefusesWhatFactCannotSafelyTake) {
  const auto settings = xact::Settings({"Global"});
  xact::SettingsInfo engine;
  std::string error;
  ASSERT_TRUE(xact::CheckSettings(settings.data(), settings.size(), &engine, &error));
  xact::SoundBankInfo sb;
  // A sound in category 5 of an engine with one category.
  auto bank = xact::SoundBank("sb", {"a"}, {{"one", 0, 0, 5}});
  EXPECT_FALSE(xact::CheckSoundBank(bank.data(), bank.size(), engine, &sb, &error));
  EXPECT_NE(error.find("category"), std::string::npos) << error;
  // A cue naming a wave bank the sound bank does not list.
  bank = xact::SoundBank("sb", {"a"}, {{"one", 3, 0, 0}});
  EXPECT_FALSE(xact::CheckSoundBank(bank.data(), bank.size(), engine, &sb, &error));
  // XMA and WMA waves cannot be decoded by this FAudio.
  xact::Wave xma = xact::Tone(8000, 16);
  xma.formatTag = 1;
  auto waves = xact::WaveBank("w", {xma}, false);
  xact::WaveBankInfo wb;
  EXPECT_FALSE(xact::CheckWaveBank(waves.data(), waves.size(), false, &wb, &error));
  EXPECT_NE(error.find("XMA"), std::string::npos) << error;
  // Not XACT at all.
  const uint8_t junk[64] = {'R', 'I', 'F', 'F'};
  EXPECT_FALSE(xact::CheckSettings(junk, sizeof junk, &engine, &error));
  EXPECT_FALSE(xact::CheckSoundBank(junk, sizeof junk, engine, &sb, &error));
  EXPECT_FALSE(xact::CheckWaveBank(junk, sizeof junk, false, &wb, &error));
  EXPECT_FALSE(xact::CheckSettings(nullptr, 0, &engine, &error));
}

// Every truncation of every file is refused, and every one-byte corruption
// is either refused or survives FACT's parser and a cue played from it.
TEST_F(AudioSeam, DamagedBanksNeverReachFactBroken) {
  ASSERT_TRUE(Audio().IsAvailable());
  const auto settings = xact::Settings({"Global", "Music"});
  const auto waves = xact::WaveBank("music", {xact::Tone(8000, 64)}, false);
  const auto sounds = xact::SoundBank("music", {"music"}, {{"short", 0, 0, 1}});
  xact::SettingsInfo engineInfo;
  std::string error;
  ASSERT_TRUE(xact::CheckSettings(settings.data(), settings.size(), &engineInfo, &error));
  for (size_t n = 0; n < settings.size(); ++n)
    EXPECT_FALSE(xact::CheckSettings(settings.data(), n, &engineInfo, &error)) << "settings cut at " << n;
  xact::SoundBankInfo sbInfo;
  for (size_t n = 0; n < sounds.size(); ++n)
    EXPECT_FALSE(xact::CheckSoundBank(sounds.data(), n, engineInfo, &sbInfo, &error)) << "sound bank cut at " << n;
  xact::WaveBankInfo wbInfo;
  for (size_t n = 0; n < waves.size(); ++n)
    EXPECT_FALSE(xact::CheckWaveBank(waves.data(), n, false, &wbInfo, &error)) << "wave bank cut at " << n;

  const std::string dir = RenderOutputDir() + "/xact_damaged";
  std::filesystem::create_directories(dir);
  const std::string wavePath = dir + "/w.xwb";
  ::testing::internal::CaptureStderr();  // the refusals are logged; not needed here
  const uint32_t engine = Audio().EngineCreate(settings);
  ASSERT_NE(engine, 0u);
  auto playOnce = [&](const std::vector<uint8_t>& sb, const std::vector<uint8_t>& wb) {
    WriteFile(wavePath, wb);
    const uint32_t w = Audio().WaveBankCreate(engine, wavePath, false);
    const uint32_t s = Audio().SoundBankCreate(engine, sb);
    const uint32_t cue = s ? Audio().CueCreate(s, "short") : 0;
    Audio().CuePlay(cue);
    Audio().EngineUpdate(engine);
    Audio().CueDestroy(cue);
    Audio().SoundBankDestroy(s);
    Audio().WaveBankDestroy(w);
  };
  for (size_t at = 0; at < sounds.size(); ++at) {
    std::vector<uint8_t> damaged = sounds;
    damaged[at] ^= 0xFF;
    playOnce(damaged, waves);
  }
  for (size_t at = 0; at < 52 + 96 + 24; ++at) {  // header, bank data, entry table
    std::vector<uint8_t> damaged = waves;
    damaged[at] ^= 0xFF;
    playOnce(sounds, damaged);
  }
  for (size_t at = 0; at < settings.size(); ++at) {
    std::vector<uint8_t> damaged = settings;
    damaged[at] ^= 0xFF;
    Audio().EngineDestroy(Audio().EngineCreate(damaged));
  }
  Audio().EngineDestroy(engine);
  ::testing::internal::GetCapturedStderr();
}

// With the disk driver the device writes what it mixes to a file: a played
// cue leaves samples in it.
TEST(AudioDisk, ACueProducesSamples) {
  Banks files("xact_disk");
  const std::string recording = files.dir + "/mix.raw";
  std::filesystem::remove(recording);
  EnvVar driver("SDL_AUDIODRIVER", "disk");
  EnvVar delay("SDL_DISKAUDIODELAY", "5");
  EnvVar file("SDL_DISKAUDIOFILE", recording);
  auto audio = std::make_unique<FAudioBackend>();
  ASSERT_TRUE(audio->IsAvailable());
  std::vector<uint8_t> settings = xact::Settings({"Global", "Music"});
  const uint32_t engine = audio->EngineCreate(settings);
  ASSERT_NE(engine, 0u);
  ASSERT_NE(audio->WaveBankCreate(engine, files.waves, false), 0u);
  std::ifstream in(files.sounds, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint32_t sb = audio->SoundBankCreate(engine, bytes);
  const uint32_t cue = audio->CueCreate(sb, "long");
  ASSERT_NE(cue, 0u);
  // Silence first: nothing plays yet.
  std::this_thread::sleep_for(100ms);
  const uintmax_t silentBytes = std::filesystem::file_size(recording);
  audio->CuePlay(cue);
  for (int i = 0; i < 30; ++i) {
    audio->EngineUpdate(engine);
    std::this_thread::sleep_for(10ms);
  }
  audio->CueDestroy(cue);
  audio->EngineDestroy(engine);
  audio.reset();
  std::ifstream recorded(recording, std::ios::binary);
  std::vector<uint8_t> raw((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
  ASSERT_GT(raw.size(), size_t(silentBytes) + 1000);
  // Float samples; the tone is a square wave of about 0.37 full scale.
  auto loudSamples = [&](size_t from, size_t to) {
    size_t loud = 0;
    for (size_t i = from; i + 4 <= to; i += 4) {
      float f;
      std::memcpy(&f, &raw[i], 4);
      if (std::fabs(f) > 0.1f) ++loud;
    }
    return loud;
  };
  EXPECT_EQ(loudSamples(0, size_t(silentBytes) / 4 * 4), 0u) << "before the cue";
  EXPECT_GT(loudSamples(size_t(silentBytes) / 4 * 4, raw.size()), 1000u) << raw.size() << " bytes recorded";
}

// No device: every call is silent and says stopped; nothing crashes.
TEST(AudioNoDevice, EverythingIsSilentAndTheGameGoesOn) {
  EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
  Banks files("xact_nodevice");
  Backend backend;
  backend.name = "sdl";
  backend.audio = std::make_unique<FAudioBackend>();
  EXPECT_FALSE(backend.audio->IsAvailable());
  PlatformLayer::Install(&backend);
  ::testing::internal::CaptureStderr();
  SoundEffect sound(1, 22050, 16, Pcm16({0, 1000, -1000, 0}), "blip");
  EXPECT_FALSE(sound.Play());
  auto inst = sound.CreateInstance();
  inst->Play();
  EXPECT_EQ(inst->State(), SoundState::Stopped);
  {
    AudioEngine engine(files.settings);
    EXPECT_FALSE(engine.IsAvailable());
    WaveBank waves(engine, files.waves);
    SoundBank sounds(engine, files.sounds);
    auto cue = sounds.GetCue("short");
    cue->Play();
    EXPECT_TRUE(cue->IsStopped());
    engine.Update();
    engine.GetCategory("Music").SetVolume(0.5f);
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(backend.audio->VoiceCreate(sound), 0u);
  EXPECT_EQ(backend.audio->EngineCreate(xact::Settings({"Global"})), 0u);
  PlatformLayer::Install(nullptr);
  inst.reset();
  backend.audio.reset();
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  // The shared code says so once per run (none at all when an earlier
  // test in this process said it already).
  EXPECT_LE(lines, 1u) << log;
}
