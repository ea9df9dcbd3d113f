// Sound playback: plain and layered cues, positional gating and pan, the
// slot tables, ambient loops, the indoor/outdoor cross-fade and running
// without a device or waves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/GameState.h"
#include "player/PlayerMgr.h"
#include "tests/audio/AudioFixture.h"
#include "tests/support/AllocCounter.h"
#include "world/World.h"

namespace {
bool Logged(const std::string& part) {
  const auto& lines = LoggedLines();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}
int LoggedCount(const std::string& part) {
  const auto& lines = LoggedLines();
  return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}
}  // namespace

class SoundTest : public AudioFixture {};

TEST_F(SoundTest, LayeredSoundPlaysEveryWaveAtTheEffectsVolume) {
  Load();
  struct Case {
    int sfx;
    float expected;
  } cases[] = {{5, 0.5f}, {10, 1.0f}, {0, 0.0f}};
  for (const Case& c : cases) {
    ConfigMgr::State().sfx = c.sfx;
    audio_->voices.clear();
    Sound::PlaySnd("layered");
    auto a = audio_->VoicesOf("hit_a");
    auto b = audio_->VoicesOf("hit_b");
    ASSERT_EQ(a.size(), 1u) << "sfx " << c.sfx;
    ASSERT_EQ(b.size(), 1u) << "sfx " << c.sfx;
    for (const auto* v : {a[0], b[0]}) {
      EXPECT_FLOAT_EQ(v->volume, c.expected) << "sfx " << c.sfx;
      EXPECT_FLOAT_EQ(v->pan, 0.0f);
      EXPECT_EQ(v->state, SoundState::Playing);
    }
  }
  // The sound's own volume and pitch go with it.
  ConfigMgr::State().sfx = 10;
  Sound::PlaySnd("pitched");
  auto p = audio_->VoicesOf("long");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_FLOAT_EQ(p[0]->volume, 0.5f);
  EXPECT_FLOAT_EQ(p[0]->pitch, 0.25f);
}

TEST_F(SoundTest, CloseRangeSoundsNeedTheCamerasLayerAndTheScreen) {
  Load();
  FillLayer(3);
  MainCam().curLayer = 3;
  struct Case {
    const char* what;
    int range;
    int camLayer;
    Vector2 loc;
    bool heard;
  } cases[] = {
      {"close, same layer, on screen", Sound::RANGE_CLOSE, 3, {100, 100}, true},
      {"close, other layer, on screen", Sound::RANGE_CLOSE, 4, {100, 100}, false},
      {"far, other layer", Sound::RANGE_FAR, 4, {100, 100}, true},
      {"any layer, other layer", Sound::RANGE_CLOSE_ANY_LAYER, 4, {100, 100}, true},
      {"close, within 200 of the screen edge", Sound::RANGE_CLOSE, 3, {1150, 100}, true},
      {"close, beyond 200 of the screen edge", Sound::RANGE_CLOSE, 3, {1170, 100}, false},
      {"close, below the screen", Sound::RANGE_CLOSE, 3, {0, 760}, false},
      {"far, off screen", Sound::RANGE_FAR, 3, {5000, 5000}, true},
  };
  for (const Case& c : cases) {
    MainCam().curLayer = c.camLayer;
    const int before = audio_->PlaysOf("long");
    Sound::Play3DSound("long", c.loc, c.range);
    EXPECT_EQ(audio_->PlaysOf("long") - before, c.heard ? 1 : 0) << c.what;
  }
}

TEST_F(SoundTest, CoopSoundsPlayInsideEitherCamera) {
  Load();
  PlayerMgr::State().player[1]->active = true;
  GameState::Program().coopPlayerIdx = 1;
  CamMgr& a = MainCam();
  CamMgr& b = PlayerMgr::State().player[1]->camMgr;
  a.tL = {-960, -540};
  a.bR = {960, 540};
  b.tL = {4040, -540};
  b.bR = {5960, 540};
  Sound::Play3DSound("long", {5000, 0}, Sound::RANGE_CLOSE);  // only the partner sees it
  Sound::Play3DSound("long", {2500, 0}, Sound::RANGE_CLOSE);  // neither does
  EXPECT_EQ(audio_->PlaysOf("long"), 1);
  // The listener is between the two cameras.
  a.scroll = {0, 0};
  b.scroll = {2560, 0};
  EXPECT_FLOAT_EQ(Sound::GetPan(1280), 0.0f);
  EXPECT_FLOAT_EQ(Sound::GetPan(1920), 0.5f);
}

