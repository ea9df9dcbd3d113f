#pragma once
// The font's fixed tables: advance widths and special-cell numbers of the
// main sheet, by character.
namespace text_tables {

// Advance width at size 1 of a character below the Japanese range.
float Advance(char16_t c);
// Cell number of a character from 160 on: 100 and more in the accent block,
// below 100 in the button block; -1 for the fallback cell. Stick glyphs and
// the no-break space are handled by the caller.
int SpecialCell(char16_t c);

}  // namespace text_tables
