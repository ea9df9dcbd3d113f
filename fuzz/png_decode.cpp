// Fuzzes the PNG decoder behind every texture load, and the header peek.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/content/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  int w = 0, h = 0;
  ReadPngSize(bytes, w, h);
  try {
    Image image = DecodeImage(bytes, "fuzz.png");
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) __builtin_trap();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
