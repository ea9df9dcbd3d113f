// The title logo: its clocks and sounds (the title clock advances in the
// logo's update alone, "omistart" once, "omiloop" once per four seconds of
// it), the visibility by menu level, the segments' schedule and layout, and
// the invert effect's parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/GameState.h"
#include "map/Layer.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "render/Water.h"
#include "tests/audio/AudioFixture.h"

namespace {

// Steps the title logo frame by frame and checks its state, its sounds and the segments it would
// draw. LogoRender keeps shared state with a title clock, a logo clock, a draw alpha and a
// visibility; its Update advances them and plays the cues, while Segments and the Invert functions
// turn them into a layout. Tests either run whole frames or write the clocks directly and read one
// moment. The frame length here is a sixtieth of a second, so 60 frames make one second.
constexpr float kFt = 1.0f / 60.0f;

class LogoTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    waves_.push_back({"omistart", 0.5});
    waves_.push_back({"omiloop", 0.5});
    auto banks = DefaultBanks();
    MgrSoundBank& sfx = banks->soundBank[0];
    // A cue needs its sound, its cue entry and its wave under the same name, and the banks must be
    // complete before Load takes them.
    for (const char* cue : {"omistart", "omiloop"}) {
      sfx.bankSound.push_back(MakeSound(cue, {cue}));
      sfx.bankCue.push_back(MakeCue(cue, {cue}));
      banks->waveBank[0].bankWave.push_back({cue, std::string("fx\\") + cue + ".wav"});
    }
    Load(*banks);
    // The bell rings in this state and not behind the creation screens, so tests start on the
    // title.
    GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  }
  Player* P() { return PlayerMgr::State().player[0]; }
  MenuMgr& Menus() { return P()->menuMgr; }

  // One title frame as the game runs it: the logo's update, then the
  // camera placed on the orbit by the water update of the menu scene.
  void Frame(float ft = kFt) {
    LogoRender::Update(P(), ft);
    Water::Update(0, Layer::O_MID, nullptr, P());
  }
  // Fills seg_ again and searches from the end, so of several segments with the same cell the last
  // one is returned. The reference points into that shared buffer: a later call rewrites what it
  // refers to, and a value has to be read before the clocks change.
  const LogoRender::Segment& Seg(int cell) {
    const int n = LogoRender::Segments(Vector2(1920, 1080), 0, seg_);
    for (int i = n - 1; i >= 0; --i)
      if (seg_[i].cell == cell) return seg_[i];
    // Records a failure without stopping the test, so a valid reference still has to be returned.
    ADD_FAILURE() << "no segment of cell " << cell;
    return seg_[0];
  }
  LogoRender::Segment seg_[LogoRender::TOTAL_SEGMENTS];
};

TEST_F(LogoTest, TheTitleClockRunsOnceAFrameAndTheBellRingsOncePerFourSeconds) {
  std::vector<float> rings;  // title clock at each "omiloop"
  int prev = 0;
  // 60 x 21 frames are 21 seconds, which passes 4, 8, 12, 16 and 20 and stops before 24.
  for (int i = 0; i < 60 * 21; ++i) {
    Frame();
    const int now = audio_->PlaysOf("omiloop");
    // The play count is compared after every frame, which ties each ring to the clock value at
    // which it happened.
    if (now != prev) rings.push_back(LogoRender::State().frame);
    prev = now;
  }
  // The water update only reads the clock.
  EXPECT_NEAR(LogoRender::State().frame, 21.0f, 0.01f);
  EXPECT_EQ(audio_->PlaysOf("omistart"), 1);
  // The logo stands from 2 s on (its clock starts at -1): 4, 8, 12, 16, 20.
  ASSERT_EQ(rings.size(), 5u);
  // A ring comes on the first frame at or past its multiple, so it may be up to one frame late;
  // the extra 0.001 covers rounding in the summed clock.
  for (size_t k = 0; k < rings.size(); ++k) EXPECT_NEAR(rings[k], 4.0f * float(k + 1), kFt + 1e-3f) << k;
  EXPECT_EQ(LogoRender::State().drawFrame, LogoRender::DRAW_FRAME_HOLD);
  EXPECT_EQ(LogoRender::State().drawAlpha, 5.0f);
}

TEST_F(LogoTest, TheBellWaitsForTheLogoAndStaysSilentBehindTheCreationScreens) {
  struct Case {
    const char* what;
    int state;
    float drawFrame;
    int rings;
  } cases[] = {
      {"title, logo standing", GameState::GAME_STATE_MENU_INTRO, 2, 1},
      {"title, logo not yet drawn", GameState::GAME_STATE_MENU_INTRO, -20, 0},
      {"creation screens", GameState::GAME_STATE_MENU, 2, 0},
  };
  for (const Case& c : cases) {
    // Plays add up over the cases, so each one counts from its own starting number.
    const int before = audio_->PlaysOf("omiloop");
    GameState::Program().gameState = c.state;
    // One second from 3.5 ends at 4.5 and crosses a single multiple of four. In the second case
    // the logo clock starts at -20, too far back to reach its start within that second.
    LogoRender::State().frame = 3.5f;
    LogoRender::State().drawFrame = c.drawFrame;
    for (int i = 0; i < 60; ++i) Frame();  // across 4 s of the title clock
    EXPECT_NEAR(LogoRender::State().frame, 4.5f, 0.01f) << c.what;
    EXPECT_EQ(audio_->PlaysOf("omiloop") - before, c.rings) << c.what;
  }
  // A long frame jumping over two multiples of 4 still rings once.
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  LogoRender::State().drawFrame = 2;
  LogoRender::State().frame = 3.9f;
  const int before = audio_->PlaysOf("omiloop");
  // 3.9 + 4.5 = 8.4 passes both 4 and 8 in one step. The bell rings for having crossed a multiple,
  // not once for each one crossed.
  Frame(4.5f);
  EXPECT_EQ(audio_->PlaysOf("omiloop") - before, 1);
}

