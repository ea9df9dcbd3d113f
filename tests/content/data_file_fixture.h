#pragma once
// Temporary folders for the data-file tests: a fresh folder per test, and a
// scope that makes it the working folder (the game reads its data files
// relative to the working folder) and restores the old one afterwards.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/GameConsole.h"

class TempDataDir {
 public:
  TempDataDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vi_content_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes `bytes` to the relative path `rel`, creating its folders.
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

class WorkDirScope {
 public:
  explicit WorkDirScope(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkDirScope() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  WorkDirScope(const WorkDirScope&) = delete;
  WorkDirScope& operator=(const WorkDirScope&) = delete;

 private:
  std::filesystem::path old_;
};

// The first n bytes of `bytes`.
inline std::vector<uint8_t> Truncated(const std::vector<uint8_t>& bytes, size_t n) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Collects the log lines written while it lives (instead of printing them).
class LogCapture {
 public:
  LogCapture() {
    Lines().clear();
    GameConsole::SetSink([](std::string_view line) { Lines().emplace_back(line); });
  }
  ~LogCapture() { GameConsole::SetSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& All() const { return Lines(); }
  // How many lines hold every one of `pieces`.
  int Count(std::initializer_list<std::string_view> pieces) const {
    int n = 0;
    for (const std::string& line : Lines()) {
      bool all = true;
      for (std::string_view p : pieces) all = all && line.find(p) != std::string::npos;
      n += all ? 1 : 0;
    }
    return n;
  }

 private:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

// Whether `text` holds every one of `pieces`.
inline bool HoldsAll(std::string_view text, std::initializer_list<std::string_view> pieces) {
  for (std::string_view p : pieces) {
    if (text.find(p) == std::string_view::npos) return false;
  }
  return true;
}
