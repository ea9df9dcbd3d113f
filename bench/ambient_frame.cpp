// The ambient effects at full rate: 32 fire emitters of the demo map
// (copies of its torches, candles and fireplace) filling one screen, run by
// the map's own update about 30 times a second, plus the effects a fight leaves there every
// frame (a landing's dust, blows' blood arcs and sparks, props breaking into
// chunks, smoke and sparks, kills dropping coins, splashes). Characters are
// not simulated here (bench/fight.cpp measures them).
//
// One iteration is one frame: the spawns, the map's update and the particle
// update pass (update_us), then the back, refraction and front passes drawn
// headless with the demo's sheets (draw_us). allocs_per_frame counts heap
// allocations in both (expected 0); emissions_per_frame the emitter
// segments that fired; live_records the mean live particles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "base/SpriteTools.h"
#include "bench/BenchDemo.h"
#include "character/CharMgr.h"
#include "content/CharDefMgr.h"
#include "map/Map.h"
#include "particles/HitManager.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"
#include "services/XSpriteFlags.h"
#include "shell/Program.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/DemoWorldData.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
constexpr float kDt = DemoWorldData::kDt;

bool IsFire(int flag) {
  using F = XSpriteFlags;
  return flag == F::MAP_FLAGS_TORCH || flag == F::MAP_FLAGS_CANDLE || flag == F::MAP_FLAGS_CAMP_FIRE ||
         flag == F::MAP_FLAGS_FIREPLACE || flag == F::MAP_FLAGS_BRAZIER;
}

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
    view_ = DensestFires();
    const int h = CharMgr::AddCharacter("hero", view_, Character::FACE_RIGHT, 0, Character::TEAM_GOOD_GUYS);
    if (h >= 0) CharMgr::State().character[h].SetPlayerIdx(0);
    ScrollManager::State().scroll = view_;
    ScrollManager::UpdateCannedValues();
  }
  ~Scene() {
    data_.Unload();
    content_.reset();
  }

  // The demo map hangs its torches, candles and fireplace on back layers,
  // where the emitters do not look; a dense area is staged on the outdoor
  // play layer instead: a grid of copies of those segments filling one
  // screen around the middle of the map, over the open sky. Returns the
  // view's centre.
  Vector2 DensestFires() {
    std::vector<Seg> kinds;
    for (const Layer& layer : data_.map.layer)
      for (const Seg& s : layer.seg) {
        if (s.textureIdx < 0 || s.textureIdx >= static_cast<int>(Textures::State().tex.size())) continue;
        const XTexture* sheet = Textures::State().tex[static_cast<size_t>(s.textureIdx)].get();
        const XSprite* cell = sheet && sheet->type == XTexture::TYPE_MAP ? sheet->GetSprite(s.idx) : nullptr;
        if (!cell || !IsFire(cell->flags)) continue;
        bool seen = false;
        for (const Seg& k : kinds) seen = seen || (k.textureIdx == s.textureIdx && k.idx == s.idx);
        if (!seen) kinds.push_back(s);
      }
    if (kinds.empty()) return Vector2();
    const Vector2 centre(128 * 64, 240 * 32);
    std::vector<Seg>& play = data_.map.layer[static_cast<size_t>(Layer::O_MID)].seg;
    for (int gx = 0; gx < 8; ++gx)
      for (int gy = 0; gy < 4; ++gy) {
        Seg s = kinds[static_cast<size_t>(gx + gy) % kinds.size()];
        s.loc = centre + Vector2(static_cast<float>(gx) * 220 - 770, static_cast<float>(gy) * 220 - 330);
        s.hasVisRect = false;
        play.push_back(s);
        ++fires_;
      }
    data_.map.mapGrid.needsUpdate = true;
    return centre;
  }
  int Fires() const { return fires_; }
  Map& TheMap() { return data_.map; }
  Vector2 View() const { return view_; }

 private:
  // The benchmark's own world: made fresh with it and dropped after it.
  OwnProgram program_;
  OwnWorld own_;
  HeadlessDeviceScope headless_;
  std::unique_ptr<ContentManager> content_;
  DemoWorldData data_;
  Vector2 view_;
  int fires_ = 0;
};

