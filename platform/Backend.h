#pragma once
// The seam between the framework-shaped API and a backend. Game code never
// includes this; platform classes call it. Two implementations: headless
// (platform/headless) and SDL2 + OpenGL + FAudio (platform/sdl).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/input/Input.h"

class RenderTarget2D;
class Effect;
class SoundEffect;
struct SpriteDrawCall;

// --- clock -----------------------------------------------------------------
// Ticks are 100 ns. The real clock is steady time; the headless clock is
// virtual and advances only when slept on, so runs are deterministic.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual int64_t NowTicks() = 0;
  virtual void SleepTicks(int64_t ticks) = 0;
  // True when time moves only as it is slept on (the headless test clock),
  // so that nothing else can be waited for meanwhile. Real clocks count
  // steady time.
  virtual bool IsVirtual() const { return false; }
};

// --- window ----------------------------------------------------------------
enum class MessageBoxIcon { None, Error, Warning, Information };

class IWindowBackend {
 public:
  virtual ~IWindowBackend() = default;
  // Handles pending window and device events. Returns false once the user
  // or the system asked the program to quit (window closed, SIGTERM).
  virtual bool PumpEvents() = 0;
  virtual bool IsActive() = 0;
  // fullScreen: 0 window, 1 full screen.
  virtual void ApplyMode(int width, int height, bool fullScreen, bool vsync) = 0;
  virtual void SetBorder(bool border) = 0;
  virtual void SetPosition(int x, int y) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetMouseVisible(bool visible) = 0;
  virtual std::vector<DisplayMode> DisplayModes() = 0;
  virtual DisplayMode DesktopMode() = 0;
  // False when no one sees the window (the headless backend): its modes are
  // made up for the options pages, not offered by a display.
  virtual bool OnADisplay() const { return true; }
  virtual void ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) = 0;
};

// --- graphics --------------------------------------------------------------
class IGraphicsBackend {
 public:
  virtual ~IGraphicsBackend() = default;
  // All calls below happen on the main thread.
  virtual uint32_t CreateTexture(int width, int height, bool renderTarget) = 0;
  // A texture made with its pixels at once (not a render target).
  virtual uint32_t CreateTextureWithData(int width, int height, const Color* pixels) {
    const uint32_t texture = CreateTexture(width, height, false);
    if (texture) SetTextureData(texture, width, height, pixels);
    return texture;
  }
  virtual void SetTextureData(uint32_t texture, int width, int height, const Color* pixels) = 0;
  virtual void GetTextureData(uint32_t texture, int width, int height, Color* out) = 0;
  virtual void DestroyTexture(uint32_t texture) = 0;
  // Null selects the back buffer.
  virtual void SetRenderTarget(const RenderTarget2D* target) = 0;
  virtual void SetViewport(const Viewport& viewport) = 0;
  virtual void Clear(Color color) = 0;
  // Sprite vertices go straight into memory the backend draws from: the
  // batch asks for room for up to `wanted` sprites (4 vertices each: TL, TR,
  // BL, BR), writes them there, hands the room back with the number it used
  // (UnmapSprites), then draws runs of them (SpriteDrawCall::vertices inside
  // that room) before it asks again. Several rooms may be open at once (two
  // batches begun together). Null: no such memory (the default); the batch
  // writes into its own and DrawSprites copies from there.
  virtual VertexPositionColorTexture* MapSprites(int /*wanted*/, int* granted) {
    *granted = 0;
    return nullptr;
  }
  virtual void UnmapSprites(VertexPositionColorTexture* /*room*/, int /*used*/) {}
  virtual void DrawSprites(const SpriteDrawCall& call) = 0;
  virtual void DrawPrimitives(PrimitiveType type, const VertexPositionColorTexture* vertices, int numVertices,
                              const int16_t* indices, int primitiveCount, const Effect& effect,
                              const BlendState& blend, const SamplerState& sampler,
                              const RasterizerState& rasterizer) = 0;
  // Compiles an effect; 0 and *error set on failure.
  virtual uint32_t CreateEffect(const std::string& name, const std::string& source, std::string* error) = 0;
  virtual void DestroyEffect(uint32_t effect) = 0;
  // Draws each combination once where no one sees it, so that a driver that
  // builds machine code per combination of state (Mesa's llvmpipe) does so
  // now rather than in the middle of play. Nothing to do by default.
  virtual void WarmUp(const DrawCombination* combinations, int count) {
    (void)combinations;
    (void)count;
  }
  virtual void Present() = 0;
  // Presenting in two steps: SubmitFrame sends what was drawn to the GPU
  // and FrameDone says whether the GPU is through with it, so the main
  // thread can do other work while the GPU draws (the default has nothing
  // to wait for).
  virtual void SubmitFrame() {}
  virtual bool FrameDone() { return true; }
  // Reads back-buffer pixels (top row first); tests use it.
  virtual void ReadBackBuffer(int x, int y, int width, int height, Color* out) = 0;
};

