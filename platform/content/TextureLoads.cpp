// ContentManager::LoadTextures: several textures decoded side by side.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/content/ContentManager.h"
#include "platform/graphics/GraphicsDevice.h"

std::vector<Texture2D*> ContentManager::LoadTextures(const std::vector<std::string>& assetNames) {
  const size_t n = assetNames.size();
  std::vector<Texture2D*> loaded(n, nullptr);
  std::vector<std::exception_ptr> failed(n);
  std::atomic<size_t> next{0};
  std::atomic<size_t> finished{0};
  // Each worker takes the next name until none is left. LoadTexture decodes
  // on the calling thread and waits only for its own upload, so the files
  // are decoded in parallel while the main thread uploads what is ready.
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < n;) {
      try {
        loaded[i] = LoadTexture(assetNames[i]);
      } catch (...) {
        failed[i] = std::current_exception();
      }
      finished.fetch_add(1, std::memory_order_release);
    }
  };
  const bool onMain = device_ && device_->IsMainThread();
  // The calling thread works too, unless it is the main thread, which has
  // the uploads to run meanwhile. At most eight at once: each holds one
  // decoded image until the main thread has uploaded it.
  const size_t threads0 = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8);
  const size_t helpers = std::min(n, threads0) - (onMain || n == 0 ? 0 : 1);
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer helpers; the work gets done all the same
    }
  }
  if (onMain && !threads.empty()) {
    while (finished.load(std::memory_order_acquire) < n) {
      device_->ProcessPendingWork();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  } else {
    work();
  }
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
  return loaded;
}
