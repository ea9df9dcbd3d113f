// Start-up: the game's own loader on the demo world, timed from its
// "Beginning load..." line to its "Done" line, as a player would see it.
// Each iteration starts the game executable (a fresh process) in the demo
// world's folder, reads its output as it comes, and closes it once the load
// is done.
//
// BM_DemoLoad/0 runs it headless (--headless: a real clock, no window),
// BM_DemoLoad/1 with the OpenGL backend (SDL's offscreen driver, llvmpipe,
// unless SDL_VIDEODRIVER says otherwise). Counters: load_ms (the time
// between the two lines), launch_ms (from starting the process to "Done"),
// cpu_ms (the CPU time the whole process had used
// when "Done" appeared, every thread counted) and peak_rss_mib (its peak
// resident memory then).
//
// Before and after: with VI_BENCH_BASELINE_GAME naming another build of the
// game (say, of the commit before a change), BM_DemoLoadBaseline/0 and /1
// time that build the same way, in the same run, so the two can be compared
// as a ratio. BM_DemoLoadVsBaseline/0 and /1 take turns, one run of this
// build then one of the baseline, so a machine busy with other work slows
// both alike, and report the ratios: launch_speedup and load_speedup
// (baseline time / this build's), rss_ratio (this build's peak / the
// baseline's). Without the variable these report an error and measure
// nothing.
//   Target: launch to "Done" under 0.5 s headless and under 1.5 s on
//   llvmpipe; peak resident memory headless under 100 MiB.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchDemo.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LoadRun {
  bool ok = false;
  std::string error;
  double loadMs = 0;
  double launchMs = 0;
  double cpuMs = 0;
  double peakRssMib = 0;
};

// Peak resident memory of a process so far, in MiB.
double PeakRssMib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return static_cast<double>(std::atoll(line.c_str() + 6)) / 1024.0;
  return 0;
}

// CPU time (user + system) of a process so far, in milliseconds.
double ProcessCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // Fields after the name: state is the 3rd of the line; utime the 14th.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

LoadRun RunGame(const std::string& exe, bool headless) {
  LoadRun run;
  const std::string& folder = benchdemo::DemoCopy();
  int out[2];
  if (pipe(out) != 0) {
    run.error = "no pipe";
    return run;
  }
  const Clock::time_point launched = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    run.error = "no fork";
    return run;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (headless)
      execl(exe.c_str(), exe.c_str(), "--headless", "--frames", "100000", static_cast<char*>(nullptr));
    else
      execl(exe.c_str(), exe.c_str(), "--frames", "100000", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // The output, line by line as it arrives (the game flushes every line).
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  Clock::time_point begin{};
  bool begun = false, open = true;
  std::string pending;
  char buffer[4096];
  while (open && !run.ok && run.error.empty()) {
    pollfd p{out[0], POLLIN, 0};
    const int wait = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (wait <= 0 || poll(&p, 1, wait) <= 0) {
      run.error = "no \"Done\" within 90 s";
      break;
    }
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    const auto now = Clock::now();
    if (got <= 0) {
      open = false;
      break;
    }
    pending.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line == "Beginning load...") {
        begin = now;
        begun = true;
      } else if (line == "Done" && begun) {
        run.loadMs = std::chrono::duration<double, std::milli>(now - begin).count();
        run.launchMs = std::chrono::duration<double, std::milli>(now - launched).count();
        run.cpuMs = ProcessCpuMs(pid);
        run.peakRssMib = PeakRssMib(pid);
        run.ok = true;
        break;
      } else if (line.rfind("Loading failed", 0) == 0) {
        run.error = line;
        break;
      }
    }
  }
  if (!run.ok && run.error.empty()) run.error = "the game ended without \"Done\"";
  kill(pid, SIGTERM);
  // Drain what is left so the game never blocks on a full pipe while it
  // closes; a game that does not close within 10 s is killed.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 1000 && !ended; ++i) {
    pollfd p{out[0], POLLIN, 0};
    if (!open)
      usleep(10'000);
    else if (poll(&p, 1, 10) > 0 && read(out[0], buffer, sizeof buffer) <= 0)
      open = false;
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return run;
}

void TimeLoads(benchmark::State& state, const std::string& exe) {
  const bool headless = state.range(0) == 0;
  double loadMs = 0, launchMs = 0, cpuMs = 0, rssMib = 0;
  long long runs = 0;
  for (auto _ : state) {
    const LoadRun run = RunGame(exe, headless);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      break;
    }
    state.SetIterationTime(run.loadMs / 1000.0);
    loadMs += run.loadMs;
    launchMs += run.launchMs;
    cpuMs += run.cpuMs;
    rssMib += run.peakRssMib;
    ++runs;
  }
  const double n = runs ? static_cast<double>(runs) : 1;
  state.counters["load_ms"] = loadMs / n;
  state.counters["launch_ms"] = launchMs / n;
  state.counters["cpu_ms"] = cpuMs / n;
  state.counters["peak_rss_mib"] = rssMib / n;
}

void BM_DemoLoad(benchmark::State& state) { TimeLoads(state, VI_GAME_EXE); }
BENCHMARK(BM_DemoLoad)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The baseline game named by VI_BENCH_BASELINE_GAME; without one the
// benchmark is skipped with an error and null is returned.
const char* BaselineGame(benchmark::State& state) {
  const char* exe = std::getenv("VI_BENCH_BASELINE_GAME");
  if (exe && *exe) return exe;
  state.SkipWithError("VI_BENCH_BASELINE_GAME names no baseline build of the game");
  for (auto _ : state) {
  }
  return nullptr;
}

void BM_DemoLoadBaseline(benchmark::State& state) {
  if (const char* exe = BaselineGame(state)) TimeLoads(state, exe);
}
BENCHMARK(BM_DemoLoadBaseline)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemoLoadVsBaseline(benchmark::State& state) {
  const char* baseline = BaselineGame(state);
  if (!baseline) return;
  const bool headless = state.range(0) == 0;
  LoadRun mine, theirs;  // sums
  for (auto _ : state) {
    const LoadRun a = RunGame(VI_GAME_EXE, headless);
    const LoadRun b = RunGame(baseline, headless);
    if (!a.ok || !b.ok) {
      state.SkipWithError((a.ok ? "baseline: " + b.error : a.error).c_str());
      break;
    }
    state.SetIterationTime(a.loadMs / 1000.0);
    for (auto [sum, run] : {std::pair{&mine, &a}, std::pair{&theirs, &b}}) {
      sum->loadMs += run->loadMs;
      sum->launchMs += run->launchMs;
      sum->peakRssMib += run->peakRssMib;
    }
  }
  if (mine.loadMs <= 0 || mine.launchMs <= 0 || theirs.peakRssMib <= 0) return;
  state.counters["load_speedup"] = theirs.loadMs / mine.loadMs;
  state.counters["launch_speedup"] = theirs.launchMs / mine.launchMs;
  state.counters["rss_ratio"] = mine.peakRssMib / theirs.peakRssMib;
}
BENCHMARK(BM_DemoLoadVsBaseline)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
