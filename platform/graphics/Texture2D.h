#pragma once
// Textures live on the GPU (or nowhere, headless); the CPU keeps their size
// and, when asked or when headless pixel keeping is on, their pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class GraphicsDevice;

class Texture2D {
 public:
  // Creates an empty texture (transparent black). Any thread: the GPU
  // upload is run on the main thread (the caller waits).
  Texture2D(GraphicsDevice* device, int width, int height);
  // Creates a texture holding `pixels` (width x height, row-major, top row
  // first): one hand-over to the main thread creates and fills it.
  Texture2D(GraphicsDevice* device, int width, int height, std::vector<Color> pixels);
  // The same from width x height pixels the caller owns; they are read
  // (uploaded, or copied when pixels are kept) before this returns.
  Texture2D(GraphicsDevice* device, int width, int height, const Color* pixels);
  virtual ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // 1 / Width() and 1 / Height(): texture coordinates per pixel.
  float TexelWidth() const { return texelWidth_; }
  float TexelHeight() const { return texelHeight_; }
  Rectangle Bounds() const { return {0, 0, width_, height_}; }
  GraphicsDevice* Device() const { return device_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  // Replaces all pixels (width x height, row-major, top row first). Any
  // thread; the upload happens on the main thread.
  void SetData(const Color* pixels, size_t count);
  void SetData(const std::vector<Color>& pixels) { SetData(pixels.data(), pixels.size()); }
  // Reads the pixels back (render targets read from the GPU; headless
  // textures answer from their kept pixels, or transparent black).
  void GetData(std::vector<Color>& out) const;

  // Pixels kept on the CPU side (empty unless kept).
  const std::vector<Color>& KeptPixels() const { return kept_; }

  // Backend object id; 0 = none.
  uint32_t Handle() const { return handle_; }
  virtual bool IsRenderTarget() const { return false; }

 protected:
  Texture2D(GraphicsDevice* device, int width, int height, bool renderTarget);
  // Creates the GPU texture from width x height pixels (main thread).
  void Upload(const Color* data);
  GraphicsDevice* device_;
  int width_, height_;
  float texelWidth_, texelHeight_;
  uint32_t handle_ = 0;
  std::vector<Color> kept_;
  std::string name_;
};

class RenderTarget2D : public Texture2D {
 public:
  RenderTarget2D(GraphicsDevice* device, int width, int height);
  bool IsRenderTarget() const override { return true; }
};
