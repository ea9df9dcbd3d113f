// Map sequences playing: nodes stepped at the script's pace with their
// patches, poses blended (taper, the shorter way round), re-activation of a
// finished or snapped-open sequence, and patches at the grid's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "map/Layer.h"
#include "map/Map.h"
#include "map/SequenceMgr.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;

// A pose of segment `id` of the mid layer.
SequenceLayer Pose(int id, Vector2 loc, float rotation = 0) {
  return SequenceLayer{{SequenceSeg{id, loc, Vector2(1, 1), rotation}}};
}

// A one-cell patch at (x, y).
void Patch(SequenceState& st, int x, int y, int value) {
  st.colX = x;
  st.colY = y;
  st.colW = st.colH = 1;
  st.col = {value};
}

class SequencePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.AllocGrid(20, 20);
    map_.layer[Layer::O_MID].seg.resize(2);
  }

  // A door of `nodes` nodes sliding segment 0 right by 100 per node. Node k
  // starts by writing 10 + k at (k, 0) and ends by writing 20 + k at
  // (k, 1).
  Sequence Door(int nodes, std::vector<std::string> script) {
    Sequence s;
    s.name = "door";
    s.states.resize(static_cast<size_t>(2 * nodes));
    for (int k = 0; k < nodes; ++k) {
      SequenceState& start = s.states[static_cast<size_t>(2 * k)];
      SequenceState& end = s.states[static_cast<size_t>(2 * k + 1)];
      start.layer[Layer::O_MID] = Pose(0, Vector2(100.0f * k, 0));
      end.layer[Layer::O_MID] = Pose(0, Vector2(100.0f * (k + 1), 0));
      Patch(start, k, 0, 10 + k);
      Patch(end, k, 1, 20 + k);
    }
    s.script.text = std::move(script);
    s.ParseScript();
    return s;
  }

  // Frames until the sequence is on (at most `limit`).
  int FramesToOn(Sequence& s, int limit = 2000) {
    int n = 0;
    while (s.playState != Sequence::STATE_ON && n < limit) {
      s.Update(map_, kFrame);
      ++n;
    }
    return n;
  }

  Vector2 SegLoc() const { return map_.layer[Layer::O_MID].seg[0].loc; }

  Map map_;
};

