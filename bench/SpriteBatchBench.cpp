// SpriteBatch throughput, in sprites submitted per millisecond.
//
// CPU side: the headless backend, so only batching, sorting and vertex
// building are measured. Arguments: sprites per frame, and how many sprites
// are drawn before the texture changes (0: one texture for the frame).
// of_memcpy compares the batch with the fastest it could be: copying the
// frame's finished vertices into the same backend memory, in rooms of the
// batch's size, with memcpy (timed between the frames, so both see the same
// machine); 1 would be a batch as fast as the copy.
//   Targets: 40,000 unrotated and 20,000 rotated same-texture sprites per ms;
//   with a texture change every 16 sprites at least half of that; unrotated
//   sprites at least 0.5 of the memcpy.
// GPU side: the OpenGL backend under llvmpipe at 320x180 (SDL's offscreen
// driver is chosen unless SDL_VIDEODRIVER says otherwise); each frame ends
// by reading a pixel back, so the rasterisation is inside the time. A few
// untimed frames come first, so that shader compiles and first-use buffer
// allocations stay out of the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "tests/support/HeadlessDeviceScope.h"
#ifdef VI_HAVE_REAL_BACKEND
#include "platform/sdl/SdlBackend.h"
#endif

namespace {

struct Scene {
  HeadlessDeviceScope platform;
  GraphicsDevice* device;
  std::vector<std::unique_ptr<Texture2D>> textures;

  explicit Scene(std::unique_ptr<Backend> b, int width, int height)
      : platform(std::move(b), HeadlessDeviceOptions{.spriteTools = false}), device(platform.Device()) {
    platform.GetBackend().window->ApplyMode(width, height, false, false);
    device->ResetBackBuffer(width, height, false);
    for (int i = 0; i < 8; ++i) {
      auto tex = std::make_unique<Texture2D>(device, 16, 16);
      std::vector<Color> px(256, Color(uint8_t(30 * i), 128, 255, 255));
      tex->SetData(px);
      textures.push_back(std::move(tex));
    }
  }
  ~Scene() { textures.clear(); }
};

// The frame's sprites, laid out once so that the timed loop measures the
// batch and not the arithmetic that places the sprites.
struct Layout {
  std::vector<const Texture2D*> texture;
  std::vector<Vector2> position;
  std::vector<float> rotation;
};

Layout MakeLayout(Scene& s, int count, int run, int width, int height) {
  Layout l;
  for (int i = 0; i < count; ++i) {
    l.texture.push_back(s.textures[run > 0 ? size_t((i / run) % 8) : 0].get());
    l.position.emplace_back(float((i * 37) % (width - 16)), float((i * 11) % (height - 16)));
    l.rotation.push_back(0.001f * float(i));
  }
  return l;
}

// One frame of `count` sprites; the texture changes every `run` sprites.
// The layout is read through plain pointers, so the loop reloads nothing
// but what the batch itself needs.
void DrawFrame(SpriteBatch& sb, const Layout& l, bool rotated) {
  sb.Begin(SpriteSortMode::Deferred, &BlendState::AlphaBlend, &SamplerState::PointClamp);
  const Rectangle src(2, 2, 12, 12);
  const size_t count = l.texture.size();
  const Texture2D* const* texture = l.texture.data();
  const Vector2* position = l.position.data();
  const float* rotation = l.rotation.data();
  if (rotated) {
    for (size_t i = 0; i < count; ++i)
      sb.Draw(texture[i], position[i], &src, Color::White(), rotation[i], Vector2(6, 6), 1.0f, SpriteEffects_None, 0);
  } else {
    for (size_t i = 0; i < count; ++i) sb.Draw(texture[i], position[i], &src, Color::White());
  }
  sb.End();
}

void Report(benchmark::State& state, int count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["sprites_per_ms"] =
      benchmark::Counter(double(state.iterations()) * count / 1000.0, benchmark::Counter::kIsRate);
}

// The frame's vertices copied into the backend's sprite memory, as many
// per room as the batch asks for at once.
void CopyFrame(IGraphicsBackend& backend, const std::vector<VertexPositionColorTexture>& quads, int count) {
  const int roomSprites = int(quads.size() / 4);
  for (int done = 0; done < count;) {
    int granted = 0;
    VertexPositionColorTexture* room = backend.MapSprites(std::min(count - done, roomSprites), &granted);
    if (!room || granted <= 0) return;
    std::memcpy(static_cast<void*>(room), quads.data(), size_t(granted) * 4 * sizeof(VertexPositionColorTexture));
    benchmark::ClobberMemory();
    backend.UnmapSprites(room, granted);
    done += granted;
  }
}

void CpuSprites(benchmark::State& state, bool rotated) {
  using Clock = std::chrono::steady_clock;
  const int count = int(state.range(0));
  const int run = int(state.range(1));
  Scene scene(CreateHeadlessBackend(), 1280, 720);
  SpriteBatch sb(scene.device);
  const Layout layout = MakeLayout(scene, count, run, 1280, 720);
  IGraphicsBackend& backend = *scene.platform.GetBackend().graphics;
  const std::vector<VertexPositionColorTexture> quads(
      size_t(SpriteBatch::kRoomSprites) * 4,
      VertexPositionColorTexture(Vector3(1, 2, 0), Color::White(), Vector2(0.5f, 0.5f)));
  double drawNs = 0, copyNs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DrawFrame(sb, layout, rotated);
    const auto t1 = Clock::now();
    state.PauseTiming();
    const auto t2 = Clock::now();
    CopyFrame(backend, quads, count);
    const auto t3 = Clock::now();
    drawNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    copyNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    state.ResumeTiming();
  }
  Report(state, count);
  state.counters["of_memcpy"] = drawNs > 0 ? copyNs / drawNs : 0;
}

