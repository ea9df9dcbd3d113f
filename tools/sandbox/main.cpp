// The sandbox program (see Sandbox.h):
//
//   sandbox [--headless] [--frames N] [--shot FILE [--shot-every N]] [--input FILE] [--autodrops] [--at X Y]
//           [--spell ID]... [--give ID[/N]]... [--creed C] [--bright G] [--step]
//
// --frames counts frames of play (the loading before them takes a varying
// number of frames). --shot writes the last frame drawn to a PNG when the
// program ends; with --shot-every N, every Nth frame of play is written too,
// its frame number added to the name (cave-0120.png).
// --input replays a script of keys, mouse and pad events by frame
// (platform/input/InputScript.h), frame 0 being the first frame of play.
// --autodrops makes every failed drop roll of a killed monster a success
// (the developer switch), so that a kill always leaves loot to pick up.
// --at starts the hero on the ground below world point (X, Y).
// --spell puts a spell the hero has learned (a magic item's id, up to five)
// in its next incantation slot, to play a caster.
// --give puts an item (a catalogue id, N of it with ID/N) in the hero's pack,
// as if picked up (a shrine's idol or a hire's statue, to play a shrine).
// --creed makes the hero a member of creed C (1..9), whose idol claims.
// --bright multiplies the colours of the --shot picture by G (1..8), to look
// into dark areas (the picture only; the game draws as always).
// --step keeps virtual time in a window too, as the headless sandbox does:
// one update per frame drawn however slow the drawing, so --shot-every N
// writes every Nth frame (a scripted run plays a little differently from
// headless: drawing draws random numbers too).
// At the end one line reports the hero's position, health and Vesk and the
// live hostile characters.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "base/DebugMgr.h"
#include "platform/Backend.h"
#include "platform/VirtualClock.h"
#include "platform/input/InputScript.h"
#include "shell/Game1.h"
#include "shell/main/GameBackend.h"
#include "tools/sandbox/Sandbox.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: sandbox [--headless] [--frames N] [--shot FILE [--shot-every N]] [--input FILE] [--autodrops] "
               "[--at X Y] [--bright G]\n"
               "               [--spell ID]... [--give ID[/N]]... [--creed C] [--step]\n"
               "  run in a folder built by demo-content (scripts/sandbox does both)\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  long long frames = -1;
  std::string shot, input;
  float lift = 1;
  long long shotEvery = 0;
  bool step = false;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    const int taken = ReadRunOption(argc, argv, i, headless, frames, error);
    if (taken < 0) {
      std::fprintf(stderr, "sandbox: %s\n", error.c_str());
      Usage();
      return 2;
    } else if (taken > 0) {
      continue;
    } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
      shot = argv[++i];
    } else if (std::strcmp(argv[i], "--shot-every") == 0 && i + 1 < argc) {
      shotEvery = std::strtoll(argv[++i], nullptr, 10);
      if (shotEvery < 1) {
        std::fprintf(stderr, "sandbox: --shot-every takes a number of frames from 1\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
      input = argv[++i];
    } else if (std::strcmp(argv[i], "--autodrops") == 0) {
      DebugMgr::State().autoDrops = true;
    } else if (std::strcmp(argv[i], "--at") == 0 && i + 2 < argc) {
      Sandbox::Switches().startAt = Vector2(std::strtof(argv[i + 1], nullptr), std::strtof(argv[i + 2], nullptr));
      Sandbox::Switches().startAtSet = true;
      i += 2;
    } else if (std::strcmp(argv[i], "--bright") == 0 && i + 1 < argc) {
      lift = std::strtof(argv[++i], nullptr);
      if (!(lift >= 1 && lift <= 8)) {
        std::fprintf(stderr, "sandbox: --bright takes a factor from 1 to 8\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--step") == 0) {
      step = true;
    } else if (std::strcmp(argv[i], "--spell") == 0 && i + 1 < argc) {
      Sandbox::Switches().spells.emplace_back(argv[++i]);
    } else if (std::strcmp(argv[i], "--give") == 0 && i + 1 < argc) {
      Sandbox::Switches().gifts.emplace_back(argv[++i]);
    } else if (std::strcmp(argv[i], "--creed") == 0 && i + 1 < argc) {
      Sandbox::Switches().creed = std::atoi(argv[++i]);
      if (Sandbox::Switches().creed < 1 || Sandbox::Switches().creed > 9) {
        std::fprintf(stderr, "sandbox: --creed takes a creed from 1 to 9\n");
        return 2;
      }
    } else {
      Usage();
      return 2;
    }
  }
  // A bad script stops the program before anything starts.
  std::optional<InputScript> script;
  if (!input.empty()) {
    try {
      script = InputScript::Load(input);
    } catch (const InputScriptError& e) {
      std::fprintf(stderr, "sandbox: %s\n", e.what());
      return 2;
    }
  }
  std::unique_ptr<Backend> backend = CreateGameBackend(headless, "sandbox", /*virtualClock=*/true);
  if (!backend) return 1;
  if (step && !headless) backend->clock = std::make_unique<VirtualClock>();
  PlatformLayer::Install(backend.get());
  int status = 0;
  try {
    Sandbox game;
    game.playFrameLimit = frames;
    game.shotPath = shot;
    game.shotLift = lift;
    game.shotEvery = shotEvery;
    if (script) game.replay = InputReplay::Install(*backend, std::move(*script));
    game.Run();
    std::printf("%s\n%s\n", Sandbox::Report().c_str(), Sandbox::OutfitReport().c_str());
    if (std::string problem; !shot.empty() && !game.WriteShot(&problem)) {
      std::fprintf(stderr, "sandbox: no picture written to %s: %s\n", shot.c_str(), problem.c_str());
      status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sandbox: %s\n", e.what());
    status = 1;
  }
  if (Game1::State().needsQuit) status = 1;
  PlatformLayer::Install(nullptr);
  return status;
}
