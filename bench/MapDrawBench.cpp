// Map drawing in the headless backend: a dense map (thousands of segments
// per chunk on every drawn layer, a mix of plain, swaying, additive and
// lit sprites) drawn through every map pass of a frame. Reports segments
// visited and drawn per millisecond and the heap allocations per frame
// (expected 0 once the first frame has run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "base/Rand.h"
#include "base/SpriteTools.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "shell/WorldReset.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

using F = XSpriteFlags;

// The world, device and textures that one benchmark run draws with. Members are destroyed in
// reverse order, so the textures go before the device they were made on, and the world goes last.
struct MapScene {
  OwnWorld own;
  HeadlessDeviceScope headless;
  std::vector<std::unique_ptr<Texture2D>> textures;

  explicit MapScene(int segsPerChunk) {
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    ScrollManager::State().scroll = Vector2(8000, 4000);  // chunk (2, 2): all 3 x 3 neighbours exist
    ScrollManager::State().zoom = -11;
    ScrollManager::UpdateCannedValues();

    // The cells differ only in their flags, so any difference in how they are drawn comes from
    // those.
    auto cell = [](int flags) {
      return std::optional<XSprite>(XSprite{"c", Rectangle(0, 0, 128, 128), Vector2(64, 64), flags});
    };
    const int flags[] = {0, 0, 0, 0, F::MAP_FLAGS_SWAY, F::MAP_FLAGS_GRASS, F::MAP_FLAGS_FOG, F::MAP_FLAGS_TORCH,
                         F::MAP_FLAGS_GLOW_MUSHROOM_SMALL, F::MAP_FLAGS_CANDLE, F::MAP_FLAGS_WATER};
    std::vector<std::optional<XSprite>> mapCells;
    for (int f : flags) mapCells.push_back(cell(f));
    // The segments below carry textureIdx 0, so this sheet has to be the first in the list.
    Textures::State().tex.push_back(std::make_unique<XTexture>("mapsheet", XTexture::TYPE_MAP, std::move(mapCells)));
    std::vector<std::optional<XSprite>> sprites;
    for (int i = 0; i < 170; ++i) sprites.push_back(cell(0));
    Textures::State().tex.push_back(std::make_unique<XTexture>("sprites", XTexture::TYPE_NORMAL, std::move(sprites)));
    // Sheets receive a plain pointer; the scene's own vector keeps the textures alive. No sheet
    // list is read here, so the names are entered in the index by hand.
    for (size_t i = 0; i < Textures::State().tex.size(); ++i) {
      textures.push_back(std::make_unique<Texture2D>(headless.Device(), 1024, 1024));
      Textures::State().tex[i]->SetTexture(textures.back().get());
      SheetIndex::State().textures[Textures::State().tex[i]->name] = static_cast<int>(i);
    }
    PlayerMgr::Init();
    MapMgr::Init();
    Map& map = *MapMgr::Content().map;
    map.AllocGrid(250, 250);  // 6 x 6 chunks
    // Seeded right before the scatter, so the layout does not depend on random numbers drawn
    // earlier.
    Rand::Seed(1);
    // Fills the 3 x 3 chunks around the camera's chunk (2, 2) on each layer below LAYER_ENTITIES:
    // with 1000 segments per chunk that is 9000 per layer.
    for (int l = 0; l < Layer::LAYER_ENTITIES; ++l)
      for (int cx = 1; cx <= 3; ++cx)
        for (int cy = 1; cy <= 3; ++cy)
          for (int i = 0; i < segsPerChunk; ++i) {
            Seg s;
            s.texture = "mapsheet";
            s.textureIdx = 0;
            // Cycles through the 11 cells: of 1000 segments, cells 0 to 9 get 91 each and the last
            // gets 90.
            s.idx = i % static_cast<int>(std::size(flags));
            s.loc = Vector2((static_cast<float>(cx) + Rand::GetRandomFloat(0, 1)) * MapGrid::CHUNK_WIDTH,
                            (static_cast<float>(cy) + Rand::GetRandomFloat(0, 1)) * MapGrid::CHUNK_HEIGHT);
            s.rotation = Rand::GetRandomFloat(-0.3f, 0.3f);
            map.layer[static_cast<size_t>(l)].seg.push_back(s);
          }
    map.RefreshDepths();
    // The segments were pushed straight into the layers, so the grid is marked stale and the first
    // Frame builds it.
    map.mapGrid.needsUpdate = true;
  }
  ~MapScene() {
    // Unloading comes first, while the textures handed to the sheets still exist.
    WorldReset::Unload();
    textures.clear();
  }

  // One frame's update and map passes, in drawing order. The back and fore passes draw inside a
  // batch opened here; the additive and light passes are called with that batch closed. PlayerMgr
  // and MapMgr must have been initialised, as player 0 and the map are used unchecked.
  static void Frame() {
    Player* p = PlayerMgr::State().player[0];
    MapMgr::Content().map->Update(1.0f / 60);
    SpriteTools::BeginPMAlpha();
    MapMgr::DrawBack(nullptr, 1, p);
    MapMgr::DrawIndoorBack(nullptr, 1, p);
    for (int l : {Layer::O_BACK_1, Layer::O_MID, Layer::I_BACK_1, Layer::I_MID})
      MapMgr::DrawBloodBack(l, 1, nullptr, p);
    SpriteTools::End();
    MapMgr::DrawBackAdditives(0.5f);
    MapMgr::DrawForeAdditives(0.5f);
    SpriteTools::BeginPMAlpha();
    MapMgr::DrawFore(nullptr, 1, p);
    MapMgr::DrawIndoorFore(nullptr, 1, p);
    SpriteTools::End();
    MapMgr::DrawLight();
    // Empties the light map's glow list by its count, so one frame's glows do not carry over into
    // the next.
    MapMgr::State().glow.list[GlowMgr::GLOW_LIGHTMAP].totalGlows = 0;
  }
};

// The range argument is the number of segments per chunk. Building the scene and the first frame
// stay outside the measured loop, so the counters describe steady frames only.
void BM_MapDraw(benchmark::State& state) {
  MapScene world(static_cast<int>(state.range(0)));
  MapScene::Frame();  // builds the draw grid and the visibility caches
  Map& map = *MapMgr::Content().map;
  // The map's counters already include the first frame, so the totals below are differences from
  // these values.
  const long long visited0 = map.segsVisited, drawn0 = map.segsDrawn;
  const AllocScope allocScope;
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    MapScene::Frame();
    ++frames;
  }
  // A separate clock around the whole loop gives the per-millisecond rates: 90000 segments visited
  // in 30 ms report as 3000.
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const long long allocs = allocScope.Count();
  const double visited = static_cast<double>(map.segsVisited - visited0);
  const double drawn = static_cast<double>(map.segsDrawn - drawn0);
  // Each division is guarded, so a run with no measured time or no frames reports 0.
  state.counters["visited_per_ms"] = ms > 0 ? visited / ms : 0;
  state.counters["drawn_per_ms"] = ms > 0 ? drawn / ms : 0;
  state.counters["visited_per_frame"] = frames ? visited / static_cast<double>(frames) : 0;
  state.counters["drawn_per_frame"] = frames ? drawn / static_cast<double>(frames) : 0;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_MapDraw)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

// Outside the unnamed namespace, because it defines main, which has to be global.
BENCHMARK_MAIN();
