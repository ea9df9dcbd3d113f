#pragma once
// The appearance catalogues of character creation: skins by body class,
// hair styles and colours, beards. The character drawing asks them for the
// body sheet of an equipped character and for its hair and beard sheets.
//
// The tables are built by the character-creation code at start-up; until
// then they are empty and every query answers "no sheet" (-1).
#include <array>
#include <string>
#include <vector>

#include "platform/math/Color.h"

class SkinCatalog {
 public:
  static constexpr int SKIN_CLASS_MALE = 0;
  static constexpr int SKIN_CLASS_FEMALE = 1;
  struct Skin {
    std::string skinName;
    std::array<int, 2> skinTextureIdx{-1, -1};  // by body class
    std::array<int, 2> eyeTextureIdx{-1, -1};
    bool eyebrows = false;
  };
  static inline std::vector<Skin> skin;

  // Body sheet of skin `skinIdx` for body class `skinClass`, -1 none.
  static int GetSkinTextureIdx(int skinIdx, int skinClass);
  // Will build the table (start-up loader; comes with character creation).
  static void Init() {}
  static void Reset() { skin.clear(); }
};

class HairCatalog {
 public:
  struct HairType {
    std::string name;
    int textureIdx = -1;
    int baseTextureIdx = -1;     // hair kept under a helmet
    int hatHairTextureIdx = -1;  // hair drawn with a hat
  };
  struct HairColor {
    std::string name;
    Color color = Color::White();
  };
  static inline std::vector<HairType> hairType;
  static inline std::vector<HairColor> hairColor;  // beards use the same list
  static inline int eyebrowTexIdx = -1;

  // Style `style`, or null outside the table.
  static const HairType* GetHairType(int style);
  // Colour `idx`; white outside the table.
  static Color GetHairColor(int idx);
  // Will build the tables (start-up loader; comes with character creation).
  static void Init() {}
  static void Reset() {
    hairType.clear();
    hairColor.clear();
    eyebrowTexIdx = -1;
  }
};

class BeardCatalog {
 public:
  struct BeardType {
    std::string name;
    int textureIdx = -1;
    int baseTextureIdx = -1;  // the trimmed beard kept under a helmet
  };
  static inline std::vector<BeardType> beardType;

  // Style `style`, or null outside the table.
  static const BeardType* GetBeardType(int style);
  // Will build the table (start-up loader; comes with character creation).
  static void Init() {}
  static void Reset() { beardType.clear(); }
};

// The starting classes, eye colours and starting supplies of character
// creation; their tables come with character creation.
class ClassCatalog {
 public:
  // Will build the table (start-up loader).
  static void Init() {}
};

class EyeCatalog {
 public:
  // Will build the table (start-up loader).
  static void Init() {}
};

class SuppliesCatalog {
 public:
  // Will build the table (start-up loader).
  static void Init() {}
};
