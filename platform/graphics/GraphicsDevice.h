#pragma once
// The graphics device: render targets, clears, viewport, user primitives,
// the draw statistics, and the queue that runs GPU work on the main thread.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

class IClock;
class IGraphicsBackend;
class Effect;
class Texture2D;
class RenderTarget2D;

// Thrown to a thread that hands work to the main thread after the main thread
// has stopped taking it (the game is closing): the work did not run.
class MainThreadClosed : public std::runtime_error {
 public:
  MainThreadClosed() : std::runtime_error("the game is closing: no more work runs on the main thread") {}
};

struct GraphicsStats {
  int64_t drawCalls = 0;     // backend draw submissions (sprite batches + primitives)
  int64_t sprites = 0;       // sprites submitted
  int64_t primitives = 0;    // triangles/lines from DrawUserIndexedPrimitives
  int64_t clears = 0;
  int64_t targetSwitches = 0;
  int64_t presents = 0;
};

class GraphicsDevice {
 public:
  explicit GraphicsDevice(IGraphicsBackend* backend);
  ~GraphicsDevice();

  IGraphicsBackend* Backend() const { return backend_; }
  PresentationParameters& GetPresentationParameters() { return pp_; }
  // Called by the device manager when the back buffer size changes.
  void ResetBackBuffer(int width, int height, bool fullScreen);

  const Viewport& GetViewport() const { return viewport_; }
  void SetViewport(const Viewport& vp);
  void Clear(Color c);
  // Null selects the back buffer; the viewport becomes the target's size.
  void SetRenderTarget(RenderTarget2D* target);
  RenderTarget2D* GetRenderTarget() const { return target_; }

  // States for DrawUserIndexedPrimitives (the sprite batch sets its own).
  const BlendState* blendState = &BlendState::Opaque;
  const SamplerState* samplerState = &SamplerState::LinearClamp;
  const RasterizerState* rasterizerState = &RasterizerState::CullCounterClockwise;
  const DepthStencilState* depthStencilState = &DepthStencilState::None;
  Effect* currentEffect = nullptr;  // set by Effect::Apply

  // Triangle or line lists of coloured, textured vertices with 16-bit
  // indices, drawn with the current effect (a BasicEffect or our own).
  void DrawUserIndexedPrimitives(PrimitiveType type, const VertexPositionColorTexture* vertices,
                                 int vertexOffset, int numVertices, const int16_t* indices, int indexOffset,
                                 int primitiveCount);

  // Has the backend draw each combination once out of sight, so that its
  // driver prepares them at load rather than during play. From any thread
  // (the work runs on the main thread); effects must be loaded.
  void WarmUp(const std::vector<DrawCombination>& combinations);

  // Shows the frame. While other threads are handing work over, that work
  // is run as it comes until the GPU has finished the frame.
  void Present();

  GraphicsStats stats;
  // When on, every backend draw is also described in drawLog (tests).
  bool logDraws = false;
  std::vector<std::string> drawLog;
  // When on, textures keep a CPU copy of the pixels they are given
  // (Texture2D::KeptPixels) and answer GetData from it. The headless backend
  // created with keepPixels turns it on.
  bool keepPixels = false;

  // Main-thread work. GPU calls happen on the thread that created the
  // device. Other threads hand work over with RunOnMainThread and wait for
  // it; the main thread runs the queue every frame (ProcessPendingWork) and
  // runs work from itself at once.
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  void RunOnMainThread(const std::function<void()>& work);
  // Runs the queued work, oldest first, until none is left or
  // workBudgetSeconds have gone by (at least one item runs), so a burst of
  // uploads is spread over frames instead of stalling one.
  void ProcessPendingWork();
  double workBudgetSeconds = 0.004;
  // The game loop's wait for its next step (`ticks` on `clock`): work handed
  // over meanwhile is run as it comes, so a loader is answered at once
  // instead of at the next frame. No work is started past the end of the
  // wait. (On a virtual clock, what is queued runs, then the clock sleeps.)
  void IdleFor(IClock& clock, int64_t ticks);
  // Stops accepting work (at exit): waiting callers are released and they
  // and later callers get MainThreadClosed (their work does not run).
  void ShutdownQueue();
  // Releases a backend texture / effect: at once on the main thread,
  // otherwise at the next ProcessPendingWork (the caller does not wait).
  void ReleaseTexture(uint32_t texture);
  void ReleaseEffect(uint32_t effect);

 private:
  IGraphicsBackend* backend_;
  PresentationParameters pp_;
  Viewport viewport_;
  RenderTarget2D* target_ = nullptr;
  std::thread::id mainThread_;
  struct Work {
    const std::function<void()>* fn;
    bool done;
    std::exception_ptr error;  // thrown by fn, rethrown to the waiting caller
  };
  // Runs queued items while keepGoing() (asked before each one but the
  // first); how many ran.
  template <class KeepGoing>
  int RunQueuedWork(KeepGoing keepGoing);
  std::mutex queueMutex_;
  std::condition_variable queueCv_;    // work done (or the queue shut down)
  std::condition_variable arrivedCv_;  // work queued (or the queue shut down)
  std::vector<Work*> queue_;
  int64_t workRun_ = 0;           // items run so far (main thread)
  int64_t workRunAtPresent_ = 0;  // ... at the last Present
  std::vector<uint32_t> pendingTextureReleases_;
  std::vector<uint32_t> pendingEffectReleases_;
  bool shutdown_ = false;
};

class GraphicsAdapter {
 public:
  // The desktop's display modes, largest first, no duplicates.
  static std::vector<DisplayMode> SupportedDisplayModes();
  static DisplayMode CurrentDisplayMode();
  // A display shows the window (false headless, or with no window at all).
  static bool HasDisplay();
};
