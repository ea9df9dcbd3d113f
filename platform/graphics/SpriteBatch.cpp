#include "platform/graphics/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/Backend.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"

namespace {
constexpr size_t kReservedSprites = 2048;
}

SpriteBatch::SpriteBatch(GraphicsDevice* device) : device_(device) {
  if (!device_) throw std::invalid_argument("SpriteBatch: null graphics device");
  // Sorting copies the items into the tail of items_, hence twice the room.
  items_.reserve(kReservedSprites * 2);
  order_.reserve(kReservedSprites);
  vertices_.reserve(kReservedSprites * 4);
}

Matrix SpriteBatch::DefaultProjection(int viewportWidth, int viewportHeight) {
  return Matrix::CreateTranslation(-0.5f, -0.5f, 0.0f) *
         Matrix::CreateOrthographicOffCenter(0.0f, float(viewportWidth), float(viewportHeight), 0.0f, 0.0f, 1.0f);
}

void SpriteBatch::Begin(SpriteSortMode sortMode, const BlendState* blend, const SamplerState* sampler,
                        const DepthStencilState* depthStencil, const RasterizerState* rasterizer, Effect* effect,
                        const Matrix& transform) {
  if (begun_) throw std::logic_error("SpriteBatch::Begin called again before End");
  sortMode_ = sortMode;
  blend_ = blend ? blend : &BlendState::AlphaBlend;
  sampler_ = sampler ? sampler : &SamplerState::LinearClamp;
  depthStencil_ = depthStencil ? depthStencil : &DepthStencilState::None;
  rasterizer_ = rasterizer ? rasterizer : &RasterizerState::CullCounterClockwise;
  effect_ = effect;
  transform_ = transform;
  items_.clear();
  begun_ = true;
}

void SpriteBatch::Draw(const Texture2D* texture, Vector2 position, Color color) {
  Draw(texture, position, nullptr, color, 0.0f, Vector2(), Vector2(1, 1), SpriteEffects_None, 0.0f);
}

void SpriteBatch::Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color) {
  Draw(texture, position, source, color, 0.0f, Vector2(), Vector2(1, 1), SpriteEffects_None, 0.0f);
}

void SpriteBatch::Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color,
                       float rotation, Vector2 origin, float scale, SpriteEffects effects, float layerDepth) {
  Draw(texture, position, source, color, rotation, origin, Vector2(scale, scale), effects, layerDepth);
}

void SpriteBatch::Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color,
                       float rotation, Vector2 origin, Vector2 scale, SpriteEffects effects, float layerDepth) {
  if (!texture) throw std::invalid_argument("SpriteBatch::Draw: null texture");
  const float srcW = float(source ? source->Width : texture->Width());
  const float srcH = float(source ? source->Height : texture->Height());
  Push(texture, position.X, position.Y, srcW * scale.X, srcH * scale.Y, source, color, rotation,
       origin.X * scale.X, origin.Y * scale.Y, effects, layerDepth);
}

void SpriteBatch::Draw(const Texture2D* texture, const Rectangle& destination, Color color) {
  Draw(texture, destination, nullptr, color, 0.0f, Vector2(), SpriteEffects_None, 0.0f);
}

void SpriteBatch::Draw(const Texture2D* texture, const Rectangle& destination, const Rectangle* source,
                       Color color) {
  Draw(texture, destination, source, color, 0.0f, Vector2(), SpriteEffects_None, 0.0f);
}

void SpriteBatch::Draw(const Texture2D* texture, const Rectangle& destination, const Rectangle* source,
                       Color color, float rotation, Vector2 origin, SpriteEffects effects, float layerDepth) {
  if (!texture) throw std::invalid_argument("SpriteBatch::Draw: null texture");
  const float srcW = float(source ? source->Width : texture->Width());
  const float srcH = float(source ? source->Height : texture->Height());
  const float w = float(destination.Width), h = float(destination.Height);
  // The origin is given in source pixels; it scales with the destination.
  const float ox = srcW != 0.0f ? origin.X * w / srcW : origin.X;
  const float oy = srcH != 0.0f ? origin.Y * h / srcH : origin.Y;
  Push(texture, float(destination.X), float(destination.Y), w, h, source, color, rotation, ox, oy, effects,
       layerDepth);
}

void SpriteBatch::Push(const Texture2D* texture, float x, float y, float w, float h, const Rectangle* source,
                       Color color, float rotation, float ox, float oy, SpriteEffects effects, float depth) {
  if (!begun_) throw std::logic_error("SpriteBatch::Draw called before Begin");
  if (!texture) throw std::invalid_argument("SpriteBatch::Draw: null texture");
  const Rectangle src = source ? *source : texture->Bounds();
  const float tw = float(texture->Width()), th = float(texture->Height());
  Item item;
  item.texture = texture;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.ox = ox;
  item.oy = oy;
  item.u0 = float(src.X) / tw;
  item.v0 = float(src.Y) / th;
  item.u1 = float(src.X + src.Width) / tw;
  item.v1 = float(src.Y + src.Height) / th;
  item.rotation = rotation;
  item.depth = depth;
  item.color = color;
  item.effects = uint8_t(effects);
  if (sortMode_ == SpriteSortMode::Immediate) {
    Submit(&item, 1);
    return;
  }
  items_.push_back(item);
}

