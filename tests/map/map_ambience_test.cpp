// The world update's ambience heard through a recording audio backend: the
// loops of the area the player stands in are asked for every frame (each
// restarts once its wait runs out), and a lightning strike sounds
// "rainthunder" only on the stormy decks and coasts.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/audio/AudioFixture.h"

namespace {

class MapAmbienceTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    auto banks = std::make_unique<SoundManager>();
    banks->soundBank.resize(1);
    MgrSoundBank& sfx = banks->soundBank[0];
    sfx.title = "sfx";
    banks->waveBank.resize(1);
    banks->waveBank[0].title = "sfx";
    waves_.clear();
    // Each cue plays its own wave; the thunder's is "bolt" so that it is
    // not counted as "rain".
    const std::pair<const char*, const char*> cues[] = {{"waves", "waves"}, {"dungeon", "dungeon"},
                                                       {"storm", "storm"}, {"rain", "rain"},
                                                       {"creak", "creak"}, {"rainthunder", "bolt"}};
    for (const auto& [cue, wave] : cues) {
      sfx.bankSound.push_back(MakeSound(cue, {wave}));
      sfx.bankCue.push_back(MakeCue(cue, {cue}));
      banks->waveBank[0].bankWave.push_back({wave, std::string("fx\\") + wave + ".wav"});
      waves_.push_back({wave, 0.5});
    }
    Load(*banks);
    MainChar({640, 640});
  }

  // n frames of the world update followed by the sound step.
  void WorldFrames(int n) {
    for (int i = 0; i < n; ++i) {
      MapMgr::Update();
      Frame();
    }
  }
  // The next world update strikes.
  static void StrikeNext() { MapMgr::State().lightningFrame = 0.001f; }
};

TEST_F(MapAmbienceTest, AreaLoopsAreAskedForEveryFrameAndFollowThePlayer) {
  FillLayer(0);  // the coast: waves, a 3 s loop
  MapMgr::State().lightningFrame = 100;
  WorldFrames(60 * 13 / 2);  // 6.5 s: starts at 0, 3 and 6 s
  EXPECT_EQ(audio_->PlaysOf("waves"), 3);
  EXPECT_EQ(audio_->PlaysOf("dungeon"), 0);

  // Into the dungeon: its loop starts the same frame, the coast's stops.
  FillLayer(1);
  WorldFrames(1);
  EXPECT_EQ(audio_->PlaysOf("dungeon"), 1);
  WorldFrames(60 * 4);
  EXPECT_EQ(audio_->PlaysOf("dungeon"), 2);
  EXPECT_EQ(audio_->PlaysOf("waves"), 3);

  // A stopped world update asks for nothing.
  DebugMgr::State().disableMapUpdates = true;
  WorldFrames(60 * 4);
  EXPECT_EQ(audio_->PlaysOf("dungeon"), 2);
}

TEST_F(MapAmbienceTest, AStrikeThundersOnlyInTheStormyAreas) {
  struct Case {
    int area;
    bool strike;
    int thunder;
  };
  const Case cases[] = {
      {7, true, 1}, {12, true, 1}, {7, false, 0}, {12, false, 0}, {0, true, 0}, {1, true, 0}, {2, true, 0},
  };
  int expected = 0;
  for (const Case& c : cases) {
    FillLayer(c.area);
    MapMgr::State().lightningFrame = 100;
    if (c.strike) StrikeNext();
    WorldFrames(1);
    expected += c.thunder;
    EXPECT_EQ(audio_->PlaysOf("bolt"), expected) << "area " << c.area << (c.strike ? " strike" : "");
    EXPECT_GE(MapMgr::State().lightningFrame, 3.0f);
  }
  // The ship's deck keeps its loops under the storm.
  EXPECT_GE(audio_->PlaysOf("creak"), 1);
  EXPECT_GE(audio_->PlaysOf("rain"), 1);
}

}  // namespace