TEST_F(SequencePlay, ANodeTakesTheScriptsDurationAndPatchesAsItGoes) {
  struct Case {
    const char* script;
    float seconds;  // for the whole door of three nodes
  } cases[] = {
      {"setduration 50", 1.5f},
      {"setduration", 6.0f},  // no number: the 2 s default
      {"setduration 0", 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SetUp();
    Sequence s = Door(3, {c.script});
    s.Activate();
    const int frames = FramesToOn(s);
    EXPECT_NEAR(frames * kFrame, c.seconds, 2 * kFrame);
    EXPECT_EQ(s.playNode, 2);
    EXPECT_TRUE(std::isfinite(SegLoc().X));
    EXPECT_EQ(SegLoc(), Vector2(300, 0)) << "it rests exactly on the last end pose";
    // The start patches of nodes 1 and 2 and the end patch of node 2; node
    // 0 starts where it stands, and the earlier nodes' ends are passed over.
    EXPECT_EQ(map_.GetCol(0, 0), 0);
    EXPECT_EQ(map_.GetCol(1, 0), 11);
    EXPECT_EQ(map_.GetCol(2, 0), 12);
    EXPECT_EQ(map_.GetCol(0, 1), 0);
    EXPECT_EQ(map_.GetCol(1, 1), 0);
    EXPECT_EQ(map_.GetCol(2, 1), 22);
  }
}

TEST_F(SequencePlay, HalfwayThroughANodeTheSegmentIsHalfwayThere) {
  Sequence s = Door(1, {"setduration 100"});
  s.Activate();
  for (int i = 0; i < 30; ++i) s.Update(map_, kFrame);
  EXPECT_NEAR(SegLoc().X, 50, 0.5f);
  EXPECT_EQ(s.playState, Sequence::STATE_ACTIVATING);
}

TEST_F(SequencePlay, ActivatingAnOpenSequenceIsOnAgainAfterOneUpdateWithoutMoving) {
  struct Case {
    const char* how;
    bool snapped;  // snapped open (a loaded game) rather than played
  } cases[] = {{"played to its end", false}, {"snapped on", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SetUp();
    Sequence s = Door(3, {"setduration 50"});
    if (c.snapped) {
      s.SetToOn(map_);
      EXPECT_EQ(s.playState, Sequence::STATE_ON) << "a snapped-on sequence counts as on";
    } else {
      s.Activate();
      FramesToOn(s);
    }
    ASSERT_EQ(SegLoc(), Vector2(300, 0));
    s.Activate();
    EXPECT_EQ(s.playState, Sequence::STATE_ACTIVATING);
    s.Update(map_, kFrame);
    EXPECT_EQ(s.playState, Sequence::STATE_ON);
    EXPECT_EQ(SegLoc(), Vector2(300, 0)) << "the door does not swing shut and open again";
  }
}

TEST_F(SequencePlay, SnappingOffThenFiringPlaysFromTheStart) {
  Sequence s = Door(2, {"setduration 50"});
  s.SetToOn(map_);
  s.SetToOff(map_);
  EXPECT_EQ(SegLoc(), Vector2(0, 0));
  s.Activate();
  s.Update(map_, kFrame);
  EXPECT_LT(SegLoc().X, 10) << "it moves from the first start pose";
  EXPECT_EQ(FramesToOn(s) + 1, 60);
}

TEST_F(SequencePlay, PatchCellsOfMinusOneAndBeyondTheGridAreLeftAlone) {
  Sequence s = Door(1, {"setduration 10"});
  SequenceState& end = s.states[1];
  // 2 x 2 from the grid's last cell: only (19, 19) is inside; (19, 18) has
  // -1.
  end.colX = 19;
  end.colY = 18;
  end.colW = 2;
  end.colH = 2;
  end.col = {-1, 7, 8, 9};  // (19, 18), (19, 19), (20, 18), (20, 19)
  map_.GetCell(19, 18).col = 3;
  s.Activate();
  FramesToOn(s);
  EXPECT_EQ(map_.GetCol(19, 18), 3);
  EXPECT_EQ(map_.GetCol(19, 19), 7);
  s.SetToOn(map_);  // the snapping path skips the same cells
  EXPECT_EQ(map_.GetCol(19, 18), 3);
}

TEST_F(SequencePlay, TaperSlowsTheFirstAndLastQuarters) {
  // Positions at each eighth of a 1 s node, with and without taper.
  auto track = [&](bool taper) {
    SetUp();
    Sequence s = Door(1, {"setduration 100", taper ? "taper" : ""});
    s.Activate();
    std::vector<float> x;
    for (int i = 1; i <= 60; ++i) {
      s.Update(map_, kFrame);
      if (i % 15 == 0) x.push_back(SegLoc().X);
    }
    return x;  // at 0.25, 0.5, 0.75, 1
  };
  const std::vector<float> linear = track(false);
  const std::vector<float> eased = track(true);
  ASSERT_EQ(eased.size(), 4u);
  EXPECT_NEAR(linear[0], 25, 0.5f);
  const float first = eased[0], middle = eased[2] - eased[0], last = eased[3] - eased[2];
  EXPECT_LT(first, 25);
  EXPECT_LT(last, 25);
  EXPECT_GT(middle, 50);
  EXPECT_NEAR(eased[1], 50, 0.5f);
  EXPECT_EQ(eased[3], 100);
}

TEST_F(SequencePlay, RotationTurnsTheShorterWayRound) {
  Sequence s = Door(1, {"setduration 100"});
  s.states[0].layer[Layer::O_MID]->seg[0].rotation = 0.1f;
  s.states[1].layer[Layer::O_MID]->seg[0].rotation = 2 * kPi - 0.1f;
  s.Activate();
  for (int i = 0; i < 30; ++i) s.Update(map_, kFrame);
  // Through 0, not through pi.
  EXPECT_NEAR(map_.layer[Layer::O_MID].seg[0].rotation, 0, 0.01f);
}

TEST(SequenceMgrFire, ActivatesEverySequenceOfTheNameWhateverItsState) {
  Map map;
  map.AllocGrid(4, 4);
  SequenceMgr mgr;
  mgr.sequences.resize(3);
  mgr.sequences[0].name = "gate";
  mgr.sequences[1].name = "gate";
  mgr.sequences[1].playState = Sequence::STATE_ON;
  mgr.sequences[2].name = "other";
  mgr.Fire("gate");
  EXPECT_EQ(mgr.sequences[0].playState, Sequence::STATE_ACTIVATING);
  EXPECT_EQ(mgr.sequences[1].playState, Sequence::STATE_ACTIVATING);
  EXPECT_EQ(mgr.sequences[2].playState, Sequence::STATE_OFF);
}

}  // namespace
