#pragma once
// The OpenGL 3.3 core renderer behind IGraphicsBackend.
//
// Conventions (see platform/README-effects.md for the effect side):
// - Every target, the back buffer included, is an offscreen framebuffer
//   whose first row in memory is the top of the image, like a texture
//   loaded from a PNG. Render targets can therefore be sampled as textures
//   without any flip, and the back buffer is flipped once when Present
//   copies it to the window.
// - The game positions things the Direct3D 9 way (pixel centres on integer
//   coordinates, sprite matrices carrying a (-0.5, -0.5) shift). Every
//   vertex stage, ours and the game's effects alike, ends with a shift of
//   half a pixel (+1/width in x, -1/height in y in clip space) that undoes
//   it, so a sprite drawn at integer coordinates covers whole pixels.
// - Sprite vertices are written by the batch straight into a ring buffer
//   that stays mapped for good (where the driver has buffer storage; else a
//   copy of it in memory, sent with one upload per batch). User primitives
//   (capes, robes) are copied into a second such ring, vertices and indices
//   side by side. A frame's end (present, read-back) fences the rings up to
//   where they were written once a quarter of either has been written since
//   the last fence; a place is written again only once the fence of its last
//   lap has passed, and fences are asked about only then (Mesa runs every
//   such question synchronously with its GL thread), which in practice is
//   long after they passed, so no call in a frame waits for the GPU (nor
//   for that thread). A draw is held back until
//   something else reaches OpenGL: the next batch's sprites join it when
//   they follow in the ring and nothing about the draw changes (texture,
//   sampler, blend, cull, depth, effect and its parameters, matrix), so a
//   frame issues one draw call per change of those, not one per batch.
// - Only the main thread (the one that created the backend) may call in.
//   Debug builds assert it; every build counts violations.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Backend.h"

class SdlWindow;
class BasicEffect;

class GlGraphics : public IGraphicsBackend {
 public:
  // Needs a current OpenGL 3.3 core context. *error set and ok() false
  // when a stock program fails to build.
  GlGraphics(SdlWindow* window, int backBufferWidth, int backBufferHeight, std::string* error);
  ~GlGraphics() override;
  bool ok() const { return ok_; }
  // The OpenGL version and renderer, for the start-up log.
  std::string Describe() const;

  uint32_t CreateTexture(int width, int height, bool renderTarget) override;
  uint32_t CreateTextureWithData(int width, int height, const Color* pixels) override;
  void SetTextureData(uint32_t texture, int width, int height, const Color* pixels) override;
  void GetTextureData(uint32_t texture, int width, int height, Color* out) override;
  void DestroyTexture(uint32_t texture) override;
  void SetRenderTarget(const RenderTarget2D* target) override;
  void SetViewport(const Viewport& viewport) override;
  void Clear(Color color) override;
  VertexPositionColorTexture* MapSprites(int wanted, int* granted) override;
  void UnmapSprites(VertexPositionColorTexture* room, int used) override;
  void DrawSprites(const SpriteDrawCall& call) override;
  void DrawPrimitives(PrimitiveType type, const VertexPositionColorTexture* vertices, int numVertices,
                      const int16_t* indices, int primitiveCount, const Effect& effect, const BlendState& blend,
                      const SamplerState& sampler, const RasterizerState& rasterizer) override;
  uint32_t CreateEffect(const std::string& name, const std::string& source, std::string* error) override;
  void DestroyEffect(uint32_t effect) override;
  void WarmUp(const DrawCombination* combinations, int count) override;
  void Present() override;
  void SubmitFrame() override;
  bool FrameDone() override;
  void ReadBackBuffer(int x, int y, int width, int height, Color* out) override;

  // The size the game asked for; the window may be larger or smaller
  // (Present scales, keeping the aspect ratio).
  void ResizeBackBuffer(int width, int height);
  int BackBufferWidth() const { return bbWidth_; }
  int BackBufferHeight() const { return bbHeight_; }

