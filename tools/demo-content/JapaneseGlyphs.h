#pragma once
// The kana the demo's Japanese texts use, drawn as brush strokes into the
// Japanese font sheet (cells of 64 x 64, 64 to a row, at the glyph table's
// ids).
#include <vector>

#include "platform/content/Image.h"

struct Glyph;

namespace demo {

// Advance width of a Japanese character, in font pixels.
constexpr float kJapaneseAdvance = 46;

// The Japanese characters the font can draw, in code order.
std::vector<int> JapaneseCharacters();

// The Japanese font sheet for the glyph table `glyphs`: each Japanese
// character at the cell of its glyph id.
Image JapaneseFontSheet(const std::vector<Glyph>& glyphs);

}  // namespace demo
