// Program entry: picks the backend, starts the online service, runs the
// game, and turns anything that escapes into the crash report.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "online/SteamServiceMgr.h"
#include "shell/Game1.h"
#include "shell/main/GameBackend.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: vesk [--headless] [--frames N]\n"
               "  --headless  run without a window, GPU or sound device\n"
               "  --frames N  run N frames, then exit with status 0\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  long long frames = -1;
  for (int i = 1; i < argc; ++i) {
    const int taken = ReadRunOption(argc, argv, i, headless, frames);
    if (taken < 0) {
      Usage();
      return 2;
    } else if (taken > 0) {
      continue;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return 0;
    } else {
      Usage();
      return 2;
    }
  }

  std::unique_ptr<Backend> backend = CreateGameBackend(headless, "vesk");
  if (!backend) return 1;
  PlatformLayer::Install(backend.get());

  int status = 0;
  SteamServiceMgr::Init();
  {
    std::unique_ptr<Game1> game;
    try {
      game = std::make_unique<Game1>();
      if (frames >= 0) game->maxUpdates = frames;
      game->Run();
    } catch (const std::exception& e) {
      Game1::UnhandledExceptionTrapper(e.what());
      status = 1;
    } catch (...) {
      Game1::UnhandledExceptionTrapper("unknown error");
      status = 1;
    }
    game.reset();
  }
  if (Game1::needsQuit) status = 1;
  PlatformLayer::Install(nullptr);
  return status;
}
