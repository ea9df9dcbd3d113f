#pragma once
#include <atomic>

class GraphicsDevice;
class ContentManager;

// The boot screens and the content-loader thread.
class Loader {
 public:
  // Set once, last, by the loader thread (release); read with acquire.
  static inline std::atomic<bool> loaded{false};
  static void Init(GraphicsDevice* device, ContentManager* content);
  static void Update();
  static void Draw();
  static bool IsLoaded() { return loaded.load(std::memory_order_acquire); }
};
