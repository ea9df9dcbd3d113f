#include "platform/Backend.h"

#include <cstdlib>
#include <mutex>

#include "platform/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void PlatformLayer::FixAllocatorThresholds() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

void PlatformLayer::Install(Backend* backend) {
  static std::once_flag allocator;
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