TEST_F(LogoTest, RestartingStartsTheLogoOverAndPlaysTheStartAgain) {
  for (int i = 0; i < 60 * 3; ++i) Frame();
  EXPECT_EQ(audio_->PlaysOf("omistart"), 1);
  // Restart resets the logo's own clock and alpha but must leave this one alone, as the camera
  // reads it and would otherwise jump.
  const float clock = LogoRender::State().frame;
  LogoRender::Restart();
  EXPECT_EQ(LogoRender::State().drawFrame, -1);
  EXPECT_EQ(LogoRender::State().drawAlpha, 0);
  EXPECT_EQ(LogoRender::State().frame, clock) << "the camera's orbit goes on";
  for (int i = 0; i < 60 * 2; ++i) Frame();
  EXPECT_EQ(audio_->PlaysOf("omistart"), 2);
}

TEST_F(LogoTest, VisibleOnTheTitleAndOptionsLevelsAndFadingByTheFrameTime) {
  // Level numbers on which the logo shows. The loop visits every level, so a new one is expected
  // to be hidden until its number is added here.
  const int shown[] = {0, 1, 2, 19, 20, 21, 28, 30, 31, 32, 34, 37};
  for (int lev = 0; lev < MenuMgr::TOTAL_LEVELS; ++lev) {
    Menus().curLev = lev;
    Menus().transMode = MenuMgr::TRANS_NONE;
    const bool expected = std::find(std::begin(shown), std::end(shown), lev) != std::end(shown);
    EXPECT_EQ(LogoRender::TargetAlpha(P()), expected ? 1 : 0) << "level " << lev;
  }
  // Fading out: toward the main menu shown, toward creation or the save
  // list hidden, whatever level is current.
  struct Fade {
    int from, to, mode;
    float target;
  } fades[] = {
      {MenuMgr::LEVEL_CREATE_CHARACTER, MenuMgr::LEVEL_MAIN, MenuMgr::TRANS_OUT, 1},
      {MenuMgr::LEVEL_MAIN, MenuMgr::LEVEL_CREATE_CHARACTER, MenuMgr::TRANS_OUT, 0},
      {MenuMgr::LEVEL_MAIN, MenuMgr::LEVEL_CHAR_LIST_LEVEL, MenuMgr::TRANS_OUT, 0},
      {MenuMgr::LEVEL_MAIN, MenuMgr::LEVEL_OPTIONS, MenuMgr::TRANS_OUT, 1},
      {MenuMgr::LEVEL_MAIN, MenuMgr::LEVEL_CREATE_CHARACTER, MenuMgr::TRANS_IN, 1},
  };
  // During TRANS_OUT the level being entered decides. The last case has the same two levels as the
  // second but fades in, and there the current level decides, so the logo stays shown.
  for (const Fade& f : fades) {
    Menus().curLev = f.from;
    Menus().transLevel = f.to;
    Menus().transMode = f.mode;
    EXPECT_EQ(LogoRender::TargetAlpha(P()), f.target) << f.from << " -> " << f.to << " mode " << f.mode;
  }
  // The visibility moves toward the target by the frame time per second.
  Menus().curLev = MenuMgr::LEVEL_MAIN;
  Menus().transLevel = MenuMgr::LEVEL_CREATE_CHARACTER;
  Menus().transMode = MenuMgr::TRANS_OUT;
  LogoRender::State().logoAlpha = 1;
  // 30 frames are half a second, which takes the visibility from 1 to 0.5. The 60 frames after
  // that would lead to -0.5, so the exact 0 shows that it stops at the target.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(LogoRender::State().logoAlpha, 0.5f, 1e-3f);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(LogoRender::State().logoAlpha, 0);
  Menus().transMode = MenuMgr::TRANS_NONE;
  Menus().curLev = MenuMgr::LEVEL_PRESSSTART;
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_NEAR(LogoRender::State().logoAlpha, 0.25f, 1e-3f);
}

