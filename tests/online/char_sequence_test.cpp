// Death replays: recording and the board form, received replays refused
// when malformed, the marker, playback timing and the ghost limit; and the
// fallen bodies' queue, spots and draw slots.
#include <gtest/gtest.h>

#include <set>

#include "map/Layer.h"
#include "map/SmashMgr.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/PropCharMgr.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldEventsMgr.h"
#include "shell/Content.h"
#include "shell/WorldReset.h"
#include "tests/character/CharFixture.h"

namespace {

using CS = CharSequence;
using Details = std::array<int32_t, SteamServiceMgr::SEQUENCE_DETAILS>;
// One frame. The loops below count in sixtieths of a second, so 60 updates make one second of
// play.
constexpr float kDt = 1.0f / 60;
// The floor the steps stand on: row 50 (y 1600) is solid.
constexpr float kFloorY = 1600;

// A board entry of 18 steps walking right from x along the floor.
Details MakeDetails(float x, const std::function<void(int, SequenceStep&)>& edit = nullptr) {
  // The 18 steps are joined into one text. The playback order gives only their count here; which
  // array slot each one lands in is settled by Init when the entry is received.
  std::string text;
  const auto& order = CS::PlaybackOrder();
  // The text runs from the oldest step to the newest; the oldest lands in
  // step 0 when received.
  for (size_t j = 0; j < order.size(); ++j) {
    SequenceStep s;
    // One unit above the floor, so a step falls in the row over the solid cells. The x values are
    // 20 apart, so no two steps of an entry share a point: from 1000 they run to 1340.
    s.loc = Vector2(x + 20.0f * static_cast<float>(j), kFloorY - 1);
    // Facing repeats every two steps and animation every five, so neighbouring steps differ in
    // more than their place.
    s.face = static_cast<int>(j % 2);
    s.anim = static_cast<int>(j % 5);
    // The edit comes after the defaults and before the packing, so a test can spoil one field and
    // leave the rest of the entry well formed.
    if (edit) edit(static_cast<int>(j), s);
    text += s.ToString();
  }
  Details d{};
  // The first two integers carry the replay's starting point, the same as step 0's. AddSequence
  // tells replays apart by it, so two entries made from the same x count as one.
  d[0] = static_cast<int32_t>(x);
  d[1] = static_cast<int32_t>(kFloorY - 1);
  SteamDataConversion::StringToIntArray("", d, 2, CS::EQUIP_LEN);
  // 18 steps of 9 characters make 162, and at four to an integer they need 41 integers. They start
  // at index 10, the offset the malformed cases below write to.
  SteamDataConversion::StringToIntArray(text, d, 2 + CS::EQUIP_LEN, CS::SEQUENCE_LEN);
  return d;
}

class ReplayTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    Paint(0, 50, 99, 99, 1);
    SmashMgr::Content().catalog.smash.assign(23, SmashDef{});
    SmashMgr::InitSlots();
  }
  static CharSequence& Seq(int i) { return CharSequenceMgr::State().charSequence[static_cast<size_t>(i)]; }
  // Adding 0.5 before the cut rounds to the nearest frame, so a product that falls just short in
  // floating point does not lose one: 4.6 seconds give 276 updates.
  static void Run(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60 + 0.5f); ++f) CharSequenceMgr::Update(kDt, kDt);
  }
  // Destroying the marker is what lets a waiting replay start. A failed ASSERT leaves only this
  // helper, not the calling test; it also keeps an index of -1 from being used on the array.
  static void Break(CharSequence& s) {
    ASSERT_GE(s.smashIdx, 0);
    SmashMgr::State().smashable[static_cast<size_t>(s.smashIdx)].Destroy(Vector2());
  }
  // As a member it is constructed before SetUp writes to the smash catalog, and it is destroyed
  // with the fixture after the test body.
  OwnContent content_;
};

