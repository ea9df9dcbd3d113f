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
#include <cstdint>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

class GraphicsDevice;
class Texture2D;
class Effect;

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
  // in source pixels; rotation in radians about the origin.
  void Draw(const Texture2D* texture, Vector2 position, Color color);
  void Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color);
  void Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color, float rotation,
            Vector2 origin, float scale, SpriteEffects effects, float layerDepth);
  void Draw(const Texture2D* texture, Vector2 position, const Rectangle* source, Color color, float rotation,
            Vector2 origin, Vector2 scale, SpriteEffects effects, float layerDepth);
  // Destination-rectangle draws.
  void Draw(const Texture2D* texture, const Rectangle& destination, Color color);
  void Draw(const Texture2D* texture, const Rectangle& destination, const Rectangle* source, Color color);
  void Draw(const Texture2D* texture, const Rectangle& destination, const Rectangle* source, Color color,
            float rotation, Vector2 origin, SpriteEffects effects, float layerDepth);

  void End();
  bool InBegin() const { return begun_; }

  // The stock sprite projection for a viewport (including the pixel-centre
  // shift described above).
  static Matrix DefaultProjection(int viewportWidth, int viewportHeight);

 private:
  struct Item {
    const Texture2D* texture;
    float x, y, w, h;        // destination before rotation (position, size)
    float ox, oy;            // origin in destination units
    float u0, v0, u1, v1;    // texture coordinates
    float rotation;
    float depth;
    Color color;
    uint8_t effects;
  };
  void Push(const Texture2D* texture, float x, float y, float w, float h, const Rectangle* source, Color color,
            float rotation, float ox, float oy, SpriteEffects effects, float depth);
  // Appends one quad (and its texture) to the open room, opening one (and
  // submitting a full one) as needed.
  void AppendQuad(const Item& item);
  // Opens a room for up to `wanted` quads.
  void Map(int wanted);
  void CloseRoom();
  // Sorts the collected items and submits them.
  void Flush();
  // Closes the room and hands its quadCount_ quads to the backend in runs of
  // one texture.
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
  // Deferred sprites go straight into the open room (and their textures
  // into textures_); the sorted modes keep items_ until End.
  std::vector<Item> items_;
  std::vector<uint32_t> order_;
  VertexPositionColorTexture* room_ = nullptr;  // the open room; null: none
  bool ownRoom_ = false;                        // room_ is scratch_ (the backend gave none)
  int roomSize_ = 0;                            // quads it holds
  std::vector<VertexPositionColorTexture> scratch_;
  std::vector<const Texture2D*> textures_;
  size_t quadCount_ = 0;
};
