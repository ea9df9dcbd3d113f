#pragma once
// Breaking a display text into lines for the bitmap-font renderer; widths
// are counted in characters. Safe on the loader thread.
#include <string>
#include <string_view>
#include <vector>

class WordWrap {
 public:
  // The lines of `text` at most about `width` characters long. The line
  // breaking comes with the text renderer; until then there are no lines.
  static std::vector<std::string> Wrap(std::string_view text, int width);
};
