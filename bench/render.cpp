// The game scene's render passes on the demo world through the headless
// backend: the hero and 63 soldiers fighting in the keep's hall, every
// particle pool kept full of drawn smoke, blood drops on the floor, and one
// GameRender::DrawGame per iteration at 1920 x 1080 (every target, the blood,
// the refraction, the water search, the grading and the bloom). A second
// run draws at 1280 x 720 with the camera in the keep's area, so the
// fortress grading runs and the light map is carved by the hall's torches.
//
// Counters: draw_us (wall time of one DrawGame), allocs_per_frame (heap
// allocations inside it; the steady draw should make none), sprites_per_frame
// (sprites the batch submitted), targets_per_frame (render-target switches),
// drops (live blood drops), light_map (1 when the light map was drawn). The
// simulation runs untimed between frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "bench/BenchDemo.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/CharDefMgr.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleList.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "render/GameRender.h"
#include "render/MapBlood.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/DemoWorldData.h"
#include "world/World.h"

namespace {

constexpr float kHallY = 463 * 32;
constexpr float kLineX0 = 36 * 64, kLineX1 = 55 * 64;
constexpr int kFighters = 63;

void Camera() {
  ScrollManager::State().scroll = Vector2((kLineX0 + kLineX1) / 2, kHallY - 200);
  ScrollManager::State().zoom = -11;
  ScrollManager::UpdateCannedValues();
}

// area < 0 keeps the camera's area as the world sets it.
void DrawGameBench(benchmark::State& state, int width, int height, int area) {
  OwnProgram program;
  OwnWorld own;
  const std::string& root = benchdemo::DemoRoot();
  benchdemo::Screen screen;
  screen.Open(nullptr, true, width, height);
  GraphicsDevice* device = screen.Device();
  ContentManager* content = screen.content.get();
  auto data = std::make_unique<DemoWorldData>();
  data->Load(root, true);
  data->LevelTheHall();
  GameState::Program().activeFocus = true;
  benchdemo::Smoke smoke;
  ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = &smoke;
  ScrollManager::Init(device, Vector2(static_cast<float>(width), static_cast<float>(height)));
  Loaded::State().nullTex = content->LoadTexture("gfx/1x1");
  GameRender::Content().mainEffect = content->LoadEffect("fx/main");
  GameRender::InitRenderEffects(content, device);
  GameRender::CreateTargs(device, width, height);
  // The lights the map's torches add, laid as the light map where the area
  // asks for one.
  GlowMgr::Load(content);
  GlowMgr& glows = MapMgr::State().glow;
  MapBlood::State().drop = {};

  const int hero = CharMgr::AddCharacter("hero", Vector2((kLineX0 + kLineX1) / 2, kHallY), Character::FACE_RIGHT, 0,
                                         Character::TEAM_GOOD_GUYS);
  if (hero >= 0) CharMgr::State().character[hero].SetPlayerIdx(0);
  if (Player* p = PlayerMgr::State().player[0]) p->active = true;
  auto fill = [] {
    int n = 0;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) n += CharMgr::State().character[i].exists ? 1 : 0;
    for (int i = 0; n < kFighters + 1 && i < kFighters; ++i, ++n) {
      const float x = kLineX0 + (kLineX1 - kLineX0) * static_cast<float>(i) / (kFighters - 1);
      const bool good = i % 2 == 0;
      CharMgr::AddCharacter("soldier", Vector2(x, kHallY), good ? Character::FACE_RIGHT : Character::FACE_LEFT, -1,
                            good ? Character::TEAM_GOOD_GUYS : Character::TEAM_BAD_GUYS);
    }
  };
  fill();
  Player* player = PlayerMgr::State().player[0];
  auto step = [&](int f) {
    GameStateManager::Update();
    CharMgr::Update(DemoWorldData::kDt, DemoWorldData::kDt);
    ParticleManager::UpdateParticles();
    MapBlood::Update();
    Camera();
    benchdemo::FillPools(f);
    // Blood on the hall's floor, where the last frame drew it.
    for (int i = 0; i < 8; ++i)
      MapBlood::Add(Vector2(kLineX0 + static_cast<float>((f * 97 + i * 211) % 1200), kHallY - 2), 0);
    fill();
    if (area >= 0 && player) {
      player->camMgr.curLayer = player->camMgr.prevLayer = area;
      player->camMgr.layerTransitionFrame = 1;
      player->camMgr.indoors = CamMgr::GetIndoors(area);
    }
  };
  for (int f = 0; f < 120; ++f) {
    step(f);
    GameRender::DrawGame(player, nullptr, false);
  }

  using Clock = std::chrono::steady_clock;
  long long frames = 0, allocs = 0, drops = 0;
  double drawUs = 0;
  int64_t sprites = 0, targets = 0;
  for (auto _ : state) {
    const GraphicsStats before = device->stats;
    const AllocScope scope;
    const auto t0 = Clock::now();
    GameRender::DrawGame(player, nullptr, false);
    const auto t1 = Clock::now();
    allocs += scope.Count();
    drawUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    sprites += device->stats.sprites - before.sprites;
    targets += device->stats.targetSwitches - before.targetSwitches;
    state.PauseTiming();
    for (const BloodDrop& d : MapBlood::State().drop) drops += d.exists ? 1 : 0;
    step(static_cast<int>(frames));
    ++frames;
    state.ResumeTiming();
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["draw_us"] = drawUs / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  state.counters["sprites_per_frame"] = static_cast<double>(sprites) / n;
  state.counters["targets_per_frame"] = static_cast<double>(targets) / n;
  state.counters["drops"] = static_cast<double>(drops) / n;
  state.counters["light_map"] = glows.alpha > 0 ? 1 : 0;

  GameRender::ReleaseTargs();
  GameRender::InitRenderEffects(nullptr, nullptr);
  GameRender::Content().mainEffect = nullptr;
  Loaded::State().nullTex = nullptr;
  MapBlood::State().drop = {};
  GameState::Program().activeFocus = false;
  data->Unload();
  data.reset();
  screen.Close();
}
void BM_DrawGame(benchmark::State& state) { DrawGameBench(state, 1920, 1080, -1); }
BENCHMARK(BM_DrawGame)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The keep (area 3, indoors, under the light map) at 1280 x 720.
void BM_DrawGameLit(benchmark::State& state) { DrawGameBench(state, 1280, 720, 3); }
BENCHMARK(BM_DrawGameLit)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
