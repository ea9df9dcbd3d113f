// A crowded fight on the demo world: 32 soldiers of the good guys against 32
// of the bad guys on the levelled floor of the keep's hall, every one driven
// by its AI, all on screen. Measures the simulation step of one frame as the
// game runs it (game state, every character, every particle).
//
// One iteration is one frame. The world is loaded and the fighters are
// lined up fresh for each run, then left to engage for 120 untimed frames.
// Between frames (untimed) a fighter whose body has been removed is put back
// at its place in the line, so the crowd stays at 64.
//
// Counters: allocs_per_frame (heap allocations inside the timed step),
// alive (fighters with health left, mean over the measured frames),
// attacking (fighters in an attack, mean), particles (live particle records,
// mean), hits_per_frame (hit particles spawned), refills (fighters put back).
//
// BM_SwingEveryFrame is hit resolution under load: the same 64 fighters,
// each swinging every frame (a sword slash's hit particle spawned at its
// strike point, 64 hits checked against 64 bodies), with the pools kept full
// of smoke; the timed step includes the spawns. Fallen fighters are put back
// untimed.
//
// BM_FullFrame is the whole frame at full load: 128 characters (the hero on
// player 0 and 127 soldiers of both sides, every fourth of them a priest in
// a cape or a robe, whose meshes are drawn as user primitives), the particle pools kept full of
// drawn smoke (topped up untimed), the simulation step and then the headless
// draw of the map layers, the characters and the particle passes with the
// demo's sheets. update_us and draw_us are the two halves per frame;
// allocs_per_frame counts both.
//
// BM_FullFrameGl is the same frame drawn by the OpenGL backend at 1920 x 1080
// (SDL's offscreen driver, llvmpipe, unless SDL_VIDEODRIVER says otherwise),
// after the same 120 warm-up frames. The simulation step runs untimed
// between frames. frame_cpu_us is the CPU time every thread of the process
// used from the start of the submission to the end of the read-back (the
// driver's GL thread and rasterisers included), p95_us the 95th percentile
// of submission plus read-back. submit_us is the main thread's time to issue the frame's
// draw (what the headless draw_us measures, plus the backend's own work),
// submit_cpu_us the CPU time it used meanwhile (llvmpipe's queue of scenes
// is short: a large frame can make the main thread wait for the rasteriser
// before it has issued everything, which submit_us counts and
// submit_cpu_us does not); raster_us the wait that follows until the GPU has
// finished the frame (a one-pixel read-back). gl_calls, gl_draws, buffer_maps and buffer_uploads count the
// OpenGL calls per frame; allocs_per_frame our own heap allocations while
// submitting; cloths the capes and robes in the frame.
//   Targets: the submission within 3 ms, and within twice the headless
//   draw_us measured in the same run; no allocation per frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/DebugMgr.h"
#include "base/FileMgr.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "bench/BenchDemo.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/ScriptCommandParser.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/MapSheets.h"
#include "particles/BaseParticle.h"
#include "particles/MeleeParticles.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleList.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/DemoWorldData.h"
#include "world/World.h"
#ifdef VI_HAVE_REAL_BACKEND
#include "base/GameState.h"
#include "platform/sdl/GlCallCounter.h"
#include "platform/sdl/SdlBackend.h"
#endif

namespace {

constexpr float kDt = DemoWorldData::kDt;
constexpr float kHallY = 463 * 32;  // the hall floor
constexpr float kLineX0 = 36 * 64, kLineX1 = 55 * 64;
constexpr int kPerSide = 32;
constexpr int kWarmUpFrames = 120;
constexpr int kScreenW = 1920, kScreenH = 1080;

// The hit behaviour, counting its spawns.
class CountedHit : public Hit {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    ++spawned;
    Hit::Init(p, loc, traj, size, rotation, flags, owner);
  }
  long long spawned = 0;
};

// A fighter's place in the line: good guys on the even places, bad guys on
// the odd ones, alternating along the hall.
struct Place {
  Vector2 at;
  int team;
  int face;
};