void BM_CpuUnrotated(benchmark::State& state) { CpuSprites(state, false); }
void BM_CpuRotated(benchmark::State& state) { CpuSprites(state, true); }

#ifdef VI_HAVE_REAL_BACKEND
void GpuSprites(benchmark::State& state, bool rotated) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int count = int(state.range(0));
  const int run = int(state.range(1));
  std::string error;
  auto backend = CreateSdlBackend(&error);
  if (!backend) {
    state.SkipWithError(("no OpenGL backend: " + error).c_str());
    return;
  }
  Scene scene(std::move(backend), 320, 180);
  SpriteBatch sb(scene.device);
  const Layout layout = MakeLayout(scene, count, run, 320, 180);
  Color pixel;
  auto frame = [&] {
    scene.device->Clear(Color::Black());
    DrawFrame(sb, layout, rotated);
    scene.platform.GetBackend().graphics->ReadBackBuffer(0, 0, 1, 1, &pixel);
  };
  for (int i = 0; i < 8; ++i) frame();
  for (auto _ : state) frame();
  benchmark::DoNotOptimize(pixel);
  Report(state, count);
}

void BM_GpuUnrotated(benchmark::State& state) { GpuSprites(state, false); }
void BM_GpuRotated(benchmark::State& state) { GpuSprites(state, true); }
#endif

// {sprites per frame, sprites per texture run (0: one texture)}
void Args(benchmark::internal::Benchmark* b) {
  for (int run : {0, 256, 16, 1}) b->Args({10000, run});
}

}  // namespace

BENCHMARK(BM_CpuUnrotated)->Apply(Args);
BENCHMARK(BM_CpuRotated)->Apply(Args);
#ifdef VI_HAVE_REAL_BACKEND
BENCHMARK(BM_GpuUnrotated)->Apply(Args)->UseRealTime();
BENCHMARK(BM_GpuRotated)->Apply(Args)->UseRealTime();
#endif

BENCHMARK_MAIN();
