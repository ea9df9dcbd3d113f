/*
 * Checks and counts draws before passing them to the backend, and lets other threads have work
 * done on the thread that created the device. RunOnMainThread queues a pointer to the caller's
 * work and blocks; the main thread runs it through RunQueuedWork, which ProcessPendingWork calls
 * early in a tick, IdleFor while waiting for the next step, and Present while the GPU finishes a
 * frame. The queue, the shutdown flag and the handles released by other threads share queueMutex_.
 * After ShutdownQueue, blocked callers get an exception unless their work has already been taken.
 */
#include "platform/graphics/GraphicsDevice.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/Backend.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"

GraphicsDevice::GraphicsDevice(IGraphicsBackend* backend)
    : backend_(backend), mainThread_(std::this_thread::get_id()) {
  if (auto* headless = dynamic_cast<HeadlessGraphics*>(backend)) keepPixels = headless->keepPixels;
  viewport_.Width = pp_.BackBufferWidth;
  viewport_.Height = pp_.BackBufferHeight;
  if (backend_) backend_->SetViewport(viewport_);
}

GraphicsDevice::~GraphicsDevice() {
  ShutdownQueue();
  if (backend_ && IsMainThread()) {
    for (uint32_t t : pendingTextureReleases_) backend_->DestroyTexture(t);
    for (uint32_t e : pendingEffectReleases_) backend_->DestroyEffect(e);
  }
}

void GraphicsDevice::ResetBackBuffer(int width, int height, bool fullScreen) {
  pp_.BackBufferWidth = width;
  pp_.BackBufferHeight = height;
  pp_.IsFullScreen = fullScreen;
  // With a render target bound the viewport belongs to that target; the new size is picked up when
  // SetRenderTarget(nullptr) next sets the viewport.
  if (!target_) {
    Viewport vp;
    vp.Width = width;
    vp.Height = height;
    SetViewport(vp);
  }
}

void GraphicsDevice::SetViewport(const Viewport& vp) {
  viewport_ = vp;
  if (backend_) backend_->SetViewport(vp);
}

void GraphicsDevice::Clear(Color c) {
  ++stats.clears;
  if (logDraws) {
    drawLog.push_back("Clear " + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) +
                      "," + std::to_string(c.A));
  }
  if (backend_) backend_->Clear(c);
}

void GraphicsDevice::SetRenderTarget(RenderTarget2D* target) {
  if (target != target_) ++stats.targetSwitches;
  target_ = target;
  if (logDraws) drawLog.push_back(target ? "Target " + target->Name() : std::string("Target back buffer"));
  if (backend_) backend_->SetRenderTarget(target);
  // The viewport is reset to the whole target even if the target is unchanged, so a smaller
  // viewport has to be set after this call.
  Viewport vp;
  vp.Width = target ? target->Width() : pp_.BackBufferWidth;
  vp.Height = target ? target->Height() : pp_.BackBufferHeight;
  SetViewport(vp);
}

namespace {

// Strips share vertices between neighbours: 5 triangles take 15 indices as a list but 7 as a
// strip. A strip of 0 primitives would still give 2, so zero has to be handled before this call.
int IndexCount(PrimitiveType type, int primitiveCount) {
  switch (type) {
    case PrimitiveType::TriangleList: return primitiveCount * 3;
    case PrimitiveType::TriangleStrip: return primitiveCount + 2;
    case PrimitiveType::LineList: return primitiveCount * 2;
    case PrimitiveType::LineStrip: return primitiveCount + 1;
  }
  return 0;
}

const char* TypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::TriangleList: return "TriangleList";
    case PrimitiveType::TriangleStrip: return "TriangleStrip";
    case PrimitiveType::LineList: return "LineList";
    case PrimitiveType::LineStrip: return "LineStrip";
  }
  return "?";
}

}  // namespace

