/*
 * Checks WAV decoding, sound effect playback and cue playback. The decoder tests pass byte vectors
 * put together by WavBuilder straight to DecodeWav and compare the result or the error text. The
 * playback tests run on the headless fixture: they start a voice or cue, let time pass with Sleep
 * on the platform clock, then read the state back. Sounds come from bytes in memory, while the
 * engine and its banks open files written to a temporary folder first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/Wav.h"
#include "tests/platform/HeadlessFixture.h"
#include "tests/platform/WavBuilder.h"
#include "tests/support/AllocCounter.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

TEST(WavDecode, AcceptsPcmLayouts) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int channels, rate, bits;
    size_t pcmBytes;
  };
  // The values start at 1 so that the check of pcm[0] shows the payload was found at the right
  // offset. Six bytes are one and a half stereo 16-bit frames of 4 bytes, so that case keeps 4; in
  // the other layouts six bytes divide evenly and all stay.
  const std::vector<uint8_t> six = {1, 2, 3, 4, 5, 6};
  const Case cases[] = {
      {"mono 8-bit", WavBuilder().Format(1, 1, 22050, 8).Data(six).Bytes(), 1, 22050, 8, 6},
      {"stereo 16-bit, partial frame dropped", WavBuilder().Format(1, 2, 44100, 16).Data(six).Bytes(), 2, 44100,
       16, 4},
      {"unknown odd-sized chunk first, then padding",
       WavBuilder().Chunk("LIST", {9, 9, 9}).Format(1, 1, 8000, 16).Data(six).Bytes(), 1, 8000, 16, 6},
      {"data before format", WavBuilder().Data(six).Format(1, 2, 11025, 8).Bytes(), 2, 11025, 8, 6},
      {"RIFF size larger than the file", WavBuilder().Format(1, 1, 8000, 8).Data(six).Bytes(100000), 1, 8000, 8,
       6},
      {"empty data", WavBuilder().Format(1, 1, 8000, 8).Data({}).Bytes(), 1, 8000, 8, 0},
  };
  for (const Case& c : cases) {
    WavData wav = DecodeWav(c.bytes.data(), c.bytes.size(), c.name);
    EXPECT_EQ(wav.channels, c.channels) << c.name;
    EXPECT_EQ(wav.sampleRate, c.rate) << c.name;
    EXPECT_EQ(wav.bitsPerSample, c.bits) << c.name;
    EXPECT_EQ(wav.pcm.size(), c.pcmBytes) << c.name;
    if (!wav.pcm.empty()) {
      EXPECT_EQ(wav.pcm[0], 1) << c.name;
    }
  }
}

TEST(WavDecode, RejectsBrokenFilesNamingThem) {
  const std::vector<uint8_t> pcm(8, 0);
  // The chunk header still declares 8 bytes after the loop below leaves only 5 of them.
  std::vector<uint8_t> truncated = WavBuilder().Format(1, 1, 8000, 16).Data(pcm).Bytes();
  for (int i = 0; i < 3; ++i) truncated.pop_back();  // cut into the data chunk
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each entry breaks one rule and leaves the rest valid, so a failure points at one check. Block
  // align 2 contradicts 2 channels x 16 bits, which needs 4. The short format chunk has 8 bytes
  // where PCM needs 16. A size of 0xFFFFFFF0 would wrap if added to an offset in 32 bits, and a
  // RIFF size of 2 cannot even cover the 4-byte WAVE tag.
  const Case cases[] = {
      {"empty", {}},
      {"RIFF only", {'R', 'I', 'F', 'F'}},
      {"not WAVE", [] { auto b = WavBuilder::Simple(8000, 4); b[8] = 'A'; return b; }()},
      {"float samples", WavBuilder().Format(3, 1, 8000, 32).Data(pcm).Bytes()},
      {"24-bit", WavBuilder().Format(1, 1, 8000, 24).Data(pcm).Bytes()},
      {"three channels", WavBuilder().Format(1, 3, 8000, 16).Data(pcm).Bytes()},
      {"zero sample rate", WavBuilder().Format(1, 1, 0, 16).Data(pcm).Bytes()},
      {"block align disagrees", WavBuilder().Format(1, 2, 8000, 16, 2).Data(pcm).Bytes()},
      {"no data chunk", WavBuilder().Format(1, 1, 8000, 16).Bytes()},
      {"no format chunk", WavBuilder().Data(pcm).Bytes()},
      {"short format chunk", WavBuilder().Chunk("fmt ", {1, 0, 1, 0, 0x40, 0x1F, 0, 0}).Data(pcm).Bytes()},
      {"data runs past the end", truncated},
      {"chunk size near 4 GB", WavBuilder().Format(1, 1, 8000, 16).Chunk("data", pcm, 0xFFFFFFF0).Bytes()},
      {"tiny RIFF size", WavBuilder().Format(1, 1, 8000, 16).Data(pcm).Bytes(2)},
  };
  for (const Case& c : cases) {
    // A plain EXPECT_THROW could not look at the message, which must contain the name passed in.
    // ADD_FAILURE does not end the test, so the remaining cases still run.
    try {
      DecodeWav(c.bytes.data(), c.bytes.size(), "sfx/broken.wav");
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("sfx/broken.wav"), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // SoundEffect::FromWav throws the same way.
  EXPECT_THROW(SoundEffect::FromWav({}, "x"), std::runtime_error);
}

TEST(SoundEffectTest, Duration) {
  // 44100 frames x 2 channels x 2 bytes make exactly one second.
  auto sound = SoundEffect::FromWav(WavBuilder().Format(1, 2, 44100, 16).Data(std::vector<uint8_t>(44100 * 4)).Bytes(),
                                    "s");
  EXPECT_DOUBLE_EQ(sound->DurationSeconds(), 1.0);
  EXPECT_EQ(sound->Channels(), 2);
  EXPECT_EQ(sound->Pcm().size(), 44100u * 4);
}

class AudioTest : public HeadlessTest {
 protected:
  // Converts to whole clock ticks, so 0.4 s becomes 4,000,000; the cast drops any fraction of a
  // tick.
  void Sleep(double seconds) { PlatformLayer::Clock().SleepTicks(int64_t(seconds * kTicksPerSecond)); }
  // 4000 samples at 8000 Hz: the sleeps in the tests are chosen around this 0.5 s.
  std::unique_ptr<SoundEffect> HalfSecond() { return SoundEffect::FromWav(WavBuilder::Simple(8000, 4000), "half"); }
};

TEST_F(AudioTest, VoicesPlayForTheirLengthOnTheClock) {
  auto sound = HalfSecond();
  auto inst = sound->CreateInstance();
  EXPECT_EQ(inst->State(), SoundState::Stopped);
  inst->Play();
  EXPECT_EQ(inst->State(), SoundState::Playing);
  // No update call stands between a sleep and a check, so the state has to follow from the clock:
  // 0.4 s is inside the sound, 0.6 s past its end.
  Sleep(0.4);
  EXPECT_EQ(inst->State(), SoundState::Playing);
  Sleep(0.2);
  EXPECT_EQ(inst->State(), SoundState::Stopped);

  // Paused time does not count.
  inst->Play();
  // Played time adds up to 0.3 + 0.1 = 0.4 s at the check after Resume, then to 0.55 s, past the
  // end. The 5 s pause would have ended the sound if it counted.
  Sleep(0.3);
  inst->Pause();
  Sleep(5);
  EXPECT_EQ(inst->State(), SoundState::Paused);
  inst->Resume();
  Sleep(0.1);
  EXPECT_EQ(inst->State(), SoundState::Playing);
  Sleep(0.15);
  EXPECT_EQ(inst->State(), SoundState::Stopped);

  // Looped: plays until stopped.
  inst->SetIsLooped(true);
  inst->Play();
  // Twenty times the sound's length.
  Sleep(10);
  EXPECT_EQ(inst->State(), SoundState::Playing);
  inst->Stop();
  EXPECT_EQ(inst->State(), SoundState::Stopped);

  // Volume and pan outside their range are clamped to the nearest limit, not refused; the pitch is
  // in range and comes back as set.
  inst->SetVolume(2.0f);
  inst->SetPan(-3.0f);
  inst->SetPitch(0.5f);
  EXPECT_FLOAT_EQ(inst->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(inst->Pan(), -1.0f);
  EXPECT_FLOAT_EQ(inst->Pitch(), 0.5f);

  EXPECT_TRUE(sound->Play(0.5f));
  EXPECT_TRUE(sound->Play());
}

// The first time many sounds play at once (a fight's first big hit, long
// after loading) takes no allocation: the backend made its voice records
// when it started, and a sound has room for a few plays over itself.
TEST_F(AudioTest, TheFirstCrowdOfVoicesAllocatesNothing) {
  auto sound = HalfSecond();
  std::vector<std::unique_ptr<SoundEffectInstance>> slots;
  for (int i = 0; i < 64; ++i) slots.push_back(sound->CreateInstance());
  // Counting starts only here, after the instances and the vector holding them have been
  // allocated.
  AllocScope scope;
  // Each round has 64 instances and 8 direct plays sounding together. The 0.6 s sleep outlasts
  // them all, so the next round starts with every voice finished and can show that reuse allocates
  // nothing either.
  for (int round = 0; round < 3; ++round) {
    for (auto& slot : slots) slot->Play();
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(sound->Play(0.5f));
    EXPECT_EQ(slots.back()->State(), SoundState::Playing);
    Sleep(0.6);
    EXPECT_EQ(slots.back()->State(), SoundState::Stopped);
  }
  EXPECT_EQ(scope.Count(), 0);
}

TEST_F(AudioTest, WithoutADeviceEverythingIsSilentAndStopped) {
  HeadlessOptions mute;
  mute.audioAvailable = false;
  // Covers a platform that reports no audio and then no platform at all. The sounds, engine and
  // banks are locals of the loop body, so they are gone before the second pass replaces the
  // platform.
  for (bool installed : {true, false}) {
    if (installed) InstallHeadless(mute);
    else PlatformLayer::Install(nullptr);
    auto sound = HalfSecond();
    EXPECT_FALSE(sound->Play());
    auto inst = sound->CreateInstance();
    inst->Play();
    EXPECT_EQ(inst->State(), SoundState::Stopped);
    inst->Pause();
    inst->Resume();
    EXPECT_EQ(inst->State(), SoundState::Stopped);

    TempDir dir;
    const std::string settings = dir.Str() + "/music.xgs";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine opens it. As the file exists, a missing file cannot be why the engine is unavailable.
    std::ofstream(settings) << "settings";
    AudioEngine engine(settings);
    EXPECT_FALSE(engine.IsAvailable());
    SoundBank bank(engine, settings);
    WaveBank waves(engine, settings);
    EXPECT_FALSE(bank.IsLoaded());
    EXPECT_FALSE(waves.IsLoaded());
    // A bank that is not loaded still hands out a cue object, so callers can use it without a null
    // check.
    auto cue = bank.GetCue("theme");
    ASSERT_NE(cue, nullptr);
    cue->Play();
    EXPECT_FALSE(cue->IsPlaying());
    EXPECT_TRUE(cue->IsStopped());
    // Nothing is checked after these calls; they only have to return without a device.
    bank.PlayCue("theme");
    engine.GetCategory("Music").SetVolume(0.5f);
    engine.Update();
  }
}

TEST_F(AudioTest, CuesPlayUntilStopped) {
  TempDir dir;
  const std::string settings = dir.Str() + "/music.xgs", sounds = dir.Str() + "/music.xsb",
                    waves = dir.Str() + "/music.xwb";
  // The contents are plain words, so in this test a bank loads or not by whether its file exists.
  std::ofstream(settings) << "settings";
  std::ofstream(sounds) << "sounds";
  std::ofstream(waves) << "waves";

  AudioEngine engine(settings);
  ASSERT_TRUE(engine.IsAvailable());
  WaveBank waveBank(engine, waves, 0, 64);
  EXPECT_TRUE(waveBank.IsLoaded());
  WaveBank missing(engine, dir.Str() + "/none.xwb");
  EXPECT_FALSE(missing.IsLoaded());
  SoundBank bank(engine, sounds);
  ASSERT_TRUE(bank.IsLoaded());
  SoundBank noBank(engine, dir.Str() + "/none.xsb");
  EXPECT_FALSE(noBank.IsLoaded());
  EXPECT_TRUE(noBank.GetCue("theme")->IsStopped());

  auto cue = bank.GetCue("theme");
  EXPECT_TRUE(cue->IsPrepared());
  EXPECT_FALSE(cue->IsPlaying());
  cue->Play();
  // Unlike a voice, a cue has no length here that ends it: ten minutes later it still plays.
  Sleep(600);
  EXPECT_TRUE(cue->IsPlaying());
  cue->Pause();
  EXPECT_TRUE(cue->IsPaused());
  cue->Resume();
  EXPECT_FALSE(cue->IsPaused());
  EXPECT_TRUE(cue->IsPlaying());
  cue->Stop(AudioStopOptions::AsAuthored);
  EXPECT_TRUE(cue->IsStopped());
  EXPECT_FALSE(cue->IsPlaying());

  // A fresh cue is needed because the first is already stopped and could not show that stopping
  // the category reaches a playing one.
  auto other = bank.GetCue("ambience");
  other->Play();
  engine.GetCategory("Music").Stop(AudioStopOptions::Immediate);
  EXPECT_TRUE(other->IsStopped());
}

}  // namespace