TEST_F(SoundTest, PanFollowsTheSourceAgainstTheListenerEveryFrame) {
  Load();
  ScrollManager::State().scroll = {300, 0};
  struct Case {
    float dx;
    float pan;
  } cases[] = {{0, 0}, {640, 0.5f}, {1280, 1}, {2000, 1}, {-640, -0.5f}, {-2000, -1}};
  for (const Case& c : cases) {
    Sound::Play3DSound("long", {300 + c.dx, 0}, Sound::RANGE_FAR);
    auto v = audio_->VoicesOf("long");
    ASSERT_FALSE(v.empty());
    EXPECT_FLOAT_EQ(v.back()->pan, c.pan) << "dx " << c.dx;
  }
  // The listener moves: the pan of a playing sound follows from the next
  // update on.
  const auto* first = audio_->VoicesOf("long").front();  // the source at 300
  ScrollManager::State().scroll = {940, 0};
  Frame();
  EXPECT_FLOAT_EQ(first->pan, -0.5f);
  ScrollManager::State().scroll = {-2000, 0};
  Frame();
  EXPECT_FLOAT_EQ(first->pan, 1.0f);
}

TEST_F(SoundTest, The65thPositionalSoundIsDroppedUntilASlotFrees) {
  Load();
  for (int i = 0; i < Sound::TOTAL_CUE_3D; ++i) Sound::Play3DSound("long", {float(i), 0}, Sound::RANGE_FAR);
  EXPECT_EQ(audio_->PlayingVoices(), 64);
  Sound::Play3DSound("long", {0, 0}, Sound::RANGE_FAR);
  Sound::Play3DVox("growl", {0, 0}, Sound::RANGE_FAR);  // voices share the table
  EXPECT_EQ(audio_->PlaysOf("long"), 64);
  EXPECT_EQ(audio_->PlaysOf("growl"), 0);
  EXPECT_EQ(audio_->PlayingVoices(), 64);
  // A finished sound frees its slot, whose instance and voice play the new
  // one (the same wave: nothing is made or destroyed).
  Sound::State().cueBank[10].instance->Stop();
  Sound::Play3DSound("long", {0, 0}, Sound::RANGE_FAR);
  EXPECT_EQ(audio_->PlaysOf("long"), 65);
  EXPECT_EQ(audio_->PlayingVoices(), 64);
  int destroyed = 0;
  for (const auto* v : audio_->VoicesOf("long")) destroyed += v->destroyed;
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(audio_->VoicesOf("long").size(), 64u);
  // A slot taken by another wave gives its old voice back.
  Sound::State().cueBank[20].instance->Stop();
  Sound::Play3DVox("growl", {0, 0}, Sound::RANGE_FAR);
  EXPECT_EQ(audio_->PlaysOf("growl"), 1);
  for (const auto* v : audio_->VoicesOf("long")) destroyed += v->destroyed;
  EXPECT_EQ(destroyed, 1);
}

TEST_F(SoundTest, AmbientLoopRestartsAtMostOncePerItsWait) {
  Load();
  const Vector2 near{100, 0};
  // Torch (3 s): called every frame for 9.5 s, it starts at 0, 3, 6 and 9 s.
  for (int f = 0; f < 570; ++f) {
    Sound::PlaySpre(Sound::SPRE_TORCH, near, Sound::RANGE_CLOSE);
    Frame();
  }
  EXPECT_EQ(audio_->PlaysOf("torch"), 4);
  // The plain form and the positional form share the loop's wait; a range-0
  // source farther than MAX_DIST does nothing and leaves the wait alone.
  Frame(200);
  Sound::PlaySpre(Sound::SPRE_TORCH, {3000, 0}, Sound::RANGE_CLOSE);  // 9,000,000 > 5,000,000
  EXPECT_EQ(audio_->PlaysOf("torch"), 4);
  Sound::PlaySpre(Sound::SPRE_TORCH);
  Sound::PlaySpre(Sound::SPRE_TORCH, near, Sound::RANGE_CLOSE);
  EXPECT_EQ(audio_->PlaysOf("torch"), 5);
  // Two loops on one cue keep their own waits.
  Sound::PlaySpre(Sound::SPRE_SMALL_WAVES);
  Sound::PlaySpre(Sound::SPRE_SMALL_WAVES_2);
  EXPECT_EQ(audio_->PlaysOf("torch"), 7);
}

