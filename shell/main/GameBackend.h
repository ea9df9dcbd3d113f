#pragma once
// The backend a game program runs on: the real window, GPU and sound device
// unless `headless` is asked for; otherwise the headless backend on the wall
// clock, paced like the real loop. Null, with one line on standard error,
// when there is no window to open: the game never runs invisibly unless
// asked to (--headless, or SDL_VIDEODRIVER=offscreen for an invisible window).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/ShownText.h"
#include "platform/headless/Headless.h"
#ifdef VI_HAVE_REAL_BACKEND
#include "platform/sdl/SdlBackend.h"
#endif

// The most frames --frames takes: over six months at 60 frames a second.
constexpr long long kMaxFrames = 1'000'000'000;

// The run options every game program takes, read at argv[i]: "--headless",
// and "--frames N" (0 <= N <= kMaxFrames; i moves past N). 1 when argv[i]
// was one of them, 0 when it is something else, -1 when N is missing or not
// such a count (`error` says which, quoting the value shown safely).
inline int ReadRunOption(int argc, char** argv, int& i, bool& headless, long long& frames, std::string& error) {
  if (std::strcmp(argv[i], "--headless") == 0) {
    headless = true;
    return 1;
  }
  if (std::strcmp(argv[i], "--frames") != 0) return 0;
  const std::string range = "a count of frames 0.." + std::to_string(kMaxFrames);
  if (i + 1 >= argc) {
    error = "--frames needs " + range;
    return -1;
  }
  const char* value = argv[++i];
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(value, &end, 10);
  if (!end || end == value || *end || errno == ERANGE || n < 0 || n > kMaxFrames) {
    error = "--frames takes " + range + ", not \"" + ShownText(value) + "\"";
    return -1;
  }
  frames = n;
  return 1;
}

// With virtualClock a headless run keeps virtual time: one update per
// frame however busy the machine is, so a scripted run plays the same every
// time (the sandbox's scripts); otherwise headless runs keep real time.
inline std::unique_ptr<Backend> CreateGameBackend(bool headless, const char* program, bool virtualClock = false) {
  // Every line reaches a pipe or a file as it is written, printf's included.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!headless) {
#ifdef VI_HAVE_REAL_BACKEND
    std::string error;
    std::unique_ptr<Backend> backend = CreateSdlBackend(&error);
    if (!backend) {
      std::fprintf(stderr, "%s: cannot open the game window: %s; start with --headless to run without one\n",
                   program, error.c_str());
    }
    return backend;
#else
    std::fprintf(stderr, "%s: built without the window backend; start with --headless to run without a window\n",
                 program);
    return nullptr;
#endif
  }
  PlatformLog("headless: no window, GPU or sound device");
  HeadlessOptions options;
  options.realClock = !virtualClock;
  return CreateHeadlessBackend(options);
}
