#pragma once
// The headless backend: no window, GPU or sound device. Textures keep their
// size (and their pixels when keepPixels is on); draws are counted and can
// be logged; input comes from a scripted source; the clock is virtual.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Backend.h"

class Texture2D;

struct HeadlessOptions {
  bool keepPixels = false;
  int desktopWidth = 1920, desktopHeight = 1080;
  // False: the audio backend reports no device (everything silent).
  bool audioAvailable = true;
  // True: steady wall-clock time that really sleeps (the game run with
  // --headless, paced like a real frame loop). False: virtual time that moves
  // only when slept on, so a test's run of N frames is the same every time.
  bool realClock = false;
};

// Scripted input: tests and scenario runs set the state directly.
class HeadlessInput : public IInputBackend {
 public:
  void GetKeyboard(KeyboardState& out) override { out = keyboard; }
  MouseState GetMouse() override { return mouse; }
  void SetMousePosition(int x, int y) override { mouse.X = x; mouse.Y = y; }
  GamePadRaw GetGamePad(int index) override {
    return index >= 0 && index < 4 ? pads[index] : GamePadRaw{};
  }
  void Rumble(int index, float low, float high, int durationMs) override;

  KeyboardState keyboard;
  MouseState mouse;
  GamePadRaw pads[4];
  // The last rumble request per pad (tests read it).
  struct RumbleCall {
    float low = 0, high = 0;
    int durationMs = 0;
    int count = 0;
  } rumble[4];
};

// A window that is never shown. It remembers what it was asked to do.
class HeadlessWindow : public IWindowBackend {
 public:
  HeadlessWindow(int desktopWidth, int desktopHeight);
  bool PumpEvents() override;
  bool IsActive() override { return active; }
  void ApplyMode(int width, int height, bool fullScreen, bool vsync) override;
  void SetBorder(bool b) override { border = b; }
  void SetPosition(int px, int py) override { x = px; y = py; }
  void SetTitle(const std::string& t) override { title = t; }
  void SetMouseVisible(bool visible) override { mouseVisible = visible; }
  std::vector<DisplayMode> DisplayModes() override;
  DisplayMode DesktopMode() override { return desktop_; }
  bool OnADisplay() const override { return false; }
  void ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) override;

  bool quitRequested = false;  // set by a test: the next pump reports a quit
  bool active = true;
  int width = 0, height = 0, x = 0, y = 0;
  bool fullScreen = false, vsync = false, border = true, mouseVisible = true;
  std::string title;
  int pumps = 0;
  int messageBoxes = 0;

 private:
  DisplayMode desktop_;
};

// Graphics without a GPU: hands out ids, checks them, and (when asked)
// records every draw so tests can look at the vertices.
class HeadlessGraphics : public IGraphicsBackend {
 public:
  explicit HeadlessGraphics(bool keepPixels);
  uint32_t CreateTexture(int width, int height, bool renderTarget) override;
  void SetTextureData(uint32_t texture, int width, int height, const Color* pixels) override;
  void GetTextureData(uint32_t texture, int width, int height, Color* out) override;
  void DestroyTexture(uint32_t texture) override;
  void SetRenderTarget(const RenderTarget2D* target) override { renderTarget = target; }
  void SetViewport(const Viewport& vp) override { viewport = vp; }
  void Clear(Color color) override { lastClear = color; }
  VertexPositionColorTexture* MapSprites(int wanted, int* granted) override;
  void UnmapSprites(VertexPositionColorTexture* room, int used) override;
  void DrawSprites(const SpriteDrawCall& call) override;
  void DrawPrimitives(PrimitiveType type, const VertexPositionColorTexture* vertices, int numVertices,
                      const int16_t* indices, int primitiveCount, const Effect& effect, const BlendState& blend,
                      const SamplerState& sampler, const RasterizerState& rasterizer) override;
  // Accepts a source with both stages marked; anything else fails the way
  // a compiler error would.
  uint32_t CreateEffect(const std::string& name, const std::string& source, std::string* error) override;
  void DestroyEffect(uint32_t effect) override;
  void Present() override { ++presents; }
  void ReadBackBuffer(int x, int y, int width, int height, Color* out) override;

  const bool keepPixels;
  size_t LiveTextures() const { return textures_.size(); }
  size_t LiveEffects() const { return effects_.size(); }
  bool IsTexture(uint32_t id) const { return textures_.count(id) != 0; }

  // With recordDraws on, every draw is copied here.
  bool recordDraws = false;
  struct SpriteRecord {
    const Texture2D* texture = nullptr;
    const BlendState* blend = nullptr;
    const SamplerState* sampler = nullptr;
    const RasterizerState* rasterizer = nullptr;
    const DepthStencilState* depthStencil = nullptr;
    Effect* effect = nullptr;
    Matrix transform;
    std::vector<VertexPositionColorTexture> vertices;  // 4 per sprite
  };
  std::vector<SpriteRecord> spriteDraws;
  struct PrimitiveRecord {
    PrimitiveType type = PrimitiveType::TriangleList;
    int numVertices = 0;
    int primitiveCount = 0;
    const Effect* effect = nullptr;
    std::vector<int16_t> indices;
  };
  std::vector<PrimitiveRecord> primitiveDraws;

  const RenderTarget2D* renderTarget = nullptr;
  Viewport viewport;
  Color lastClear;
  int presents = 0;

 private:
  struct TextureInfo {
    int width, height;
    bool renderTarget;
  };
  std::unordered_map<uint32_t, TextureInfo> textures_;
  std::unordered_set<uint32_t> effects_;
  uint32_t nextId_ = 0;
  // Sprite memory handed out by MapSprites: rooms follow one another and
  // start over once none is open (the draws consume them at once).
  std::vector<VertexPositionColorTexture> spriteMemory_;
  size_t spriteHead_ = 0;  // in sprites
  int openRooms_ = 0;
};

std::unique_ptr<Backend> CreateHeadlessBackend(const HeadlessOptions& options = {});
// The parts of an installed headless backend (null otherwise).
HeadlessInput* GetHeadlessInput();
HeadlessWindow* GetHeadlessWindow();
HeadlessGraphics* GetHeadlessGraphics();
