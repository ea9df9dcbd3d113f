#pragma once
// Sprite batching, shared by every backend: sprites are collected between
// Begin and End, sorted as asked, turned into quads and handed to the
// backend in runs of one texture. Each quad is written once, straight into
// the memory the backend draws from (IGraphicsBackend::MapSprites); the
// deferred mode writes as Draw is called, the sorted modes at End. Buffers
// are reserved once; a steady frame allocates nothing.
//
// Pixel convention: positions follow the framework's (Direct3D 9) rule that
// a pixel's centre lies on integer coordinates; the default sprite
// projection carries the (-0.5, -0.5) shift that goes with it, as does the
// game's own sprite matrix. The OpenGL backend shifts everything by half a
// pixel back, so a sprite drawn at integer coordinates lands exactly on
// pixels in both cases.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Texture2D.h"

class GraphicsDevice;
class Effect;

// WriteQuad writes position and depth, depth and colour, and the texture
// coordinates as 8-byte pairs.
static_assert(sizeof(VertexPositionColorTexture) == 24 && offsetof(VertexPositionColorTexture, Col) == 12 &&
              offsetof(VertexPositionColorTexture, TextureCoordinate) == 16);

struct SpriteDrawCall {
  // 4 per sprite: TL, TR, BL, BR; inside the room the backend gave
  // (MapSprites) unless the backend gave none.
  const VertexPositionColorTexture* vertices;
  int spriteCount;
  const Texture2D* texture;
  const BlendState* blend;
  const SamplerState* sampler;
  const RasterizerState* rasterizer;
  const DepthStencilState* depthStencil;
  Effect* effect;  // null: the stock sprite effect
  // Final vertex transform: the Begin matrix followed by the default sprite
  // projection when effect is null; when an effect is given, the effect
  // does its own transform and this is the Begin matrix alone.
  Matrix transform;
};

class SpriteBatch {
 public:
  // The most quads asked of the backend at once: a larger batch is
  // submitted in parts.
  static constexpr int kRoomSprites = 4096;

  explicit SpriteBatch(GraphicsDevice* device);
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;
  GraphicsDevice* Device() const { return device_; }

  void Begin(SpriteSortMode sortMode = SpriteSortMode::Deferred, const BlendState* blend = nullptr,
             const SamplerState* sampler = nullptr, const DepthStencilState* depthStencil = nullptr,
             const RasterizerState* rasterizer = nullptr, Effect* effect = nullptr,
             const Matrix& transform = Matrix::Identity());

