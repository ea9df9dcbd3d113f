/*
 * Builds two lookup tables at compile time, one of advance widths and one of special-cell numbers,
 * both indexed directly by character code. Each builder first fills its whole array with a
 * default, 17 for widths and -1 for cells, then overwrites the characters the font treats
 * differently. Advance and SpecialCell read the finished tables and deal with the few characters
 * beyond them by hand. Nothing changes at run time, so there is no loading step or call order.
 */
#include "hud/TextTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace text_tables {
namespace {

using std::size_t;

// Widths of everything up to the end of the Cyrillic block; beyond it every
// character is 17 except the few named in Advance.
constexpr int kTableEnd = 0x460;

// The default fill has to come first, since the later blocks overwrite single entries. Widths are
// stored in 8 bits, so a new one must not exceed 255.
constexpr std::array<uint8_t, kTableEnd> MakeWidths() {
  std::array<uint8_t, kTableEnd> w{};
  for (auto& v : w) v = 17;
  const uint8_t digits[] = {26, 22, 27, 27, 28, 27, 27, 24, 28, 27};
  for (int i = 0; i < 10; ++i) w[size_t('0' + i)] = digits[i];
  const uint8_t caps[] = {34, 33, 33, 31, 30, 27, 39, 37, 16, 28, 34, 30, 40,
                          35, 35, 33, 35, 35, 29, 35, 37, 35, 38, 35, 34, 35};
  // "t" keeps the default 17.
  const uint8_t small[] = {26, 25, 24, 26, 24, 15, 25, 28, 12, 12, 25, 14, 39,
                           28, 22, 25, 25, 21, 22, 17, 27, 27, 32, 28, 26, 24};
  for (int i = 0; i < 26; ++i) {
    w[size_t('A' + i)] = caps[i];
    w[size_t('a' + i)] = small[i];
  }
  struct P {
    int c, w;
  };
  const P signs[] = {{'#', 28}, {'$', 36}, {'%', 32}, {'&', 34}, {'\'', 7}, {'+', 32}, {',', 10}, {'.', 10},
                     {'<', 28}, {'>', 28}, {'@', 28}, {129, 32},  {133, 28}, {134, 28}};
  for (const P& p : signs) w[size_t(p.c)] = uint8_t(p.w);
  const P latin[] = {{160, 10}, {161, 16}, {171, 32}, {174, 26}, {187, 32}, {191, 24}, {198, 48}, {199, 33},
                     {209, 35}, {221, 30}, {223, 33}, {230, 42}, {231, 28}, {241, 28}, {253, 28}, {255, 28},
                     {338, 48}, {339, 42}, {376, 30}};
  for (const P& p : latin) w[size_t(p.c)] = uint8_t(p.w);
  struct R {
    int from, to, w;
  };
  const R ranges[] = {{192, 196, 24}, {200, 203, 27}, {204, 207, 16}, {210, 214, 35}, {217, 220, 35},
                      {224, 228, 26}, {232, 235, 26}, {236, 239, 12}, {242, 246, 25}, {249, 252, 27},
                      {566, 601, 50}, {741, 744, 50}};
  // Both ends of a range are included: {192, 196, 24} sets five characters.
  for (const R& r : ranges)
    for (int c = r.from; c <= r.to; ++c) w[size_t(c)] = uint8_t(r.w);
  const uint8_t cyrillic[] = {
      27, 38, 27, 29, 27, 16, 16, 27, 45, 39, 37, 32, 32, 27, 31, 25,  // 0401
      27, 27, 27, 38, 27, 36, 31, 33, 33, 32, 34, 37, 28, 35, 32, 37,  // 0411
      33, 35, 30, 33, 30, 35, 33, 43, 43, 33, 36, 30, 30, 38, 30, 26,  // 0421
      29, 26, 20, 32, 28, 36, 30, 28, 28, 28, 29, 35, 28, 34, 27, 28,  // 0431
      28, 29, 27, 32, 27, 27, 26, 36, 36, 31, 30, 26, 26, 32, 26, 26,  // 0441
      29, 26, 26, 26, 26, 10, 10, 14, 38, 33, 26, 26, 26, 26, 16,      // 0451
  };
  // The list is positional, so a missing or extra number would shift the widths after it; this
  // check catches a wrong count, 95 being required.
  static_assert(sizeof(cyrillic) == 0x45F - 0x401 + 1);
  for (int i = 0; i < int(sizeof(cyrillic)); ++i) w[size_t(0x401 + i)] = cyrillic[i];
  return w;
}

constexpr std::array<uint8_t, kTableEnd> kWidths = MakeWidths();

// Special cells from 160 up to the end of the Cyrillic block; -1 fallback.
constexpr std::array<int16_t, kTableEnd> MakeCells() {
  std::array<int16_t, kTableEnd> k{};
  for (auto& v : k) v = -1;
  // 100..110: ¡ ¿ « » Ñ ñ Ç ç ß ® (™ lies beyond the table).
  const int first[] = {161, 191, 171, 187, 209, 241, 199, 231, 223, 174};
  for (int i = 0; i < 10; ++i) k[size_t(first[i])] = int16_t(100 + i);
  // Four rows of sixteen from 116; 0 marks an empty cell.
  const int rows[4][16] = {
      {192, 193, 194, 195, 196, 198, 200, 201, 202, 0, 203, 204, 205, 206, 0, 207},  // À .. Ï
      {210, 211, 212, 213, 214, 338, 217, 218, 219, 0, 220, 221, 376, 0, 0, 0},      // Ò .. Ÿ
      {224, 225, 226, 227, 228, 230, 232, 233, 234, 0, 235, 236, 237, 238, 0, 239},  // à .. ï
      {242, 243, 244, 245, 246, 339, 249, 250, 251, 0, 252, 253, 255, 0, 0, 0},      // ò .. ÿ
  };
  // The cell follows from row and column: 224 stands at row 2, column 0 and gets 116 + 32 = 148.
  // Zeros are skipped so that character 0 keeps its -1.
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 16; ++i)
      if (rows[r][i]) k[size_t(rows[r][i])] = int16_t(116 + r * 16 + i);
  // Cyrillic cells run on in code order: 0x401 is 1025 and gives 180, 0x45F gives 274.
  for (int c = 0x401; c <= 0x45F; ++c) k[size_t(c)] = int16_t(c - 845);
  // Controller glyphs 566..582 and the element icons 587..601.
  const int buttons[] = {1, 3, 2, 0, 4, 5, 6, 7, 10, 11, 12, 13, 8, 9, 14, 15, 3};
  for (int i = 0; i < 17; ++i) k[size_t(566 + i)] = int16_t(buttons[i]);
  // Listed by character, not by cell: 591 takes cell 33, so 592 to 597 continue at 27 to 32 and
  // 598 resumes at 34.
  const int icons[] = {23, 24, 25, 26, 33, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37};
  for (int i = 0; i < 15; ++i) k[size_t(587 + i)] = int16_t(icons[i]);
  return k;
}

constexpr std::array<int16_t, kTableEnd> kCells = MakeCells();

}  // namespace

// The character type is unsigned, so the upper bound is the only check the index needs.
float Advance(char16_t c) {
  if (c < kTableEnd) return kWidths[c];
  if (c == 8203) return 0;   // zero-width space
  if (c == 8482) return 43;  // trade mark sign
  return 17;
}

// Characters below 160 also give -1, as no entry is set for them.
int SpecialCell(char16_t c) {
  if (c < kTableEnd) return kCells[c];
  if (c == 8482) return 110;
  return -1;
}

}  // namespace text_tables