// --- input -----------------------------------------------------------------
// One pad as the device reports it, before dead zones: sticks and triggers
// in SDL's ranges (sticks -32768..32767 with +y down, triggers 0..32767).
struct GamePadRaw {
  bool connected = false;
  int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
  int16_t leftTrigger = 0, rightTrigger = 0;
  uint32_t buttons = 0;  // Buttons flags (no stick or trigger flags)
  // The controller's name, cut to fit (a fixed buffer: reading a pad every
  // frame allocates nothing).
  char name[64] = {};
};

class IInputBackend {
 public:
  virtual ~IInputBackend() = default;
  virtual void GetKeyboard(KeyboardState& out) = 0;
  virtual MouseState GetMouse() = 0;
  virtual void SetMousePosition(int x, int y) = 0;
  virtual GamePadRaw GetGamePad(int index) = 0;
  // Motors 0..1. durationMs > 0: run for that long; 0: stop now.
  virtual void Rumble(int index, float lowFrequency, float highFrequency, int durationMs) = 0;
};

// --- audio -----------------------------------------------------------------
enum class CueStateFlags : uint32_t { Created = 1, Preparing = 2, Prepared = 4, Playing = 8, Stopping = 16,
                                      Stopped = 32, Paused = 64 };

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  // False when no device could be opened: everything below is then silent
  // and answers "stopped".
  virtual bool IsAvailable() = 0;

  // Voices over a decoded sound effect (the SoundEffect owns the PCM).
  virtual uint32_t VoiceCreate(const SoundEffect& sound) = 0;  // 0 = none
  virtual void VoiceDestroy(uint32_t voice) = 0;
  virtual void VoicePlay(uint32_t voice, bool looped) = 0;
  virtual void VoiceStop(uint32_t voice) = 0;
  virtual void VoicePause(uint32_t voice) = 0;
  virtual void VoiceResume(uint32_t voice) = 0;
  virtual int VoiceState(uint32_t voice) = 0;  // SoundState as int
  // Makes `count` voices for sounds of this sound's format ready before
  // play needs them (where making one costs: a backend with nothing to
  // make ignores it).
  virtual void VoiceReserve(const SoundEffect& sound, int count) {
    (void)sound;
    (void)count;
  }
  // volume 0..1, pitch in octaves -1..1, pan -1..1
  virtual void VoiceSetParams(uint32_t voice, float volume, float pitch, float pan) = 0;
  virtual void SetMasterVolume(float volume) = 0;

  // XACT: engine from a settings file's bytes, banks, cues.
  virtual uint32_t EngineCreate(const std::vector<uint8_t>& settings) = 0;
  virtual void EngineDestroy(uint32_t engine) = 0;
  virtual void EngineUpdate(uint32_t engine) = 0;
  virtual bool EngineSetCategoryVolume(uint32_t engine, const std::string& category, float volume) = 0;
  virtual void EngineCategoryStop(uint32_t engine, const std::string& category, bool immediate) = 0;
  virtual uint32_t WaveBankCreate(uint32_t engine, const std::string& path, bool streaming) = 0;
  virtual void WaveBankDestroy(uint32_t waveBank) = 0;
  virtual uint32_t SoundBankCreate(uint32_t engine, const std::vector<uint8_t>& bytes) = 0;
  virtual void SoundBankDestroy(uint32_t soundBank) = 0;
  virtual uint32_t CueCreate(uint32_t soundBank, const std::string& name) = 0;  // 0 = no such cue
  virtual void CueDestroy(uint32_t cue) = 0;
  virtual void CuePlay(uint32_t cue) = 0;
  virtual void CueStop(uint32_t cue, bool immediate) = 0;
  virtual void CuePause(uint32_t cue, bool pause) = 0;
  virtual uint32_t CueState(uint32_t cue) = 0;  // CueStateFlags bits
  virtual void CueSetVariable(uint32_t cue, const std::string& name, float value) = 0;
  // A thread of the game's own (not one the backend made) that loaded or
  // played sounds is ending: what the sound library keeps for that thread
  // is let go.
  virtual void ThreadEnding() {}

 protected:
  // A handle for a new voice, engine, bank or cue: never 0, and never one
  // that another audio backend of this process handed out. An object that
  // outlived the backend it played on (a sound of an earlier game, whose
  // backend is gone) then names nothing in the current one, instead of
  // another game's voice.
  static uint32_t NewHandle();
};

