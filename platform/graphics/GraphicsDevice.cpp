#include "platform/graphics/GraphicsDevice.h"

#include <algorithm>
#include <stdexcept>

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
  Viewport vp;
  vp.Width = target ? target->Width() : pp_.BackBufferWidth;
  vp.Height = target ? target->Height() : pp_.BackBufferHeight;
  SetViewport(vp);
}

namespace {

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
  if (backend_) backend_->Present();
}

void GraphicsDevice::RunOnMainThread(const std::function<void()>& work) {
  if (IsMainThread()) {
    work();
    return;
  }
  Work item{&work, false, nullptr};
  {
    std::unique_lock<std::mutex> lock(queueMutex_);
    if (shutdown_) throw MainThreadClosed();
    queue_.push_back(&item);
    queueCv_.wait(lock, [&] { return item.done || shutdown_; });
    if (!item.done) {
      // Released by ShutdownQueue before the main thread got to it.
      auto it = std::find(queue_.begin(), queue_.end(), &item);
      if (it != queue_.end()) queue_.erase(it);
      throw MainThreadClosed();
    }
  }
  if (item.error) std::rethrow_exception(item.error);
}

void GraphicsDevice::ProcessPendingWork() {
  if (!IsMainThread()) return;
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (backend_) {
    // Releases queued by other threads; destroying on the main thread is
    // quick, so it happens under the lock.
    for (uint32_t t : pendingTextureReleases_) backend_->DestroyTexture(t);
    for (uint32_t e : pendingEffectReleases_) backend_->DestroyEffect(e);
  }
  pendingTextureReleases_.clear();
  pendingEffectReleases_.clear();
  while (!queue_.empty()) {
    Work* item = queue_.front();
    queue_.erase(queue_.begin());
    lock.unlock();
    try {
      (*item->fn)();
    } catch (...) {
      item->error = std::current_exception();
    }
    lock.lock();
    item->done = true;
    queueCv_.notify_all();
  }
}

void GraphicsDevice::ShutdownQueue() {
  std::lock_guard<std::mutex> lock(queueMutex_);
  shutdown_ = true;
  queueCv_.notify_all();
}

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

DisplayMode GraphicsAdapter::CurrentDisplayMode() {
  Backend* backend = PlatformLayer::Current();
  if (!backend || !backend->window) return {};
  return backend->window->DesktopMode();
}
