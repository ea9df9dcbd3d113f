// What a player hears of a touch switch held for seconds: the door's sound
// once when it starts and its click once when it is fully open, not a sound
// every frame it is stood in.
#include <gtest/gtest.h>

#include "map/SequenceMgr.h"
#include "map/TriggerMgr.h"
#include "player/PlayerMgr.h"
#include "tests/audio/AudioFixture.h"
#include "tests/map/MarkerSheet.h"

namespace {

class TriggerSoundTest : public AudioFixture {};

TEST_F(TriggerSoundTest, AHeldTouchSwitchSoundsItsDoorOnceAndItsClickOnce) {
  auto banks = DefaultBanks();
  MgrSoundBank& sfx = banks->soundBank[0];
  sfx.bankSound.push_back(MakeSound("door", {"hit_a"}));
  sfx.bankSound.push_back(MakeSound("doorclick", {"hit_b"}));
  sfx.bankCue.push_back(MakeCue("door", {"door"}));
  sfx.bankCue.push_back(MakeCue("doorclick", {"doorclick"}));
  Load(*banks);

  const Vector2 at(640, 640);
  markers::MarkerSheet sheet;
  map_.layer[Layer::O_MID].seg.push_back(sheet.Marker(XSpriteFlags::MAP_FLAGS_NONE, at, {1, 1}));
  Sequence door;
  door.name = "plate_door";
  door.states.resize(2);
  door.states[0].layer[Layer::O_MID] = SequenceLayer{{SequenceSeg{0, at, Vector2(1, 1), 0}}};
  door.states[1].layer[Layer::O_MID] = SequenceLayer{{SequenceSeg{0, at - Vector2(0, 200), Vector2(1, 1), 0}}};
  door.script.text = {"iswooddoor", "setduration 50"};
  door.ParseScript();
  door.center = at;
  map_.sequenceMgr.sequences.push_back(door);
  sheet.Add(map_, Layer::O_MID, XSpriteFlags::MAP_FLAGS_TRIGGER, at, {100, 50}, std::nullopt, 0);
  TriggerMgr::Init(map_);
  MainChar(at);

  for (int i = 0; i < 180; ++i) {
    TriggerMgr::Update(PlayerMgr::State().player[0], FrameClock::State().frameTime);
    map_.sequenceMgr.Update(map_, FrameClock::State().frameTime);
    Frame();
  }
  EXPECT_EQ(map_.sequenceMgr.sequences[0].playState, Sequence::STATE_ON);
  EXPECT_EQ(audio_->PlaysOf("hit_a"), 1) << "the door sounds when it starts";
  EXPECT_EQ(audio_->PlaysOf("hit_b"), 1) << "and clicks when it is open";
}

}  // namespace