TEST_F(ReplayTest, MalformedReplaysAreRefusedWhole) {
  struct Case {
    const char* name;
    Details details;
    bool accepted;
  };
  Details shortText = MakeDetails(1000);
  // 17 steps give 153 characters where 162 are needed. A blank is code 32, the digit 0, so each
  // character is a valid digit and the length is what falls short.
  SteamDataConversion::StringToIntArray(std::string(17 * SequenceStep::TOTAL_CHARS, ' '), shortText, 10, 41);
  Details control = MakeDetails(1000);
  control[20] = 0;  // four bytes of code 0, 0, 0, 128
  Details facing = MakeDetails(1000);
  {
    // Step 5's state-and-facing digit becomes 5.
    std::string text = SteamDataConversion::IntArrayToString(facing, 10, 41);
    // Digits are stored as 32 plus their value and each step takes 9 characters, so this is offset
    // 6 within step 5, character 51 of the text.
    text[5 * 9 + 6] = static_cast<char>(32 + 5);
    SteamDataConversion::StringToIntArray(text, facing, 10, 41);
  }
  const Case cases[] = {
      {"well formed", MakeDetails(1000), true},
      {"17 steps", shortText, false},
      {"control codes", control, false},
      {"facing 5", facing, false},
      {"animation past the definition",
       MakeDetails(1000,
                   [](int j, SequenceStep& s) {
                     if (j == 9) s.anim = 400;
                   }),
       false},
      {"a point off the map",
       MakeDetails(1000,
                   [](int j, SequenceStep& s) {
                     // The floor is painted over columns 0 to 99, which end at x 6400 with cells
                     // 64 wide. This is the last step, so a check of the starting point alone
                     // would miss it.
                     if (j == 17) s.loc.X = 7000;
                   }),
       false},
      {"a point below the map",
       MakeDetails(1000,
                   [](int j, SequenceStep& s) {
                     if (j == 0) s.loc.Y = 4000;
                   }),
       false},
  };
  // All cases share slot 0 and the accepted one comes first, so the refusal after it must also
  // turn off a replay that was already waiting.
  for (const Case& c : cases) {
    CharSequence& s = Seq(0);
    // What an older replay left must not survive a new one.
    s.sequenceStep.fill(SequenceStep{Vector2(5, 5), 1, 7, true, 3});
    EXPECT_EQ(s.Init("them", c.details), c.accepted) << c.name;
    EXPECT_EQ(s.phase, c.accepted ? CS::PHASE_AWAITING_PLAY : CS::PHASE_OFF) << c.name;
    if (c.accepted) {
      EXPECT_EQ(s.sequenceStep[0].loc, Vector2(1000, kFloorY - 1)) << "the oldest received step comes first";
      // Slot 83 is last in playback order: step 17 of the entry, at 1000 + 17 * 20 = 1340. The 18
      // received steps are spread over the 90 slots, and those between them stay empty.
      EXPECT_EQ(s.sequenceStep[83].loc, Vector2(1340, kFloorY - 1));
      EXPECT_EQ(s.sequenceStep[10].anim, 0) << "steps not received are cleared";
      EXPECT_FALSE(s.sequenceStep[89].upsideDown);
    }
  }
}

TEST_F(ReplayTest, TheMarkerStandsOnTheFirstOrdinaryGroundInPlaybackOrder) {
  // The first four steps stand over a ship deck, the next over spikes.
  Area(15, 0, 17, 60, CS::LAYER_SHIP_IN);
  Paint(18, 50, 18, 50, 92);
  CharSequence& s = Seq(0);
  ASSERT_TRUE(s.Init("them", MakeDetails(1000)));  // x 1000..1340: cells 15..20
  const Smashable& marker = SmashMgr::State().smashable[static_cast<size_t>(s.smashIdx)];
  // The link runs both ways: the replay holds its marker's index and the marker holds the replay's
  // slot.
  EXPECT_EQ(marker.seqIdx, 0);
  // Cells are 64 wide, so x 1000 to 1140 lie in columns 15 to 17 and 1160 to 1200 in column 18.
  // The first step past both is at 1220, in column 19, which begins at 1216.
  EXPECT_GE(marker.loc.X, 19 * 64.0f);
  EXPECT_FLOAT_EQ(marker.drawAlpha, 0) << "it starts invisible";
  // No usable step at all: the replay goes off without a marker.
  Area(0, 0, 99, 99, CS::LAYER_IVRENHOLD);
  // The entry itself is well formed; it is refused because the layer now covers the whole map and
  // leaves no step to stand a marker on.
  EXPECT_FALSE(Seq(1).Init("them", MakeDetails(2000)));
  EXPECT_EQ(Seq(1).smashIdx, -1);
}