std::vector<Place> Line(int n) {
  std::vector<Place> line;
  for (int i = 0; i < n; ++i) {
    const float x = kLineX0 + (kLineX1 - kLineX0) * static_cast<float>(i) / static_cast<float>(n - 1);
    const bool good = i % 2 == 0;
    line.push_back({Vector2(x, kHallY), good ? Character::TEAM_GOOD_GUYS : Character::TEAM_BAD_GUYS,
                    good ? Character::FACE_RIGHT : Character::FACE_LEFT});
  }
  return line;
}

// The demo world loaded as the character scenarios load it, the hall's
// dais levelled into one flat floor, a backend (headless unless one is
// given), and a line of fighters kept full.
class Battle {
 public:
  Battle(int fighters, bool withHero, bool drawing, std::unique_ptr<Backend> backend = nullptr)
      : line_(Line(fighters)), slot_(line_.size(), -1), dressed_(drawing) {
    const std::string& root = benchdemo::DemoRoot();
    screen_.Open(std::move(backend), drawing, kScreenW, kScreenH);
    if (drawing) {
      CharCapeVertexBufferDraw::Init(screen_.Device());
      CharRobeVertexBufferDraw::Init(screen_.Device());
    }
    data_.Load(root, drawing);
    if (drawing) {
      data_.loot.ResolveTextureIdx([](const std::string& n) { return Textures::GetTextureIdx(n); });
      int cat = -1;
      data_.loot.FindLoot("stag_armor", &cat, &cape_);
      data_.loot.FindLoot("cleric_armor", &cat, &robe_);
    }
    GameState::Program().activeFocus = true;
    ParticleCatalog::State().particle[ParticleCatalog::HIT] = &hits;
    data_.LevelTheHall();
    if (withHero) {
      const int h = CharMgr::AddCharacter("hero", Vector2((kLineX0 + kLineX1) / 2, kHallY), Character::FACE_RIGHT,
                                          0, Character::TEAM_GOOD_GUYS);
      if (h >= 0) CharMgr::State().character[h].SetPlayerIdx(0);
      hero_ = h;
    }
    Fill();
  }
  ~Battle() {
    data_.Unload();
    screen_.Close();
  }

  // Puts back every fighter whose body is gone; how many.
  int Fill() {
    int added = 0;
    for (size_t i = 0; i < line_.size(); ++i) {
      if (slot_[i] >= 0 && CharMgr::State().character[slot_[i]].exists) continue;
      // When drawing, every fourth place holds a priest (a body that wears
      // cloth) in a cape or a robe.
      const bool dressed = dressed_ && i % 4 == 0;
      slot_[i] = CharMgr::AddCharacter(dressed ? "priest" : "soldier", line_[i].at, line_[i].face, -1, line_[i].team);
      if (slot_[i] < 0) continue;
      ++added;
      if (dressed) {
        Character& c = CharMgr::State().character[slot_[i]];
        c.equipment.active = true;
        c.equipment.armor.catalogIdx = i % 8 == 0 ? cape_ : robe_;
      }
    }
    return added;
  }
  int Alive() const {
    int n = 0;
    for (int s : slot_)
      if (s >= 0 && CharMgr::State().character[s].exists && CharMgr::State().character[s].hp > 0) ++n;
    return n;
  }
  int Attacking() const {
    int n = 0;
    for (int s : slot_)
      if (s >= 0 && CharMgr::State().character[s].exists && CharMgr::State().character[s].IsAttacking()) ++n;
    return n;
  }
  static int Cloths() {
    int n = 0;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
      n += CharMgr::State().character[i].exists && CharMgr::State().character[i].draw.charCloth[0] ? 1 : 0;
    return n;
  }
  int Characters() const {
    int n = 0;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) n += CharMgr::State().character[i].exists ? 1 : 0;
    return n;
  }
  static int Particles() {
    int n = 0;
    for (const ParticleList& l : ParticleManager::State().particleList)
      for (int i = 0; i < l.totalParticles; ++i) n += l.particle[static_cast<size_t>(i)].exists ? 1 : 0;
    return n;
  }
  // All on screen: the camera at the middle of the line.
  static void Camera() {
    ScrollManager::State().scroll = Vector2((kLineX0 + kLineX1) / 2, kHallY - 200);
    ScrollManager::UpdateCannedValues();
  }
  // The simulation step of one frame as the game runs it.
  static void Step() {
    GameStateManager::Update();
    CharMgr::Update(kDt, kDt);
    ParticleManager::UpdateParticles();
  }
  // The scene as the frame draws it: map layers behind, the characters, the
  // particle passes, the map layers in front.
  void Draw() {
    screen_.Device()->Clear(Color::Black());
    data_.map.Draw(Layer::O_BACK_5, Layer::O_MID + 1, nullptr, nullptr, 1, nullptr);
    if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    ParticleManager::DrawBack();
    ParticleManager::DrawRefract();
    SpriteTools::BeginAlpha();
    CharMgr::Draw();
    SpriteTools::End();
    ParticleManager::DrawFore();
    data_.map.Draw(Layer::O_FORE_1, Layer::O_FORE_5 + 1, nullptr, nullptr, 1, nullptr);
    if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  }
  GraphicsDevice& Device() { return *screen_.Device(); }
  Backend& TheBackend() { return screen_.TheBackend(); }

  CountedHit hits;

 private:
  OwnProgram program_;
  OwnWorld own_;  // made before the demo world is loaded into it
  std::vector<Place> line_;
  std::vector<int> slot_;
  bool dressed_ = false;
  int cape_ = -1, robe_ = -1;
  int hero_ = -1;
  benchdemo::Screen screen_;
  DemoWorldData data_;
};

