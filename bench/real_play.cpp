// Real play: the game itself (DevGame, as `vesk --new-game --input FILE`
// runs it) loaded by its own loader on the demo world, a new game started
// with the default character, and the recorded fight of the end-to-end test
// (tests/e2e/fight_and_die.input: the knight kills a soldier on the rampart,
// then dies in the poison seep, rises and saves) replayed into the input.
// Sounds, music, the HUD, the autosave and every other part of a frame run
// as they do for a player.
//
// BM_RealPlay/0 runs headless, BM_RealPlay/1 on the OpenGL backend (SDL's
// offscreen driver, llvmpipe, unless SDL_VIDEODRIVER says otherwise; sound
// through SDL_AUDIODRIVER, dummy unless set). The clock is virtual on both,
// so every frame runs one update and one draw and the runs are the same
// from one time to the next; nothing sleeps.
//
// The game runs at 960 x 540 (written into the copy's configuration; a
// software rasteriser at full HD on a busy machine takes seconds a frame).
// One iteration is the play of its first kPlayFrames frames (the walk on the
// rampart and the fight with the soldier); the first kWarmUpFrames of play
// are not measured. Counters, per measured frame:
//   frame_us       wall time of one pass of the loop (update, draw, present)
//   p95_us         its 95th percentile
//   main_cpu_us    CPU time of the main thread
//   main_cpu_p50_us  the same in the median measured frame (a few heavy
//                  frames do not move it)
//   other_cpu_us   CPU time of every other thread of the process (the
//                  driver's GL thread and rasterisers, the audio thread,
//                  the storage worker), so main_cpu_us + other_cpu_us is
//                  what the frame cost the machine
//   gl_thread_cpu_us        the part of other_cpu_us spent on Mesa's GL
//                           thread (the driver's share of the OpenGL calls;
//                           llvmpipe's rasterisers are the rest), so
//                           main_cpu_us + gl_thread_cpu_us is the frame's
//                           CPU on the threads that run the game and its calls
//   allocs_per_frame        heap allocations (malloc, calloc, realloc and
//                           the aligned forms, so operator new and the
//                           driver's own) on the main thread
//   all_allocs_per_frame    the same on every thread
//   allocating_frames       how many measured frames allocated at all (main
//                           thread)
//   jit_compiles_load       shader variants the driver compiled while loading
//   jit_compiles_play       the same once play started, warm-up included (llvmpipe
//                           compiles a program's machine code per state it
//                           is drawn with, on its first draw with that state;
//                           counted as the driver's LLVM optimisation runs)
//   draw_calls, sprites, primitives, target_switches
//                           what the frame handed the graphics device: its
//                           draw submissions, sprites, triangles and lines,
//                           and render-target switches (the OpenGL run
//                           draws passes the headless one leaves out, so
//                           compare a backend with itself)
//
// VI_ALLOC_SITES=1 prints, after each play, the call stacks of the main
// thread's allocations in measured frames with their counts (symbols of the
// benchmark through addr2line -f -C -e bench_real_play +OFFSET), and the
// allocations of every thread in those frames by thread name (llvmpipe-N
// and the GL thread are Mesa's, SDLAudioP the sound mixer's).
//
// Before and after: build this benchmark in a second build folder from the
// commit before a change and run both, interleaved, in one sitting
// (--benchmark_repetitions); compare the counters as ratios.
//   Targets: 0 allocations per frame after warm-up on both backends; main
//   plus other CPU on OpenGL within 2x of headless.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "bench/BenchDemo.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/input/InputScript.h"
#include "services/StorageJobMgr.h"
#include "shell/DevGame.h"
#include "shell/Loader.h"
#include "shell/main/GameBackend.h"
#include "tests/support/DriverCompiles.h"

// Every heap allocation of the process, counted per thread and in all: the
// executable's malloc family stands in front of the C library's, so the
// driver's and the sound library's allocations are counted too.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {
constinit thread_local long long threadAllocs = 0;
std::atomic<long long> allAllocs{0};

// With VI_ALLOC_SITES=1 in the environment, the call stacks of the main
// thread's allocations in measured frames are gathered (the distinct ones,
// with counts) and printed at the end, for addr2line or gdb's `info symbol`.
struct AllocSite {
  void* frames[32] = {};
  int depth = 0;
  long long count = 0;
};
constexpr int kAllocSites = 256;
AllocSite allocSites[kAllocSites];
int allocSiteCount = 0;
std::atomic<bool> recordSites{false};  // set by the main thread while measuring
constinit thread_local bool inRecord = false;
constinit thread_local bool siteThread = false;  // the thread that measures