// What a fight leaves around `c` on frame `f`.
void FightEffects(Vector2 c, int f) {
  const Vector2 at = c + Vector2(static_cast<float>((f * 97) % 1200) - 600, static_cast<float>((f * 31) % 300) - 150);
  if (f % 15 == 0) PM::AddNormalParticle(PC::DUST_FARM, at, Vector2(), 0.25f, 0, 0, -1);
  if (f % 6 == 0) {
    HitManager::AddArc(at, Vector2(1.5f, 1.0f), 0.3f, -1, 3, f % 12 == 0);
    PM::AddAdditiveParticle(PC::SPARK_FARM, at, Vector2(), 1, 0, 0, -1);
    PM::AddAdditiveParticle(PC::BLOCK_GLOW, at, Vector2(), 1, 0, f % 3, -1);
  }
  if (f % 20 == 0) {  // a crate breaks
    for (int k = 0; k < 6; ++k)
      PM::AddBackNormalParticle(PC::SMASH_BIT, at, Vector2(static_cast<float>(k * 80 - 200), -400), 1, 0, k % 4,
                                k % 4);
    for (int k = 0; k < 3; ++k) {
      PM::AddBackNormalParticle(PC::SMASH_DUST, at, Vector2(static_cast<float>(k * 40 - 40), -60), 1, 0, -1, -1);
      PM::AddAdditiveParticle(PC::SMASH_SPARK, at, Vector2(static_cast<float>(k * 300 - 300), -500), 1, 0, 0, -1);
    }
    PM::AddBackNormalParticle(PC::SMASH_SMOKE, at, Vector2(0, -30), 0.5f, 0, -1, -1);
  }
  if (f % 30 == 0) {  // a kill drops its purse
    for (int k = 0; k < 5; ++k) PM::AddAdditiveParticle(PC::GOLD, at, Vector2(), 0.5f, 0, 1 + k, -1);
    PM::AddAdditiveParticle(PC::WATER_SPLASH, at, Vector2(), 1, 0, 0, -1);
    for (int k = 0; k < 4; ++k)
      PM::AddAdditiveParticle(PC::WATER_SPLASH_BIT, at, Vector2(static_cast<float>(k * 60 - 90), -300), 0.5f, 0, 0,
                              -1);
  }
}

void BM_AmbientFrame(benchmark::State& state) {
  Scene scene;
  if (scene.Fires() == 0) {
    state.SkipWithError("the demo map has no torch, candle or fireplace to copy");
    return;
  }
  HeadlessGraphics* g = GetHeadlessGraphics();
  g->recordDraws = false;
  Map& map = scene.TheMap();
  int frame = 0;
  auto step = [&] {
    FightEffects(scene.View(), frame++);
    map.Update(kDt);
    PM::UpdateParticles();
  };
  auto draw = [] {
    PM::DrawBack();
    PM::DrawRefract();
    PM::DrawFore();
  };
  for (int i = 0; i < 180; ++i) step(), draw();  // the pools reach their steady fill

  using Clock = std::chrono::steady_clock;
  double updateNs = 0, drawNs = 0;
  long long live = 0, frames = 0;
  const long long emitted0 = map.segEmissions;
  long long allocCount = 0;  // inside the frame's work only, not the loop's own
  for (auto _ : state) {
    const AllocScope allocs;
    const auto t0 = Clock::now();
    step();
    const auto t1 = Clock::now();
    draw();
    const auto t2 = Clock::now();
    allocCount += allocs.Count();
    updateNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    drawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    state.PauseTiming();
    for (const ParticleList& l : PM::State().particleList)
      for (int i = 0; i < l.totalParticles; ++i) live += l.particle[static_cast<size_t>(i)].exists ? 1 : 0;
    state.ResumeTiming();
    ++frames;
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["update_us"] = updateNs / n / 1000;
  state.counters["draw_us"] = drawNs / n / 1000;
  state.counters["allocs_per_frame"] = static_cast<double>(allocCount) / n;
  state.counters["emissions_per_frame"] = static_cast<double>(map.segEmissions - emitted0) / n;
  state.counters["live_records"] = static_cast<double>(live) / n;
  state.counters["fire_segments"] = scene.Fires();
}
BENCHMARK(BM_AmbientFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