void BM_CrowdedFight(benchmark::State& state) {
  Battle world(2 * kPerSide, false, false);
  if (world.Alive() != 2 * kPerSide) state.SkipWithError("the pool refused a soldier");
  for (int f = 0; f < kWarmUpFrames; ++f) {
    Battle::Camera();
    Battle::Step();
    world.Fill();
  }

  long long frames = 0, allocs = 0, aliveSum = 0, attackSum = 0, particleSum = 0, refills = 0;
  const long long hits0 = world.hits.spawned;
  for (auto _ : state) {
    const AllocScope scope;
    Battle::Step();
    allocs += scope.Count();
    state.PauseTiming();
    aliveSum += world.Alive();
    attackSum += world.Attacking();
    particleSum += Battle::Particles();
    refills += world.Fill();
    Battle::Camera();
    ++frames;
    state.ResumeTiming();
  }

  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  state.counters["alive"] = static_cast<double>(aliveSum) / n;
  state.counters["attacking"] = static_cast<double>(attackSum) / n;
  state.counters["particles"] = static_cast<double>(particleSum) / n;
  state.counters["hits_per_frame"] = static_cast<double>(world.hits.spawned - hits0) / n;
  state.counters["refills"] = static_cast<double>(refills);
}
BENCHMARK(BM_CrowdedFight)->Unit(benchmark::kMicrosecond);