TEST_F(ReplayTest, RecordedStepsTravelAndComeBackInPlaybackOrder) {
  Character& hero = Hero(Vector2(640, kFloorY - 1));
  CharSequenceMgr::UpdatePlayerCharacterSequence(hero);
  CharSequence& s = Seq(0);
  ASSERT_EQ(s.phase, CS::PHASE_BACKGROUND_RECORDING);
  // Six seconds overfill the 90 steps, which hold 4.5 seconds at 20 a second, so the oldest points
  // must have been pushed out by the end.
  for (int f = 0; f < 6 * 60; ++f) {
    hero.loc.X = 640.0f + static_cast<float>(f);
    CharSequenceMgr::Update(kDt, kDt);
  }
  // 20 steps a second, newest first: step 0 is the last frame's point.
  EXPECT_NEAR(s.sequenceStep[0].loc.X, 640 + 359, 3);
  // Twenty steps back is one second, or 60 frames at one unit a frame. The tolerance of 3 is the
  // distance walked between two recorded steps.
  EXPECT_NEAR(s.sequenceStep[20].loc.X, 640 + 359 - 60, 3);
  // A copy, because the slot is sent and starts recording again before the test ends.
  const std::array<SequenceStep, CS::TOTAL_STEPS> recorded = s.sequenceStep;

  // Dying on a ship deck sends nothing.
  Area(0, 0, 99, 99, CS::LAYER_SHIP_OUT);
  CharSequenceMgr::SetDying(hero);
  EXPECT_EQ(s.phase, CS::PHASE_BACKGROUND_RECORDING);
  // Clearing the layer makes the same death on the same spot count, so the layer alone decided the
  // refusal above.
  Area(0, 0, 99, 99, 0);
  CharSequenceMgr::SetDying(hero);
  ASSERT_EQ(s.phase, CS::PHASE_AWAITING_SEND);
  const auto& buffer = SteamServiceMgr::Program().sequenceBuffer;
  EXPECT_EQ(buffer[0], static_cast<int32_t>(recorded[89].loc.X)) << "the oldest recorded point";

  CharSequence& r = Seq(1);
  // The outgoing buffer goes straight into another slot's Init, so what is sent must already be in
  // the form a board entry is received in.
  ASSERT_TRUE(r.Init("me", buffer));
  const auto& order = CS::PlaybackOrder();
  for (size_t j = 0; j < order.size(); ++j) {
    const SequenceStep& got = r.sequenceStep[static_cast<size_t>(order[j])];
    // Recording keeps the newest step first and playback wants the oldest first, so the index is
    // mirrored: received step 0 holds recorded step 83, and received step 83 holds recorded step
    // 0.
    const SequenceStep& sent = recorded[static_cast<size_t>(order[order.size() - 1 - j])];
    // Points travel as whole numbers, so fractions are cut off rather than rounded.
    EXPECT_EQ(got.loc, Vector2(std::trunc(sent.loc.X), std::trunc(sent.loc.Y))) << j;
    EXPECT_EQ(got.face, sent.face) << j;
    EXPECT_EQ(got.anim, sent.anim) << j;
  }
  CharSequenceMgr::Update(kDt, kDt);
  EXPECT_EQ(s.phase, CS::PHASE_OFF) << "sent";
  CharSequenceMgr::UpdatePlayerCharacterSequence(hero);
  EXPECT_EQ(s.phase, CS::PHASE_BACKGROUND_RECORDING) << "and recording again";
}