void GraphicsDevice::DrawUserIndexedPrimitives(PrimitiveType type, const VertexPositionColorTexture* vertices,
                                               int vertexOffset, int numVertices, const int16_t* indices,
                                               int indexOffset, int primitiveCount) {
  if (!vertices || !indices) throw std::invalid_argument("DrawUserIndexedPrimitives: null vertex or index data");
  if (vertexOffset < 0 || indexOffset < 0 || numVertices < 0 || primitiveCount < 0)
    throw std::out_of_range("DrawUserIndexedPrimitives: negative offset or count");
  if (primitiveCount == 0) return;
  if (!currentEffect) throw std::logic_error("DrawUserIndexedPrimitives: no effect applied");
  const int16_t* first = indices + indexOffset;
  const int count = IndexCount(type, primitiveCount);
  // Indices count from vertexOffset, not from the start of the array: with numVertices 4 only 0 to
  // 3 pass. The check comes before the stats and the log change, so a rejected draw leaves no
  // trace in them.
  for (int i = 0; i < count; ++i) {
    if (first[i] < 0 || first[i] >= numVertices)
      throw std::out_of_range("DrawUserIndexedPrimitives: index " + std::to_string(first[i]) +
                              " outside the " + std::to_string(numVertices) + " vertices");
  }
  ++stats.drawCalls;
  stats.primitives += primitiveCount;
  if (logDraws) {
    drawLog.push_back(std::string("Primitives ") + TypeName(type) + " n=" + std::to_string(primitiveCount) +
                      " effect=" + currentEffect->Name() + " blend=" + blendState->Name);
  }
  if (backend_) {
    backend_->DrawPrimitives(type, vertices + vertexOffset, numVertices, first, primitiveCount, *currentEffect,
                             *blendState, *samplerState, *rasterizerState);
  }
}

void GraphicsDevice::Present() {
  ++stats.presents;
  if (!backend_) return;
  // While other threads hand work over (a load under way), the frame goes to
  // the GPU first and the main thread answers that work until the GPU is
  // through, instead of waiting for it inside the swap.
  if (!IsMainThread()) {
    backend_->Present();
    return;
  }
  bool queued;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued = !queue_.empty();
  }
  // An empty queue alone does not end the split path: work that has run since the last Present
  // also counts as a load under way.
  if (queued || workRun_ != workRunAtPresent_) {
    backend_->SubmitFrame();
    while (!backend_->FrameDone()) {
      if (RunQueuedWork([this] { return !backend_->FrameDone(); }) > 0) continue;
      // Nothing queued: wait a moment for work (the GPU is asked again
      // after it).
      std::unique_lock<std::mutex> lock(queueMutex_);
      arrivedCv_.wait_for(lock, std::chrono::microseconds(100), [this] { return !queue_.empty() || shutdown_; });
    }
  }
  // Taken after the loop, so work done during this wait does not by itself put the next Present on
  // the split path.
  workRunAtPresent_ = workRun_;
  backend_->Present();
}

void GraphicsDevice::WarmUp(const std::vector<DrawCombination>& combinations) {
  if (!backend_ || combinations.empty()) return;
  RunOnMainThread([&] { backend_->WarmUp(combinations.data(), int(combinations.size())); });
}

void GraphicsDevice::RunOnMainThread(const std::function<void()>& work) {
  if (IsMainThread()) {
    work();
    return;
  }
  // Lives on this stack while the queue holds its address, so the function may leave only once the
  // item is done or erased from the queue.
  Work item{&work, false, nullptr};
  {
    std::unique_lock<std::mutex> lock(queueMutex_);
    if (shutdown_) throw MainThreadClosed();
    queue_.push_back(&item);
    arrivedCv_.notify_one();
    queueCv_.wait(lock, [&] { return item.done || shutdown_; });
    if (!item.done) {
      // Released by ShutdownQueue before the main thread got to it.
      auto it = std::find(queue_.begin(), queue_.end(), &item);
      if (it != queue_.end()) {
        queue_.erase(it);
        throw MainThreadClosed();
      }
      // The main thread took it before the shutdown and is running it now:
      // the work reads this caller's data (a texture's pixels), so the
      // caller stays until it is done.
      queueCv_.wait(lock, [&] { return item.done; });
    }
  }
  if (item.error) std::rethrow_exception(item.error);
}

// Runs items oldest first, at least one per call if any is queued, and asks keepGoing only between
// items, so a single long item can overrun a time limit. The lock is dropped while an item runs;
// other threads can queue more meanwhile, and the loop picks those up too.
template <class KeepGoing>
int GraphicsDevice::RunQueuedWork(KeepGoing keepGoing) {
  int ran = 0;
  std::unique_lock<std::mutex> lock(queueMutex_);
  while (!queue_.empty() && (ran == 0 || keepGoing())) {
    Work* item = queue_.front();
    queue_.erase(queue_.begin());
    lock.unlock();
    try {
      (*item->fn)();
    } catch (...) {
      item->error = std::current_exception();
    }
    lock.lock();
    // Set under the lock, and the last touch of item: once the lock is free its owner may return
    // and the object is gone. All waiters are woken because they share queueCv_ and each checks
    // its own item.
    item->done = true;
    ++ran;
    queueCv_.notify_all();
  }
  workRun_ += ran;
  return ran;
}

