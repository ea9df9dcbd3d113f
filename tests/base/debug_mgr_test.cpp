#include <gtest/gtest.h>

#include "base/DebugMgr.h"

namespace {

class DebugMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { DebugMgr::Reset(); }
  void TearDown() override { DebugMgr::Reset(); }
};

TEST_F(DebugMgrTest, FpsTakesTheDrawsOfEachWholeSecond) {
  for (int i = 0; i < 10; ++i) DebugMgr::Draw();
  DebugMgr::Update(0.5f);
  EXPECT_EQ(DebugMgr::fps, 0);  // not a second yet
  for (int i = 0; i < 20; ++i) DebugMgr::Draw();
  DebugMgr::Update(0.5f);
  EXPECT_EQ(DebugMgr::fps, 30);
  EXPECT_EQ(DebugMgr::frameCount, 0);
  EXPECT_EQ(DebugMgr::timeCount, 0.0f);

  // The second is subtracted, not the sum cleared: the overshoot counts
  // towards the next second.
  for (int i = 0; i < 7; ++i) DebugMgr::Draw();
  DebugMgr::Update(1.25f);
  EXPECT_EQ(DebugMgr::fps, 7);
  EXPECT_FLOAT_EQ(DebugMgr::timeCount, 0.25f);
  for (int i = 0; i < 3; ++i) DebugMgr::Draw();
  DebugMgr::Update(0.75f);
  EXPECT_EQ(DebugMgr::fps, 3);
}

TEST_F(DebugMgrTest, ResetRestoresTheStartValues) {
  DebugMgr::hudMode = false;
  DebugMgr::drawChars = false;
  DebugMgr::godMode = true;
  DebugMgr::showFPS = true;
  DebugMgr::vidMode = DebugMgr::VID_MODE_SHELLZOOM;
  DebugMgr::Draw();
  DebugMgr::Update(0.3f);
  DebugMgr::Reset();
  EXPECT_TRUE(DebugMgr::hudMode);
  EXPECT_TRUE(DebugMgr::drawChars);
  EXPECT_FALSE(DebugMgr::godMode);
  EXPECT_FALSE(DebugMgr::showFPS);
  EXPECT_EQ(DebugMgr::vidMode, DebugMgr::VID_MODE_OFF);
  EXPECT_EQ(DebugMgr::frameCount, 0);
  EXPECT_EQ(DebugMgr::timeCount, 0.0f);
  EXPECT_STREQ(DebugMgr::fpsText, "FPS: ");
}

}  // namespace