void RecordSite() {
  inRecord = true;
  AllocSite site;
  site.depth = backtrace(site.frames, 32);
  for (int i = 0; i < allocSiteCount; ++i)
    if (allocSites[i].depth == site.depth && std::equal(site.frames, site.frames + site.depth, allocSites[i].frames)) {
      ++allocSites[i].count;
      inRecord = false;
      return;
    }
  if (allocSiteCount < kAllocSites) {
    site.count = 1;
    allocSites[allocSiteCount++] = site;
  }
  inRecord = false;
}

void PrintSites() {
  std::sort(allocSites, allocSites + allocSiteCount,
            [](const AllocSite& a, const AllocSite& b) { return a.count > b.count; });
  for (int i = 0; i < allocSiteCount; ++i) {
    std::fprintf(stderr, "== %lld allocations at:\n", allocSites[i].count);
    std::fflush(stderr);
    backtrace_symbols_fd(allocSites[i].frames + 1, allocSites[i].depth - 1, 2);
  }
  allocSiteCount = 0;
}

// Allocations in measured frames by thread name (sites mode only: the
// name is asked for on every allocation).
struct ThreadAllocs {
  char name[16] = {};
  std::atomic<long long> count{0};
};
constexpr int kThreadNames = 32;
ThreadAllocs threadNames[kThreadNames];
std::atomic<int> threadNameCount{0};
std::atomic_flag threadNamesLock = ATOMIC_FLAG_INIT;

void CountThreadName() {
  char name[16] = {};
  prctl(PR_GET_NAME, name, 0, 0, 0);
  while (threadNamesLock.test_and_set(std::memory_order_acquire)) {
  }
  int i = 0;
  const int n = threadNameCount.load();
  while (i < n && std::strncmp(threadNames[i].name, name, sizeof(name)) != 0) ++i;
  if (i == n && n < kThreadNames) {
    std::memcpy(threadNames[i].name, name, sizeof(name));
    threadNameCount.store(n + 1);
  }
  if (i < kThreadNames) threadNames[i].count.fetch_add(1, std::memory_order_relaxed);
  threadNamesLock.clear(std::memory_order_release);
}

void PrintThreadNames(double frames) {
  for (int i = 0; i < threadNameCount.load(); ++i) {
    std::fprintf(stderr, "== thread %-16s %8lld allocations, %.2f per measured frame\n", threadNames[i].name,
                 threadNames[i].count.load(), double(threadNames[i].count.load()) / std::max(frames, 1.0));
    threadNames[i].count = 0;
  }
  threadNameCount = 0;
}

inline void CountAlloc() {
  ++threadAllocs;
  allAllocs.fetch_add(1, std::memory_order_relaxed);
  if (recordSites.load(std::memory_order_relaxed)) {
    if (!inRecord) CountThreadName();
    if (siteThread && !inRecord) RecordSite();
  }
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
  CountAlloc();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  CountAlloc();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  CountAlloc();
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  CountAlloc();
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  CountAlloc();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  CountAlloc();
  void* p = __libc_memalign(align, n);
  if (!p && n) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace {

constexpr int64_t kPlayFrames = 1100;
constexpr int64_t kWarmUpFrames = 300;
constexpr int kWidth = 960, kHeight = 540;

// The configuration of the game in `folder` with its display size set.
void SetDisplaySize(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "config" / "config.ini";
  std::filesystem::create_directories(path.parent_path());
  std::ifstream in(path);
  std::string text =
      "display_width=" + std::to_string(kWidth) + "\ndisplay_height=" + std::to_string(kHeight) + "\nfullscreen=0\n";
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("display_width=", 0) != 0 && line.rfind("display_height=", 0) != 0 &&
        line.rfind("fullscreen=", 0) != 0)
      text += line + "\n";
  in.close();
  std::ofstream(path) << text;
}

double CpuUs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// CPU time so far of the threads whose name has `part` (Mesa's GL thread
// is named after the process with ":gl0" appended).
double ThreadsCpuUs(const char* part) {
  namespace fs = std::filesystem;
  double us = 0;
  std::error_code ec;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", ec)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.find(part) == std::string::npos) continue;
    double ns = 0;
    std::ifstream(task.path() / "schedstat") >> ns;
    us += ns / 1e3;
  }
  return us;
}

