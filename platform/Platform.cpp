/*
 * Keeps the process-wide side of the platform layer: handle numbers, glibc allocator settings and
 * the installed backend. RestartWithHugePages replaces the running program, so work done before it
 * is lost and begins again. Install sets the backend that later calls look up, and it accepts
 * null.
 */
#include "platform/Backend.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

uint32_t IAudioBackend::NewHandle() {
  static std::atomic<uint32_t> next{0};
  uint32_t id = ++next;
  while (id == 0) id = ++next;  // after four billion
  return id;
}

void PlatformLayer::FixAllocatorThresholds() {
#if defined(__GLIBC__)
  // Setting a threshold by hand also stops glibc from adjusting it at run time.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

std::string PlatformLayer::HugePageTunables(const char* current) {
  static const char kTunable[] = "glibc.malloc.hugetlb";
  const std::string before = current ? current : "";
  // Any mention counts, whatever its value, so the restarted program does not restart again. "a=1"
  // becomes "a=1:glibc.malloc.hugetlb=1".
  if (before.find(kTunable) != std::string::npos) return {};
  return (before.empty() ? "" : before + ":") + kTunable + "=1";
}

void PlatformLayer::RestartWithHugePages(char** argv) {
#if defined(__GLIBC__)
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::string before = current ? current : "";
  const std::string after = HugePageTunables(current);
  if (!argv || !argv[0] || after.empty() || setenv("GLIBC_TUNABLES", after.c_str(), 1) != 0) return;
  // execv returns only on failure, so what follows puts the variable back.
  execv("/proc/self/exe", argv);
  // Not restarted: on as before.
  if (current)
    setenv("GLIBC_TUNABLES", before.c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
#else
  (void)argv;
#endif
}

void PlatformLayer::Install(Backend* backend) {
  static std::once_flag allocator;
  // A null backend does not use up the once flag.
  if (backend) std::call_once(allocator, &PlatformLayer::FixAllocatorThresholds);
  current_ = backend;
  // Rumble requests belong to the backend that was installed when they were
  // made; a new backend starts with every motor off.
  GamePad::ResetVibration();
}

void PlatformLayer::ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) {
  PlatformLog(title + ": " + text);
  if (current_ && current_->window) current_->window->ShowMessageBox(title, text, icon);
}
