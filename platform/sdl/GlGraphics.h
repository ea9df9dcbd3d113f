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
  void SetTextureData(uint32_t texture, int width, int height, const Color* pixels) override;
  void GetTextureData(uint32_t texture, int width, int height, Color* out) override;
  void DestroyTexture(uint32_t texture) override;
  void SetRenderTarget(const RenderTarget2D* target) override;
  void SetViewport(const Viewport& viewport) override;
  void Clear(Color color) override;
  void DrawSprites(const SpriteDrawCall& call) override;
  void DrawPrimitives(PrimitiveType type, const VertexPositionColorTexture* vertices, int numVertices,
                      const int16_t* indices, int primitiveCount, const Effect& effect, const BlendState& blend,
                      const SamplerState& sampler, const RasterizerState& rasterizer) override;
  uint32_t CreateEffect(const std::string& name, const std::string& source, std::string* error) override;
  void DestroyEffect(uint32_t effect) override;
  void Present() override;
  void ReadBackBuffer(int x, int y, int width, int height, Color* out) override;

  // The size the game asked for; the window may be larger or smaller
  // (Present scales, keeping the aspect ratio).
  void ResizeBackBuffer(int width, int height);
  int BackBufferWidth() const { return bbWidth_; }
  int BackBufferHeight() const { return bbHeight_; }

  // Calls that arrived from a thread other than the main one (ignored).
  int64_t OffThreadCalls() const { return offThreadCalls_.load(); }
  // Sprites per GPU draw call at most (the ring holds several of these).
  static constexpr int kMaxSpritesPerDraw = 4096;
  static constexpr int kRingSprites = 4 * kMaxSpritesPerDraw;

 private:
  struct Program {
    unsigned program = 0;
    int pixelTransform = -1;  // vi_PixelTransform
    int texture = -1;         // the sprite / main texture sampler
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
  void UseProgram(const Program& p);
  void ApplyBlend(const BlendState& blend);
  void ApplySampler(int unit, const SamplerState& sampler);
  void ApplyRasterizer(const RasterizerState* rasterizer);
  void ApplyDepth(const DepthStencilState* depth);
  void BindTexture(int unit, unsigned texture);
  void ApplyEffectParameters(Effect& effect, const Program& p);
  void ApplyBasicEffect(const BasicEffect& basic);
  // Copies bytes into the stream buffer (orphaning it when full) and
  // returns the offset written at. align: offset granularity.
  size_t Stream(StreamBuffer& sb, const void* data, size_t bytes, size_t align);
  void BindTargetFramebuffer();
  void CreateBackBuffer(int width, int height);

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
  StreamBuffer spriteRing_;
  // User primitives: streamed vertices and indices.
  unsigned primVao_ = 0;
  StreamBuffer primVertices_, primIndices_;

  Program spriteProgram_, basicProgram_;
  int spriteTransform_ = -1;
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
  unsigned boundSampler_[4] = {};
  bool haveBlend_ = false;
  BlendState blend_;
  int cull_ = -1;
  int depth_ = -1;
  float pixelTransform_[4] = {};
};