struct Play {
  std::vector<double> frameUs;
  std::vector<double> mainCpuFrameUs;
  double mainCpuUs = 0, otherCpuUs = 0, glThreadCpuUs = 0;
  long long allocs = 0, allAllocsSum = 0, allocatingFrames = 0;
  long long compilesLoad = 0, compilesPlay = 0;
  GraphicsStats draws;  // summed over the measured frames
  std::string error;
};

Play RunPlay(bool headless) {
  Play play;
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  const std::string& folder = benchdemo::DemoCopy();
  fs::current_path(folder);
  // Each play starts with empty save slots.
  fs::remove_all(StorageJobMgr::SAVE_DIR);
  SetDisplaySize(fs::current_path());

  std::unique_ptr<Backend> backend;
  if (headless) {
    backend = CreateGameBackend(true, "bench_real_play", true);
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    backend = CreateGameBackend(false, "bench_real_play");
    // Virtual time on the window backend too: the loop never sleeps.
    if (backend) backend->clock = std::move(CreateHeadlessBackend()->clock);
  }
  if (!backend) {
    play.error = "no backend";
    fs::current_path(old);
    return play;
  }
  PlatformLayer::Install(backend.get());
  {
    DevOptions options;
    options.start = DevOptions::Start::NewGame;
    DevGame game(options);
    try {
      game.replay = InputReplay::Install(*backend, InputScript::Load(VI_FIGHT_SCRIPT));
    } catch (const InputScriptError& e) {
      play.error = e.what();
    }
    if (play.error.empty()) {
      game.Start();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
      using Clock = std::chrono::steady_clock;
      play.frameUs.reserve(kPlayFrames);
      play.mainCpuFrameUs.reserve(kPlayFrames);
      const long long compiles0 = DriverCompiles();
      const char* sitesEnv = std::getenv("VI_ALLOC_SITES");
      const bool traceSites = sitesEnv && *sitesEnv == '1';
      if (traceSites) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder before anything is counted
        siteThread = true;
      }
      long long compilesAtPlay = -1;
      double glThreadAtMeasure = -1;
      while (!game.ExitRequested() && game.ScriptFrames() < kPlayFrames) {
        if (Clock::now() > deadline) {
          play.error = "no play within 20 minutes";
          break;
        }
        if (compilesAtPlay < 0 && game.Started()) compilesAtPlay = DriverCompiles();
        const bool measured = game.Started() && game.ScriptFrames() >= kWarmUpFrames;
        if (!measured) {
          game.Tick();
          continue;
        }
        if (glThreadAtMeasure < 0) glThreadAtMeasure = ThreadsCpuUs(":gl");
        recordSites = traceSites;
        const long long allocs0 = threadAllocs, all0 = allAllocs.load();
        const GraphicsStats draws0 = game.GetGraphicsDevice()->stats;
        const double main0 = CpuUs(CLOCK_THREAD_CPUTIME_ID), all0Us = CpuUs(CLOCK_PROCESS_CPUTIME_ID);
        const auto t0 = Clock::now();
        game.Tick();
        const auto t1 = Clock::now();
        const double main1 = CpuUs(CLOCK_THREAD_CPUTIME_ID), all1Us = CpuUs(CLOCK_PROCESS_CPUTIME_ID);
        const GraphicsStats& draws1 = game.GetGraphicsDevice()->stats;
        play.draws.drawCalls += draws1.drawCalls - draws0.drawCalls;
        play.draws.sprites += draws1.sprites - draws0.sprites;
        play.draws.primitives += draws1.primitives - draws0.primitives;
        play.draws.targetSwitches += draws1.targetSwitches - draws0.targetSwitches;
        const long long allocs = threadAllocs - allocs0;
        recordSites = false;
        play.allocs += allocs;
        play.allocatingFrames += allocs > 0 ? 1 : 0;
        play.allAllocsSum += allAllocs.load() - all0;
        play.mainCpuUs += main1 - main0;
        play.mainCpuFrameUs.push_back(main1 - main0);
        play.otherCpuUs += (all1Us - all0Us) - (main1 - main0);
        play.frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      }
      if (glThreadAtMeasure >= 0) play.glThreadCpuUs = ThreadsCpuUs(":gl") - glThreadAtMeasure;
      if (compilesAtPlay >= 0) {
        play.compilesLoad = compilesAtPlay - compiles0;
        play.compilesPlay = DriverCompiles() - compilesAtPlay;
      }
      if (play.error.empty() && !game.startError.empty()) play.error = game.startError;
      if (play.error.empty() && play.frameUs.empty())
        play.error = "play never started (" + std::to_string(game.UpdateCount()) + " updates, " +
                     (game.ExitRequested() ? "exit asked" : "no exit") + ", state " +
                     std::to_string(GameState::Program().gameState) + ", script frame " +
                     std::to_string(game.ScriptFrames()) + (Game1::State().needsQuit ? ", crashed" : "") + ")";
      if (traceSites) {
        PrintSites();
        PrintThreadNames(double(play.frameUs.size()));
      }
      game.Stop();
    }
  }
  StorageJobMgr::Reset();
  PlatformLayer::Install(nullptr);
  backend.reset();
  fs::current_path(old);
  return play;
}

