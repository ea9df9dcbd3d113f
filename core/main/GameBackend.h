#pragma once
// The backend a game program runs on: the real window, GPU and sound device
// (when the program was built with them) unless `headless` is asked for;
// otherwise the headless backend on the wall clock, paced like the real loop.
// Null when the window cannot be opened (the reason is printed).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#ifdef VI_HAVE_REAL_BACKEND
#include "platform/sdl/SdlBackend.h"
#endif

inline std::unique_ptr<Backend> CreateGameBackend(bool headless, const char* program) {
#ifdef VI_HAVE_REAL_BACKEND
  if (!headless) {
    std::string error;
    std::unique_ptr<Backend> backend = CreateSdlBackend(&error);
    if (!backend) std::fprintf(stderr, "%s: cannot open the game window: %s\n", program, error.c_str());
    return backend;
  }
#else
  if (!headless) std::fprintf(stderr, "%s: built without the window backend; running headless\n", program);
#endif
  HeadlessOptions options;
  options.realClock = true;
  return CreateHeadlessBackend(options);
}