TEST_F(ReplayTest, PlaybackRunsEighteenStepsInFourAndAHalfSeconds) {
  CharSequence& s = Seq(0);
  ASSERT_TRUE(s.Init("them", MakeDetails(1000)));
  Run(1);
  EXPECT_EQ(s.phase, CS::PHASE_AWAITING_PLAY) << "waits for its marker";
  Break(s);
  std::vector<int> steps;
  int jumps = 0;
  float seconds = 0;
  // The limit of 400 frames, over six seconds, ends the loop if playback hangs. The test for an
  // empty list keeps it from stopping before a first step has been seen.
  for (int f = 0; f < 400 && (s.phase != CS::PHASE_OFF || steps.empty()); ++f) {
    CharSequenceMgr::Update(kDt, kDt);
    const int k = s.CurrentStep();
    // A step lasts many frames, 15 on average (270 frames for 18 steps), so it is noted only when
    // it changes. A negative step means none is showing.
    if (k >= 0 && (steps.empty() || steps.back() != k)) {
      if (!steps.empty() && k != steps.back() + 1) ++jumps;
      steps.push_back(k);
    }
    if (s.phase == CS::PHASE_PLAYING) seconds += kDt;
  }
  EXPECT_EQ(steps, std::vector<int>(CS::PlaybackOrder().begin(), CS::PlaybackOrder().end()));
  // Three breaks in the numbering split the 18 steps into four runs of consecutive slots.
  EXPECT_EQ(jumps, 3);
  EXPECT_NEAR(seconds, 4.5f, 2 * kDt);
}

TEST_F(ReplayTest, AFifthGhostWaitsForATarget) {
  for (int i = 0; i < 5; ++i) {
    // Starting points 400 apart keep the five walks, each 340 long, from overlapping, and give
    // each replay a point not seen before.
    ASSERT_TRUE(Seq(i).Init("them", MakeDetails(1000 + 400.0f * static_cast<float>(i))));
    Break(Seq(i));
  }
  CharSequenceMgr::Update(kDt, kDt);
  EXPECT_EQ(CharSequenceMgr::PlayingCount(), 4);
  EXPECT_EQ(Seq(4).phase, CS::PHASE_AWAITING_PLAY);
  // Slightly longer than the 4.5 seconds of one playback, so the first four have ended and the
  // fifth has taken a freed place but not finished.
  Run(4.6f);
  EXPECT_EQ(Seq(4).phase, CS::PHASE_PLAYING);
}

TEST_F(ReplayTest, APointPlaysOnceAndTheSeenListIsBounded) {
  const Details d = MakeDetails(1000);
  CharSequenceMgr::AddSequence("them", d);
  CharSequenceMgr::AddSequence("them", d);
  int placed = 0;
  // Counting over all the slots leaves open which one AddSequence picks.
  for (const CharSequence& s : CharSequenceMgr::State().charSequence) placed += s.phase != CS::PHASE_OFF ? 1 : 0;
  EXPECT_EQ(placed, 1);
  // Refused replays at ever new points fill the list only up to its bound.
  Details bad = d;
  bad[20] = 0;
  for (int i = 0; i < 600; ++i) {
    // A new x makes each entry a new point. Being refused does not keep a point off the list, so
    // without a bound it would reach 601 with the one added above.
    bad[0] = 2000 + i;
    CharSequenceMgr::AddSequence("them", bad);
  }
  EXPECT_EQ(CharSequenceMgr::State().seenSequences.size(), CharSequenceMgr::MAX_SEEN);
}

