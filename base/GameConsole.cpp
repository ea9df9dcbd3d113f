#include "base/GameConsole.h"
#include "base/GameTrace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

// Created on first use, so lines written while other statics are still being
// set up find a working lock.
std::timed_mutex& ConsoleLock() {
  static std::timed_mutex lock;
  return lock;
}

std::atomic<GameConsole::Sink> sink{nullptr};

}  // namespace

void GameConsole::SetSink(Sink s) { sink.store(s, std::memory_order_release); }

void GameConsole::WriteLine(std::string_view text) {
  std::timed_mutex& lock = ConsoleLock();
  if (!lock.try_lock_for(std::chrono::seconds(1))) return;  // dropped
  std::lock_guard<std::timed_mutex> held(lock, std::adopt_lock);
  if (Sink s = sink.load(std::memory_order_acquire)) {
    s(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void GameTrace(std::string_view text) {
  if (sink.load(std::memory_order_acquire)) GameConsole::WriteLine(text);
}
