// Fuzzes the PNG decoder behind every texture load, and the header peek. An
// image it accepts is within the size budget and whole; anything else is a
// runtime_error naming the file.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  int w = 0, h = 0;
  ReadPngSize(bytes, w, h);
  try {
    Image image = DecodeImage(bytes, "fuzz.png");
    if (int64_t(image.width) * image.height > MaxImagePixels) __builtin_trap();
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) __builtin_trap();
  } catch (const std::runtime_error& e) {
    if (!std::string(e.what()).starts_with("fuzz.png: ")) __builtin_trap();
  }
  return 0;
}
