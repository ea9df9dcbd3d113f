#include "hud/WordWrap.h"

// Comes with the text renderer (paragraphs, break points between Japanese
// characters, greedy lines, quotes).
std::vector<std::string> WordWrap::Wrap(std::string_view, int) { return {}; }