void GraphicsDevice::ProcessPendingWork() {
  if (!IsMainThread()) return;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (backend_) {
      // Releases queued by other threads; destroying on the main thread is
      // quick, so it happens under the lock.
      for (uint32_t t : pendingTextureReleases_) backend_->DestroyTexture(t);
      for (uint32_t e : pendingEffectReleases_) backend_->DestroyEffect(e);
    }
    pendingTextureReleases_.clear();
    pendingEffectReleases_.clear();
  }
  using Steady = std::chrono::steady_clock;
  const Steady::time_point end =
      Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(workBudgetSeconds));
  RunQueuedWork([end] { return Steady::now() < end; });
}

void GraphicsDevice::IdleFor(IClock& clock, int64_t ticks) {
  if (!IsMainThread() || clock.IsVirtual()) {
    // Virtual time passes at once: run what is queued, then sleep.
    if (IsMainThread()) RunQueuedWork([] { return true; });
    clock.SleepTicks(ticks);
    return;
  }
  // Steady time: wait for the end of the step or for work, whichever comes
  // first, and run the work as it comes.
  using Steady = std::chrono::steady_clock;
  // A tick is 100 ns: a step of 1/60 s, rounded up to 166667 ticks, gives 16,666,700 ns.
  const Steady::time_point end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                     std::chrono::nanoseconds(ticks * 100));
  for (;;) {
    RunQueuedWork([end] { return Steady::now() < end; });
    std::unique_lock<std::mutex> lock(queueMutex_);
    // After shutdown the wait below would return at once each time, so the rest of the step is
    // slept out instead, without the lock so that other threads are not held up.
    if (shutdown_) {
      lock.unlock();
      std::this_thread::sleep_until(end);
      return;
    }
    if (!arrivedCv_.wait_until(lock, end, [this] { return !queue_.empty() || shutdown_; })) return;
  }
}

// Runs nothing itself: a caller whose item is still queued removes it and throws MainThreadClosed,
// while one whose item is running waits for it. Later calls from other threads throw at once.
void GraphicsDevice::ShutdownQueue() {
  std::lock_guard<std::mutex> lock(queueMutex_);
  shutdown_ = true;
  queueCv_.notify_all();
  arrivedCv_.notify_all();
}

// From another thread the handle is only queued, for ProcessPendingWork or the destructor to
// destroy. Unlike RunOnMainThread this neither waits for the main thread nor throws
// MainThreadClosed.
void GraphicsDevice::ReleaseTexture(uint32_t texture) {
  if (texture == 0 || !backend_) return;
  if (IsMainThread()) {
    backend_->DestroyTexture(texture);
    return;
  }
  std::lock_guard<std::mutex> lock(queueMutex_);
  pendingTextureReleases_.push_back(texture);
}

void GraphicsDevice::ReleaseEffect(uint32_t effect) {
  if (effect == 0 || !backend_) return;
  if (IsMainThread()) {
    backend_->DestroyEffect(effect);
    return;
  }
  std::lock_guard<std::mutex> lock(queueMutex_);
  pendingEffectReleases_.push_back(effect);
}

std::vector<DisplayMode> GraphicsAdapter::SupportedDisplayModes() {
  std::vector<DisplayMode> modes;
  Backend* backend = PlatformLayer::Current();
  if (!backend || !backend->window) return modes;
  for (const DisplayMode& m : backend->window->DisplayModes()) {
    if (m.Width > 0 && m.Height > 0) modes.push_back(m);
  }
  // Largest first; one entry per size (the highest refresh rate of it).
  std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
    int64_t areaA = int64_t(a.Width) * a.Height, areaB = int64_t(b.Width) * b.Height;
    if (areaA != areaB) return areaA > areaB;
    // Sizes of equal area must still be kept apart, since unique removes only neighbours: 1600x900
    // and 1440x1000 both cover 1,440,000 pixels, and sorting them by refresh rate alone could put
    // one between two entries of the other.
    if (a.Width != b.Width) return a.Width > b.Width;
    if (a.Height != b.Height) return a.Height > b.Height;
    return a.RefreshRate > b.RefreshRate;
  });
  modes.erase(std::unique(modes.begin(), modes.end(),
                          [](const DisplayMode& a, const DisplayMode& b) {
                            return a.Width == b.Width && a.Height == b.Height;
                          }),
              modes.end());
  return modes;
}

bool GraphicsAdapter::HasDisplay() {
  Backend* backend = PlatformLayer::Current();
  return backend && backend->window && backend->window->OnADisplay();
}

// With no backend or window the caller gets a default-made DisplayMode, not an error.
DisplayMode GraphicsAdapter::CurrentDisplayMode() {
  Backend* backend = PlatformLayer::Current();
  if (!backend || !backend->window) return {};
  return backend->window->DesktopMode();
}
