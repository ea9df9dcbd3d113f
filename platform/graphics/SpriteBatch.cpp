/*
 * Turns sprite draws into textured quads and submits them as one backend draw per run of
 * neighbouring quads with the same texture. Quads are written into a room, a block of vertex
 * memory that Map opens and Submit or CloseRoom ends. Deferred batches fill rooms as Draw is
 * called, immediate ones open and submit a room per sprite, and the sorted modes hold items until
 * End has them ordered. With no room open, cursor_ equals roomEnd_, which is what steers the
 * inline draw path into Push.
 */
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
}  // namespace

SpriteBatch::SpriteBatch(GraphicsDevice* device) : device_(device) {
  if (!device_) throw std::invalid_argument("SpriteBatch: null graphics device");
  // Sorting copies the items into the tail of items_, hence twice the room.
  items_.reserve(kReservedSprites * 2);
  order_.reserve(kReservedSprites);
  // One entry per quad a room can hold: in the worst case every quad changes texture, and
  // WriteQuad stores runs without a bounds check.
  runs_.resize(kRoomSprites);
}

SpriteBatch::~SpriteBatch() { CloseRoom(); }

void SpriteBatch::NullTexture() { throw std::invalid_argument("SpriteBatch::Draw: null texture"); }

void SpriteBatch::CloseRoom() {
  // A room still open (the batch dropped, or an End cut short) goes back
  // unused.
  if (room_ && !ownRoom_ && device_->Backend()) device_->Backend()->UnmapSprites(room_, 0);
  // Equal pointers also make the next Draw take the Push path, where begun_ is checked.
  room_ = cursor_ = roomEnd_ = nullptr;
  runCount_ = 0;
  runTexture_ = nullptr;
}

Matrix SpriteBatch::DefaultProjection(int viewportWidth, int viewportHeight) {
  // The shift applies before the projection, and passing the height as bottom makes y grow
  // downwards. With a width of 1280, x = 0 becomes -0.5 and then -1 - 1/1280 in clip space.
  return Matrix::CreateTranslation(-0.5f, -0.5f, 0.0f) *
         Matrix::CreateOrthographicOffCenter(0.0f, float(viewportWidth), float(viewportHeight), 0.0f, 0.0f, 1.0f);
}

void SpriteBatch::Begin(SpriteSortMode sortMode, const BlendState* blend, const SamplerState* sampler,
                        const DepthStencilState* depthStencil, const RasterizerState* rasterizer, Effect* effect,
                        const Matrix& transform) {
  if (begun_) throw std::logic_error("SpriteBatch::Begin called again before End");
  sortMode_ = sortMode;
  // The states and the effect are kept as pointers and read at each submission, so they must
  // outlive End; the transform is copied.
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
  cursor_ = room_;
  // The backend may grant fewer quads than wanted, in which case the room just fills sooner. A
  // larger grant is cut to kRoomSprites, because runs_ has no entries beyond that.
  roomEnd_ = room_ + size_t(std::min(granted, kRoomSprites)) * 4;
  runCount_ = 0;
  runTexture_ = nullptr;
}

void SpriteBatch::AppendQuad(const Item& it) {
  // Corners TL TR BL BR, relative to the origin, rotated about the position.
  const float l = -it.ox, t = -it.oy, r = it.w - it.ox, b = it.h - it.oy;
  // Skips the sine and cosine for upright sprites. A 10 by 20 sprite at (100, 100) with origin (5,
  // 10) has its top left corner at (95, 90); a quarter turn moves that corner to (110, 95).
  if (it.rotation == 0.0f) {
    WriteQuad(it.texture, F2{it.x + l, it.y + t}, F2{it.x + r, it.y + t}, F2{it.x + l, it.y + b},
              F2{it.x + r, it.y + b}, it.depth, it.color, it.uv);
  } else {
    const float c = std::cos(it.rotation), s = std::sin(it.rotation);
    WriteQuad(it.texture, F2{it.x + l * c - t * s, it.y + l * s + t * c},
              F2{it.x + r * c - t * s, it.y + r * s + t * c}, F2{it.x + l * c - b * s, it.y + l * s + b * c},
              F2{it.x + r * c - b * s, it.y + r * s + b * c}, it.depth, it.color, it.uv);
  }
}