TEST_F(SoundTest, CategorySoundsCrossFadeWithTheCamerasIndoorFactor) {
  Load();
  Sound::PlaySnd("wind");  // outdoors, volume 0.8
  Sound::PlaySnd("drip");  // indoors, volume 0.6
  auto wind = audio_->VoicesOf("wind");
  auto drip = audio_->VoicesOf("drip");
  ASSERT_EQ(wind.size(), 1u);
  ASSERT_EQ(drip.size(), 1u);
  EXPECT_FLOAT_EQ(wind[0]->volume, 0.0f);  // silent until the next update
  EXPECT_EQ(wind[0]->state, SoundState::Playing);
  for (float indoors : {0.0f, 0.25f, 1.0f}) {
    MainCam().indoors = indoors;
    Frame();
    EXPECT_FLOAT_EQ(wind[0]->volume, 0.8f * (1 - indoors)) << indoors;
    EXPECT_FLOAT_EQ(drip[0]->volume, 0.6f * indoors) << indoors;
  }
  // The base volume includes the effects setting at the start.
  ConfigMgr::State().sfx = 5;
  for (int i = 1; i < Sound::TOTAL_CATEGORY_INSTANCES; ++i) Sound::PlaySnd("wind");
  MainCam().indoors = 0;
  Frame();
  EXPECT_FLOAT_EQ(audio_->VoicesOf("wind").back()->volume, 0.4f);
  // All 16 outdoor slots busy: the 17th plays plainly at its own volume.
  Sound::PlaySnd("wind");
  EXPECT_EQ(audio_->VoicesOf("wind").size(), 17u);
  EXPECT_FLOAT_EQ(audio_->VoicesOf("wind").back()->volume, 0.4f);
  for (auto& slot : Sound::State().categorySoundInstances[0]) EXPECT_NE(slot.instance, nullptr);
}

TEST_F(SoundTest, VoicesGateByDistanceAloneAndNotByLayer) {
  Load();
  FillLayer(3);
  MainCam().curLayer = 4;
  Sound::PlayVox("");
  Sound::PlayVox("growl");
  EXPECT_EQ(audio_->PlaysOf("growl"), 1);
  Sound::Play3DVox("growl", {2000, 1000}, Sound::RANGE_CLOSE);  // 5,000,000: not beyond
  EXPECT_EQ(audio_->PlaysOf("growl"), 2);
  Sound::Play3DVox("growl", {2001, 1000}, Sound::RANGE_CLOSE);
  EXPECT_EQ(audio_->PlaysOf("growl"), 2);
  Sound::Play3DVox("growl", {20000, 0}, Sound::RANGE_FAR);
  EXPECT_EQ(audio_->PlaysOf("growl"), 3);
}

TEST_F(SoundTest, UpdateAllocatesNothingOnceSoundsAndMusicRun) {
  Load();
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  MainChar({640, 640});
  shrines_.ivrenholds[0] = Ivrenhold{};
  shrines_.ivrenholds[0]->creed = 2;
  shrines_.ivrenholds[0]->right = 100;
  shrines_.ivrenholds[0]->bottom = 100;
  for (int i = 0; i < 10; ++i) Sound::Play3DSound("long", {float(i * 100), 0}, Sound::RANGE_FAR);
  Sound::PlaySnd("wind");
  Sound::PlaySnd("drip");
  Frame(3);
  ASSERT_TRUE(audio_->CuePlaying("shrine"));
  AllocScope scope;
  for (int i = 0; i < 120; ++i) {
    ScrollManager::State().scroll.X += 5;
    MainCam().indoors = float(i) / 120.0f;
    Frame();
  }
  EXPECT_EQ(scope.Count(), 0);
}

// Plays while playing allocate nothing once the slots and the backend's
// voices have been used: a slot's instance and the backend's voice records
// are reused, on the game's own (headless) audio backend.
class SoundOnTheGameBackend : public AudioFixture {
 protected:
  void SetUp() override {
    recordingAudio_ = false;
    AudioFixture::SetUp();
  }
};

