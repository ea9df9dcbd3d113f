#pragma once
// The appearance catalogues of character creation: body types and skins,
// hair styles and colours, beards and eye colours. The character drawing
// asks them for the sheets of an equipped character; the online equipment
// text keeps decoded appearance values inside them.
//
// The loader builds the tables once at start-up (Init), after the UI strings
// and the texture sheets; names are UI string ids, shown through
// LocStrings. A sheet the sheet list does not hold is -1 (drawn as none).
// Before Init the tables are empty and every query answers "none".
#include <array>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace appearance {
// The index of the named sheet; -1 for "" or a name the list lacks.
int SheetOrNone(std::string_view name);
// Whether idx lies inside a table of `count` rows.
inline bool InTable(int idx, size_t count) { return idx >= 0 && static_cast<size_t>(idx) < count; }
}  // namespace appearance

struct SkinCatalogState;
struct HairCatalogState;
struct BeardCatalogState;
struct EyeCatalogState;

class SkinCatalog {
 public:
  static constexpr int SKIN_CLASS_MALE = 0;
  static constexpr int SKIN_CLASS_FEMALE = 1;
  static constexpr int TOTAL_SKIN_CLASSES = 2;

  static constexpr int SKIN_KADANIAN = 0;
  static constexpr int SKIN_DORIAN = 1;
  static constexpr int SKIN_TRISTINI = 2;
  static constexpr int SKIN_KARHII = 3;
  static constexpr int SKIN_BIRIAN = 4;
  static constexpr int SKIN_ASKARIAN = 5;
  static constexpr int SKIN_LIVENI = 6;
  static constexpr int SKIN_KULKAAN = 7;
  static constexpr int SKIN_COASTROCK = 8;
  static constexpr int SKIN_ISLE = 9;
  static constexpr int SKIN_CITADEL = 10;
  static constexpr int SKIN_JONAS = 11;
  static constexpr int SKIN_GREEN = 12;
  static constexpr int SKIN_DEMON = 13;
  static constexpr int TOTAL_SKINS = 14;

  struct Skin {
    int skinName = -1;                          // UI string id
    std::array<int, 2> skinTextureIdx{-1, -1};  // by body type
    std::array<int, 2> eyeTextureIdx{-1, -1};
    bool eyebrows = false;
    Vector2 mapVec;  // point on the 320 x 320 skin map
    bool operator==(const Skin&) const = default;
  };
  // The loaded tables.
  static SkinCatalogState& State();

  // Body sheet of skin `skinIdx` for body type `skinClass`, -1 none.
  static int GetSkinTextureIdx(int skinIdx, int skinClass);
  static void Init();
};

struct SkinCatalogState {
  std::vector<SkinCatalog::Skin> skin;
  // UI string ids of the body types.
  std::vector<int> skinClasses;
  bool operator==(const SkinCatalogState&) const = default;
};

class HairCatalog {
 public:
  static constexpr int HAIR_BALD = 0;
  static constexpr int HAIR_SHORT = 1;
  static constexpr int HAIR_MESSY = 2;
  static constexpr int HAIR_DREADS = 3;
  static constexpr int HAIR_EMO = 4;
  static constexpr int HAIR_BOB = 5;
  static constexpr int HAIR_CREW = 6;
  static constexpr int HAIR_TOPKNOT = 7;
  static constexpr int HAIR_PRINCESS = 8;
  static constexpr int HAIR_SHAVED = 9;
  static constexpr int HAIR_MOHAWK = 10;
  static constexpr int HAIR_BUNS = 11;
  static constexpr int HAIR_SPIKY = 12;
  static constexpr int HAIR_SHAG = 13;
  static constexpr int HAIR_WAVY = 14;
  static constexpr int HAIR_BALDING = 15;
  static constexpr int HAIR_DUAL = 16;
  static constexpr int HAIR_CROPPED = 17;
  static constexpr int HAIR_FIRESTARTER = 18;
  static constexpr int HAIR_SHORTFRO = 19;
  static constexpr int HAIR_SHORTROUND = 20;
  static constexpr int HAIR_DUMB_BOB = 21;
  static constexpr int HAIR_HIP = 22;
  static constexpr int HAIR_NATURAL = 23;
  static constexpr int HAIR_SMOOTHDREADS = 24;
  static constexpr int TOTAL_HAIR_TYPES = 25;