  // Calls that arrived from a thread other than the main one (ignored).
  int64_t OffThreadCalls() const { return offThreadCalls_.load(); }
  // Sprites per GPU draw call at most (16-bit indices), and in the ring
  // (several frames' worth).
  static constexpr int kMaxSpritesPerDraw = 16384;
  static constexpr int kRingSprites = 4 * kMaxSpritesPerDraw;
  // Whether the sprite ring may stay mapped for good when the driver offers
  // buffer storage (read when a renderer is made; tests turn it off to draw
  // through the other path).
  static inline bool persistentSpriteRing = true;
  bool SpriteRingIsPersistent() const { return ring_.persistent; }
  // The user-primitive ring's size in bytes; a mesh larger than a quarter
  // of it is streamed through an ordinary buffer instead.
  static constexpr size_t kMeshRingBytes = size_t(4) << 20;
  bool MeshRingIsPersistent() const { return mesh_.persistent; }
  // Fence questions asked so far (glClientWaitSync): each one waits for
  // Mesa's GL thread, so play should ask rarely.
  int64_t FenceWaits() const { return fenceWaits_; }

 private:
  struct Program {
    unsigned program = 0;
    int pixelTransform = -1;  // vi_PixelTransform
    int texture = -1;         // the sprite / main texture sampler
    int pixelWidth = 0, pixelHeight = 0;  // the viewport vi_PixelTransform was set for
    // Its samplers other than Texture (an effect's extra textures), by name,
    // with their locations. Each reads unit 0 until the effect's parameter
    // is set.
    std::vector<std::pair<std::string, int>> extraSamplers;
  };
  // The sprite ring (sizes in sprites of four vertices). Positions also
  // count from the start of the first lap ("absolute"): laps x size + index.
  struct SpriteRing {
    static constexpr int kOpenRooms = 8;
    unsigned buffer = 0;
    bool persistent = false;
    VertexPositionColorTexture* base = nullptr;  // the mapping, or mirror's data
    std::vector<VertexPositionColorTexture> mirror;
    int head = 0;        // next free sprite
    int64_t laps = 0;    // times the ring went round
    int64_t free = kRingSprites;  // absolute positions below this may be written
    VertexPositionColorTexture* lastRoom = nullptr;
    int lastRoomSize = 0;
    // Rooms handed out and not yet given back (their absolute starts).
    struct Room {
      const VertexPositionColorTexture* at = nullptr;
      int64_t start = 0;
    } open[kOpenRooms];
  };
  // The user-primitive ring, in bytes (absolute positions as above).
  struct MeshRing {
    unsigned buffer = 0, vao = 0;
    bool persistent = false;
    unsigned char* base = nullptr;
    size_t head = 0;
    int64_t laps = 0;
    int64_t free = kMeshRingBytes;
  };
  // Fences of frame ends over both rings, oldest first: once one has
  // passed, the GPU is through with every absolute position below its marks.
  // Sync objects, though the driver allocates one per fence (about one in
  // eight frames): a timestamp query made once and reused would spare that,
  // but llvmpipe validates whatever state is bound when the query is issued
  // and compiled ten more shader variants in play for states never drawn.
  struct RingFence {
    void* sync = nullptr;  // GLsync
    int64_t sprites = 0, meshBytes = 0;
  };
  static constexpr int kRingFences = 8;
  // Fences made per lap of either ring. Mesa allocates with every fence, so
  // few: a place comes round again three quarters of a lap after the last
  // fence before it, long after the GPU is through with it.
  static constexpr int kFencesPerLap = 4;
  // A draw held back (sprites first .. first + count - 1 of the ring), and
  // what it draws with.
  struct PendingSprites {
    int first = 0, count = 0;
    unsigned program = 0, texture = 0;
    const Effect* effect = nullptr;
    uint32_t samplerKey = 0;
    BlendState blend;
    int cull = -1, depth = -1;
    Matrix transform;
  };
  struct StreamBuffer {
    unsigned buffer = 0;
    unsigned target = 0;
    size_t capacity = 0;
    size_t head = 0;
  };
  struct RenderTargetInfo {
    unsigned fbo = 0;
    int width = 0, height = 0;
  };

