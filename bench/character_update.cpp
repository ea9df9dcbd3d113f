// One frame of a full pool: 128 characters (one player, heroes and
// soldiers under scripted keys) animating and moving over a map with a
// ground, a ladder, a shelf, a one-way ledge and a cliff. The frame is the
// pool update: animation, keys, the per-frame state machine with its swept
// moves, the combo buffer and body separation.
#include <benchmark/benchmark.h>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/character/CharWorld.h"
#include "world/World.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Crowd {
 public:
  Crowd() {
    chartest::StartPlaying();
    world_.Install();
    Map& m = *world_.map;
    auto paint = [&m](int x0, int y0, int x1, int y1, int code) {
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) m.GetCell(x, y).col = code;
    };
    paint(0, 80, 99, 81, Map::COL_FULL);
    paint(40, 50, 40, 79, Map::COL_LADDER_RIGHT);
    paint(41, 50, 55, 51, Map::COL_FULL);
    paint(20, 70, 30, 70, Map::COL_LEDGE);
    paint(70, 20, 80, 21, Map::COL_FULL);
    paint(60, 74, 61, 79, Map::COL_FULL);
    PlayerMgr::Init();
    const int hero = CharMgr::AddCharacter("hero", Vector2(100, 2560), 1, 0, 0);
    CharMgr::State().character[hero].SetPlayerIdx(0);
    for (int i = 1; i < CharMgr::MAX_CHARS; ++i) {
      const int c = CharMgr::AddCharacter(i % 3 ? "hero" : "soldier",
                                          Vector2(static_cast<float>(100 + (i * 47) % 6000), 2300), 1, -1, 1);
      CharMgr::State().character[c].aggrod = true;
    }
  }
  ~Crowd() { WorldReset::Unload(); }

  void Frame() {
    for (int i = 1; i < CharMgr::MAX_CHARS; ++i) {
      CharKeys& k = CharMgr::State().character[i].keys;
      const int phase = (frame_ + i * 13) % 240;
      k.Clear();
      k.keyRightRun = phase < 100;
      k.keyLeftRun = phase >= 120 && phase < 220;
      k.keyJump = phase == 60;
      k.keyUp = phase > 200;
    }
    CharMgr::Update(kDt, kDt);
    ++frame_;
  }

 private:
  // The benchmark's own world: made fresh with it and dropped after it.
  OwnProgram program_;
  OwnWorld own_;
  chartest::TestWorld world_;
  int frame_ = 0;
};

void BM_CharacterUpdateFullPool(benchmark::State& state) {
  Crowd crowd;
  for (int i = 0; i < 240; ++i) crowd.Frame();  // settle: landed, tables built
  for (auto _ : state) crowd.Frame();
  state.counters["chars"] = CharMgr::MAX_CHARS;
  state.counters["per_char_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * CharMgr::MAX_CHARS,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharacterUpdateFullPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
