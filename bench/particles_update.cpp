// The particle update pass with every pool full: 6,144 records ageing and
// moving through their behaviours each frame, with a steady churn of
// particles dying and being spawned again. Reports particles updated per
// microsecond and the heap allocations per frame (expected 0). A second
// benchmark adds the three draw passes through the headless backend.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/Program.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

using PM = ParticleManager;

// A short-lived particle that trims for crowding, like the library's smoke
// and sparks.
class Puff : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    p.loc = loc;
    p.traj = traj;
    p.owner = owner;
    p.frame = size;
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
  }
  void Update(Particle& p, float frameTime) override {
    TrimFrame(p, frameTime);
    p.traj.Y += 100 * frameTime;
    BaseParticle::Update(p, frameTime);
  }
};

void Fill(int frame) {
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) {
    int i = 0;
    while (PM::AddParticle(pool, ParticleCatalog::SMOKE, Vector2(static_cast<float>(i), 0), Vector2(10, -20),
                           0.5f + static_cast<float>((i + frame) % 60) / 20, 0, 0, (i * 7) % 130) >= 0)
      ++i;
  }
}

void BM_ParticleUpdateFullPools(benchmark::State& state) {
  const OwnProgram program;
  const OwnWorld own;  // fresh pools, dropped with the run
  Puff puff;
  FrameClock::State().frameTime = 1.0f / 60.0f;
  for (int c = 0; c < CharMgr::MAX_CHARS; c += 2) {
    CharMgr::State().character[c].exists = true;
    CharMgr::State().character[c].update.slowTime = c % 4 ? 1e9f : 0;  // a quarter in hit-stop
  }
  ParticleCatalog::Init();
  ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = &puff;
  PM::Init();
  Fill(0);
  long long records = 0;
  for (const ParticleList& l : PM::State().particleList) records += l.totalParticles;

  const AllocScope allocScope;
  long long frames = 0;
  for (auto _ : state) {
    PM::UpdateParticles();
    state.PauseTiming();
    Fill(static_cast<int>(frames));  // top the pools up again
    state.ResumeTiming();
    ++frames;
  }
  const long long allocs = allocScope.Count();
  state.counters["records"] = static_cast<double>(records);
  state.counters["per_particle_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * records,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;

  ParticleCatalog::Init();
}
BENCHMARK(BM_ParticleUpdateFullPools)->Unit(benchmark::kMicrosecond);

// The puff, drawn: one cell of the "sprites" sheet per particle, so every
// live record reaches the sprite batch.
class DrawnPuff : public Puff {
 public:
  void Draw(Particle& p, float brightness, const ParticleDraw& dc) override {
    DrawFromTexture(dc, p.loc, 0, 1.0f, p.rotation, brightness, brightness, brightness, 0.5f);
  }
};

// Fills every pool with drawn puffs spread over the screen (scroll at the
// origin: the screen spans -960..960 x -540..540).
void FillOnScreen(int frame) {
  for (int pool = 0; pool < PM::TOTAL_LISTS; ++pool) {
    int i = 0;
    while (PM::AddParticle(pool, ParticleCatalog::SMOKE,
                           Vector2(static_cast<float>((i * 37) % 1800 - 900), static_cast<float>((i * 53) % 1000 - 500)),
                           Vector2(10, -20), 0.5f + static_cast<float>((i + frame) % 60) / 20, 0, 0,
                           (i * 7) % 130) >= 0)
      ++i;
  }
}

// A frame of the particles as the game runs it: the update pass, then the
// back, refraction and front passes through the headless sprite batch. One
// iteration is one frame; topping the pools up again is not timed.
void BM_ParticleDrawFullPools(benchmark::State& state) {
  const OwnProgram program;
  const OwnWorld own;  // fresh pools, dropped with the run
  DrawnPuff puff;
  FrameClock::State().frameTime = 1.0f / 60.0f;
  for (int c = 0; c < CharMgr::MAX_CHARS; c += 2) {
    CharMgr::State().character[c].exists = true;
    CharMgr::State().character[c].update.slowTime = c % 4 ? 1e9f : 0;
  }

  std::optional<HeadlessDeviceScope> headless(std::in_place);
  ScrollManager::Init(nullptr, Vector2(1920, 1080));
  ScrollManager::State().scroll = Vector2(0, 0);
  ScrollManager::UpdateCannedValues();
  Textures::Reset();
  std::vector<std::unique_ptr<Texture2D>> textures;
  for (const char* name : {"sprites", "swooshes"}) {
    XSprite cell;
    cell.srcRect = Rectangle(0, 0, 16, 16);
    cell.origin = Vector2(8, 8);
    std::vector<std::optional<XSprite>> cells{cell};
    Textures::State().tex.push_back(std::make_unique<XTexture>(name, XTexture::TYPE_NORMAL, std::move(cells)));
    textures.push_back(std::make_unique<Texture2D>(headless->Device(), 32, 32));
    Textures::State().tex.back()->SetTexture(textures.back().get());
    SheetIndex::State().textures[name] = static_cast<int>(Textures::State().tex.size()) - 1;
  }

  ParticleCatalog::Init();
  ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = &puff;
  PM::Init();
  if (PM::Content().spritesTexIdx < 0) state.SkipWithError("the particle sheet was not found");
  FillOnScreen(0);
  long long records = 0;
  for (const ParticleList& l : PM::State().particleList) records += l.totalParticles;

  // One untimed frame first, so the batch has grown to its working size;
  // its sprites are recorded and counted, so the figure shows they reach
  // the batch.
  GetHeadlessGraphics()->recordDraws = true;
  PM::UpdateParticles();
  PM::DrawBack();
  PM::DrawRefract();
  PM::DrawFore();
  GetHeadlessGraphics()->recordDraws = false;
  size_t sprites = 0;
  for (const auto& d : GetHeadlessGraphics()->spriteDraws) sprites += d.vertices.size() / 4;
  GetHeadlessGraphics()->spriteDraws.clear();
  if (sprites == 0) state.SkipWithError("no particle reached the sprite batch");
  FillOnScreen(1);

  const AllocScope allocScope;
  long long frames = 0;
  for (auto _ : state) {
    PM::UpdateParticles();
    PM::DrawBack();
    PM::DrawRefract();
    PM::DrawFore();
    state.PauseTiming();
    FillOnScreen(static_cast<int>(frames));  // top the pools up again
    state.ResumeTiming();
    ++frames;
  }
  const long long allocs = allocScope.Count();
  state.counters["records"] = static_cast<double>(records);
  state.counters["sprites_first_frame"] = static_cast<double>(sprites);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;

  ParticleCatalog::Init();
  Textures::Reset();
  textures.clear();
  headless.reset();
}
BENCHMARK(BM_ParticleDrawFullPools)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
