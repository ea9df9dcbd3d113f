// The humanoid body plan and the look (sheet, size, colours) of every
// character definition.
#include <algorithm>
#include <cmath>

#include "content/CharDefMgr.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

// Builds the colour from chroma c (the gap between the strongest and weakest channel), the second
// channel x, and a lift m added to all three. For h 0.5, s 0.55, v 0.6: c is 0.33, hp is 3, x
// equals c and m is 0.27, giving r 0.27, g 0.6, b 0.6.
Color Hsv(float h, float s, float v, uint8_t a) {
  // Keeps only the fraction, so callers may pass a hue past a full turn (1.3 becomes 0.3) or below
  // zero (-0.25 becomes 0.75).
  h = h - std::floor(h);
  const float c = v * s;
  const float hp = h * 6;
  const float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  // Each sixth of the hue circle has one channel at c, one at x and one left at zero. The tests
  // run upwards, so each needs only its upper bound.
  if (hp < 1) r = c, g = x;
  else if (hp < 2) r = x, g = c;
  else if (hp < 3) g = c, b = x;
  else if (hp < 4) g = x, b = c;
  else if (hp < 5) r = x, b = c;
  else r = c, b = x;
  const float m = v - c;
  // The channels here are fractions of 1, so the byte alpha is divided to match; Mix and Scale
  // pass whole numbers up to 255 instead.
  return Color(r + m, g + m, b + m, a / 255.0f);
}

// Blends all four channels, alpha included: t 0 gives a and t 1 gives b.
Color Mix(Color a, Color b, float t) {
  // The bytes widen to int before the subtraction, so a falling channel works: 200 towards 100 at
  // t 0.25 gives 175.
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return Color(m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A));
}

Color Scale(Color c, float f) {
  auto s = [f](uint8_t x) { return static_cast<int>(std::lround(std::min(255.0f, x * f))); };
  return Color(s(c.R), s(c.G), s(c.B), c.A);
}

// The table is built on the first call and shared by reference afterwards. In a row, size comes
// before pivot: a thigh of 13 x 33 with pivot 6.5, 3 is centred on its joint and reaches 30 units
// below it.
const std::vector<BodyCellDef>& BodyCells() {
  // Sizes and pivots in world units. Limbs hang from their pivot (the joint)
  // along +y; the torso pieces rise from theirs along -y; the feet point
  // forward (left) from the ankle.
  static const std::vector<BodyCellDef> cells = {
      {CELL_HEAD, "head", 28, 30, 14, 29, ROLE_SKIN},
      {CELL_HEAD_UP, "head_up", 28, 30, 14, 29, ROLE_SKIN},
      {CELL_HEAD_DOWN, "head_down", 28, 30, 14, 29, ROLE_SKIN},
      {CELL_HEAD_HURT, "head_hurt", 28, 30, 14, 29, ROLE_SKIN},
      {CELL_NECK, "neck", 10, 11, 5, 10, ROLE_SKIN},
      {CELL_CHEST, "chest", 30, 29, 15, 27, ROLE_SHIRT},
      {CELL_BELLY, "belly", 26, 18, 23, 16, ROLE_SHIRT},  // pivot on the spine, near the back
      {CELL_HIPS, "hips", 28, 16, 14, 5, ROLE_TROUSERS},
      {CELL_BACK_THIGH, "back_thigh", 13, 33, 6.5f, 3, ROLE_TROUSERS},
      {CELL_BACK_SHIN, "back_shin", 11, 31, 5.5f, 2, ROLE_TROUSERS},
      {CELL_FRONT_THIGH, "front_thigh", 13, 33, 6.5f, 3, ROLE_TROUSERS},
      {CELL_FRONT_SHIN, "front_shin", 11, 31, 5.5f, 2, ROLE_TROUSERS},
      {CELL_BACK_FOOT, "back_foot", 20, 10, 13, 2, ROLE_BOOTS},
      {CELL_FRONT_FOOT, "front_foot", 20, 10, 13, 2, ROLE_BOOTS},
      {CELL_OFF_UPPER, "off_upper_arm", 11, 26, 5.5f, 3, ROLE_SHIRT},
      {CELL_MAIN_UPPER, "main_upper_arm", 11, 26, 5.5f, 3, ROLE_SHIRT},
      {CELL_OFF_FORE, "off_forearm", 10, 24, 5, 2, ROLE_SKIN},
      {CELL_MAIN_FORE, "main_forearm", 10, 24, 5, 2, ROLE_SKIN},
      {CELL_MAIN_FIST, "main_fist", 11, 11, 5.5f, 2, ROLE_SKIN},
      {CELL_MAIN_OPEN, "main_hand", 10, 14, 5, 2, ROLE_SKIN},
      {CELL_OFF_FIST, "off_fist", 11, 11, 5.5f, 2, ROLE_SKIN},
      {CELL_OFF_OPEN, "off_hand", 10, 14, 5, 2, ROLE_SKIN},
      {CELL_WEAPON, "weapon", 8, 72, 4, 13, ROLE_METAL},
      {CELL_SHIELD, "shield", 30, 44, 15, 22, ROLE_WOOD},
  };
  return cells;
}

