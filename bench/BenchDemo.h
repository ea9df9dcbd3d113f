#pragma once
// What the demo-world benchmarks share: the build's demo world (the target
// demo_world writes it; read only), every sheet of it loaded at once, the
// screen they are drawn on, drawn smoke that keeps the particle pools busy,
// and the benchmark main.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/SpriteTools.h"
#include "content/CharDefMgr.h"
#include "particles/BaseParticle.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleList.h"
#include "particles/ParticleManager.h"
#include "platform/Backend.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"
#include "tests/support/HeadlessDeviceScope.h"

namespace benchdemo {

// The demo world's folder, ending in "/". A missing world stops the
// benchmark with a message naming the folder and the target that writes it.
inline const std::string& DemoRoot() {
  static const std::string root = [] {
    const std::string dir = VI_DEMO_WORLD;
    if (!std::filesystem::exists(dir + ".stamp")) {
      std::fprintf(stderr, "no demo world in %s: the build target demo_world writes it\n", dir.c_str());
      std::exit(1);
    }
    return dir + "/";
  }();
  return root;
}

inline std::filesystem::path CopyDir() {
  return std::filesystem::temp_directory_path() / ("vi_bench_demo_" + std::to_string(getpid()));
}

// A copy of the demo world for this process, for runs of the game (it writes
// its configuration into its folder), taken on first use and removed by
// Main; the folder ends in "/".
inline const std::string& DemoCopy() {
  static const std::string root = [] {
    std::filesystem::remove_all(CopyDir());
    std::filesystem::copy(DemoRoot(), CopyDir(), std::filesystem::copy_options::recursive);
    return CopyDir().string() + "/";
  }();
  return root;
}

// Every sheet of the demo at once (nothing streams in a benchmark). The
// sheet list's "chars" comes from the character definitions, which must be
// read first.
inline void LoadAllSheets(ContentManager& content, const std::string& root) {
  for (auto& t : Textures::State().tex)
    if (t && !t->GetTexture() && std::filesystem::exists(root + "Content/gfx/" + t->name + ".png"))
      t->SetTexture(content.LoadTexture("gfx/" + t->name));
}

// A backend installed for a benchmark (headless unless one is given) and,
// when drawing, a device of w x h with the sprite batch and every sheet of
// the demo loaded (the character definitions are read first: the sheet
// list's "chars" comes from them).
struct Screen {
  std::optional<HeadlessDeviceScope> platform;
  std::unique_ptr<ContentManager> content;

  void Open(std::unique_ptr<Backend> given, bool drawing, int w, int h) {
    const std::string& root = DemoRoot();
    platform.emplace(given ? std::move(given) : CreateHeadlessBackend(), HeadlessDeviceOptions{.device = drawing});
    if (!drawing) return;
    GraphicsDevice* device = Device();
    TheBackend().window->ApplyMode(w, h, false, false);
    device->ResetBackBuffer(w, h, false);
    content = std::make_unique<ContentManager>(device, root + "Content");
    CharDefMgr::Init(root);
    Textures::Init(content.get(), root);
    LoadAllSheets(*content, root);
  }
  void Close() {
    if (Device()) {
      Textures::Reset();
      content.reset();
    }
    platform.reset();
  }
  // Null while closed or when not drawing.
  GraphicsDevice* Device() const { return platform ? platform->Device() : nullptr; }
  Backend& TheBackend() const { return platform->GetBackend(); }
};

// Drawn smoke that lives a while: keeps the pools busy and their passes
// drawing.
class Smoke : public BaseParticle {
 public:
  void Init(Particle& p, Vector2 loc, Vector2 traj, float size, float rotation, int flags, int owner) override {
    p.loc = loc;
    p.traj = traj;
    p.size = size;
    p.frame = 2;
    BaseParticle::Init(p, loc, traj, size, rotation, flags, owner);
  }
  void Draw(Particle& p, float, const ParticleDraw& dc) override {
    DrawFromTexture(dc, p.loc, 0, Vector2(p.size, p.size), 0, 1, 1, 1, 0.5f);
  }
};

// Tops every pool up with smoke spread over the view, leaving `room` free
// records in each (for the frame's own spawns).
inline void FillPools(int frame, int room = 0) {
  for (int pool = 0; pool < ParticleManager::TOTAL_LISTS; ++pool) {
    const ParticleList& l = ParticleManager::State().particleList[static_cast<size_t>(pool)];
    int live = 0;
    for (const Particle& p : l.particle) live += p.exists ? 1 : 0;
    const Vector2 at = ScrollManager::State().scroll;
    for (int i = 0; live + i < static_cast<int>(l.particle.size()) - room; ++i)
      if (ParticleManager::AddParticle(pool, ParticleCatalog::SMOKE,
                                       at + Vector2(static_cast<float>((i * 37 + frame) % 1800) - 900,
                                                    static_cast<float>((i * 53) % 900) - 450),
                                       Vector2(10, -20), 0.5f, 0, 0, -1) < 0)
        break;
  }
}

// Runs the benchmarks, then removes the copy of the demo world if one was
// taken.
inline int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(CopyDir(), ec);
  return 0;
}

}  // namespace benchdemo