  // Position-based draws. `source` null means the whole texture; origin is
  // in source pixels; rotation in radians about the origin. The unrotated
  // draws of a deferred batch write their quad here, inline; everything
  // else goes through Push.
  [[gnu::always_inline]] void Draw(const Texture2D* texture, Vector2 position, Color color) {
    Draw(texture, position, nullptr, color);
  }
  [[gnu::always_inline]] void Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color) {
    if (!texture) NullTexture();
    const Rectangle src = source ? *source : texture->Bounds();
    Put(texture, position.X, position.Y, float(src.Width), float(src.Height), src, color, 0.0f, 0.0f, 0.0f,
        SpriteEffects_None, 0.0f);
  }
  void Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color, float rotation,
            Vector2 origin, float scale, SpriteEffects effects, float layerDepth) {
    Draw(texture, position, source, color, rotation, origin, Vector2(scale, scale), effects, layerDepth);
  }
  void Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color, float rotation,
            Vector2 origin, Vector2 scale, SpriteEffects effects, float layerDepth) {
    if (!texture) NullTexture();
    const Rectangle src = source ? *source : texture->Bounds();
    const float w = float(src.Width) * scale.X, h = float(src.Height) * scale.Y;
    Put(texture, position.X, position.Y, w, h, src, color, rotation, origin.X * scale.X, origin.Y * scale.Y, effects,
        layerDepth);
  }
  // Destination-rectangle draws.
  [[gnu::always_inline]] void Draw(const Texture2D* texture, const Rectangle& destination, Color color) {
    Draw(texture, destination, nullptr, color);
  }
  [[gnu::always_inline]] void Draw(const Texture2D* texture, const Rectangle& destination, const Rectangle* source,
                                   Color color) {
    if (!texture) NullTexture();
    const Rectangle src = source ? *source : texture->Bounds();
    Put(texture, float(destination.X), float(destination.Y), float(destination.Width), float(destination.Height), src,
        color, 0.0f, 0.0f, 0.0f, SpriteEffects_None, 0.0f);
  }
  void Draw(const Texture2D* texture, const Rectangle& destination, const Rectangle* source, Color color,
            float rotation, Vector2 origin, SpriteEffects effects, float layerDepth) {
    if (!texture) NullTexture();
    const Rectangle src = source ? *source : texture->Bounds();
    const float srcW = float(src.Width), srcH = float(src.Height);
    const float w = float(destination.Width), h = float(destination.Height);
    // The origin is given in source pixels; it scales with the destination.
    const float ox = srcW != 0.0f ? origin.X * w / srcW : origin.X;
    const float oy = srcH != 0.0f ? origin.Y * h / srcH : origin.Y;
    Put(texture, float(destination.X), float(destination.Y), w, h, src, color, rotation, ox, oy, effects, layerDepth);
  }

  void End();
  bool InBegin() const { return begun_; }

  // The stock sprite projection for a viewport (including the pixel-centre
  // shift described above).
  static Matrix DefaultProjection(int viewportWidth, int viewportHeight);

 private:
  // Float pairs and quads in SIMD registers (the GCC and Clang vector
  // extension): a quad's four corners come from one sum and its texture
  // coordinates from one product, and go out as 8-byte stores.
  using F2 = float __attribute__((vector_size(8)));
  using F4 = float __attribute__((vector_size(16)));
  using I4 = int __attribute__((vector_size(16)));

  struct Item {
    const Texture2D* texture;
    float x, y, w, h;  // destination before rotation (position, size)
    float ox, oy;      // origin in destination units
    F4 uv;             // texture coordinates u0 v0 u1 v1, flipped as asked
    float rotation;
    float depth;
    Color color;
  };
  // A run of quads in the open room that share a texture.
  struct Run {
    const VertexPositionColorTexture* first;  // its first quad's vertices
    const Texture2D* texture;
  };

  [[noreturn]] static void NullTexture();
  // One sprite: written at once when it can be (a deferred batch with room
  // left, no rotation), else handed to Push.
  [[gnu::always_inline]] void Put(const Texture2D* texture, float x, float y, float w, float h, const Rectangle& src,
                                  Color color, float rotation, float ox, float oy, SpriteEffects effects, float depth) {
    if (cursor_ == roomEnd_ || rotation != 0.0f) {
      Push(texture, x, y, w, h, src, color, rotation, ox, oy, effects, depth);
      return;
    }
    // Corners relative to the origin: left, top, right, bottom.
    const F4 ltrb = F4{x, y, x, y} + F4{-ox, -oy, w - ox, h - oy};
    WriteQuad(texture, __builtin_shufflevector(ltrb, ltrb, 0, 1), __builtin_shufflevector(ltrb, ltrb, 2, 1),
              __builtin_shufflevector(ltrb, ltrb, 0, 3), __builtin_shufflevector(ltrb, ltrb, 2, 3), depth, color,
              TexCoords(texture, src, effects));
  }
  // The source rectangle's texture coordinates u0 v0 u1 v1, flipped as
  // asked.
  [[gnu::always_inline]] static F4 TexCoords(const Texture2D* texture, const Rectangle& src, uint8_t effects) {
    const F4 xywh = __builtin_convertvector((I4{src.X, src.Y, src.Width, src.Height}), F4);
    // Summed as floats: a cell rectangle from bad data may reach past INT_MAX.
    const F4 edges = __builtin_shufflevector(xywh, xywh, 0, 1, 0, 1) + F4{0, 0, xywh[2], xywh[3]};
    F4 uv = edges * F4{texture->TexelWidth(), texture->TexelHeight(), texture->TexelWidth(), texture->TexelHeight()};
    if (effects & FlipHorizontally) uv = __builtin_shufflevector(uv, uv, 2, 1, 0, 3);
    if (effects & FlipVertically) uv = __builtin_shufflevector(uv, uv, 0, 3, 2, 1);
    return uv;
  }
  // Writes one quad at the cursor, which has room: its corners TL TR BL BR
  // and texture coordinates u0 v0 u1 v1.
  [[gnu::always_inline]] void WriteQuad(const Texture2D* texture, F2 tl, F2 tr, F2 bl, F2 br, float depth, Color color,
                                        F4 uv) {
    VertexPositionColorTexture* v = cursor_;
    if (texture != runTexture_) {
      runs_[size_t(runCount_++)] = {v, texture};
      runTexture_ = texture;
    }
    cursor_ = v + 4;
    struct DepthColor {
      float depth;
      Color color;
    };
    const DepthColor dc{depth, color};
    auto vertex = [&dc](VertexPositionColorTexture& out, F2 at, F2 tex) {
      std::memcpy(&out.Position.X, &at, sizeof at);
      std::memcpy(&out.Position.Z, &dc, sizeof dc);
      std::memcpy(&out.TextureCoordinate.X, &tex, sizeof tex);
    };
    vertex(v[0], tl, __builtin_shufflevector(uv, uv, 0, 1));
    vertex(v[1], tr, __builtin_shufflevector(uv, uv, 2, 1));
    vertex(v[2], bl, __builtin_shufflevector(uv, uv, 0, 3));
    vertex(v[3], br, __builtin_shufflevector(uv, uv, 2, 3));
  }
  // Every sprite the inline path does not write: checks the batch, collects
  // it (sorted modes) or writes it, opening a room as needed.
  void Push(const Texture2D* texture, float x, float y, float w, float h, const Rectangle& src, Color color,
            float rotation, float ox, float oy, SpriteEffects effects, float depth);
  // Writes one quad at the cursor, which has room.
  void AppendQuad(const Item& item);
  // Opens a room for up to `wanted` quads.
  void Map(int wanted);
  void CloseRoom();
  // Sorts the collected items and submits them.
  void Flush();
  // Closes the room and hands its quads to the backend in runs of one
  // texture.
  void Submit();

  GraphicsDevice* device_;
  bool begun_ = false;
  SpriteSortMode sortMode_ = SpriteSortMode::Deferred;
  const BlendState* blend_ = nullptr;
  const SamplerState* sampler_ = nullptr;
  const DepthStencilState* depthStencil_ = nullptr;
  const RasterizerState* rasterizer_ = nullptr;
  Effect* effect_ = nullptr;
  Matrix transform_;
  // Deferred sprites go straight into the open room, from room_ to
  // cursor_ (roomEnd_ its end; cursor_ == roomEnd_ also while no room is
  // open for them); the sorted modes keep items_ until End.
  std::vector<Item> items_;
  std::vector<uint32_t> order_;
  VertexPositionColorTexture* room_ = nullptr;     // the open room; null: none
  VertexPositionColorTexture* cursor_ = nullptr;   // where the next quad goes
  VertexPositionColorTexture* roomEnd_ = nullptr;  // the end of the open room's space
  bool ownRoom_ = false;                           // room_ is scratch_ (the backend gave none)
  std::vector<VertexPositionColorTexture> scratch_;
  std::vector<Run> runs_;  // the open room's texture runs
  int runCount_ = 0;
  const Texture2D* runTexture_ = nullptr;  // the last run's texture
};
