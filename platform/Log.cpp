/*
 * Serialises messages from several threads with one mutex and flushes each; a null message prints
 * as empty text.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex logMutex;
}

void PlatformLog(const char* message) {
  std::lock_guard<std::mutex> lock(logMutex);
  std::fprintf(stderr, "[platform] %s\n", message ? message : "");
  std::fflush(stderr);
}

void PlatformLog(const std::string& message) { PlatformLog(message.c_str()); }
