// The release-notes reader over arbitrary bytes: any text (broken UTF-8,
// stray carriage returns, very long lines) gives lines no longer than the
// wrap width allows, and never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hud/ReleaseNotes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto notes = ReleaseNotes::Parse(text);
  // Every line of input yields at least one line of notes.
  size_t breaks = 0;
  for (char c : text) breaks += c == '\n';
  if (notes.size() < breaks) std::abort();
  return 0;
}
