#pragma once
// The backend a game program runs on: the real window, GPU and sound device
// (when the program was built with them) unless `headless` is asked for;
// otherwise the headless backend on the wall clock, paced like the real loop.
// Null when the window cannot be opened (the reason is printed).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#ifdef VI_HAVE_REAL_BACKEND
#include "platform/sdl/SdlBackend.h"
#endif

// The run options every game program takes, read at argv[i]: "--headless",
// and "--frames N" (N >= 0; i moves past N). 1 when argv[i] was one of them,
// 0 when it is something else, -1 when N is missing or not a count.
inline int ReadRunOption(int argc, char** argv, int& i, bool& headless, long long& frames) {
  if (std::strcmp(argv[i], "--headless") == 0) {
    headless = true;
    return 1;
  }
  if (std::strcmp(argv[i], "--frames") != 0) return 0;
  if (i + 1 >= argc) return -1;
  char* end = nullptr;
  frames = std::strtoll(argv[++i], &end, 10);
  return !end || *end || frames < 0 ? -1 : 1;
}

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
