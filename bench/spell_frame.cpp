// The spell effects at full rate on the demo map: 8 casters side by side,
// each keeping a casting aura and a spell emitter alive (storms, the witch
// swarm, stars, star falls and prayers as auras; the satellite, the turret,
// the ghost wing, the hover blade, orbiters, holy orbiters, stars and the
// great storm as emitters), 8 aggroed foes for them to cast at, and every
// kind of weather at full amount around the view.
//
// One iteration is one frame: the casts, the particle update pass and the
// weather's update (update_us), then the particle passes and both weather
// passes drawn headless with the demo's sheets (draw_us). allocs_per_frame
// counts heap allocations in both (expected 0). Characters are not
// simulated (bench/fight.cpp measures them); they stand where they are.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "base/FrameClock.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "bench/BenchDemo.h"
#include "bench/FxFrame.h"
#include "character/CharMgr.h"
#include "content/CharDefMgr.h"
#include "content/LootCodes.h"
#include "particles/DotsMgr.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"
#include "shell/Program.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/DemoWorldData.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
using M = Magic;
constexpr float kDt = DemoWorldData::kDt;
constexpr int kCasters = 8;

class Scene {
 public:
  Scene() {
    const std::string& root = benchdemo::DemoRoot();
    headless_.Device()->ResetBackBuffer(1920, 1080, false);
    content_ = std::make_unique<ContentManager>(headless_.Device(), root + "Content");
    CharDefMgr::Init(root);
    Textures::Init(content_.get(), root);
    benchdemo::LoadAllSheets(*content_, root);
    data_.Load(root, true);
    PM::Init();
    Rand::Seed(5);
    FrameClock::State().frameTime = kDt;
    view_ = Vector2(128 * 64, 240 * 32);
    for (int i = 0; i < kCasters; ++i) {
      const float x = view_.X - 840 + 240.0f * static_cast<float>(i);
      casters_[i] = CharMgr::AddCharacter("hero", Vector2(x, view_.Y), i % 2, -1, Character::TEAM_GOOD_GUYS);
      const int foe = CharMgr::AddCharacter("soldier", Vector2(x + 120, view_.Y), 0, -1, Character::TEAM_BAD_GUYS);
      if (foe >= 0) CharMgr::State().character[foe].aggrod = true;
    }
    ScrollManager::State().scroll = view_;
    ScrollManager::UpdateCannedValues();
    dots_.dotsAlpha = dots_.snowAlpha = dots_.rainAlpha = dots_.leavesAlpha = 1;
  }
  ~Scene() {
    data_.Unload();
    content_.reset();
  }
  bool Ready() const {
    for (int c : casters_)
      if (c < 0) return false;
    return true;
  }

  // Keeps every caster's aura and emitter going.
  void Cast() {
    static constexpr int kAuras[kCasters] = {M::FLAGS_STORM, M::FLAGS_WITCH_SWARM, M::FLAGS_STARS, M::FLAGS_STARFALL,
                                             M::FLAGS_STORM, M::FLAGS_WITCH_SWARM, M::FLAGS_STARS, M::FLAGS_STARFALL};
    static constexpr int kFarms[kCasters] = {M::FLAGS_SATELLITE,   M::FLAGS_TURRET,     M::FLAGS_GHOST_WING,
                                             M::FLAGS_HOVER_BLADE, M::FLAGS_ORBITERS,   M::FLAGS_HOLY_ORBITERS,
                                             M::FLAGS_STARS,       M::FLAGS_GREAT_STORM};
    for (int i = 0; i < kCasters; ++i) {
      Character& c = CharMgr::State().character[casters_[i]];
      c.anim.animName = "cast";
      if (!Alive(PM::BACK_ADD, aura_[i], PC::MAGIC_AURA))
        aura_[i] = PM::AddBackAdditiveParticle(PC::MAGIC_AURA, c.loc, Vector2(), 1, 0, kAuras[i], c.ID);
      if (!Alive(PM::FORE_ADD, farm_[i], PC::AURA_FARM))
        farm_[i] = PM::AddAdditiveParticle(PC::AURA_FARM, c.loc + Vector2(0, -60), Vector2(), 0, 0, kFarms[i], c.ID);
      c.keys.keyAttack = (frame_ / 90) % 2 == 0;  // the hover blade cuts now and then
    }
    ++frame_;
  }
  void Update() {
    PM::UpdateParticles();
    dots_.Update(kDt, frame_ / 300 % 2 ? 0 : 26);
  }
  void Draw() {
    SpriteTools::BeginAlpha();
    dots_.DrawBack();
    SpriteTools::End();
    PM::DrawBack();
    PM::DrawRefract();
    PM::DrawFore();
    SpriteTools::BeginAlpha();
    dots_.DrawFore();
    dots_.DrawStar();
    SpriteTools::End();
  }

 private:
  static bool Alive(int pool, int slot, int type) {
    if (slot < 0) return false;
    const Particle& p = PM::State().particleList[static_cast<size_t>(pool)].particle[static_cast<size_t>(slot)];
    return p.exists && p.type == type;
  }

  // The benchmark's own world: made fresh with it and dropped after it.
  OwnProgram program_;
  OwnWorld own_;
  HeadlessDeviceScope headless_;
  std::unique_ptr<ContentManager> content_;
  DemoWorldData data_;
  Vector2 view_;
  int casters_[kCasters] = {};
  int aura_[kCasters] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int farm_[kCasters] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int frame_ = 0;
  DotsMgr dots_{nullptr};
};

void BM_SpellFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.Ready()) {
    state.SkipWithError("the demo world has no hero or soldier kind to cast with");
    return;
  }
  // Four seconds first: every emitter and the weather reach their fill.
  for (int f = 0; f < 240; ++f) {
    scene.Cast();
    scene.Update();
    scene.Draw();
  }
  fxbench::TimeFrames(
      state,
      [&] {
        scene.Cast();
        scene.Update();
      },
      [&] { scene.Draw(); });
}
BENCHMARK(BM_SpellFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
