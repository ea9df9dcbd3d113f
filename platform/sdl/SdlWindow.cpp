/*
 * Owns the SDL window with its OpenGL context, passes events on to the input object and supplies a
 * clock in ticks of 100 nanoseconds. Create has to succeed first; Attach then links the graphics
 * and input objects, and ApplyMode sizes everything and shows the window the first time it runs.
 * PumpEvents keeps the quit, focus and minimized flags that its own result and IsActive are built
 * from.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/SdlInput.h"

// --- clock -----------------------------------------------------------------

int64_t SdlClock::NowTicks() {
  using namespace std::chrono;
  // One second is 10,000,000 ticks. The steady clock's starting point is arbitrary, so differences
  // between two readings have meaning, not a single one.
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

void SdlClock::SleepTicks(int64_t ticks) {
  if (ticks <= 0) return;
  // The system may sleep longer than asked, so the time that passed has to be read from NowTicks.
  std::this_thread::sleep_for(std::chrono::nanoseconds(ticks * 100));
}

// --- window ----------------------------------------------------------------

bool SdlWindow::Create(int width, int height, std::string* error) {
  // SDL reads these attributes while it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The game draws into its own back buffer; the window's needs no depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    if (error) *error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    // The window stays in window_ here, and the destructor destroys it.
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // This holds until ApplyMode sets the caller's choice.
  SDL_GL_SetSwapInterval(1);
  return true;
}

void SdlWindow::Attach(GlGraphics* graphics, SdlInput* input) {
  // Both pointers are borrowed: the objects must stay alive for as long as PumpEvents and
  // ApplyMode may use them.
  graphics_ = graphics;
  input_ = input;
  // The input object stores the pointer as it is now, so Attach has to come after Create.
  if (input_) input_->SetWindow(window_);
}

SdlWindow::~SdlWindow() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // Nothing sets quit_ back, so PumpEvents returns false from then on.
      case SDL_QUIT: quit_ = true; break;  // also what SIGTERM and SIGINT become
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
          case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
          default: break;
        }
        break;
      default: break;
    }
    // Input sees the window events as well; it needs the focus loss to let go of held keys.
    if (input_) input_->HandleEvent(e);
  }
  return !quit_;
}

bool SdlWindow::IsActive() { return focused_ && !minimized_; }

void SdlWindow::ApplyMode(int width, int height, bool fullScreen, bool vsync) {
  if (!window_ || width <= 0 || height <= 0) return;
  if (fullScreen) {
    // Real full screen in the closest mode the display has.
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    SDL_DisplayMode mode{};
    // SDL reports a failed lookup as a negative index; display 0 stands in for it.
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    // SDL looks for a mode at least as large as the wanted one. If there is none it returns null
    // and the window keeps its earlier display mode.
    if (SDL_GetClosestDisplayMode(display, &want, &mode)) SDL_SetWindowDisplayMode(window_, &mode);
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
  } else {
    // Full screen is left first, so that the new size applies to the ordinary window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, width, height);
    // Centring stops once the window has been shown, so a later mode change does not move it from
    // where the user put it.
    if (!shown_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // Vsync where the driver offers it (the offscreen driver does not).
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  // The back buffer takes the requested size, even if the display mode found above is larger.
  if (graphics_) graphics_->ResizeBackBuffer(width, height);
  if (!shown_) {
    // Showing comes last, so the window first appears with its final size and mode.
    SDL_ShowWindow(window_);
    shown_ = true;
  }
}

void SdlWindow::SetBorder(bool border) {
  if (window_) SDL_SetWindowBordered(window_, border ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::SetPosition(int x, int y) {
  if (window_) SDL_SetWindowPosition(window_, x, y);
}

void SdlWindow::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::SetMouseVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

std::vector<DisplayMode> SdlWindow::DisplayModes() {
  std::vector<DisplayMode> modes;
  const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    // Modes that differ just in refresh rate or pixel format are kept as separate entries.
    if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w > 0 && m.h > 0) modes.push_back({m.w, m.h, m.refresh_rate});
  }
  // Some drivers (the offscreen one) list no usable mode: the desktop's is
  // the one there is.
  if (modes.empty()) {
    const DisplayMode desktop = DesktopMode();
    if (desktop.Width > 0 && desktop.Height > 0) modes.push_back(desktop);
  }
  return modes;
}

DisplayMode SdlWindow::DesktopMode() {
  const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
  SDL_DisplayMode m{};
  if (SDL_GetDesktopDisplayMode(display, &m) != 0) return {};
  return {m.w, m.h, m.refresh_rate};
}

void SdlWindow::ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) {
  Uint32 flags = 0;
  switch (icon) {
    case MessageBoxIcon::Error: flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxIcon::Warning: flags = SDL_MESSAGEBOX_WARNING; break;
    case MessageBoxIcon::Information:
    case MessageBoxIcon::None: flags = SDL_MESSAGEBOX_INFORMATION; break;
  }
  // Without a desktop (the offscreen driver) this fails quietly; the caller
  // has logged the text already.
  SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), window_);
}

void SdlWindow::DrawableSize(int* width, int* height) const {
  // On a high-DPI display this exceeds the window size: 800x600 at scale 2 gives 1600x1200.
  SDL_GL_GetDrawableSize(window_, width, height);
}

// With vsync on, this call may wait for the display.
void SdlWindow::Swap() { SDL_GL_SwapWindow(window_); }
