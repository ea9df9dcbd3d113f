/*
 * Checks how counted draws and elapsed time become the fps figure, and which debug settings a
 * fresh program starts with. Both tests go through the state behind DebugMgr::State(), so the
 * order of Draw and Update calls matters.
 */
#include <gtest/gtest.h>

#include "base/BaseProgram.h"
#include "base/DebugMgr.h"

namespace {

class DebugMgrTest : public ::testing::Test {
 protected:
  Own<BaseProgram> program_;
};

TEST_F(DebugMgrTest, FpsTakesTheDrawsOfEachWholeSecond) {
  for (int i = 0; i < 10; ++i) DebugMgr::Draw();
  DebugMgr::Update(0.5f);
  EXPECT_EQ(DebugMgr::State().fps, 0);  // not a second yet
  for (int i = 0; i < 20; ++i) DebugMgr::Draw();
  DebugMgr::Update(0.5f);
  // The 10 draws of the first half second count too: 10 + 20 = 30.
  EXPECT_EQ(DebugMgr::State().fps, 30);
  EXPECT_EQ(DebugMgr::State().frameCount, 0);
  EXPECT_EQ(DebugMgr::State().timeCount, 0.0f);

  // The second is subtracted, not the sum cleared: the overshoot counts
  // towards the next second.
  for (int i = 0; i < 7; ++i) DebugMgr::Draw();
  DebugMgr::Update(1.25f);
  EXPECT_EQ(DebugMgr::State().fps, 7);
  EXPECT_FLOAT_EQ(DebugMgr::State().timeCount, 0.25f);
  for (int i = 0; i < 3; ++i) DebugMgr::Draw();
  // 0.25 carried over + 0.75 makes exactly one second, with only the 3 new draws in it.
  DebugMgr::Update(0.75f);
  EXPECT_EQ(DebugMgr::State().fps, 3);
}

TEST_F(DebugMgrTest, AFreshProgramHasTheStartValues) {
  // Each setting gets the opposite of the value expected below, so one left unreset fails.
  DebugMgr::State().hudMode = false;
  DebugMgr::State().drawChars = false;
  DebugMgr::State().godMode = true;
  DebugMgr::State().showFPS = true;
  DebugMgr::State().vidMode = DebugMgr::VID_MODE_SHELLZOOM;
  DebugMgr::Draw();
  // Stays short of a second, so both counters are nonzero before the reset.
  DebugMgr::Update(0.3f);
  MakeFresh<BaseProgram>();
  EXPECT_TRUE(DebugMgr::State().hudMode);
  EXPECT_TRUE(DebugMgr::State().drawChars);
  EXPECT_FALSE(DebugMgr::State().godMode);
  EXPECT_FALSE(DebugMgr::State().showFPS);
  EXPECT_EQ(DebugMgr::State().vidMode, DebugMgr::VID_MODE_OFF);
  EXPECT_EQ(DebugMgr::State().frameCount, 0);
  EXPECT_EQ(DebugMgr::State().timeCount, 0.0f);
  EXPECT_STREQ(DebugMgr::fpsText, "FPS: ");
}

}  // namespace
