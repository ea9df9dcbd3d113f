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
// The most quads asked of the backend at once: a larger batch is submitted
// in parts.
constexpr int kRoomSprites = 4096;
}  // namespace

SpriteBatch::SpriteBatch(GraphicsDevice* device) : device_(device) {
  if (!device_) throw std::invalid_argument("SpriteBatch: null graphics device");
  // Sorting copies the items into the tail of items_, hence twice the room.
  items_.reserve(kReservedSprites * 2);
  order_.reserve(kReservedSprites);
  textures_.resize(kRoomSprites);
}

SpriteBatch::~SpriteBatch() { CloseRoom(); }

void SpriteBatch::CloseRoom() {
  // A room still open (the batch dropped, or an End cut short) goes back
  // unused.
  if (room_ && !ownRoom_ && device_->Backend()) device_->Backend()->UnmapSprites(room_, 0);
  room_ = nullptr;
  roomSize_ = 0;
  quadCount_ = 0;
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
  CloseRoom();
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

void SpriteBatch::Map(int wanted) {
  IGraphicsBackend* backend = device_->Backend();
  int granted = 0;
  room_ = backend ? backend->MapSprites(wanted, &granted) : nullptr;
  ownRoom_ = !room_ || granted <= 0;
  if (ownRoom_) {
    // The backend has no memory to give: the batch's own (allocated once).
    if (scratch_.size() < size_t(kRoomSprites) * 4) scratch_.resize(size_t(kRoomSprites) * 4);
    room_ = scratch_.data();
    granted = wanted;
  }
  roomSize_ = std::min(granted, kRoomSprites);
  quadCount_ = 0;
}

inline __attribute__((always_inline)) void SpriteBatch::AppendQuad(const Item& it) {
  if (quadCount_ == size_t(roomSize_)) {
    if (room_) Submit();
    Map(sortMode_ == SpriteSortMode::Immediate ? 1 : kRoomSprites);
  }
  textures_[quadCount_] = it.texture;
  VertexPositionColorTexture* v = room_ + quadCount_ * 4;
  ++quadCount_;
  float u0 = it.u0, u1 = it.u1, v0 = it.v0, v1 = it.v1;
  if (it.effects & FlipHorizontally) std::swap(u0, u1);
  if (it.effects & FlipVertically) std::swap(v0, v1);
  // Corners TL TR BL BR, relative to the origin, rotated about the position.
  const float l = -it.ox, t = -it.oy, r = it.w - it.ox, b = it.h - it.oy;
  if (it.rotation == 0.0f) {
    v[0].Position = Vector3(it.x + l, it.y + t, it.depth);
    v[1].Position = Vector3(it.x + r, it.y + t, it.depth);
    v[2].Position = Vector3(it.x + l, it.y + b, it.depth);
    v[3].Position = Vector3(it.x + r, it.y + b, it.depth);
  } else {
    const float c = std::cos(it.rotation), s = std::sin(it.rotation);
    v[0].Position = Vector3(it.x + l * c - t * s, it.y + l * s + t * c, it.depth);
    v[1].Position = Vector3(it.x + r * c - t * s, it.y + r * s + t * c, it.depth);
    v[2].Position = Vector3(it.x + l * c - b * s, it.y + l * s + b * c, it.depth);
    v[3].Position = Vector3(it.x + r * c - b * s, it.y + r * s + b * c, it.depth);
  }
  v[0].Col = v[1].Col = v[2].Col = v[3].Col = it.color;
  v[0].TextureCoordinate = Vector2(u0, v0);
  v[1].TextureCoordinate = Vector2(u1, v0);
  v[2].TextureCoordinate = Vector2(u0, v1);
  v[3].TextureCoordinate = Vector2(u1, v1);
}

void SpriteBatch::Push(const Texture2D* texture, float x, float y, float w, float h, const Rectangle* source,
                       Color color, float rotation, float ox, float oy, SpriteEffects effects, float depth) {
  if (!begun_) throw std::logic_error("SpriteBatch::Draw called before Begin");
  if (!texture) throw std::invalid_argument("SpriteBatch::Draw: null texture");
  const Rectangle src = source ? *source : texture->Bounds();
  const float itw = 1.0f / float(texture->Width()), ith = 1.0f / float(texture->Height());
  Item item;
  item.texture = texture;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.ox = ox;
  item.oy = oy;
  item.u0 = float(src.X) * itw;
  item.v0 = float(src.Y) * ith;
  // Summed as floats: a cell rectangle from bad data may reach past INT_MAX.
  item.u1 = (float(src.X) + float(src.Width)) * itw;
  item.v1 = (float(src.Y) + float(src.Height)) * ith;
  item.rotation = rotation;
  item.depth = depth;
  item.color = color;
  item.effects = uint8_t(effects);
  switch (sortMode_) {
    case SpriteSortMode::Deferred:
      AppendQuad(item);
      break;
    case SpriteSortMode::Immediate:
      AppendQuad(item);
      Submit();
      break;
    default:
      items_.push_back(item);
      break;
  }
}

void SpriteBatch::End() {
  if (!begun_) throw std::logic_error("SpriteBatch::End called without Begin");
  begun_ = false;
  if (sortMode_ == SpriteSortMode::Deferred) {
    if (room_) Submit();
  } else if (sortMode_ != SpriteSortMode::Immediate && !items_.empty()) {
    Flush();
  }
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
  // Rooms of just the size needed (a room fills, is submitted, and the next
  // one opens inside AppendQuad).
  for (uint32_t i = 0; i < n; ++i) {
    if (!room_ || quadCount_ == size_t(roomSize_)) {
      if (room_) Submit();
      Map(int(std::min<uint32_t>(n - i, kRoomSprites)));
    }
    AppendQuad(items[order_[i]]);
  }
  Submit();
}

void SpriteBatch::Submit() {
  const int count = int(quadCount_);
  const Texture2D* const* textures = textures_.data();
  VertexPositionColorTexture* room = room_;
  room_ = nullptr;
  roomSize_ = 0;
  quadCount_ = 0;
  IGraphicsBackend* backend = device_->Backend();
  if (backend && !ownRoom_) backend->UnmapSprites(room, count);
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
  // One backend call per run of sprites that share a texture.
  int start = 0;
  while (start < count) {
    int end = start + 1;
    while (end < count && textures[end] == textures[start]) ++end;
    call.vertices = room + size_t(start) * 4;
    call.spriteCount = end - start;
    call.texture = textures[start];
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
