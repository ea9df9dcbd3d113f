// Footsteps are heard: a step on land plays the kind's step sound, a step
// in deep water splashes and still plays it.
#include <gtest/gtest.h>

#include "map/WaterLevel.h"
#include "content/MonsterCatalog.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "tests/audio/AudioFixture.h"

namespace {

class StepSoundTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    auto banks = DefaultBanks();
    MgrSoundBank& sfx = banks->soundBank[0];
    // Each cue on its own wave, so the plays can be told apart.
    sfx.bankSound.push_back(MakeSound("splish", {"hit_a"}));
    sfx.bankSound.push_back(MakeSound("step", {"hit_b"}));
    sfx.bankCue.push_back(MakeCue("splish", {"splish"}));
    sfx.bankCue.push_back(MakeCue("step", {"step"}));
    Load(*banks);
    FillLayer(0);
    MainCam().curLayer = 0;
    ParticleCatalog::Init();
    ParticleManager::Init();
    MonsterDef wader;
    wader.name = "wader";
    wader.type = MonsterDef::TYPE_MONSTER;
    wader.stepSnd = "step";
    monsters_.catalog.push_back(wader);
    Loaded::State().monsterCatalog = &monsters_;
  }
  Character& Wader(Vector2 at) {
    Character& c = CharMgr::State().character[1];
    c.exists = true;
    c.monsterIdx = 0;
    c.state = Character::STATE_GROUND;
    c.loc = at;
    return c;
  }
  MonsterCatalog monsters_;
};

TEST_F(StepSoundTest, AStepInDeepWaterSplashesWithItsSoundAndTheStepSound) {
  struct Case {
    float water;
    int splashes;
  } cases[] = {{-1, 0}, {50, 1}, {70, 0}};  // feet at 100: 50 px deep, then 30 px
  int steps = 0, splashes = 0;
  for (const Case& k : cases) {
    WaterLevel::State().waterLev = k.water;
    Character& c = Wader(Vector2(100, 100));
    c.trigs.effects.MakeStep(&c, c.loc);
    steps += 1;
    splashes += k.splashes;
    EXPECT_EQ(audio_->PlaysOf("hit_b"), steps) << k.water;
    EXPECT_EQ(audio_->PlaysOf("hit_a"), splashes) << k.water;
  }
}

}  // namespace
