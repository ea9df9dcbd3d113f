#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "platform/sdl/FAudioBackend.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMemory.h"
#include "platform/sdl/SdlWindow.h"

namespace {

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    // Sound first, then devices, the renderer while its context lives, the
    // window with the context, and SDL last.
    audio.reset();
    input.reset();
    graphics.reset();
    window.reset();
    clock.reset();
    SDL_Quit();
  }
};

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The video drivers SDL may pick by itself: every one that shows a window.
// SDL would otherwise fall back to its offscreen driver and run the game
// invisibly; that one (and "dummy") is used only when asked for by name in
// SDL_VIDEODRIVER. Wayland is left out when it cannot be reached at all
// (no XDG_RUNTIME_DIR), which spares the terminal its complaint.
std::string VisibleVideoDrivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0) continue;
    if (std::strcmp(name, "wayland") == 0 && !EnvSet("XDG_RUNTIME_DIR")) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) {
  // Before SDL allocates anything.
  SdlMemory::Install();
  // Mesa can do the driver's share of each OpenGL call (state checks, vertex
  // processing, binning) on a thread of its own, the main thread only
  // recording the calls; other drivers ignore this. Settings of the user's
  // own win. Mesa announces a setting taken from the environment on stderr
  // unless MESA_DEBUG says "silent" (which release builds of Mesa otherwise
  // only read to turn their warnings on).
  if (!std::getenv("mesa_glthread")) {
    setenv("mesa_glthread", "true", 1);
    setenv("MESA_DEBUG", "silent", 0);
  }
  // Game controllers report in the background too: a pad held while the
  // window is not focused still reads, as the framework's did.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const bool driverChosen = EnvSet("SDL_VIDEODRIVER");
  if (!driverChosen) {
    const std::string drivers = VisibleVideoDrivers();
    // An empty hint would let SDL try every driver again.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) {
      if (!driverChosen && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      else
        *error = std::string("no display could be opened: ") + SDL_GetError();
    }
    SDL_Quit();
    return nullptr;
  }
  // No pads (no joystick support on this system) is not fatal.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  auto backend = std::make_unique<SdlBackend>();
  backend->name = "sdl";
  backend->clock = std::make_unique<SdlClock>();

  const PresentationParameters defaults;
  auto window = std::make_unique<SdlWindow>();
  std::string err;
  if (!window->Create(defaults.BackBufferWidth, defaults.BackBufferHeight, &err)) {
    if (error) *error = err;
    return nullptr;  // ~SdlBackend shuts SDL down
  }
  auto graphics = std::make_unique<GlGraphics>(window.get(), defaults.BackBufferWidth, defaults.BackBufferHeight,
                                               &err);
  if (!graphics->ok()) {
    if (error) *error = err;
    backend->window = std::move(window);
    return nullptr;
  }
  auto input = std::make_unique<SdlInput>();
  window->Attach(graphics.get(), input.get());
  const std::string renderer = graphics->Describe();
  backend->window = std::move(window);
  backend->graphics = std::move(graphics);
  backend->input = std::move(input);
  auto audio = std::make_unique<FAudioBackend>();
  const char* driver = SDL_GetCurrentVideoDriver();
  PlatformLog(std::string("video: ") + (driver ? driver : "?") + " driver, " + renderer);
  PlatformLog("audio: " + audio->Describe());
  backend->audio = std::move(audio);
  return backend;
}