// The slots hold instances from the load on, and the backend its voice
// records: the first fight's first sounds, every slot at once, make nothing.
TEST_F(SoundOnTheGameBackend, TheFirstSoundsAfterLoadingFillEverySlotWithoutAllocating) {
  Load();
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  MainChar({640, 640});
  ASSERT_TRUE(PlatformLayer::Audio().IsAvailable());
  for (const auto& slot : Sound::State().cueBank) EXPECT_NE(slot.instance, nullptr);
  for (const auto& category : Sound::State().categorySoundInstances)
    for (const auto& slot : category) EXPECT_NE(slot.instance, nullptr);
  // Cue names are resolved on their first play: once each, outside the count.
  Sound::Play3DSound("long", {640, 640}, Sound::RANGE_FAR);
  Sound::Play3DVox("growl", {640, 640}, Sound::RANGE_FAR);
  Sound::PlaySnd("wind");
  const AllocScope scope;
  for (int i = 2; i < Sound::TOTAL_CUE_3D; ++i)
    if (i % 3)
      Sound::Play3DSound("long", {float(600 + i), 640}, Sound::RANGE_FAR);
    else
      Sound::Play3DVox("growl", {float(600 + i), 640}, Sound::RANGE_FAR);
  for (int i = 1; i < Sound::TOTAL_CATEGORY_INSTANCES; ++i) Sound::PlaySnd("wind");
  EXPECT_EQ(scope.Count(), 0);
  int playing = 0;
  for (const auto& slot : Sound::State().cueBank) playing += slot.instance->State() == SoundState::Playing ? 1 : 0;
  EXPECT_EQ(playing, Sound::TOTAL_CUE_3D) << "every slot plays";
}

// A cue's names resolve on its first play, into room the bank made when it
// was read: the first blow, voice or category sound of a fight allocates
// nothing either.
// A world fills its own slots when it is made: a new game's reset and a
// second world side by side start with every slot holding a stopped
// instance, and a world made before any wave loaded holds none.
TEST_F(SoundTest, AWorldMadeAfterLoadingHasEverySlotFilledAndStopped) {
  auto filled = [] {
    int n = 0, total = 0;
    for (const auto& slot : Sound::State().cueBank) {
      ++total;
      if (slot.instance && slot.instance->State() == SoundState::Stopped) ++n;
    }
    for (const auto& category : Sound::State().categorySoundInstances)
      for (const auto& slot : category) {
        ++total;
        if (slot.instance && slot.instance->State() == SoundState::Stopped) ++n;
      }
    return std::pair{n, total};
  };
  {
    const OwnWorld unloaded;
    EXPECT_EQ(filled().first, 0) << "a world made before loading holds instances";
  }
  Load();
  World::Reset();
  auto [n, total] = filled();
  EXPECT_EQ(n, total) << "the reset world's slots";
  {
    const OwnWorld second;
    std::tie(n, total) = filled();
    EXPECT_EQ(n, total) << "a second world's slots";
  }
}

TEST_F(SoundOnTheGameBackend, ACuesFirstPlayAllocatesNothing) {
  Load();
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  MainChar({640, 640});
  ASSERT_TRUE(PlatformLayer::Audio().IsAvailable());
  const AllocScope scope;
  Sound::Play3DSound("layered", {640, 640}, Sound::RANGE_FAR);
  Sound::Play3DVox("growl", {650, 640}, Sound::RANGE_FAR);
  Sound::PlaySnd("wind");
  Sound::PlaySnd("torch");
  EXPECT_EQ(scope.Count(), 0);
  int playing = 0;
  for (const auto& slot : Sound::State().cueBank) playing += slot.instance->State() == SoundState::Playing ? 1 : 0;
  EXPECT_EQ(playing, 2) << "the blow and the voice play";
}

TEST_F(SoundOnTheGameBackend, PlayingCuesAgainAndAgainAllocatesNothingAfterWarmUp) {
  Load();
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  MainChar({640, 640});
  // In a shrine: its track plays throughout.
  shrines_.ivrenholds[0] = Ivrenhold{};
  shrines_.ivrenholds[0]->creed = 2;
  shrines_.ivrenholds[0]->right = 1000;
  shrines_.ivrenholds[0]->bottom = 1000;
  struct Case {
    const char* kind;
    void (*play)(int i);
  } cases[] = {
      // A blow landing: a layered positional sound of two waves.
      {"hit",
       [](int i) {
         Sound::Play3DSound("layered", {float(600 + i % 7 * 10), 640}, Sound::RANGE_FAR);
       }},
      // Footsteps alternating with a different wave in the same slots.
      {"footstep",
       [](int i) {
         Sound::Play3DSound(i % 2 ? "torch" : "long", {float(620 + i % 5 * 10), 640}, Sound::RANGE_FAR);
       }},
      // A creature's voice from the voice bank.
      {"voice",
       [](int i) {
         Sound::Play3DVox("growl", {float(640 + i % 3 * 10), 640}, Sound::RANGE_FAR);
       }},
      // A plain one-shot: fire and forget, no slot.
      {"one-shot", [](int) { Sound::PlaySnd("torch"); }},
      // The track comes to its end: the next update starts it again.
      {"music restart",
       [](int) { Sound::Program().engine->GetCategory(Sound::MUSIC_CATEGORY).Stop(AudioStopOptions::Immediate); }},
  };
  ASSERT_TRUE(PlatformLayer::Audio().IsAvailable());
  Frame(3);
  const Music::Track& shrine = Music::State().library[Music::TRACK_SHRINE];
  ASSERT_TRUE(shrine.cue && shrine.cue->IsPlaying());
  for (const Case& c : cases) {
    // Warm-up: every slot and every voice record used at least once, and
    // sounds ending so slots and voices come free again.
    for (int i = 0; i < 400; ++i) {
      c.play(i);
      Frame(6);
    }
    // The plays and the updates after them counted.
    int64_t allocations = 0;
    int musicSilent = 0;
    for (int i = 0; i < 400; ++i) {
      const AllocScope scope;
      c.play(i);
      Frame(6);
      allocations += scope.Count();
      musicSilent += shrine.cue->IsPlaying() ? 0 : 1;
    }
    EXPECT_EQ(allocations, 0) << c.kind;
    EXPECT_EQ(musicSilent, 0) << c.kind << ": the shrine's track plays again after each end";
  }
}