// What the boards brought is kept for the whole run. After a new game (or
// a load, the same reset of the world) the bottles, a tutorial one too, the
// ghost playing, the points already seen, the queued bodies and the world
// events are all still there; only a replay still waiting on its marker goes
// off with the world's props.
TEST_F(ReplayTest, ANewGameKeepsWhatTheBoardsBrought) {
  CharSequenceMgr::AddSequence("them", MakeDetails(1000));
  CharSequenceMgr::AddSequence("others", MakeDetails(2000));
  ASSERT_EQ(Seq(0).phase, CS::PHASE_AWAITING_PLAY);
  ASSERT_EQ(Seq(1).phase, CS::PHASE_AWAITING_PLAY);
  Break(Seq(0));
  Run(0.5f);
  ASSERT_EQ(Seq(0).phase, CS::PHASE_PLAYING);
  // Playback stands still during the reset, so the same step must be found after it.
  const int step = Seq(0).step;
  const int bottle = BottleMessageMgr::AddMessage("someone", Vector2(500, kFloorY - 1), "Help me .", "", 0,
                                                  BottleMessageMgr::MAX_FRAME);
  const int tutorial = BottleMessageMgr::AddMessage(BottleMessageMgr::DEMO_OWNER, Vector2(700, kFloorY - 1), "Roll.",
                                                    "", 0, BottleMessageMgr::MAX_FRAME);
  ASSERT_GE(bottle, 0);
  ASSERT_GE(tutorial, 0);
  const int queued = PropCharMgr::State().totalPropCharDataQueueItems;
  ASSERT_EQ(queued, 2) << "each replay queues its body";
  // An open window shows as an activeTime of 0, which is checked again after the reset.
  WorldEventsMgr::OpenWindow(WorldEventsMgr::EVENT_CANDLE_TREE);

  WorldReset::ResetKeepingPlayers();

  EXPECT_EQ(Seq(0).phase, CS::PHASE_PLAYING) << "the ghost playing vanished";
  EXPECT_EQ(Seq(0).step, step);
  EXPECT_EQ(Seq(1).phase, CS::PHASE_OFF) << "a replay waits on a marker the reset took away";
  EXPECT_NE(BottleMessageMgr::Get(bottle), nullptr) << "the bottle vanished";
  EXPECT_NE(BottleMessageMgr::Get(tutorial), nullptr) << "the tutorial bottle vanished";
  EXPECT_EQ(PropCharMgr::State().totalPropCharDataQueueItems, queued) << "the queued bodies vanished";
  EXPECT_EQ(WorldEventsMgr::State().events[WorldEventsMgr::EVENT_CANDLE_TREE].activeTime, 0)
      << "the event's open window closed";
  // The first replay is still playing and the second is off, so a slot found waiting here could
  // only come from this repeated entry.
  CharSequenceMgr::AddSequence("them", MakeDetails(1000));
  for (const CharSequence& s : CharSequenceMgr::State().charSequence)
    EXPECT_NE(s.phase, CS::PHASE_AWAITING_PLAY) << "a point seen this run was placed again";
}

// Offline, nothing of the online service runs: the game's own update ages
// the bottles.
TEST_F(ReplayTest, TutorialBottlesAgeWithoutTheOnlineService) {
  // With the service shut down first, any ageing seen below must come from
  // GameStateManager::Update.
  SteamServiceMgr::Shutdown();
  const int slot = BottleMessageMgr::AddMessage(BottleMessageMgr::DEMO_OWNER, Vector2(640, 640), "Roll.", "", 0,
                                                BottleMessageMgr::MAX_FRAME);
  for (int f = 0; f < 60; ++f) GameStateManager::Update();
  ASSERT_NE(BottleMessageMgr::Get(slot), nullptr);
  // The frame value runs down in seconds, so 60 updates take off 1. The tolerance of 0.05 allows
  // about three updates either way.
  EXPECT_NEAR(BottleMessageMgr::Get(slot)->frame, BottleMessageMgr::MAX_FRAME - 1, 0.05f);
}