// --- the whole backend -----------------------------------------------------
struct Backend {
  std::string name;  // "headless" or "sdl"
  std::unique_ptr<IClock> clock;
  std::unique_ptr<IWindowBackend> window;
  std::unique_ptr<IGraphicsBackend> graphics;
  std::unique_ptr<IInputBackend> input;
  std::unique_ptr<IAudioBackend> audio;
  virtual ~Backend() = default;
};

// The installed backend; static framework entry points (Keyboard::GetState,
// GamePad::GetState, GraphicsAdapter, ...) go through it.
class PlatformLayer {
 public:
  // Null uninstalls. The first install also fixes the allocator's
  // large-block and trim thresholds (FixAllocatorThresholds).
  static void Install(Backend* backend);
  // glibc serves a large block (a decoded image, a file read whole) from its
  // own mapping, but raises that size to the largest such block freed so
  // far: after the first decoded sheet is freed, every later buffer of a
  // load comes from the heap, which keeps the freed memory. This fixes the
  // size at its default (128 KiB), so the peak stays what is in use.
  // Free memory at the top of a thread's heap goes back to the system only
  // past 32 MiB (fixing the first size would leave this one at 128 KiB):
  // the OpenGL driver's thread frees each frame's draw lists (about 1.5 MB
  // on llvmpipe) once they are drawn, and when that memory went back, the
  // next frame faulted every page of it in again, a large part of that
  // thread's work. Does nothing on other C libraries.
  static void FixAllocatorThresholds();
  // A program about to open a window calls this first thing, with its own
  // argv. The graphics driver (a software one above all) allocates every
  // texture and render target as a large block and fills it at once; with
  // 4 KiB pages that is a page fault for each 4 KiB, thousands per sheet.
  // glibc asks the kernel for huge pages for its large blocks when told so
  // at start (the glibc.malloc.hugetlb tunable), so this starts the program
  // again in place (same process, same arguments) with that set, unless it
  // is set already. Returns only when nothing was done (set already, not
  // glibc, or the restart failed); the program then goes on as it is.
  static void RestartWithHugePages(char** argv);
  // The GLIBC_TUNABLES value that restart sets, from the current one (null
  // when unset): the current tunables kept, the huge-page one added. Empty
  // when the current value already says how to use huge pages.
  static std::string HugePageTunables(const char* current);
  static Backend* Current() { return current_; }
  static IClock& Clock() { return *current_->clock; }
  static IWindowBackend& Window() { return *current_->window; }
  static IGraphicsBackend& Graphics() { return *current_->graphics; }
  static IInputBackend& Input() { return *current_->input; }
  static IAudioBackend& Audio() { return *current_->audio; }
  static bool IsHeadless() { return current_ && current_->name == "headless"; }
  // A message box where the backend can show one; logged either way.
  static void ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon);

 private:
  static inline Backend* current_ = nullptr;
};
