#pragma once
// PNG decoding and encoding (the game loads through ContentManager; tools and
// tests use these directly).
#include <string>
#include <vector>

#include "platform/math/Color.h"

struct Image {
  int width = 0, height = 0;
  std::vector<Color> pixels;  // row-major, top row first
};

// Throws std::runtime_error naming `name` when the bytes are not a PNG
// (or any format the decoder accepts).
Image DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name);
// Reads the size only (PNG header); false when not a PNG.
bool ReadPngSize(const std::vector<uint8_t>& bytes, int& width, int& height);
// Writes a PNG; false on failure.
bool WritePng(const std::string& path, const Image& image);
