#pragma once
// Text the player HUD keeps between frames.
#include <string>
#include <string_view>

#include "hud/Text.h"

namespace hudart {

// A text builder kept for a source text: rebuilt only when the source
// changes (drawing replaces tokens in the builder, so the source is kept
// apart).
struct CachedText {
  std::string source;
  TextBuilder original, text;
  bool built = false;
  // The builder for `utf8`, fresh from its source (assigning into the kept
  // capacity allocates nothing).
  TextBuilder& Get(std::string_view utf8) {
    if (!built || source != utf8) {
      source.assign(utf8);
      original = Text::FromUtf8(utf8);
      built = true;
    }
    text.assign(original);
    return text;
  }
  TextBuilder& Get(const TextBuilder& built16) {
    text.assign(built16);
    return text;
  }
};

}  // namespace hudart