// BM_CrowdStep/N: the simulation step of BM_CrowdedFight with N fighters
// on the same stretch of the hall (N of 16 to 128); per_char is the step per
// fighter, the figure that stays flat when the work per character does not
// grow with the crowd.
//   Target: per_char at 128 within 1.2x of that at 16.
void BM_CrowdStep(benchmark::State& state) {
  const int fighters = static_cast<int>(state.range(0));
  Battle world(fighters, false, false);
  for (int f = 0; f < kWarmUpFrames; ++f) {
    Battle::Camera();
    Battle::Step();
    world.Fill();
  }
  long long frames = 0, charSum = 0;
  for (auto _ : state) {
    Battle::Step();
    state.PauseTiming();
    charSum += world.Characters();
    world.Fill();
    Battle::Camera();
    ++frames;
    state.ResumeTiming();
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["characters"] = static_cast<double>(charSum) / n;
  // Seconds per character step (shown with its SI prefix).
  state.counters["per_char"] =
      benchmark::Counter(static_cast<double>(charSum), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdStep)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_SwingEveryFrame(benchmark::State& state) {
  Battle world(2 * kPerSide, false, false);
  benchdemo::Smoke smoke;
  ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = &smoke;
  constexpr int kSwordSlash = 19;  // the attack id a sword's slash carries
  auto swing = []() {
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const Character& c = CharMgr::State().character[i];
      if (!c.exists || c.hp <= 0) continue;
      const float dir = c.face == Character::FACE_RIGHT ? 1.0f : -1.0f;
      ParticleManager::AddNormalParticle(ParticleCatalog::HIT, c.loc + Vector2(60 * dir, -70), Vector2(dir, 0), 0,
                                         0, kSwordSlash, c.ID);
    }
  };
  for (int f = 0; f < kWarmUpFrames; ++f) {
    Battle::Camera();
    benchdemo::FillPools(f, 2 * CharMgr::MAX_CHARS);
    swing();
    Battle::Step();
    world.Fill();
  }
  long long frames = 0, allocs = 0, particleSum = 0, refills = 0;
  const long long hits0 = world.hits.spawned;
  for (auto _ : state) {
    const AllocScope scope;
    swing();
    Battle::Step();
    allocs += scope.Count();
    state.PauseTiming();
    particleSum += Battle::Particles();
    refills += world.Fill();
    Battle::Camera();
    benchdemo::FillPools(static_cast<int>(frames), 2 * CharMgr::MAX_CHARS);
    ++frames;
    state.ResumeTiming();
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  state.counters["hits_per_frame"] = static_cast<double>(world.hits.spawned - hits0) / n;
  state.counters["particles"] = static_cast<double>(particleSum) / n;
  state.counters["refills"] = static_cast<double>(refills);
}
BENCHMARK(BM_SwingEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_FullFrame(benchmark::State& state) {
  Battle world(CharMgr::MAX_CHARS - 1, true, true);
  benchdemo::Smoke smoke;
  ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = &smoke;
  if (world.Characters() != CharMgr::MAX_CHARS) state.SkipWithError("the pool did not take 128 characters");
  for (int f = 0; f < kWarmUpFrames; ++f) {
    Battle::Camera();
    benchdemo::FillPools(f);
    Battle::Step();
    world.Draw();
    world.Fill();
  }

  // One untimed frame with the draws recorded: the characters' own sprites
  // (apart from the particles and the map) must reach the batch.
  HeadlessGraphics* g = GetHeadlessGraphics();
  g->spriteDraws.clear();
  g->recordDraws = true;
  auto sprites = [g]() {
    size_t n = 0;
    for (const HeadlessGraphics::SpriteRecord& r : g->spriteDraws) n += r.vertices.size() / 4;
    return n;
  };
  world.Draw();
  const size_t withParticles = sprites();
  g->spriteDraws.clear();
  SpriteTools::BeginAlpha();
  CharMgr::Draw();
  SpriteTools::End();
  const size_t characterSprites = sprites();
  g->recordDraws = false;
  g->spriteDraws.clear();
  if (characterSprites < 10 * CharMgr::MAX_CHARS) state.SkipWithError("the characters drew (almost) nothing");
  if (Battle::Cloths() < CharMgr::MAX_CHARS / 8) state.SkipWithError("the capes and robes were not made");

  using Clock = std::chrono::steady_clock;
  long long frames = 0, allocs = 0, charSum = 0, particleSum = 0, attackSum = 0;
  double updateUs = 0, drawUs = 0;
  for (auto _ : state) {
    const AllocScope scope;
    const auto t0 = Clock::now();
    Battle::Step();
    const auto t1 = Clock::now();
    world.Draw();
    const auto t2 = Clock::now();
    allocs += scope.Count();
    updateUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    drawUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    state.PauseTiming();
    charSum += world.Characters();
    attackSum += world.Attacking();
    particleSum += Battle::Particles();
    world.Fill();
    Battle::Camera();
    benchdemo::FillPools(static_cast<int>(frames));
    ++frames;
    state.ResumeTiming();
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["update_us"] = updateUs / n;
  state.counters["draw_us"] = drawUs / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  state.counters["characters"] = static_cast<double>(charSum) / n;
  state.counters["attacking"] = static_cast<double>(attackSum) / n;
  state.counters["particles"] = static_cast<double>(particleSum) / n;
  state.counters["sprites_per_frame"] = static_cast<double>(withParticles);
  state.counters["character_sprites"] = static_cast<double>(characterSprites);
  state.counters["cloths"] = static_cast<double>(Battle::Cloths());
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

#ifdef VI_HAVE_REAL_BACKEND
// CPU time this thread has used, in microseconds.
double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// CPU time every thread of the process has used, in microseconds.
double ProcessCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_FullFrameGl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  std::unique_ptr<Backend> gl = CreateSdlBackend(&error);
  if (!gl) {
    state.SkipWithError(("no OpenGL backend: " + error).c_str());
    return;
  }
  Battle world(CharMgr::MAX_CHARS - 1, true, true, std::move(gl));
  benchdemo::Smoke smoke;
  ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = &smoke;
  if (world.Characters() != CharMgr::MAX_CHARS) state.SkipWithError("the pool did not take 128 characters");
  IGraphicsBackend& graphics = *world.TheBackend().graphics;
  Color pixel;
  for (int f = 0; f < kWarmUpFrames; ++f) {
    Battle::Camera();
    benchdemo::FillPools(f);
    Battle::Step();
    world.Draw();
    graphics.ReadBackBuffer(0, 0, 1, 1, &pixel);
    world.Fill();
  }

  if (Battle::Cloths() < CharMgr::MAX_CHARS / 8) state.SkipWithError("the capes and robes were not made");
  GlCallCounter::Install();
  using Clock = std::chrono::steady_clock;
  long long frames = 0, allocs = 0;
  double submitUs = 0, submitCpuUs = 0, rasterUs = 0, frameCpuUs = 0;
  std::vector<double> frameUs;
  GlCallCounts calls;
  const int64_t sprites0 = world.Device().stats.sprites;
  for (auto _ : state) {
    const GlCallCounts before = GlCallCounter::Counts();
    const AllocScope scope;
    const double cpu0 = ThreadCpuUs(), all0 = ProcessCpuUs();
    const auto t0 = Clock::now();
    world.Draw();
    const auto t1 = Clock::now();
    submitCpuUs += ThreadCpuUs() - cpu0;
    allocs += scope.Count();
    const GlCallCounts after = GlCallCounter::Counts();
    graphics.ReadBackBuffer(0, 0, 1, 1, &pixel);
    const auto t2 = Clock::now();
    frameCpuUs += ProcessCpuUs() - all0;
    frameUs.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
    calls.calls += after.calls - before.calls;
    calls.draws += after.draws - before.draws;
    calls.maps += after.maps - before.maps;
    calls.uploads += after.uploads - before.uploads;
    submitUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    rasterUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    state.PauseTiming();
    Battle::Step();
    world.Fill();
    Battle::Camera();
    benchdemo::FillPools(static_cast<int>(frames));
    ++frames;
    state.ResumeTiming();
  }
  GlCallCounter::Remove();
  benchmark::DoNotOptimize(pixel);
  const double n = frames ? static_cast<double>(frames) : 1;
  std::sort(frameUs.begin(), frameUs.end());
  state.counters["frame_cpu_us"] = frameCpuUs / n;
  state.counters["p95_us"] =
      frameUs.empty() ? 0 : frameUs[static_cast<size_t>(0.95 * static_cast<double>(frameUs.size() - 1))];
  state.counters["submit_us"] = submitUs / n;
  state.counters["submit_cpu_us"] = submitCpuUs / n;
  state.counters["raster_us"] = rasterUs / n;
  state.counters["gl_calls"] = static_cast<double>(calls.calls) / n;
  state.counters["gl_draws"] = static_cast<double>(calls.draws) / n;
  state.counters["buffer_maps"] = static_cast<double>(calls.maps) / n;
  state.counters["buffer_uploads"] = static_cast<double>(calls.uploads) / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  state.counters["sprites_per_frame"] = static_cast<double>(world.Device().stats.sprites - sprites0) / n;
  state.counters["cloths"] = static_cast<double>(Battle::Cloths());
}
BENCHMARK(BM_FullFrameGl)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
