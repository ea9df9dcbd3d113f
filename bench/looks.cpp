// Capes and robes at full load: the demo world with the pool full of dressed
// characters (127 townsfolk and the hero on player 0, all on screen, all
// able to wear cloth), each frame the characters' update and their headless
// draw. BM_DressedCrowd puts a cape on every odd one and a robe on every
// even one; BM_PlainCrowd is the same crowd in plain tunics, so the
// difference is what the cloth costs.
//
// Counters: per_char_ns (update and draw per character), update_us and
// draw_us per frame, allocs_per_frame (heap allocations inside the timed
// frame), cloths (characters with a cloth simulated), primitives (mesh
// triangles sent per frame).
//   Targets: the dressed crowd's frame within 8 ms (half a 60 Hz frame, the
//   rest being the map, particles and passes), the cloth's extra cost per
//   character under 10 us, no allocation per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/SpriteTools.h"
#include "bench/BenchDemo.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/CharDefMgr.h"
#include "content/LootCatalog.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "shell/Program.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/DemoWorldData.h"
#include "world/World.h"

namespace {

constexpr float kDt = DemoWorldData::kDt;
constexpr float kFloorY = 463 * 32;
constexpr float kX0 = 36 * 64, kX1 = 55 * 64;
constexpr int kScreenW = 1920, kScreenH = 1080;

class Crowd {
 public:
  explicit Crowd(bool dressed) {
    const std::string& root = benchdemo::DemoRoot();
    screen_.Open(nullptr, true, kScreenW, kScreenH);
    CharCapeVertexBufferDraw::Init(screen_.Device());
    CharRobeVertexBufferDraw::Init(screen_.Device());
    data_.Load(root, true);
    data_.LevelTheHall();
    data_.loot.ResolveTextureIdx([](const std::string& n) { return Textures::GetTextureIdx(n); });
    int cat = -1, cape = -1, robe = -1, plain = -1;
    data_.loot.FindLoot("stag_armor", &cat, &cape);
    data_.loot.FindLoot("cleric_armor", &cat, &robe);
    data_.loot.FindLoot("tunic_armor", &cat, &plain);
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      const float x = kX0 + (kX1 - kX0) * static_cast<float>(i) / (CharMgr::MAX_CHARS - 1);
      const int c = CharMgr::AddCharacter(i == 0 ? "hero" : "priest", Vector2(x, kFloorY), i % 2, i == 0 ? 0 : -1,
                                          Character::TEAM_GOOD_GUYS);
      if (c < 0) continue;
      Character& ch = CharMgr::State().character[c];
      if (i == 0) ch.SetPlayerIdx(0);
      ch.equipment.active = true;
      ch.equipment.armor.catalogIdx = dressed ? (i % 2 ? cape : robe) : plain;
      ++count_;
    }
    Camera();
  }
  ~Crowd() {
    data_.Unload();
    screen_.Close();
  }
  static void Camera() {
    ScrollManager::State().scroll = Vector2((kX0 + kX1) / 2, kFloorY - 200);
    ScrollManager::UpdateCannedValues();
  }
  static void Update() { CharMgr::Update(kDt, kDt); }
  static void Draw() {
    SpriteTools::BeginAlpha();
    CharMgr::Draw();
    SpriteTools::End();
  }
  int Count() const { return count_; }
  long long Primitives() const { return screen_.Device()->stats.primitives; }
  static int Cloths() {
    int n = 0;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
      n += CharMgr::State().character[i].exists && CharMgr::State().character[i].draw.charCloth[0] ? 1 : 0;
    return n;
  }

 private:
  OwnProgram program_;
  OwnWorld own_;  // made before the demo world is loaded into it
  benchdemo::Screen screen_;
  DemoWorldData data_;
  int count_ = 0;
};

void Run(benchmark::State& state, bool dressed) {
  Crowd crowd(dressed);
  if (crowd.Count() != CharMgr::MAX_CHARS) state.SkipWithError("the pool did not take 128 characters");
  for (int f = 0; f < 120; ++f) {
    Crowd::Camera();
    Crowd::Update();
    Crowd::Draw();
  }
  if (dressed && Crowd::Cloths() < CharMgr::MAX_CHARS / 3) state.SkipWithError("the capes were not made");
  using Clock = std::chrono::steady_clock;
  double updateUs = 0, drawUs = 0;
  long long allocs = 0, frames = 0;
  const long long prims0 = crowd.Primitives();
  for (auto _ : state) {
    const AllocScope scope;
    const auto t0 = Clock::now();
    Crowd::Update();
    const auto t1 = Clock::now();
    Crowd::Draw();
    const auto t2 = Clock::now();
    allocs += scope.Count();
    updateUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
    drawUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    ++frames;
    state.PauseTiming();
    Crowd::Camera();
    state.ResumeTiming();
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["update_us"] = updateUs / n;
  state.counters["draw_us"] = drawUs / n;
  state.counters["per_char_ns"] = (updateUs + drawUs) * 1000 / n / CharMgr::MAX_CHARS;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  state.counters["cloths"] = Crowd::Cloths();
  state.counters["primitives"] = static_cast<double>(crowd.Primitives() - prims0) / n;
}

void BM_DressedCrowd(benchmark::State& state) { Run(state, true); }
void BM_PlainCrowd(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_DressedCrowd)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_PlainCrowd)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
