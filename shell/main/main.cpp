// Program entry: picks the backend, starts the online service, runs the
// game, and turns anything that escapes into the crash report.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "base/FileMgr.h"
#include "online/SteamServiceMgr.h"
#include "platform/ShownText.h"
#include "platform/content/ContentManager.h"
#include "platform/input/InputScript.h"
#include "platform/online/OnlineService.h"
#include "shell/DevGame.h"
#include "shell/Game1.h"
#include "shell/main/GameBackend.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: vesk [--headless] [--frames N] [--new-game | --load N] [--input FILE] [--shot FILE]\n"
               "  --headless     run without a window, GPU or sound device\n"
               "  --frames N     run N frames (of play with --new-game or --load), then exit\n"
               "  --profile NAME play online as profile NAME (letters, digits, _ and -; several\n"
               "                 games on one machine with different profiles are different players)\n"
               "developer options:\n"
               "  --new-game     skip the title: player 0 starts a new game with the default\n"
               "                 character, saved into the first free save slot\n"
               "  --load N       skip the title: player 0 continues the save in slot N (0..9)\n"
               "  --input FILE   replay scripted input (the sandbox's format); frame 0 is the\n"
               "                 first frame of play with --new-game or --load\n"
               "  --shot FILE    write the last frame drawn as a PNG at exit (not with --headless)\n"
               "  --updates-per-draw N  run N updates before each draw (1..30), as a slow machine does\n"
               "  --refresh-frames N    the online boards' refresh waits N frames of play between its\n"
               "                 reads (1..36000) instead of 10 seconds\n"
               "  --board-shard N  the area boards' shard (0 or 1) in place of a drawn one, so that\n"
               "                 two games meet on the same message and replay boards\n");
}

}  // namespace

int main(int argc, char** argv) {
  // A log line past a file-size limit (output sent to a file) must not end
  // the game: such writes fail and it goes on.
  FileMgr::IgnoreFileSizeLimitSignal();
  bool headless = false;
  long long frames = -1;
  DevOptions dev;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    const int taken = ReadRunOption(argc, argv, i, headless, frames, error);
    const int devTaken = taken == 0 ? dev.Read(argc, argv, i, error) : 0;
    if (taken < 0 || devTaken < 0) {
      if (!error.empty()) std::fprintf(stderr, "vesk: %s\n", error.c_str());
      Usage();
      return 2;
    } else if (taken > 0 || devTaken > 0) {
      continue;
    } else if (std::strcmp(argv[i], "--profile") == 0) {
      if (i + 1 >= argc || !online::ValidProfileName(argv[i + 1])) {
        std::fprintf(stderr, "vesk: --profile needs a name of 1 to 32 letters, digits, _ or -\n");
        return 2;
      }
      SteamServiceMgr::Program().profileOverride = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "vesk: unknown option \"%s\"\n", ShownText(argv[i]).c_str());
      Usage();
      return 2;
    }
  }
  if (headless && !dev.shotPath.empty()) {
    std::fprintf(stderr, "vesk: --shot needs the window (headless draws no pixels); SDL_VIDEODRIVER=offscreen "
                         "gives an invisible one\n");
    return 2;
  }
  if (!headless) PlatformLayer::RestartWithHugePages(argv);
  // A bad script stops the program before anything starts.
  std::optional<InputScript> script;
  if (!dev.inputPath.empty()) {
    try {
      script = InputScript::Load(dev.inputPath);
    } catch (const InputScriptError& e) {
      std::fprintf(stderr, "vesk: %s\n", e.what());
      return 2;
    }
  }

  // The load's images start decoding now, beside the window's and the
  // driver's start-up; the game's content manager takes them over. The
  // decodes left running when the game ends are waited for here.
  ContentManager earlyContent(nullptr);
  earlyContent.PrefetchTextures(Game1::TexturesToPrefetch());

  std::unique_ptr<Backend> backend = CreateGameBackend(headless, "vesk");
  if (!backend) return 1;
  PlatformLayer::Install(backend.get());

  int status = 0;
  SteamServiceMgr::Program().refreshWaitFrames = dev.refreshWaitFrames;
  SteamServiceMgr::Program().fixedShard = dev.boardShard;
  // A folder without the game's content cannot start it (the start-up says
  // so): the online store and its profile are not made there.
  if (std::error_code ec; std::filesystem::is_directory(earlyContent.RootDirectory(), ec)) SteamServiceMgr::Init();
  {
    std::unique_ptr<DevGame> game;
    try {
      const std::string shot = dev.shotPath;
      const DevOptions::Start start = dev.start;
      const int updatesPerDraw = dev.updatesPerDraw;
      game = std::make_unique<DevGame>(std::move(dev));
      game->Content().AdoptPrefetches(earlyContent);
      game->updatesPerDraw = updatesPerDraw;
      if (script) {
        game->replay = InputReplay::Install(*backend, std::move(*script));
        // A script plays the same in a window as headless: every draw
        // follows the same number of updates, however busy the machine (a
        // late frame is not made up with extra updates; the run slows down
        // instead), so what drawing does falls on the same frames of play.
        game->MaxElapsedTime = game->TargetElapsedTime * std::max(1, updatesPerDraw);
      }
      // With a start asked for, --frames counts frames of play.
      if (frames >= 0 && start == DevOptions::Start::Title) game->maxUpdates = frames;
      if (start != DevOptions::Start::Title) game->playFrameLimit = frames;
      game->Run();
      if (game->Started()) {
        std::printf("%s\n", game->PlayerReport().c_str());
        if (!game->onlineReport.empty()) std::printf("%s\n", game->onlineReport.c_str());
      }
      if (!game->startError.empty()) {
        std::fprintf(stderr, "vesk: %s\n", game->startError.c_str());
        status = 1;
      }
      if (!shot.empty()) {
        if (std::string problem; !game->WriteShot(&problem)) {
          std::fprintf(stderr, "vesk: no picture written to %s: %s\n", ShownText(shot, 200).c_str(), problem.c_str());
          status = 1;
        }
      }
    } catch (const ContentLoadException& e) {
      Game1::UnhandledExceptionTrapper(e.what(), Game1::ContentAdvice());
      status = 1;
    } catch (const std::exception& e) {
      Game1::UnhandledExceptionTrapper(e.what());
      status = 1;
    } catch (...) {
      Game1::UnhandledExceptionTrapper("unknown error");
      status = 1;
    }
    game.reset();
  }
  // Whatever way the game ended, the refresh thread and the store's worker
  // stop before the program does.
  SteamServiceMgr::Shutdown();
  if (Game1::State().needsQuit) status = 1;
  PlatformLayer::Install(nullptr);
  return status;
}
