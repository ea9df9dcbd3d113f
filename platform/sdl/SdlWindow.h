#pragma once
// The SDL window with its OpenGL 3.3 core context, and the steady clock.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Backend.h"

struct SDL_Window;
class GlGraphics;
class SdlInput;

class SdlClock : public IClock {
 public:
  int64_t NowTicks() override;
  // Really sleeps (the loop waits here instead of spinning).
  void SleepTicks(int64_t ticks) override;
};

class SdlWindow : public IWindowBackend {
 public:
  // Creates the hidden window and the GL context; false and *error set on
  // failure.
  bool Create(int width, int height, std::string* error);
  ~SdlWindow() override;

  void Attach(GlGraphics* graphics, SdlInput* input);

  bool PumpEvents() override;
  bool IsActive() override;
  void ApplyMode(int width, int height, bool fullScreen, bool vsync) override;
  void SetBorder(bool border) override;
  void SetPosition(int x, int y) override;
  void SetTitle(const std::string& title) override;
  void SetMouseVisible(bool visible) override;
  std::vector<DisplayMode> DisplayModes() override;
  DisplayMode DesktopMode() override;
  void ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) override;

  SDL_Window* Handle() const { return window_; }
  // Size of the window's drawable area in pixels.
  void DrawableSize(int* width, int* height) const;
  void Swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GlGraphics* graphics_ = nullptr;
  SdlInput* input_ = nullptr;
  bool quit_ = false;
  bool focused_ = true;  // until the window system says otherwise
  bool minimized_ = false;
  bool shown_ = false;
};