void SpriteBatch::End() {
  if (!begun_) throw std::logic_error("SpriteBatch::End called without Begin");
  begun_ = false;
  if (sortMode_ != SpriteSortMode::Immediate && !items_.empty()) Flush();
  items_.clear();
}

void SpriteBatch::Flush() {
  const uint32_t n = uint32_t(items_.size());
  order_.resize(n);
  for (uint32_t i = 0; i < n; ++i) order_[i] = i;
  // std::sort with the submission index as the last key is a stable sort
  // that needs no scratch buffer (std::stable_sort allocates one).
  const Item* items = items_.data();
  switch (sortMode_) {
    case SpriteSortMode::Texture:
      std::sort(order_.begin(), order_.end(), [items](uint32_t a, uint32_t b) {
        const Texture2D* ta = items[a].texture;
        const Texture2D* tb = items[b].texture;
        if (ta != tb) {
          if (ta->Handle() != tb->Handle()) return ta->Handle() < tb->Handle();
          return std::less<const Texture2D*>()(ta, tb);
        }
        return a < b;
      });
      break;
    case SpriteSortMode::BackToFront:
      std::sort(order_.begin(), order_.end(), [items](uint32_t a, uint32_t b) {
        if (items[a].depth != items[b].depth) return items[a].depth > items[b].depth;
        return a < b;
      });
      break;
    case SpriteSortMode::FrontToBack:
      std::sort(order_.begin(), order_.end(), [items](uint32_t a, uint32_t b) {
        if (items[a].depth != items[b].depth) return items[a].depth < items[b].depth;
        return a < b;
      });
      break;
    default:
      break;
  }
  if (sortMode_ == SpriteSortMode::Deferred) {
    Submit(items, int(n));
    return;
  }
  // Reorder the items themselves through the spare tail of items_ so that
  // Submit sees them in draw order.
  items_.resize(size_t(n) * 2);
  Item* sorted = items_.data() + n;
  for (uint32_t i = 0; i < n; ++i) sorted[i] = items_[order_[i]];
  Submit(sorted, int(n));
}

void SpriteBatch::Submit(const Item* items, int count) {
  vertices_.resize(size_t(count) * 4);
  VertexPositionColorTexture* v = vertices_.data();
  for (int i = 0; i < count; ++i, v += 4) {
    const Item& it = items[i];
    float u0 = it.u0, u1 = it.u1, v0 = it.v0, v1 = it.v1;
    if (it.effects & FlipHorizontally) std::swap(u0, u1);
    if (it.effects & FlipVertically) std::swap(v0, v1);
    // Corners relative to the origin, TL TR BL BR.
    const float cx[4] = {-it.ox, it.w - it.ox, -it.ox, it.w - it.ox};
    const float cy[4] = {-it.oy, -it.oy, it.h - it.oy, it.h - it.oy};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    float c = 1.0f, s = 0.0f;
    if (it.rotation != 0.0f) {
      c = std::cos(it.rotation);
      s = std::sin(it.rotation);
    }
    for (int k = 0; k < 4; ++k) {
      v[k].Position = Vector3(it.x + cx[k] * c - cy[k] * s, it.y + cx[k] * s + cy[k] * c, it.depth);
      v[k].Col = it.color;
      v[k].TextureCoordinate = Vector2(us[k], vs[k]);
    }
  }

  SpriteDrawCall call;
  call.blend = blend_;
  call.sampler = sampler_;
  call.rasterizer = rasterizer_;
  call.depthStencil = depthStencil_;
  call.effect = effect_;
  if (effect_) {
    call.transform = transform_;
  } else {
    const Viewport& vp = device_->GetViewport();
    call.transform = transform_ * DefaultProjection(vp.Width, vp.Height);
  }
  IGraphicsBackend* backend = device_->Backend();
  // One backend call per run of sprites that share a texture.
  int start = 0;
  while (start < count) {
    int end = start + 1;
    while (end < count && items[end].texture == items[start].texture) ++end;
    call.vertices = vertices_.data() + size_t(start) * 4;
    call.spriteCount = end - start;
    call.texture = items[start].texture;
    ++device_->stats.drawCalls;
    device_->stats.sprites += call.spriteCount;
    if (device_->logDraws) {
      const std::string& name = call.texture->Name();
      device_->drawLog.push_back("Sprites n=" + std::to_string(call.spriteCount) + " texture=" +
                                 (name.empty() ? "#" + std::to_string(call.texture->Handle()) : name) +
                                 " blend=" + blend_->Name + " sampler=" + sampler_->Name +
                                 " effect=" + (effect_ ? effect_->Name() : std::string("none")));
    }
    if (backend) backend->DrawSprites(call);
    start = end;
  }
}
