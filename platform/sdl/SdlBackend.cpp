#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include "platform/sdl/FAudioBackend.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/SdlInput.h"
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

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) {
  // Game controllers report in the background too: a pad held while the
  // window is not focused still reads, as the framework's did.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("SDL could not start its video: ") + SDL_GetError();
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
  backend->window = std::move(window);
  backend->graphics = std::move(graphics);
  backend->input = std::move(input);
  backend->audio = std::make_unique<FAudioBackend>();
  return backend;
}
