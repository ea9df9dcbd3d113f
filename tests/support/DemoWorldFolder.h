#pragma once
// The demo world the build writes once (the target demo_world runs the
// demo-content builder into tests/demo-world of the build tree whenever the
// builder changes), shared read-only by every suite that plays in it. A test
// that writes into the game's folder (saves, configuration) takes a copy of
// its own in a fresh temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace demoworld {

// The prebuilt world's folder, ending with '/': tests/demo-world under the
// build tree (VI_BINARY_DIR, which ctest sets; else the folder of the test
// binary, which is build/tests). Read only. When the build has not written
// it, the calling test (or suite set-up) gets a fatal failure naming the
// folder and the target that builds it; check with HasFatalFailure() or call
// through ASSERT_NO_FATAL_FAILURE.
inline std::string Path() {
  namespace fs = std::filesystem;
  fs::path dir;
  if (const char* bin = std::getenv("VI_BINARY_DIR")) {
    dir = fs::path(bin) / "tests" / "demo-world";
  } else {
    std::error_code ec;
    dir = fs::read_symlink("/proc/self/exe", ec).parent_path() / "demo-world";
  }
  fs::path stamp = dir;
  stamp += ".stamp";
  if (!fs::exists(stamp)) {
    [&] {
      FAIL() << "no demo world in " << dir.string() << " (no " << stamp.filename().string()
             << " beside it): the build target demo_world writes it (cmake --build <build> --target demo_world)";
    }();
  }
  return dir.string() + "/";
}

// A copy of the prebuilt world in a fresh temporary folder of its own
// (suites run in parallel), for tests that write into the game's folder;
// removed with the copy. `tag` starts the folder's name. A missing world
// fails the calling test as Path() does, and the copy is then empty.
class Copy {
 public:
  explicit Copy(const char* tag) {
    namespace fs = std::filesystem;
    const std::string from = Path();
    std::string tmpl = (fs::temp_directory_path() / (std::string(tag) + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp failed for " << tmpl;
      return;
    }
    dir_ = tmpl;
    if (::testing::Test::HasFatalFailure()) return;
    fs::copy(from, dir_, fs::copy_options::recursive);
  }
  ~Copy() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // The folder, ending with '/'.
  std::string Root() const { return dir_.string() + "/"; }

 private:
  std::filesystem::path dir_;
};

}  // namespace demoworld