class PropCharTest : public ReplayTest {
 protected:
  void SetUp() override {
    ReplayTest::SetUp();
    AddKind("deadprop", 0, MonsterDef::TYPE_NPC);
    ScrollManager::State().scroll = Vector2(1000, 1000);
    // The view's derived values must be worked out again after each change of scroll, here and in
    // the test that moves the view away.
    ScrollManager::UpdateCannedValues();
  }
  // Registers one place where a body can lie. The texture names the kind added in SetUp, and spots
  // are numbered in the order they are added.
  static void Spot(Vector2 at) {
    Seg seg;
    seg.texture = "deadprop";
    seg.strFlag = "die\r";
    seg.loc = at;
    PropCharMgr::AddPropChar(seg);
  }
  static const PropChar& P(int i) { return PropCharMgr::State().propChar[static_cast<size_t>(i)]; }
};

TEST_F(PropCharTest, ABodyOfOneAuthorKeepsClearOfItsOtherBody) {
  Spot(Vector2(1000, 1000));
  Spot(Vector2(1100, 1000));
  Spot(Vector2(1400, 1000));
  PropCharMgr::SetPropChar("a", Vector2(), "");
  // The second body of the same author has to skip the spot at 1100, 100 from the first, and take
  // the one at 1400, which is 400 away and beyond the limit of 316.
  PropCharMgr::SetPropChar("a", Vector2(), "");
  PropCharMgr::Update(kDt);
  PropCharMgr::Update(kDt);
  EXPECT_EQ(P(0).name, "a");
  EXPECT_EQ(P(1).pcdIdx, -1) << "within 316 of the first";
  EXPECT_EQ(P(2).name, "a");
  EXPECT_EQ(PropCharMgr::State().totalPropCharDataQueueItems, 0);
}

TEST_F(PropCharTest, QueueAndDrawSlotsAreBounded) {
  for (int i = 0; i < 9; ++i) Spot(Vector2(700 + 60.0f * static_cast<float>(i), 1000));
  // Each name differs, so the distance rule between bodies of one author does not thin them out.
  // The last, p32, finds the queue full and is dropped, which is why p31 is the newest one left.
  for (int i = 0; i < 33; ++i) PropCharMgr::SetPropChar("p" + std::to_string(i), Vector2(), "");
  EXPECT_EQ(PropCharMgr::State().totalPropCharDataQueueItems, PropCharMgr::TOTAL_PROP_CHAR_DATA_QUEUE_ITEMS);
  // Each update takes one body off the queue, so 32 updates empty it even after the draw slots
  // have run out.
  for (int f = 0; f < 32; ++f) PropCharMgr::Update(kDt);
  int shown = 0;
  for (int i = 0; i < 9; ++i) shown += P(i).pcdIdx > -1 ? 1 : 0;
  EXPECT_EQ(shown, PropCharMgr::TOTAL_PROP_CHAR_DRAWS);
  EXPECT_EQ(PropCharMgr::State().totalPropCharDataQueueItems, 0) << "the rest consumed without a slot";
  EXPECT_EQ(P(0).name, "p31") << "newest first";
}

TEST_F(PropCharTest, AWatchedBodyStaysAndAnUnwatchedOneGoes) {
  Spot(Vector2(1000, 1000));
  PropCharMgr::SetPropChar("a", Vector2(), "");
  // Thirty seconds is far more than the time a body lasts out of view, so it can still be there
  // only because being watched holds its frame up.
  for (int f = 0; f < 60 * 30; ++f) PropCharMgr::Update(kDt);
  EXPECT_FLOAT_EQ(P(0).frame, 11.75f);
  ScrollManager::State().scroll = Vector2(5000, 1000);
  ScrollManager::UpdateCannedValues();
  // Out of view the frame runs down from 11.75, so 12 seconds are just enough to reach the end and
  // free both the spot and its draw slot.
  for (int f = 0; f < 60 * 12; ++f) PropCharMgr::Update(kDt);
  EXPECT_EQ(P(0).pcdIdx, -1);
  EXPECT_EQ(PropCharMgr::State().propCharDraw[0].pcIdx, -1);
}

}  // namespace
