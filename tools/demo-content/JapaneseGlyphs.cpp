/*
 * Turns a table of pen strokes into the cells of a Japanese font sheet. JapaneseCharacters gives
 * out the codes of the table, and JapaneseFontSheet takes a glyph table, looks up each glyph's
 * code in the same stroke table and paints the match at the cell that the glyph's id picks. Voiced
 * and small kana hold no strokes of their own: they borrow those of a base entry at drawing time,
 * so a change to a base shape changes its derived characters too. The stroke table is constant,
 * and the canvas lives only for one call.
 */
#include "tools/demo-content/JapaneseGlyphs.h"

#include <algorithm>
#include <string_view>

#include "content/GlyphData.h"
#include "tools/demo-content/Canvas.h"

namespace demo {
namespace {

// One character: its strokes on a 16 x 16 grid (x right, y down), each a
// run of points written as letter pairs ('a' = 0 .. 'q' = 16), strokes
// apart by spaces; or a base character with a voicing mark (1 the two
// ticks, 2 the small ring) or drawn small.
struct KanaDef {
  int code;
  // Null for a derived character, which makes the drawing code follow `base` instead. When strokes
  // are given, `base` is not read.
  const char* strokes;
  int base;
  int mark;
  bool small;
};

// Example: "cioi" is one stroke from (2, 8) to (14, 8), a level bar. A base named here needs
// strokes of its own, since the lookup goes one step and no further. Order is free, but codes
// should stay unique: Find stops at the first match, while JapaneseCharacters would list a
// repeated code twice. 0x30DA takes its shape from the hiragana 0x3078, as the katakana form has
// no entry.
constexpr KanaDef kKana[] = {
    {0x3002, "dmflgnepcodm", 0, 0, false},
    {0x3042, "demd hbhhio kgilfndmejiimjnmkp", 0, 0, false},
    {0x3044, "eeekgnhm mfnj", 0, 0, false},
    {0x3046, "gckd ehjgmilmhp", 0, 0, false},
    {0x3048, "gckd ehlheohlkono", 0, 0, false},
    {0x304A, "dflf hchofoemhkljnlmojp ldnf", 0, 0, false},
    {0x304B, "dgkfkkio gceo meoj", 0, 0, false},
    {0x304D, "eemd dhng hbkl flhomo", 0, 0, false},
    {0x304F, "kcfiko", 0, 0, false},
    {0x3051, "dcdn ggng kcklip", 0, 0, false},
    {0x3053, "felekf elfnmn", 0, 0, false},
    {0x3055, "dgnf gckk flhomo", 0, 0, false},
    {0x3057, "fcfmhoknmk", 0, 0, false},
    {0x3059, "cfof jcjkhkgiihjjjlhp", 0, 0, false},
    {0x305B, "chog kdkljk fdfmhono", 0, 0, false},
    {0x305D, "edkcdinhijhmkp", 0, 0, false},
    {0x305F, "dfjf gceo jini jlknon", 0, 0, false},
    {0x3061, "dfmf hcfkjimklnho", 0, 0, false},
    {0x3064, "cgjfnhmlhn", 0, 0, false},
    {0x3066, "cendighkko", 0, 0, false},
    {0x3068, "fchi lffkfniono", 0, 0, false},
    {0x306A, "dfif gcdm lfnh kikoiohnjmno", 0, 0, false},
    {0x306B, "ecdo heme hkinnn", 0, 0, false},
    {0x306E, "iegmdldhhelenimmjo", 0, 0, false},
    {0x306F, "dcdo gfnf kckniohmjlno", 0, 0, false},
    {0x3072, "cfgeejgnjmlhleoj", 0, 0, false},
    {0x3078, "ckgfom", 0, 0, false},
    {0x307B, "dcdo gene gini kekniohmjlno", 0, 0, false},
    {0x307E, "dene dini ibingofmilno", 0, 0, false},
    {0x3081, "feim ldhjemdkggkfnimmjo", 0, 0, false},
    {0x3082, "hcfmholnnj dgkg djkj", 0, 0, false},
    {0x3088, "icimgoemhlno igmg", 0, 0, false},
    {0x3089, "gcid efekiimklngp", 0, 0, false},
    {0x308A, "edejfk lclkhp", 0, 0, false},
    {0x308B, "edlddliimklohohmjmin", 0, 0, false},
    {0x308C, "fcfo cggfcligkhkmno", 0, 0, false},
    {0x308F, "fcfo cggfcligmhnklnio", 0, 0, false},
    {0x3092, "dele hcejjhjk nhfmhomo", 0, 0, false},
    {0x3093, "icdogjijjnlonl", 0, 0, false},
    {0x30A2, "cdndkh hghjeo", 0, 0, false},
    {0x30A4, "lcdj igip", 0, 0, false},
    {0x30A6, "ibie dedh denemjhp", 0, 0, false},
    {0x30AA, "cgog kcknio jhdn", 0, 0, false},
    {0x30AB, "cfmfmmko hcgjdo", 0, 0, false},
    {0x30AD, "dfne cjoi hcjp", 0, 0, false},
    {0x30AF, "gcci genelkgp", 0, 0, false},
    {0x30B1, "fcci ffof kfjlgp", 0, 0, false},
    {0x30B3, "ddndnn dnnn", 0, 0, false},
    {0x30B5, "cgog fcfk lcljhp", 0, 0, false},
    {0x30B7, "ddff chej dojlne", 0, 0, false},
    {0x30B9, "ddmdikdo ikno", 0, 0, false},
    {0x30BB, "chnfjj fcfmhomo", 0, 0, false},
    {0x30BF, "hcci genelkgp filk", 0, 0, false},
    {0x30C4, "ceeh gdig neklep", 0, 0, false},
    {0x30C6, "ecmc cgog igikfo", 0, 0, false},
    {0x30C8, "fcfo fglj", 0, 0, false},
    {0x30CB, "eeme cmom", 0, 0, false},
    {0x30CF, "gecm keom", 0, 0, false},
    {0x30D2, "ecemgnnn ehmf", 0, 0, false},
    {0x30D5, "cdndlkfp", 0, 0, false},
    {0x30DB, "cfof icingo eicm liom", 0, 0, false},
    {0x30DE, "ceneik gikn", 0, 0, false},
    {0x30DF, "ecle ehkj dlmo", 0, 0, false},
    {0x30E0, "hcdnnm kino", 0, 0, false},
    {0x30E4, "cgofkj fcip", 0, 0, false},
    {0x30E8, "ddndno eini dono", 0, 0, false},
    {0x30E9, "ecmc dgngllgp", 0, 0, false},
    {0x30EA, "edek lcljhp", 0, 0, false},
    {0x30EB, "fdfjco jcjook", 0, 0, false},
    {0x30ED, "dddo ddndno dnnn", 0, 0, false},
    {0x30F3, "degg dojlne", 0, 0, false},
    {0x30FC, "cioi", 0, 0, false},
    {0xFF1F, "effdicldmflhijil ioio", 0, 0, false},
    {0x304C, nullptr, 0x304B, 1, false},
    {0x304E, nullptr, 0x304D, 1, false},
    {0x3052, nullptr, 0x3051, 1, false},
    {0x3054, nullptr, 0x3053, 1, false},
    {0x3058, nullptr, 0x3057, 1, false},
    {0x3063, nullptr, 0x3064, 0, true},
    {0x3065, nullptr, 0x3064, 1, false},
    {0x3069, nullptr, 0x3068, 1, false},
    {0x3073, nullptr, 0x3072, 1, false},
    {0x3079, nullptr, 0x3078, 1, false},
    {0x3087, nullptr, 0x3088, 0, true},
    {0x30A3, nullptr, 0x30A4, 0, true},
    {0x30AC, nullptr, 0x30AB, 1, false},
    {0x30B0, nullptr, 0x30AF, 1, false},
    {0x30B2, nullptr, 0x30B1, 1, false},
    {0x30B8, nullptr, 0x30B7, 1, false},
    {0x30BA, nullptr, 0x30B9, 1, false},
    {0x30C3, nullptr, 0x30C4, 0, true},
    {0x30C7, nullptr, 0x30C6, 1, false},
    {0x30C9, nullptr, 0x30C8, 1, false},
    {0x30D1, nullptr, 0x30CF, 2, false},
    {0x30D3, nullptr, 0x30D2, 1, false},
    {0x30D7, nullptr, 0x30D5, 2, false},
    {0x30DA, nullptr, 0x3078, 2, false},
    {0x30DD, nullptr, 0x30DB, 2, false},
    {0x30E3, nullptr, 0x30E4, 0, true},
    {0x30E7, nullptr, 0x30E8, 0, true},
};

// Linear search, because the table isn't sorted by code. The pointer refers to the constant table
// itself, so it stays valid and nobody frees it; null means the code has no entry.
const KanaDef* Find(int code) {
  for (const KanaDef& k : kKana)
    if (k.code == code) return &k;
  return nullptr;
}

// Draws `strokes` with grid point (x, y) at o + (x, y) * unit.
void DrawStrokes(Canvas& c, std::string_view strokes, Vector2 o, float unit, float width) {
  const Color ink = Color::White();
  size_t i = 0;
  while (i < strokes.size()) {
    size_t end = strokes.find(' ', i);
    if (end == std::string_view::npos) end = strokes.size();
    Vector2 prev;
    // Needs a whole pair each time, so an odd letter left at the end of a stroke is ignored rather
    // than read together with the space after it.
    for (size_t k = i; k + 1 < end; k += 2) {
      const Vector2 p =
          o + Vector2(static_cast<float>(strokes[k] - 'a'), static_cast<float>(strokes[k + 1] - 'a')) * unit;
      // The first point has no predecessor, so it is passed as both ends of the line; `prev` is
      // set below before it is ever read.
      if (k == i)
        c.Line(p, p, width, ink);
      else
        c.Line(prev, p, width, ink);
      prev = p;
    }
    // Steps over the space. After the last stroke this is one past the size, which ends the loop.
    i = end + 1;
  }
}

}  // namespace

std::vector<int> JapaneseCharacters() {
  std::vector<int> out;
  for (const KanaDef& k : kKana) out.push_back(k.code);
  // The table lists derived characters after the drawn ones (0xFF1F comes before 0x304C), so code
  // order has to be made here.
  std::sort(out.begin(), out.end());
  return out;
}

Image JapaneseFontSheet(const std::vector<Glyph>& glyphs) {
  // Starts at one row so that the sheet has a height even if no glyph matches. Glyphs without an
  // entry don't count, however high their ids: a match at id 130 needs 130 / 64 + 1 = 3 rows, 192
  // px.
  int rows = 1;
  for (const Glyph& g : glyphs)
    if (Find(g.idx)) rows = std::max(rows, g.ID / 64 + 1);
  Canvas c(64 * 64, 64 * rows);
  // The glyph box: 40 px square, its middle on the line's middle (y 32 of
  // the cell), a little in from the pen.
  constexpr float kUnit = 2.5f, kWidth = 4.5f;
  for (const Glyph& g : glyphs) {
    const KanaDef* k = Find(g.idx);
    if (!k) continue;
    // Id 130 gives column 2, row 2, so the cell starts at (128, 128) and the box below at (131,
    // 140).
    const Vector2 cell(static_cast<float>((g.ID % 64) * 64), static_cast<float>((g.ID / 64) * 64));
    // 12 px down plus half of the 40 px box gives the middle at 32. Across, the box runs from 3 to
    // 43, leaving 3 px on both sides of the 46 px advance.
    const Vector2 box = cell + Vector2(3, 12);
    const KanaDef* base = k->strokes ? k : Find(k->base);
    if (!base || !base->strokes) continue;
    // The small form is 16 * 1.75 = 28 px square, shifted by (5, 11.25) px, so it ends 39.25 px
    // down, close to the foot of the full box.
    if (k->small)
      DrawStrokes(c, base->strokes, box + Vector2(2, 4.5f) * kUnit, kUnit * 0.7f, kWidth * 0.85f);
    else
      DrawStrokes(c, base->strokes, box, kUnit, kWidth);
    // The mark comes from `k`, not from `base`, and is placed on the full-size grid after the
    // strokes, so it lies over them.
    if (k->mark == 1) {
      c.Line(box + Vector2(12.5f, 0) * kUnit, box + Vector2(13.5f, 2.5f) * kUnit, 3.5f, Color::White());
      c.Line(box + Vector2(15, -0.5f) * kUnit, box + Vector2(16, 2) * kUnit, 3.5f, Color::White());
    } else if (k->mark == 2) {
      // The ring's centre is (36.25, 3.75) px into the box; with the outer radius of 5.5 it
      // reaches slightly past the top and right of the box but stays inside the cell.
      const Vector2 m = box + Vector2(14.5f, 1.5f) * kUnit;
      c.Ring(m.X, m.Y, 2.5f, 5.5f, Color::White());
    }
  }
  return c.Take();
}

}  // namespace demo