TEST_F(LogoTest, TheTitleWordsComeLastAndEveryPieceIsHiddenBeforeTheStart) {
  struct Case {
    float drawFrame;
    // The words finish one after another about 0.2 s apart: at 2.1 the first is complete while two
    // still rise, at 2.3 two are, and at 2.5 all three.
    float vesk, andWord, ivrenhold;  // -1: rising (strictly between 0 and 1)
  } cases[] = {
      {-0.5f, 0, 0, 0}, {0.3f, 0, 0, 0}, {2.0f, -1, -1, -1}, {2.1f, 1, -1, -1},
      {2.3f, 1, 1, -1}, {2.5f, 1, 1, 1}, {5.0f, 1, 1, 1},
  };
  for (const Case& c : cases) {
    LogoRender::State().drawFrame = c.drawFrame;
    const float expected[3] = {c.vesk, c.andWord, c.ivrenhold};
    for (int w = 0; w < 3; ++w) {
      // Relies on the three word cells having consecutive numbers from IMG_VESK on.
      const float v = Seg(LogoRender::IMG_VESK + w).value;
      if (expected[w] < 0) {
        EXPECT_GT(v, 0) << "word " << w << " at " << c.drawFrame;
        EXPECT_LT(v, 1) << "word " << w << " at " << c.drawFrame;
      } else {
        EXPECT_EQ(v, expected[w]) << "word " << w << " at " << c.drawFrame;
      }
    }
  }
  // Before the start nothing shows at all.
  LogoRender::State().drawFrame = -1;
  const int n = LogoRender::Segments(Vector2(1920, 1080), 0, seg_);
  ASSERT_EQ(n, LogoRender::TOTAL_SEGMENTS);
  for (int i = 0; i < n; ++i) EXPECT_EQ(seg_[i].value, 0) << "segment " << i;
}

TEST_F(LogoTest, AtRestTheSmallSystemSitsOnTheAlignmentRingAndTheWordsRightOfTheCentre) {
  LogoRender::State().drawFrame = LogoRender::DRAW_FRAME_HOLD;
  LogoRender::State().frame = 0;
  // The layout is scaled by screen height and then by 1 - 0.05 + 0.005 = 0.955, the zoom the logo
  // has when at rest.
  const float S = 1080.0f / LogoRender::LAYOUT_HEIGHT * (1 - 5.0f / 100 + 0.005f);
  const Vector2 C(960, 540);
  const LogoRender::Segment& arm = Seg(LogoRender::IMG_ALIGNMENT);
  EXPECT_NEAR(arm.rotation, -2.62f, 1e-5f);
  for (int b = 0; b < 5; ++b) {
    const LogoRender::Segment& body = Seg(LogoRender::IMG_REL_BODY_1 + b);
    // A body lies 162 layout units from the centre, in the direction of the alignment arm's own
    // rotation. Checking distance and angle separately tells a wrong radius from a wrong turn.
    EXPECT_NEAR((body.loc - C).Length(), 162 * S, 0.01f) << b;
    EXPECT_NEAR(std::atan2(body.loc.Y - C.Y, body.loc.X - C.X), -2.62f, 1e-4f) << b;
    EXPECT_EQ(body.rotation, 0) << b;
    EXPECT_EQ(body.value, 0.5f) << b;
  }
  EXPECT_NEAR(Seg(LogoRender::IMG_AND).loc.X, C.X + 397 * S, 0.01f);
  EXPECT_NEAR(Seg(LogoRender::IMG_IVRENHOLD).loc.Y, C.Y + 99 * S, 0.01f);
  // Swinging in: before its threshold a body is turned away.
  LogoRender::State().drawFrame = 2.5f;
  // This body is still turned by 3 x (1 - cos 0.175), about 0.046 radians, and reaches 0 at rest.
  // The arm has already arrived at its final angle.
  EXPECT_NEAR(Seg(LogoRender::IMG_REL_BODY_1).rotation, 3 * (1 - std::cos(0.35f * 0.5f)), 1e-5f);
  EXPECT_NEAR(Seg(LogoRender::IMG_ALIGNMENT).rotation, -2.62f, 1e-5f) << "at its threshold";
}

// Both values run in a straight line from 3 to 5 seconds. Halfway, at 4, the invert is at 0.5 and
// the alpha at 0.8, midway between 1 and 0.6.
TEST_F(LogoTest, TheInvertTurnsFromThreeToFiveSecondsAndTheLogoDimsAsItSettles) {
  struct Case {
    float drawAlpha, drawFrame, val, alpha;
  } cases[] = {
      {0, -1, 0, 1},  {2, 2, 0, 1},       {3, 3, 0, 1},
      {4, 4, 0.5f, 0.8f}, {5, 5, 1, 0.6f},
  };
  LogoRender::State().logoAlpha = 1;
  for (const Case& c : cases) {
    LogoRender::State().drawAlpha = c.drawAlpha;
    LogoRender::State().drawFrame = c.drawFrame;
    EXPECT_NEAR(LogoRender::InvertVal(), c.val, 1e-6f) << c.drawAlpha;
    EXPECT_NEAR(LogoRender::InvertAlpha(), c.alpha, 1e-6f) << c.drawFrame;
  }
  // The clocks still stand at the last case, where the alpha is 0.6; half visibility multiplies it
  // down to 0.3.
  LogoRender::State().logoAlpha = 0.5f;
  EXPECT_NEAR(LogoRender::InvertAlpha(), 0.3f, 1e-6f);
}

}  // namespace