  bool OnMainThread();
  bool BuildProgram(const std::string& name, const std::string& source, Program* out, std::string* error);
  void UseProgram(Program& p);
  uint32_t MakeTexture(int width, int height, bool renderTarget, const Color* pixels);
  // Starts the ring's next lap.
  void WrapRing();
  // At a frame's end: fences the rings up to where they were written when
  // a quarter of either has been written since the last fence.
  void FenceRing();
  // The sprite ring's absolute position written up to, rooms still open
  // excepted (they are drawn later).
  int64_t SpriteMark() const;
  int64_t MeshMark() const { return mesh_.laps * int64_t(kMeshRingBytes) + int64_t(mesh_.head); }
  // Fences both rings where they were written (retiring the oldest fence
  // first when every fence is in use).
  void AddRingFence(int64_t sprites, int64_t meshBytes);
  // Waits until the GPU is through with sprite positions below `sprites`
  // and mesh bytes below `meshBytes`.
  void WaitForRing(int64_t sprites, int64_t meshBytes);
  // Frees what the oldest fence covers, waiting for it; false when there is
  // none.
  bool RetireRingFence();
  // Copies a mesh's vertices and indices into the mesh ring; their byte
  // offsets in it.
  void WriteMesh(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes, size_t* vertexOffset,
                 size_t* indexOffset);
  // Room for `bytes` at `align` in the mesh ring (waiting for the GPU only
  // when it is still reading there); its offset.
  size_t MeshRoom(size_t bytes, size_t align);
  // Queues sprites first .. first + count - 1 of the ring for drawing with
  // the state in place (pending_'s), joining the draw held back when they
  // follow it.
  void QueueSprites(int first, int count);
  // Issues the draw held back, if any. Every entry point but the sprite
  // ones calls it first.
  void FlushSprites();
  // True when nothing of the effect's parameters changed since they were
  // last sent.
  static bool EffectUnchanged(const Effect& effect);
  void ApplyBlend(const BlendState& blend);
  void ApplySampler(int unit, const SamplerState& sampler);
  void ApplyRasterizer(const RasterizerState* rasterizer);
  void ApplyDepth(const DepthStencilState* depth);
  void BindTexture(int unit, unsigned texture);
  void BindVertexArray(unsigned vao);
  void ApplyEffectParameters(Effect& effect, const Program& p);
  void ApplyBasicEffect(const BasicEffect& basic);
  // Copies bytes into the stream buffer (orphaning it when full) and
  // returns the offset written at. align: offset granularity.
  size_t Stream(StreamBuffer& sb, const void* data, size_t bytes, size_t align);
  void BindTargetFramebuffer();
  // One quad (or triangle of user primitives) of a warm-up, in the state in
  // place.
  void WarmUpDraw(bool primitives);
  void CreateBackBuffer(int width, int height);
  // The back buffer's depth buffer, made on the first draw into it that
  // tests depth. Without one the back buffer has a render target's format,
  // so the driver's programs for the one serve the other.
  void GiveBackBufferDepth();

  SdlWindow* window_;
  std::thread::id mainThread_;
  std::atomic<int64_t> offThreadCalls_{0};
  bool ok_ = false;

  // Back buffer (offscreen, top row first).
  unsigned bbFbo_ = 0, bbColor_ = 0, bbDepth_ = 0;
  int bbWidth_ = 0, bbHeight_ = 0;
  const RenderTarget2D* target_ = nullptr;
  unsigned currentFbo_ = 0;
  Viewport viewport_;

  // Sprites: a ring of vertices and a fixed quad index buffer.
  unsigned spriteVao_ = 0, quadIndices_ = 0;
  SpriteRing ring_;
  MeshRing mesh_;
  RingFence fences_[kRingFences];
  int fenceCount_ = 0;
  int64_t fencedSprites_ = 0, fencedMesh_ = 0;  // the marks of the newest fence made
  int64_t fenceWaits_ = 0;
  PendingSprites pending_;
  bool spriteTransformSet_ = false;
  Matrix spriteTransform_;  // last sent to the stock program
  void* frameFence_ = nullptr;  // GLsync of the frame submitted
  // User primitives: streamed vertices and indices.
  unsigned primVao_ = 0;
  StreamBuffer primVertices_, primIndices_;

  Program spriteProgram_, basicProgram_;
  int spriteTransformLoc_ = -1;
  int basicWvp_ = -1, basicDiffuse_ = -1, basicFlags_ = -1;
  std::unordered_map<uint32_t, Program> effects_;
  std::unordered_map<uint32_t, RenderTargetInfo> targets_;

  // Sampler objects by state (filter, address modes, anisotropy).
  std::unordered_map<uint32_t, unsigned> samplers_;
  bool anisotropic_ = false;
  float maxAnisotropy_ = 1.0f;

  // State cache.
  unsigned program_ = 0;
  unsigned boundTexture_[4] = {};
  int activeUnit_ = -1;
  unsigned boundVao_ = 0;
  unsigned boundSampler_[4] = {};
  bool haveBlend_ = false;
  BlendState blend_;
  int cull_ = -1;
  int depth_ = -1;
  // Which kinds of texture size were made: [w is a power of two][h is].
  // Drivers may build a program per kind of texture it samples.
  bool sizeKinds_[2][2] = {};
};
