/*
 * Turns the built-in tables of skins, hair, beards and eye colours into rows that hold sheet
 * indices and colours, and answers queries on them. Each Init walks a constant table, resolves its
 * sheet names through SheetOrNone and refills the shared State() of its catalogue. A row's
 * position is its public index, so table order must match the constants in the header. The getters
 * check an index with InTable before they read, so they also cope with tables that are still
 * empty.
 */
#include "menu/AppearanceCatalog.h"

#include <string>

#include "base/SheetHandle.h"
#include "base/SheetIndex.h"

// An empty name is the tables' way to say "no sheet", so it gives -1 without a lookup.
int appearance::SheetOrNone(std::string_view name) {
  if (name.empty()) return -1;
  return FindSheet(name);
}

using appearance::InTable;
using appearance::SheetOrNone;

// Fills the skins in table order. The suffix picks four sheets at once: "f" gives "skinf" and
// "skin2f" for the body, "eyesf" and "eyes2f" for the eyes.
void SkinCatalog::Init() {
  auto& tables = State();
  struct Row {
    int name;
    const char* sheetSuffix;  // "skin" + suffix, "skin2" + suffix; the same for "eyes"
    float mapX, mapY;
    bool eyebrows;
  };
  // Rows may share a suffix, as 409, 417 and 419 do; they then use the same sheets and differ in
  // name and map point. Raise TOTAL_SKINS together with a new row: a surplus row does not compile,
  // and a missing one is zero-filled, which leaves a null suffix for the std::string below.
  static constexpr Row rows[TOTAL_SKINS] = {
      {409, "", 55, 200, true},   {410, "f", 136, 43, true},  {411, "v", 65, 159, true},
      {412, "l", 111, 239, true}, {413, "d", 167, 73, true},  {414, "l", 233, 178, true},
      {415, "d", 235, 128, true}, {416, "o", 167, 246, true}, {417, "", 170, 222, true},
      {418, "l", 189, 74, true},  {419, "", 260, 143, true},  {420, "o", 263, 221, true},
      {995, "s", 41, 187, false}, {996, "g", 231, 277, false},
  };
  // Cleared first, so that a second Init replaces the rows instead of appending copies and
  // shifting nothing into place.
  tables.skin.clear();
  for (const Row& r : rows) {
    const std::string suffix = r.sheetSuffix;
    Skin s;
    s.skinName = r.name;
    // Element 0 is SKIN_CLASS_MALE and element 1 SKIN_CLASS_FEMALE; GetSkinTextureIdx indexes the
    // pair by that class.
    s.skinTextureIdx = {SheetOrNone("skin" + suffix), SheetOrNone("skin2" + suffix)};
    s.eyeTextureIdx = {SheetOrNone("eyes" + suffix), SheetOrNone("eyes2" + suffix)};
    s.eyebrows = r.eyebrows;
    s.mapVec = Vector2(r.mapX, r.mapY);
    tables.skin.push_back(s);
  }
  // Same order as the SKIN_CLASS constants.
  tables.skinClasses = {407, 408};
}

// Both indices are checked before the casts, because a negative int would become a huge size_t.
// The result can also be -1 for a valid skin whose sheet was not found.
int SkinCatalog::GetSkinTextureIdx(int skinIdx, int skinClass) {
  auto& tables = State();
  if (!InTable(skinIdx, tables.skin.size()) || !InTable(skinClass, TOTAL_SKIN_CLASSES)) return -1;
  return tables.skin[static_cast<size_t>(skinIdx)].skinTextureIdx[static_cast<size_t>(skinClass)];
}

