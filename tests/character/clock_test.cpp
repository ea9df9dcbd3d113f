// The frame clock as the world sees it: hit-stop quarters every step that
// runs on a character's time and itself runs out in real time; a skipped
// story frame is ten times longer for every update of the frame.
#include <iterator>
#include <memory>
#include <vector>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "menu/StoryWords.h"
#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "render/Water.h"
#include "shell/Game1.h"
#include "shell/Loader.h"
#include "tests/character/CharFixture.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace chartest {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class ClockTest : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    // A floor at row 40 (feet at y 1280); the soldier idles in long keys so
    // that a frame never ends one.
    Paint(0, 40, 99, 41, Map::COL_FULL);
    CharDef& soldier = CharDefMgr::State().charDefList[1];
    AddAnim(soldier, soldier.GetAnimationIdx("idle"), "idle", {{100}, {100}});
  }
  // An awake soldier standing at x.
  Character& Soldier(float x) {
    Character& s = Spawn("soldier", Vector2(x, 1280));
    s.aggrod = true;
    s.state = Character::STATE_GROUND;
    s.anim.SetAnimation("idle");
    return s;
  }
};

TEST_F(ClockTest, HitStopQuartersTheAnimationScriptAndAIClocks) {
  // Twins, the first of each pair in hit-stop. The second pair has its
  // charge goto armed; its jump restarts the animation, so the animation is
  // read on the first pair.
  Character* stopped[2] = {&Soldier(1000), &Soldier(3000)};
  Character* running[2] = {&Soldier(2000), &Soldier(4000)};
  for (Character* c : {stopped[1], running[1]}) c->script.gotos[CharScript::GOTOKEY_CHARGE] = 0;
  for (Character* c : stopped) c->update.slowTime = 1;
  CharMgr::Update(kDt, kDt);

  struct Clock {
    const char* what;
    float stopped, running;
  } clocks[] = {
      {"animation", stopped[0]->anim.frame, running[0]->anim.frame},
      {"AI clock", stopped[0]->charAI.timeSinceAttack, running[0]->charAI.timeSinceAttack},
      {"script charge timer", stopped[1]->update.chargeVal, running[1]->update.chargeVal},
  };
  for (const Clock& k : clocks) {
    EXPECT_GT(k.running, 0) << k.what;
    EXPECT_NEAR(k.stopped, 0.25f * k.running, 1e-6f) << k.what;
  }
  EXPECT_NEAR(running[0]->anim.frame, 30 * kDt, 1e-5f) << "30 ticks a second";
  EXPECT_NEAR(running[0]->charAI.timeSinceAttack, kDt, 1e-7f);
  EXPECT_NEAR(running[1]->update.chargeVal, kDt, 1e-7f);
  EXPECT_NEAR(stopped[0]->update.slowTime, 1 - kDt, 1e-6f) << "the stop itself counts the whole frame";
}

TEST_F(ClockTest, HitStopRunsOutInRealSecondsWhateverTheTimeScale) {
  HeadlessDeviceScope headless(HeadlessDeviceOptions{.device = false});  // the slow-motion switch reads the pads
  struct Case {
    const char* what;
    bool flash, slowmo, videoSlow;
    float scale;
  } cases[] = {
      {"plain", false, false, false, 1},
      {"end-of-fight flash", true, false, false, 0.1f},
      {"debug slow motion", false, true, false, 0.1f},
      {"flash and slow motion", true, true, false, 0.01f},
      {"video mode 2", false, false, true, 0.5f},
  };
  for (const Case& k : cases) {
    GameState::State().flashingEndFrame = k.flash ? 3.0f : 0.0f;
    DebugMgr::State().slowmo = k.slowmo;
    DebugMgr::State().vidMode = k.videoSlow ? DebugMgr::VID_MODE_SLOW : DebugMgr::VID_MODE_OFF;
    GetHeadlessInput()->pads[0].connected = k.slowmo;
    GetHeadlessInput()->pads[0].buttons = k.slowmo ? uint32_t(Buttons::LeftStick) : 0u;
    Character& s = Soldier(2000);
    s.update.slowTime = 0.5f;
    int frames = 0;
    while (s.update.slowTime > 0 && frames < 1000) {
      Game1::SetFrameClock(kDt);
      ASSERT_NEAR(FrameClock::State().frameTime, k.scale * kDt, 1e-8f) << k.what;
      CharMgr::Update(FrameClock::State().frameTime, FrameClock::State().realTime);
      ++frames;
    }
    // Half a second of 1/60 s frames (float accumulation may take one more).
    EXPECT_NEAR(frames, 30, 1) << k.what;
    s.exists = false;
  }
  GetHeadlessInput()->pads[0] = {};
}

// The frame loop itself, one frame at a time.
class Shell : public Game1 {
 public:
  void Frame(float elapsed) {
    GameTime t;
    t.ElapsedGameTime = elapsed;
    Update(t);
  }
};

TEST_F(ClockTest, StorySkipMakesTheWholeFrameTenTimesLongerForEveryUpdate) {
  HeadlessDeviceScope headless(HeadlessDeviceOptions{.device = false});
  Loader::SetLoaded();  // the sound updates
  Character& s = Soldier(2000);
  StoryWords::SetWordsMode(GameState::WORDS_INTRO_1);
  GameState::State().wordsFrame = 20;  // below the skip threshold (22 s)

  // What each update of the frame advances, before, inside and after the
  // global state update.
  struct Probe {
    const char* what;
    float (*read)(const Character&);
  } probes[] = {
      {"sound loop wait", [](const Character&) { return -Sound::State().spres[0].wait; }},
      {"saving icon", [](const Character&) { return -GameState::Program().savingFrame; }},
      {"story clock", [](const Character&) { return -GameState::State().wordsFrame; }},
      {"character animation", [](const Character& c) { return c.anim.frame / 30; }},
      {"AI clock", [](const Character& c) { return c.charAI.timeSinceAttack; }},
      {"map clock", [](const Character&) { return MapMgr::Content().map->delta; }},
      {"water", [](const Character&) { return Water::State().waterDelta / 0.095f; }},
  };
  auto shell = std::make_unique<Shell>();
  // One frame at skip stage `stage` (2: the prompt is up; 3: skipping);
  // what each probe advanced.
  auto frame = [&](float stage) {
    GameState::State().wordsExitFrame = stage;
    GameState::Program().savingFrame = 3;
    Sound::State().spres[0].wait = 3;
    std::vector<float> before;
    for (const Probe& p : probes) before.push_back(p.read(s));
    shell->Frame(kDt);
    std::vector<float> advance;
    for (size_t i = 0; i < std::size(probes); ++i) advance.push_back(probes[i].read(s) - before[i]);
    return advance;
  };
  const std::vector<float> normal = frame(2);
  EXPECT_FALSE(FrameClock::State().fastForwardMode);
  const std::vector<float> skipped = frame(3);
  EXPECT_TRUE(FrameClock::State().fastForwardMode);
  EXPECT_NEAR(FrameClock::State().frameTime, 10 * kDt, 1e-7f);
  for (size_t i = 0; i < std::size(probes); ++i) {
    EXPECT_NEAR(normal[i], kDt, 1e-5f) << probes[i].what;
    EXPECT_NEAR(skipped[i], 10 * kDt, 1e-4f) << probes[i].what;
  }
  shell.reset();
  Loader::Reset();
}

}  // namespace
}  // namespace chartest
