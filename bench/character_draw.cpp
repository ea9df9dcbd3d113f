// Update plus draw of a full pool in the headless backend: 128 characters
// (heroes and soldiers) playing a blending 12-part walk, all on screen,
// drawn through the shared sprite batch. The draw half alone is measured
// too.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "shell/GameStateManager.h"
#include "shell/Program.h"
#include "shell/WorldReset.h"
#include "tests/character/CharWorld.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kParts = 12;

// Two poses of 12 body parts (a root and a chain of children) and a
// blending two-key walk, written over every animation the test world uses.
void Pose(CharDef& d) {
  for (int f = 0; f < 2; ++f) {
    auto fr = std::make_unique<Frame>();
    // Both poses have the same part count and parent chain, so part i of one pose matches part i
    // of the other.
    fr->parts = kParts;
    for (int i = 0; i < kParts; ++i) {
      Part& p = fr->part[static_cast<size_t>(i)];
      p.idx = i;
      p.location = Vector2(static_cast<float>(i * 3), static_cast<float>(-i * 5));
      // The second pose turns every part 0.1 further than the first (part 3: 0.3, then 0.4), so a
      // blend between the two has a real difference to work on.
      p.rotation = 0.1f * static_cast<float>(i + f);
      // Part 0 is the root (-1) and each later part hangs from the one before it, so part 11 sits
      // at the end of a chain of eleven links.
      p.parent = i == 0 ? -1 : i - 1;
      p.parentLocOffset = Vector2(5, 0);
      p.parentRotationOffset = 0.05f * static_cast<float>(f + 1);
    }
    d.frame[static_cast<size_t>(f)] = std::move(fr);
  }
  for (auto& a : d.animation) {
    if (!a) continue;
    for (auto& k : a->keyFrame) {
      // A negative frameRef ends the animation's key list; the entries after it are left as they
      // were.
      if (k.frameRef < 0) break;
      k.duration = 10;
      k.lerp = true;
    }
  }
}

class Crowd {
 public:
  Crowd() {
    chartest::StartPlaying();
    ScrollManager::State().scroll = Vector2(1600, 2300);
    ScrollManager::UpdateCannedValues();
    Textures::Reset();
    std::vector<std::optional<XSprite>> cells;
    // Sixteen cells of 16x32 fill one row of the 256x64 texture made below. The origin is in sheet
    // coordinates, not relative to the cell: cell 3 starts at x 48 and has its origin at x 56.
    for (int i = 0; i < 16; ++i) {
      XSprite s;
      s.srcRect = Rectangle(i * 16, 0, 16, 32);
      s.origin = Vector2(static_cast<float>(i * 16 + 8), 16);
      cells.emplace_back(s);
    }
    Textures::State().tex.push_back(std::make_unique<XTexture>("body", XTexture::TYPE_CHAR, cells));
    Textures::State().tex.push_back(std::make_unique<XTexture>("sprites", XTexture::TYPE_NORMAL, cells));
    for (size_t i = 0; i < Textures::State().tex.size(); ++i) {
      // textures_ owns the texture and the sheet gets only a raw pointer, so textures_ must
      // outlive any drawing through the sheet.
      textures_.push_back(std::make_unique<Texture2D>(headless_.Device(), 256, 64));
      Textures::State().tex[i]->SetTexture(textures_.back().get());
      SheetIndex::State().textures[Textures::State().tex[i]->name] = static_cast<int>(i);
    }
    world_.Install();
    // This has to follow Install, since it rewrites the definitions then in the list.
    for (CharDef& d : CharDefMgr::State().charDefList) Pose(d);
    world_.Kind("hero").texture = "body";
    world_.Kind("soldier").texture = "body";
    world_.Kind("hero").boxWidth = world_.Kind("soldier").boxWidth = 100;
    world_.Kind("hero").boxHeight = world_.Kind("soldier").boxHeight = 200;
    PlayerMgr::Init();
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      // Every third character, from index 0, is a soldier. The x positions wrap within 800 to
      // 2399, around the scroll's 1600: index 44 gives 1628 % 1600 = 28, so x is 828.
      const int c = CharMgr::AddCharacter(i % 3 ? "hero" : "soldier",
                                          Vector2(static_cast<float>(800 + (i * 37) % 1600), 2400), i % 2, -1, 1);
      CharMgr::State().character[c].state = Character::STATE_GROUND;
    }
  }
  // The unload runs in the destructor body, while the world and device members still exist.
  ~Crowd() {
    WorldReset::Unload();
    textures_.clear();
  }

  void Update() { CharMgr::Update(kDt, kDt); }
  void Draw() {
    SpriteTools::BeginAlpha();
    CharMgr::Draw();
    SpriteTools::End();
  }

 private:
  // The benchmark's own world: made fresh with it and dropped after it.
  OwnProgram program_;
  OwnWorld own_;
  // Declared before textures_, so the device is destroyed after the textures made on it.
  HeadlessDeviceScope headless_;
  std::vector<std::unique_ptr<Texture2D>> textures_;
  chartest::TestWorld world_;
};

void Counters(benchmark::State& state) {
  state.counters["chars"] = CharMgr::MAX_CHARS;
  // Inverting the rate turns characters per second into seconds per character: 100 frames of 128
  // characters in 0.0128 s give one microsecond each.
  state.counters["per_char_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * CharMgr::MAX_CHARS,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CharacterUpdateAndDraw(benchmark::State& state) {
  Crowd crowd;
  // One simulated second runs untimed, so first-use work stays out of the figure.
  for (int i = 0; i < 60; ++i) {
    crowd.Update();
    crowd.Draw();
  }
  for (auto _ : state) {
    crowd.Update();
    crowd.Draw();
  }
  Counters(state);
}
BENCHMARK(BM_CharacterUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_CharacterDraw(benchmark::State& state) {
  Crowd crowd;
  for (int i = 0; i < 60; ++i) {
    crowd.Update();
    crowd.Draw();
  }
  // Without updates in the timed loop, every iteration draws the pool as the warm-up left it.
  for (auto _ : state) crowd.Draw();
  Counters(state);
}
BENCHMARK(BM_CharacterDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
