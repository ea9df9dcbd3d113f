#pragma once
// A headless backend installed for the length of one test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/Backend.h"
#include "platform/headless/Headless.h"
#include "tests/support/PlatformDeviceScope.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallHeadless({}); }
  void TearDown() override { headless_.reset(); }
  void InstallHeadless(const HeadlessOptions& options) {
    headless_.reset();
    headless_.emplace(HeadlessDeviceOptions{.backend = options, .device = false});
  }
  HeadlessGraphics& Gfx() { return *GetHeadlessGraphics(); }
  HeadlessInput& In() { return *GetHeadlessInput(); }

  std::optional<PlatformDeviceScope> headless_;
};

// Calls `pump` on this thread until `done` is true; fails after 10 s of
// real time (a hang in the hand-over would otherwise block the suite).
template <class Done, class Pump>
bool PumpUntil(Done done, Pump pump) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// A fresh folder under the system temp folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("vi_platform_" + std::string(info ? info->name() : "x") + "_" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};