void BM_RealPlay(benchmark::State& state) {
  const bool headless = state.range(0) == 0;
  double frameUs = 0, p95 = 0, mainCpu = 0, otherCpu = 0, glThreadCpu = 0, allocs = 0, allAllocsN = 0, allocating = 0;
  double compilesLoad = 0, compilesPlay = 0;
  double mainCpuP50 = 0;
  double drawCalls = 0, sprites = 0, primitives = 0, targetSwitches = 0;
  long long runs = 0;
  for (auto _ : state) {
    Play play = RunPlay(headless);
    if (!play.error.empty()) {
      state.SkipWithError(play.error.c_str());
      break;
    }
    const double n = static_cast<double>(play.frameUs.size());
    double sum = 0;
    for (double us : play.frameUs) sum += us;
    std::vector<double> sorted = play.frameUs;
    std::sort(sorted.begin(), sorted.end());
    state.SetIterationTime(sum / 1e6);
    frameUs += sum / n;
    p95 += sorted[static_cast<size_t>(0.95 * (n - 1))];
    mainCpu += play.mainCpuUs / n;
    std::vector<double> mainSorted = play.mainCpuFrameUs;
    std::sort(mainSorted.begin(), mainSorted.end());
    mainCpuP50 += mainSorted[mainSorted.size() / 2];
    otherCpu += play.otherCpuUs / n;
    glThreadCpu += play.glThreadCpuUs / n;
    allocs += static_cast<double>(play.allocs) / n;
    allAllocsN += static_cast<double>(play.allAllocsSum) / n;
    allocating += static_cast<double>(play.allocatingFrames);
    compilesLoad += static_cast<double>(play.compilesLoad);
    compilesPlay += static_cast<double>(play.compilesPlay);
    drawCalls += static_cast<double>(play.draws.drawCalls) / n;
    sprites += static_cast<double>(play.draws.sprites) / n;
    primitives += static_cast<double>(play.draws.primitives) / n;
    targetSwitches += static_cast<double>(play.draws.targetSwitches) / n;
    ++runs;
  }
  const double r = runs ? static_cast<double>(runs) : 1;
  state.counters["frame_us"] = frameUs / r;
  state.counters["p95_us"] = p95 / r;
  state.counters["main_cpu_us"] = mainCpu / r;
  state.counters["main_cpu_p50_us"] = mainCpuP50 / r;
  state.counters["other_cpu_us"] = otherCpu / r;
  state.counters["gl_thread_cpu_us"] = glThreadCpu / r;
  state.counters["allocs_per_frame"] = allocs / r;
  state.counters["all_allocs_per_frame"] = allAllocsN / r;
  state.counters["allocating_frames"] = allocating / r;
  state.counters["jit_compiles_load"] = compilesLoad / r;
  state.counters["jit_compiles_play"] = compilesPlay / r;
  state.counters["draw_calls"] = drawCalls / r;
  state.counters["sprites"] = sprites / r;
  state.counters["primitives"] = primitives / r;
  state.counters["target_switches"] = targetSwitches / r;
}
BENCHMARK(BM_RealPlay)
    ->Arg(0)
#ifdef VI_HAVE_REAL_BACKEND
    ->Arg(1)
#endif
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
