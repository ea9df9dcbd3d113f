#pragma once
// The boot screens and the hand-off from the content-loader thread.
//
// The loader thread (Game1::ThreadedContentLoad) loads everything once at
// start while the main thread shows three boot screens of 5 s each; the
// only hand-off is `loaded`, stored last with release order and read with
// acquire order, so a reader that sees it also sees everything loaded.
#include <atomic>
#include <string>
#include <vector>

#include "hud/Text.h"
#include "shell/Game1.h"

class GraphicsDevice;
class ContentManager;
class Texture2D;

class Loader {
 public:
  static constexpr int LOAD_KVO = 0;
  static constexpr int LOAD_ESRB = 1;
  static constexpr int LOAD_SAVE_WARN = 2;
  static constexpr int TOTAL_SCREENS = 3;

  static inline int loadScreen = LOAD_KVO;
  static inline float frame = 0;     // seconds on the current screen
  static inline float outFrame = 0;  // seconds of fade-out
  static inline std::atomic<bool> loaded{false};
  static inline std::vector<TextBuilder> saveWarnStr;
  static inline std::atomic<bool> stringsReady{false};

  // Stores the device and loads the four boot textures (main thread,
  // before the loader thread starts).
  static void Init(GraphicsDevice* device, ContentManager* content);
  static void Update();
  static void Draw();
  // Whether this frame should draw the boot screen. While the loader thread
  // runs, only LOADING_DRAWS_PER_SECOND frames a second do: on a software
  // renderer a full-screen draw takes CPU time the loader could use, and the
  // slow fades and turns of the boot screens look the same at that rate.
  // Once loaded, every frame draws.
  static constexpr float LOADING_DRAWS_PER_SECOND = 15;
  static bool DrawDue();
  static bool IsLoaded() { return loaded.load(std::memory_order_acquire); }
  static void SetLoaded() { loaded.store(true, std::memory_order_release); }
  // The string table is read (loader thread, release): the warning screen
  // may build its text from then on.
  static void SetStringsReady() { stringsReady.store(true, std::memory_order_release); }
  // Back to the first screen, not loaded (tests).
  static void Reset();

 private:
  // The third screen: the warning text and the spinning "saving" icon, each
  // once its module is ready; `a` is the screen's alpha.
  static void DrawSaveWarning(float a);
  // Seconds since the boot screen was last drawn (large: never drawn).
  static inline float sinceDrawn_ = 1e9f;
  static inline GraphicsDevice* device_ = nullptr;
  static inline Texture2D* kvoLogo_ = nullptr;
  static inline Texture2D* kvoLogoBlur_ = nullptr;
  static inline Texture2D* circles_ = nullptr;
  static inline Texture2D* jovLogo_ = nullptr;
};