void SpriteBatch::Push(const Texture2D* texture, float x, float y, float w, float h, const Rectangle& src, Color color,
                       float rotation, float ox, float oy, SpriteEffects effects, float depth) {
  if (!begun_) throw std::logic_error("SpriteBatch::Draw called before Begin");
  Item item;
  item.texture = texture;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.ox = ox;
  item.oy = oy;
  item.uv = TexCoords(texture, src, effects);
  item.rotation = rotation;
  item.depth = depth;
  item.color = color;
  switch (sortMode_) {
    case SpriteSortMode::Deferred:
      // True both when the room is full and when none is open yet; room_ tells the two apart. A
      // rotated sprite can arrive with space left and then joins the open room.
      if (cursor_ == roomEnd_) {
        if (room_) Submit();
        Map(kRoomSprites);
      }
      AppendQuad(item);
      break;
    case SpriteSortMode::Immediate:
      Map(1);
      AppendQuad(item);
      Submit();
      break;
    default:
      // Only the texture pointer is stored, so the texture must stay alive until End has submitted
      // the batch.
      items_.push_back(item);
      break;
  }
}

void SpriteBatch::End() {
  if (!begun_) throw std::logic_error("SpriteBatch::End called without Begin");
  // Cleared before anything is submitted, so that Begin can be called again if the submission
  // throws.
  begun_ = false;
  if (sortMode_ == SpriteSortMode::Deferred) {
    // A deferred batch that drew nothing has no room, and nothing is submitted.
    if (room_) Submit();
  } else if (sortMode_ != SpriteSortMode::Immediate && !items_.empty()) {
    Flush();
  }
  items_.clear();
}
// Sorts indices rather than the larger items, then writes the quads in that order. End calls it
// only with at least one item.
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
          // Different texture objects with equal handles still need a fixed order, or their
          // sprites could interleave and split into more runs. std::less gives a total order even
          // for unrelated pointers.
          return std::less<const Texture2D*>()(ta, tb);
        }
        return a < b;
      });
      break;
    case SpriteSortMode::BackToFront:
      std::sort(order_.begin(), order_.end(), [items](uint32_t a, uint32_t b) {
        // Larger depths come first: depths 0.2, 0.9, 0.2 give the order 1, 0, 2.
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
  // one opens).
  for (uint32_t i = 0; i < n; ++i) {
    if (cursor_ == roomEnd_) {
      if (room_) Submit();
      // If the backend grants all that is asked, 5000 sprites go out as rooms of 4096 and 904.
      Map(int(std::min<uint32_t>(n - i, kRoomSprites)));
    }
    AppendQuad(items[order_[i]]);
  }
  // The loop submits a room only when another sprite needs space, so the last one is always still
  // open here.
  Submit();
}

void SpriteBatch::Submit() {
  VertexPositionColorTexture* room = room_;
  const int count = int((cursor_ - room_) / 4);
  const int runs = runCount_;
  // The members are reset before the backend is called, so a throw from it cannot leave a room
  // that CloseRoom would hand back a second time.
  room_ = cursor_ = roomEnd_ = nullptr;
  runCount_ = 0;
  runTexture_ = nullptr;
  IGraphicsBackend* backend = device_->Backend();
  // The room goes back before the draws that refer to it. From here on its pointers only mark
  // where each run lies; no vertex is read through them here.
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
    // The viewport is read at submission, not at Begin, so a change between the two affects the
    // quads still waiting.
    const Viewport& vp = device_->GetViewport();
    call.transform = transform_ * DefaultProjection(vp.Width, vp.Height);
  }
  // One backend call per run of sprites that share a texture.
  for (int k = 0; k < runs; ++k) {
    const Run& run = runs_[size_t(k)];
    // A run ends where the next begins, and the last ends at the final quad written. In a room of
    // 5 quads with runs starting at quads 0 and 3, the counts are 3 and 2.
    const VertexPositionColorTexture* end = k + 1 < runs ? runs_[size_t(k + 1)].first : room + size_t(count) * 4;
    call.vertices = run.first;
    call.spriteCount = int((end - run.first) / 4);
    call.texture = run.texture;
    // Statistics and the log are kept even when there is no backend to draw.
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
  }
}
