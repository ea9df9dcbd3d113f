#pragma once
// Breaking a display text into lines for the bitmap-font renderer; widths
// are counted in characters. No state: safe on the loader thread.
#include <vector>

#include "hud/Text.h"

class WordWrap {
 public:
  // The lines of `text` at most about `width` characters long; an empty
  // text gives one empty line.
  static std::vector<TextBuilder> Wrap(const TextBuilder& text, int width);
};