void HairCatalog::Init() {
  auto& tables = State();
  struct Style {
    int name;
    const char *hair, *base, *hat;
  };
  // Position, not string id, selects the style: 374 stands before 373 because index 17 is
  // HAIR_CROPPED and 18 is HAIR_FIRESTARTER. Style 2 resolves to "hair_messy", with "hair_short"
  // as base and "hair_hat_messy" for hats.
  static constexpr Style styles[TOTAL_HAIR_TYPES] = {
      {356, "", "", ""},
      {357, "hair_short", "", ""},
      {358, "hair_messy", "hair_short", "hair_hat_messy"},
      {359, "hair_dreads", "hair_short", "hair_hat_dreads"},
      {360, "hair_emo", "", "hair_emo"},
      {361, "hair_bob", "hair_short", "hair_hat_bob"},
      {362, "hair_crew", "hair_crew", ""},
      {363, "hair_topknot", "hair_short", ""},
      {364, "hair_princess", "hair_short", "hair_hat_princess"},
      {365, "hair_buzz", "", ""},
      {366, "hair_mohawk", "hair_buzz", ""},
      {367, "hair_buns", "hair_short", "hair_hat_buns"},
      {368, "hair_spiky", "hair_short", "hair_hat_spiky"},
      {369, "hair_shag", "hair_short", "hair_hat_shag"},
      {370, "hair_wavy", "hair_short", "hair_hat_wavy"},
      {371, "hair_balding", "hair_buzz", "hair_balding"},
      {372, "hair_dual", "hair_short", "hair_hat_dual"},
      {374, "hair_cropped", "hair_cropped", ""},
      {373, "hair_firestarter", "hair_buzz", ""},
      {375, "hair_shortfro", "hair_shortround", ""},
      {376, "hair_shortround", "hair_shortround", ""},
      {377, "hair_dumbbob", "hair_shortround", ""},
      {378, "hair_hip", "hair_buzz", "hair_hat_hip"},
      {459, "hair_natural", "hair_cropped", "hair_hat_natural"},
      {1037, "hair_smoothdreads", "hair_cropped", "hair_hat_smoothdreads"},
  };
  tables.hairType.clear();
  // The braces fill HairType by position, so its field order must stay name, hair, base, hat.
  for (const Style& s : styles)
    tables.hairType.push_back({s.name, SheetOrNone(s.hair), SheetOrNone(s.base), SheetOrNone(s.hat)});

  struct Tint {
    int name;
    float r, g, b;
  };
  // Here too the ids are out of sequence: index 3 is id 395, so GetHairColor(3) gives (0.99, 0.98,
  // 0.77). Alpha is set to 1 when the row is stored.
  static constexpr Tint tints[TOTAL_HAIR_COLORS] = {
      {379, 0.1f, 0.1f, 0.1f},   {380, 0.21f, 0.16f, 0.1f}, {381, 0.51f, 0.36f, 0.2f}, {395, 0.99f, 0.98f, 0.77f},
      {382, 0.99f, 0.96f, 0.44f}, {392, 0.9f, 0.62f, 0.34f}, {383, 0.97f, 0.4f, 0.2f},  {391, 0.5f, 0.13f, 0.04f},
      {384, 0.3f, 0.3f, 0.3f},   {385, 0.9f, 0.9f, 0.9f},   {386, 1.0f, 1.0f, 1.0f},   {387, 0.2f, 0.3f, 0.9f},
      {388, 1.0f, 0.0f, 1.0f},   {389, 0.1f, 0.9f, 0.1f},   {390, 1.0f, 0.1f, 0.1f},   {393, 0.42f, 0.04f, 0.59f},
      {394, 0.0f, 1.0f, 0.75f},  {396, 0.99f, 0.79f, 0.95f},
  };
  tables.hairColor.clear();
  for (const Tint& t : tints) tables.hairColor.push_back({t.name, Color(t.r, t.g, t.b, 1.0f)});
  tables.eyebrowTexIdx = SheetOrNone("eyebrows");
}

// The pointer leads into the table's vector, so a later Init makes it invalid.
const HairCatalog::HairType* HairCatalog::GetHairType(int style) {
  auto& tables = State();
  return InTable(style, tables.hairType.size()) ? &tables.hairType[static_cast<size_t>(style)] : nullptr;
}

Color HairCatalog::GetHairColor(int idx) {
  auto& tables = State();
  return InTable(idx, tables.hairColor.size()) ? tables.hairColor[static_cast<size_t>(idx)].color : Color::White();
}

void BeardCatalog::Init() {
  auto& tables = State();
  struct Style {
    int name;
    const char *beard, *trim;
  };
  // The trim may be another style's sheet: "beard_chops" trims to "beard_beard", and
  // "beard_hipster" shares "beard_fancy_trim" with "beard_fancy".
  static constexpr Style styles[TOTAL_BEARDS] = {
      {337, "", ""},
      {338, "beard_beard", "beard_beard"},
      {339, "beard_goatee", "beard_goatee"},
      {340, "beard_moustache", "beard_moustache"},
      {341, "beard_epic", "beard_epic_trim"},
      {342, "beard_truegoat", "beard_truegoat"},
      {343, "beard_epic_trim", "beard_epic_trim"},
      {344, "beard_soul", "beard_soul"},
      {345, "beard_chops", "beard_beard"},
      {346, "beard_fancy", "beard_fancy_trim"},
      {347, "beard_hipster", "beard_fancy_trim"},
  };
  tables.beardType.clear();
  for (const Style& s : styles) tables.beardType.push_back({s.name, SheetOrNone(s.beard), SheetOrNone(s.trim)});
}

// Style 0 is a real row, so it returns a non-null pointer whose sheets are both -1; null means
// only that the index is outside the table.
const BeardCatalog::BeardType* BeardCatalog::GetBeardType(int style) {
  auto& tables = State();
  return InTable(style, tables.beardType.size()) ? &tables.beardType[static_cast<size_t>(style)] : nullptr;
}

void EyeCatalog::Init() {
  auto& tables = State();
  struct Tint {
    int name;
    float r, g, b, a;
  };
  // Unlike the hair tints, each row carries its own alpha: index 7 is white at 0.1, the others are
  // opaque.
  static constexpr Tint tints[TOTAL_EYE_COLORS] = {
      {397, 0.4f, 0.3f, 0.2f, 1.0f}, {398, 0.5f, 0.5f, 0.5f, 1.0f}, {399, 0.5f, 0.6f, 1.0f, 1.0f},
      {400, 0.5f, 1.0f, 0.6f, 1.0f}, {401, 1.0f, 1.0f, 1.0f, 1.0f}, {402, 0.1f, 0.1f, 0.1f, 1.0f},
      {403, 1.0f, 0.2f, 0.2f, 1.0f}, {404, 1.0f, 1.0f, 1.0f, 0.1f}, {405, 0.7f, 0.8f, 1.0f, 1.0f},
      {406, 1.0f, 1.0f, 0.2f, 1.0f},
  };
  tables.eyeColor.clear();
  for (const Tint& t : tints) tables.eyeColor.push_back({t.name, Color(t.r, t.g, t.b, t.a)});
}