  static constexpr int HAIR_BLACK = 0;
  static constexpr int HAIR_DARK_BROWN = 1;
  static constexpr int HAIR_LIGHT_BROWN = 2;
  static constexpr int HAIR_PLATINUM = 3;
  static constexpr int HAIR_BLONDE = 4;
  static constexpr int HAIR_STRAWBERRY = 5;
  static constexpr int HAIR_RED = 6;
  static constexpr int HAIR_AUBURN = 7;
  static constexpr int HAIR_DARK_GRAY = 8;
  static constexpr int HAIR_LIGHT_GRAY = 9;
  static constexpr int HAIR_WHITE = 10;
  static constexpr int HAIR_BLUE = 11;
  static constexpr int HAIR_PURPLE = 12;
  static constexpr int HAIR_GREEN = 13;
  static constexpr int HAIR_BRIGHT_RED = 14;
  static constexpr int HAIR_ORCHID = 15;
  static constexpr int HAIR_AQUA = 16;
  static constexpr int HAIR_PINK = 17;
  static constexpr int TOTAL_HAIR_COLORS = 18;

  struct HairType {
    int name = -1;  // UI string id
    int textureIdx = -1;
    int baseTextureIdx = -1;     // hair kept under a helmet
    int hatHairTextureIdx = -1;  // hair drawn with a hat
    bool operator==(const HairType&) const = default;
  };
  struct HairColor {
    int name = -1;  // UI string id
    Color color = Color::White();
    bool operator==(const HairColor&) const = default;
  };
  // The loaded tables.
  static HairCatalogState& State();

  // Style `style`, or null outside the table.
  static const HairType* GetHairType(int style);
  // Colour `idx`; white outside the table.
  static Color GetHairColor(int idx);
  static void Init();
};

struct HairCatalogState {
  std::vector<HairCatalog::HairType> hairType;
  std::vector<HairCatalog::HairColor> hairColor;  // beards use the same list
  int eyebrowTexIdx = -1;
  bool operator==(const HairCatalogState&) const = default;
};

class BeardCatalog {
 public:
  static constexpr int BEARD_NONE = 0;
  static constexpr int BEARD_BEARD = 1;
  static constexpr int BEARD_GOATEE = 2;
  static constexpr int BEARD_MOUSTACHE = 3;
  static constexpr int BEARD_EPIC = 4;
  static constexpr int BEARD_TRUE_GOAT = 5;
  static constexpr int BEARD_FULL = 6;
  static constexpr int BEARD_SOUL = 7;
  static constexpr int BEARD_WHISKERS = 8;
  static constexpr int BEARD_FANCY_GOAT = 9;
  static constexpr int BEARD_HIPSTER = 10;
  static constexpr int TOTAL_BEARDS = 11;

  struct BeardType {
    int name = -1;  // UI string id
    int textureIdx = -1;
    int baseTextureIdx = -1;  // the trimmed beard kept under a helmet
    bool operator==(const BeardType&) const = default;
  };
  // The loaded table.
  static BeardCatalogState& State();

  // Style `style`, or null outside the table.
  static const BeardType* GetBeardType(int style);
  static void Init();
};

struct BeardCatalogState {
  std::vector<BeardCatalog::BeardType> beardType;
  bool operator==(const BeardCatalogState&) const = default;
};

class EyeCatalog {
 public:
  static constexpr int EYES_BROWN = 0;
  static constexpr int EYES_GRAY = 1;
  static constexpr int EYES_BLUE = 2;
  static constexpr int EYES_GREEN = 3;
  static constexpr int EYES_SILVER = 4;
  static constexpr int EYES_BLACK = 5;
  static constexpr int EYES_RED = 6;
  static constexpr int EYES_CLEAR = 7;
  static constexpr int EYES_LIGHT_BLUE = 8;
  static constexpr int EYES_YELLOW = 9;
  static constexpr int TOTAL_EYE_COLORS = 10;

  struct EyeColor {
    int name = -1;  // UI string id
    Color color = Color::White();
    bool operator==(const EyeColor&) const = default;
  };
  // The loaded table.
  static EyeCatalogState& State();

  static void Init();
};

struct EyeCatalogState {
  std::vector<EyeCatalog::EyeColor> eyeColor;
  bool operator==(const EyeCatalogState&) const = default;
};
