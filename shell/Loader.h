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

struct LoaderState;
struct LoaderContent;

class Loader {
 public:
  // The current program's part and the current content's.
  static LoaderState& State();
  static LoaderContent& Content();

  static constexpr int LOAD_KVO = 0;
  static constexpr int LOAD_ESRB = 1;
  static constexpr int LOAD_SAVE_WARN = 2;
  static constexpr int TOTAL_SCREENS = 3;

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
  static bool IsLoaded();
  // On the main thread (tests); the loader thread sets its part's.
  static void SetLoaded();
  static void SetStringsReady();
  // Back to the first screen, nothing loaded, no boot textures: each game
  // starts its load so (Game1::LoadContent, before the loader thread).
  static void Reset();

 private:
  // The third screen: the warning text and the spinning "saving" icon, each
  // once its module is ready; `a` is the screen's alpha.
  static void DrawSaveWarning(float a);
};

// The boot screens' part of the program (shell/Program.h). The loader
// thread holds the part that was current when it started (Game1) and sets
// only `loaded` and `stringsReady` in it.
struct LoaderState {
  int loadScreen = Loader::LOAD_KVO;
  float frame = 0;     // seconds on the current screen
  float outFrame = 0;  // seconds of fade-out
  std::atomic<bool> loaded{false};
  std::vector<TextBuilder> saveWarnStr;
  std::atomic<bool> stringsReady{false};
  // Seconds since the boot screen was last drawn (large: never drawn).
  float sinceDrawn_ = 1e9f;
  GraphicsDevice* device_ = nullptr;

  // Everything is loaded (loader thread, release; read with acquire).
  void SetLoaded() { loaded.store(true, std::memory_order_release); }
  // The string table is read (loader thread, release): the warning screen
  // may build its text from then on.
  void SetStringsReady() { stringsReady.store(true, std::memory_order_release); }
};

// The boot screens' textures (shell/Content.h; the content manager owns
// them).
struct LoaderContent {
  Texture2D* kvoLogo_ = nullptr;
  Texture2D* kvoLogoBlur_ = nullptr;
  Texture2D* circles_ = nullptr;
  Texture2D* jovLogo_ = nullptr;
  bool operator==(const LoaderContent&) const = default;
};

inline bool Loader::IsLoaded() { return State().loaded.load(std::memory_order_acquire); }
inline void Loader::SetLoaded() { State().SetLoaded(); }
inline void Loader::SetStringsReady() { State().SetStringsReady(); }
