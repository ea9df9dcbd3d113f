/*
 * Checks that console lines reach standard output and that a writer gives up on a log lock held
 * too long. The second test parks one thread inside a sink, times a write from the main thread,
 * then releases the sink; the atomics sinkEntered and releaseSink order these steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/GameConsole.h"

namespace {

TEST(GameConsole, WritesEachLineToStandardOutput) {
  testing::internal::CaptureStdout();
  GameConsole::WriteLine("first line");
  GameConsole::WriteLine("");
  GameConsole::WriteLine(std::string("third ") + "line");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first line\n\nthird line\n");
}

// A sink that holds the log lock until released, to show what a second
// writer does while the lock is taken.
std::atomic<bool> sinkEntered{false};
std::atomic<bool> releaseSink{false};
std::mutex linesMutex;
std::vector<std::string> lines;

void BlockingSink(std::string_view line) {
  {
    std::lock_guard<std::mutex> g(linesMutex);
    lines.emplace_back(line);
  }
  if (line == "holder") {
    sinkEntered = true;
    while (!releaseSink) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(GameConsole, ALineThatCannotGetTheLockWithinOneSecondIsDropped) {
  lines.clear();
  sinkEntered = false;
  releaseSink = false;
  GameConsole::SetSink(&BlockingSink);
  std::thread holder([] { GameConsole::WriteLine("holder"); });
  while (!sinkEntered) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const auto start = std::chrono::steady_clock::now();
  GameConsole::WriteLine("dropped");
  const auto waited = std::chrono::steady_clock::now() - start;
  // Must come before join: the holder thread loops in the sink until this is set.
  releaseSink = true;
  holder.join();
  GameConsole::WriteLine("after");
  GameConsole::SetSink(nullptr);

  // Only a lower bound on the wait, since a loaded machine may take longer.
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_EQ(lines, (std::vector<std::string>{"holder", "after"}));
}

}  // namespace