// --- without a device or waves --------------------------------------------

class SoundWithoutDevice : public AudioFixture {
 protected:
  void SetUp() override {
    audioAvailable_ = false;
    AudioFixture::SetUp();
  }
};

// The backend says once at start-up that there is no device; the game adds
// no line of its own, nor one per sound it cannot play.
TEST_F(SoundWithoutDevice, RunsSilentWithoutLinesOfItsOwn) {
  Load();
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  Sound::PlaySnd("layered");
  Sound::PlaySnd("wind");
  Sound::Play3DSound("long", {0, 0}, Sound::RANGE_FAR);
  Sound::PlayVox("growl");
  Music::SetMusic(Music::TRACK_DREAD);
  Frame(120);
  EXPECT_TRUE(audio_->voices.empty());
  EXPECT_EQ(LoggedCount("No audio device"), 0);
  EXPECT_FALSE(Logged("Can't get sound effect instance"));
  EXPECT_FALSE(Logged("No music"));  // the device line covers it
}

class SoundWithMissingContent : public AudioFixture {};

TEST_F(SoundWithMissingContent, MissingAndBrokenWavesAreSaidOnceAndStaySilent) {
  // hit_b is missing and torch does not decode.
  waves_ = {{"hit_a", 0.5}, {"torch", -1}, {"long", 20}, {"wind", 20}, {"drip", 20}, {"growl", 1}};
  Load();
  EXPECT_EQ(LoggedCount("could not be loaded"), 1);
  EXPECT_TRUE(Logged("2 sound wave(s)"));
  EXPECT_TRUE(Logged("hit_b"));
  // The layered sound plays what it has; the broken one plays nothing.
  Sound::PlaySnd("layered");
  Sound::PlaySnd("layered");
  Sound::PlaySnd("torch");
  Sound::Play3DSound("torch", {0, 0}, Sound::RANGE_FAR);
  Frame();
  EXPECT_EQ(audio_->PlaysOf("hit_a"), 2);
  EXPECT_EQ(audio_->PlaysOf("torch"), 0);
  EXPECT_EQ(LoggedCount("could not be loaded"), 1);
}

TEST_F(SoundWithMissingContent, NoMusicBankLeavesTheMusicSilentButRunning) {
  Load();
  Sound::Reset();
  std::filesystem::remove("Content/sfx/music.xsb");
  LoggedLines().clear();
  Sound::Init(content_.get());
  Music::Init();
  EXPECT_EQ(LoggedCount("No music"), 1);
  GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  GameState::State().endGameMusicFrame = 1;
  const size_t cuesBefore = audio_->cues.size();
  Frame();
  AllocScope scope;
  Frame(60);
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_EQ(audio_->cues.size(), cuesBefore);
  EXPECT_EQ(Music::State().currentTrack, Music::TRACK_SHIMMER);
  // The ending's clock still runs from the music update.
  EXPECT_NEAR(GameState::State().endGameMusicFrame, 1.0f + 61.0f / 60.0f, 0.01f);
  EXPECT_EQ(LoggedCount("No music"), 1);
  Sound::PlaySnd("layered");  // effects are unaffected
  EXPECT_EQ(audio_->PlaysOf("hit_a"), 1);
}