namespace {

Palette MakePalette(Color skin, Color shirt, Color trousers, Color boots, Color metal, Color wood) {
  // The values are matched by position, so their order must follow Palette's fields. The last, a
  // near-black, is the same for every palette.
  return {skin, shirt, trousers, boots, metal, wood, Color(28, 22, 20, 255)};
}

}  // namespace

const std::vector<SkinSheet>& SkinSheets() {
  static const std::vector<SkinSheet> sheets = [] {
    // Skin tones of the appearance catalogue's sheets; the second sheet of
    // each pair is body class 1.
    const std::pair<const char*, Color> tones[] = {
        {"", Color(232, 190, 160, 255)},  {"f", Color(214, 160, 120, 255)},
        {"v", Color(190, 140, 100, 255)}, {"l", Color(244, 210, 185, 255)},
        {"d", Color(120, 80, 55, 255)},   {"o", Color(160, 110, 75, 255)},
        {"s", Color(150, 190, 140, 255)}, {"g", Color(150, 60, 55, 255)},
    };
    std::vector<SkinSheet> v;
    for (auto [suffix, tone] : tones) {
      for (int bodyClass = 0; bodyClass < 2; ++bodyClass) {
        // Apart from the name, the shirt is all that differs between the two sheets of a pair.
        const Color shirt = bodyClass == 0 ? Color(225, 215, 190, 255) : Color(215, 205, 200, 255);
        // Suffix "f" yields "skinf" and then "skin2f". The tone is passed for the boots too, which
        // leaves the feet bare.
        v.push_back({std::string(bodyClass == 0 ? "skin" : "skin2") + suffix,
                     MakePalette(tone, shirt, Color(200, 190, 165, 255), tone, Color(170, 175, 185, 255),
                                 Color(140, 100, 60, 255))});
      }
    }
    return v;
  }();
  return sheets;
}

const std::vector<CharLook>& CharLooks() {
  static const std::vector<CharLook> looks = [] {
    std::vector<CharLook> v;
    // Looks are added in DEF_NAMES order, so a look's index is its definition's index.
    for (int i = 0; i < CharDefMgr::TOTAL_DEFS; ++i) {
      const std::string def(CharDefMgr::DEF_NAMES[static_cast<size_t>(i)]);
      // A size and a hue per definition, spread so that neighbours differ.
      const float hue = std::fmod(i * 0.381966f, 1.0f);
      // Sizes run from 0.8 to just under 1.25: definition 1 gets about 1.08 and definition 2 about
      // 0.91.
      float size = 0.8f + 0.45f * std::fmod(i * 0.618034f, 1.0f);
      if (def == "skin") size = 0.9f;
      if (def == "soldier") size = 0.95f;
      const Color body = Hsv(hue, 0.35f, 0.8f);
      // Half a turn from the body's hue, so clothes contrast with skin whatever the definition.
      const Color cloth = Hsv(hue + 0.5f, 0.55f, 0.6f);
      const Color dark = Hsv(hue + 0.5f, 0.5f, 0.35f);
      Palette p = MakePalette(body, cloth, dark, Scale(dark, 0.8f), Color(175, 180, 190, 255),
                              Hsv(hue + 0.1f, 0.5f, 0.45f));
      // Replaces the whole generated palette; the size set above stays.
      if (def == "soldier") {
        p = MakePalette(Color(205, 170, 140, 255), Color(150, 40, 40, 255), Color(70, 60, 55, 255),
                        Color(55, 45, 40, 255), Color(165, 170, 180, 255), Color(120, 80, 45, 255));
      }
      const int sheetScale = (def == "skin" || def == "soldier") ? 2 : 1;
      v.push_back({def, def, size, p, sheetScale});
    }
    return v;
  }();
  return looks;
}

}  // namespace demo
