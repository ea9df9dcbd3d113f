#pragma once
// PNG decoding and encoding (the game loads through ContentManager; tools and
// tests use these directly).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

struct Image {
  int width = 0, height = 0;
  std::vector<Color> pixels;  // row-major, top row first
};

// The largest image DecodeImage takes, in pixels (4 bytes each once
// decoded): 4096 x 4096, 64 MiB. The largest texture the game draws from is
// the item atlas, whose 2048 x 4096 pages lie side by side; this holds two of
// them. A side may be at most MaxImageSide (what current GPUs take).
constexpr int64_t MaxImagePixels = int64_t{4096} * 4096;
constexpr int MaxImageSide = 16384;

// Throws std::runtime_error naming `name` when the bytes are not a PNG
// (or any format the decoder accepts). An image over the limits above is
// refused from its header, before anything is decompressed, and so is image
// data that inflates to far more than its size needs.
Image DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name);
// Pixels as the decoder handed them over (width x height, row-major, top row
// first), kept in the decoder's own buffer: no zero-filled vector and no copy
// on the way to the GPU. The loader uses it; DecodeImage builds on it.
struct DecodedPixels {
  struct Free {
    void operator()(Color* p) const;
  };
  int width = 0, height = 0;
  std::unique_ptr<Color[], Free> pixels;
  size_t Count() const { return size_t(width) * size_t(height); }
};
// The same checks and errors as DecodeImage.
DecodedPixels DecodePixels(const std::vector<uint8_t>& bytes, const std::string& name);
// Reads the size only (PNG header); false when not a PNG.
bool ReadPngSize(const std::vector<uint8_t>& bytes, int& width, int& height);
// Writes a PNG; false on failure (an empty image, a file that cannot be
// created or written whole), with the reason in *error when given.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
